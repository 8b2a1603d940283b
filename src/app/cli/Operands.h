// Operands and shared options of the nephow-cli subcommands, read without regard to the locale.
#pragma once

#include "geo/GeoCorners.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace nephow::cli {

// A whole operand as a finite decimal number (an optional leading '+' allowed).
inline bool readReal(const char* text, double& out) {
    if (*text == '+') ++text;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// "LAT,LON" in degrees: a latitude within ±90 and a longitude within ±360.
inline bool readLatLon(std::string_view text, geo::LatLon& at) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    const std::string lat(text.substr(0, comma)), lon(text.substr(comma + 1));
    if (!readReal(lat.c_str(), at.latitude) || !readReal(lon.c_str(), at.longitude)) return false;
    return at.latitude >= -90 && at.latitude <= 90 && at.longitude >= -360 && at.longitude <= 360;
}
// The same for an option's value, false when there is none (past the last word).
inline bool readLatLon(const char* text, geo::LatLon& at) {
    return text != nullptr && readLatLon(std::string_view(text), at);
}

// A whole operand as a decimal integer in [low, high] (an optional leading '+' or '-').
template <typename Int> inline bool readInteger(const char* text, Int& out, Int low, Int high) {
    if (*text == '+' && text[1] != '-') ++text;
    const char* end = text + std::strlen(text);
    Int v{};
    const auto [ptr, ec] = std::from_chars(text, end, v);
    if (ec != std::errc() || ptr != end || ptr == text || v < low || v > high) return false;
    out = v;
    return true;
}

// The options several subcommands share: "--json" (JSON on stdout) and "--ini FILE" (a settings file).
struct SharedOptions {
    bool json = false;
    std::string ini;
};

// Which of the shared options a subcommand admits.
enum SharedOptionSet : unsigned { kJsonOption = 1, kIniOption = 2 };

// Takes argv[i] when it is one of the admitted options: "--json", or "--ini FILE" (i then steps over FILE).
// "--ini" as the last word is not taken, so that the caller refuses it as it refuses any other stray word.
inline bool takeSharedOption(int argc, char** argv, int& i, SharedOptions& o, unsigned admitted) {
    if ((admitted & kJsonOption) != 0 && std::strcmp(argv[i], "--json") == 0) {
        o.json = true;
        return true;
    }
    if ((admitted & kIniOption) != 0 && std::strcmp(argv[i], "--ini") == 0 && i + 1 < argc) {
        o.ini = argv[++i];
        return true;
    }
    return false;
}

} // namespace nephow::cli
