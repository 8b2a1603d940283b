/*
 * Formats and reads the hemisphere-lettered text forms of positions. geoLabel folds a longitude
 * into -180..180 and prints the magnitude at a fixed width with the padding stripped, or prints an
 * x placeholder when it is out of range. positionLabel uses it for a transformed image and prints
 * line and pixel otherwise. parseGeoLabel reads the number as "%lf" would, within the first 15
 * bytes, and negates it when the last character is a single-byte S or W.
 */
#include "geo/GeoLabel.h"

#include "geo/Navigation.h"

#include "geo/GeoE4.h"
#include "platform/Sjis.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace nephow::geo {

std::string geoLabel(double value, int decimals, GeoKind kind) {
    if (decimals < 0 || decimals > 5) return {};
    const bool latitude = kind == GeoKind::Latitude;
    double v = value;
    if (!latitude) {
        // One fold only, within ±360: 200 becomes -160 and prints "160.000W"; 400 stays 400 and
        // gets the placeholder.
        if (v > 180 && v <= 360)
            v -= 360;
        else if (v >= -360 && v < -180)
            v += 360;
    }
    // The letter follows the folded sign, so zero gives N or E.
    const char letter = latitude ? (v >= 0 ? 'N' : 'S') : (v >= 0 ? 'E' : 'W');
    const double magnitude = std::fabs(v);
    const int intDigits = latitude ? 2 : 3;
    // Written as a negated "<=" so that NaN also takes the placeholder.
    if (!(magnitude <= (latitude ? 90.0 : 180.0))) { // NaN too
        std::string text(static_cast<std::size_t>(intDigits), 'x');
        text += '.';
        text.append(static_cast<std::size_t>(decimals), 'x');
        text += letter;
        return text;
    }
    char buf[48];
    // The width is digits plus point plus decimals: "%7.3f" of 5.5 gives "  5.500", then "E", and
    // the loop below strips it to "5.500E".
    const int n =
        std::snprintf(buf, sizeof buf, "%*.*f%c", decimals + intDigits + 1, decimals, magnitude, letter);
    std::string_view text(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return std::string(text);
}

std::string positionLabel(const ImageFrame& frame, int pixel, int line) {
    if (!frame.transformed) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%3dL %3dP   ", line, pixel);
        return buf;
    }
    const RealXY geo = imageToGeo(frame, pixel, line);
    return geoLabel(geo.y, 3, GeoKind::Latitude) + ' ' + geoLabel(geo.x, 3, GeoKind::Longitude);
}

double parseGeoLabel(std::string_view text) {
    if (text.size() > 15) text = text.substr(0, 15);
    // Trailing blanks, control characters and line ends are trimmed before the letter is sought.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') // blanks and control characters
        text.remove_suffix(1);
    if (text.empty()) return kUnreadableGeo;

    // The hemisphere letter is the last character, which may be a double-byte one.
    const char* const end = text.data() + text.size();
    const char* last = text.data();
    // Steps character by character so that a double-byte final character is not split; `last` ends
    // on its first byte.
    for (const char* p = text.data(); p < end;) {
        last = p;
        p += platform::charLength(p, end);
    }
    // A lowercase letter counts as its capital, so "35.5s" reads as -35.5.
    const char letter = *last >= 'a' && *last <= 'z' ? static_cast<char>(*last - 'a' + 'A') : *last;
    // A double-byte final character never makes the value negative.
    const bool singleByteLetter = end - last == 1;

    // The number as "%lf" reads it: leading white space, an optional sign, the longest valid prefix.
    const char* p = text.data();
    while (p < last && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // A second sign, or no character before the letter, is unreadable: "+-5N" and "N" both give
    // kUnreadableGeo.
    if (p >= last || *p == '+' || *p == '-') return kUnreadableGeo;
    double value = 0;
    // from_chars stops at the first byte it cannot use, so "35.5xS" still reads 35.5; the sign is
    // handled above because from_chars does not accept a leading '+'.
    const auto [ptr, ec] = std::from_chars(p, last, value);
    if (ec != std::errc() || ptr == p) return kUnreadableGeo;
    if (negative) value = -value;
    // An explicit minus and S or W cancel: "-35S" gives 35.
    if (singleByteLetter && (letter == 'S' || letter == 'W')) value = -value;
    return value;
}

} // namespace nephow::geo
