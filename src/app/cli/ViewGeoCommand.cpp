// nephow-cli sun --time T --lat LAT --lon LON [--json]: the sun's zenith and azimuth (degrees) and the
// earth-sun distance (AU) at a ground point.
// nephow-cli satview --lat LAT --lon LON [--satlat A --satlon B --satalt H] [--time T] [--json]: the
// satellite's zenith, azimuth and distance, and with a time the sun-glint angle.
// T is UTC: YYYY-MM-DDTHH:MM:SS[.fff][Z].
#include "Commands.h"
#include "Operands.h"

#include "geo/ViewingGeometry.h"
#include "platform/Numeric.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace nephow;

// Reads `digits` decimal digits at s[pos] into out.
bool readDigits(std::string_view s, std::size_t pos, std::size_t digits, int& out) {
    // Fails if the field runs past the end or holds a non-digit; out may then be partly set.
    // Because only digits are accepted, every field is non-negative.
    if (pos + digits > s.size()) return false;
    out = 0;
    for (std::size_t i = pos; i < pos + digits; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Fields sit at fixed positions: YYYY-MM-DD at 0 to 9, 'T' or a space at 10, HH:MM:SS at 11 to 18.
// An optional fraction and an optional 'Z' may follow, and nothing else.
std::optional<geo::UtcTime> parseTime(std::string_view s) {
    geo::UtcTime t{};
    if (s.size() < 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') || s[13] != ':' ||
        s[16] != ':')
        return std::nullopt;
    if (!readDigits(s, 0, 4, t.year) || !readDigits(s, 5, 2, t.month) || !readDigits(s, 8, 2, t.day) ||
        !readDigits(s, 11, 2, t.hour) || !readDigits(s, 14, 2, t.minute) || !readDigits(s, 17, 2, t.second))
        return std::nullopt;
    std::size_t pos = 19;
    t.millisecond = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        // Fraction digits are weighted 100, 10 and 1: ".5" gives 500 ms and ".25" gives 250 ms.
        // From the fourth digit on, scale is 0.
        int scale = 100;
        const std::size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            t.millisecond += (s[pos] - '0') * scale; // beyond milliseconds the digits are dropped
            scale /= 10;
            ++pos;
        }
        // A dot with no digits after it is rejected.
        if (pos == start) return std::nullopt;
    }
    if (pos < s.size() && s[pos] == 'Z') ++pos;
    if (pos != s.size()) return std::nullopt;
    // February admits 29 whatever the year. The year itself is not range-checked, and second 60 is
    // rejected.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1] || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

// Unset time, latitude and longitude stay empty, so each command can require the ones it needs.
// sat keeps its own defaults unless the satellite options change it.
struct Options {
    std::optional<geo::UtcTime> time;
    std::optional<double> lat, lon;
    geo::SatellitePosition sat;
    bool json = false;
};

// Options as "--name value" pairs; `satellite` admits the satellite's three.
bool readOptions(const char* command, int argc, char** argv, bool satellite, Options& o) {
    cli::SharedOptions shared;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // --json is taken by takeSharedOption. Every other option must have a value after it.
        if (cli::takeSharedOption(argc, argv, i, shared, cli::kJsonOption)) {
            o.json = shared.json;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "nephow-cli %s: %s needs a value\n", command, argv[i]);
            return false;
        }
        const char* value = argv[++i];
        double v = 0;
        // --time is read by parseTime rather than as a number. A bad time ends reading with its
        // own message.
        if (name == "--time") {
            o.time = parseTime(value);
            if (!o.time) {
                std::fprintf(stderr, "nephow-cli %s: not a UTC time (YYYY-MM-DDTHH:MM:SSZ): %s\n", command,
                             value);
                return false;
            }
            continue;
        }
        if (!cli::readReal(value, v)) {
            std::fprintf(stderr, "nephow-cli %s: not a number: %s\n", command, value);
            return false;
        }
        // A latitude beyond ±90 or a negative altitude falls to the final branch, as does any
        // unknown name. Longitude has no range check. The satellite options are accepted only when
        // satellite is true, so sun rejects them. A repeated option overwrites the earlier value.
        if (name == "--lat" && std::fabs(v) <= 90)
            o.lat = v;
        else if (name == "--lon")
            o.lon = v;
        else if (satellite && name == "--satlat" && std::fabs(v) <= 90)
            o.sat.latitude = v;
        else if (satellite && name == "--satlon")
            o.sat.longitude = v;
        else if (satellite && name == "--satalt" && v >= 0)
            o.sat.altitude = v;
        else {
            std::fprintf(stderr, "nephow-cli %s: unknown option or value out of range: %s %s\n", command,
                         argv[i - 1], value);
            return false;
        }
    }
    return true;
}

} // namespace

int runSun(int argc, char** argv) {
    Options o;
    // sun needs all three of time, latitude and longitude. The satellite position is not settable
    // here and keeps its defaults.
    if (!readOptions("sun", argc, argv, false, o) || !o.time || !o.lat || !o.lon) {
        std::fprintf(stderr,
                     "usage: nephow-cli sun --time YYYY-MM-DDTHH:MM:SSZ --lat LAT --lon LON [--json]\n");
        return 2;
    }
    const geo::ViewingGeometry g = geo::viewingGeometry(o.sat, *o.time, *o.lat, *o.lon, 0);
    const double zenith = radToDeg(g.sunZenith), azimuth = radToDeg(g.sunAzimuth);
    // The sun distance in km divided by the mean earth-sun distance in km gives the distance in
    // AU.
    const double au = g.sunDistance / geo::kEarthSunMeanDistanceKm;
    if (o.json)
        std::printf("{\"sun_zenith_deg\": %.6f, \"sun_azimuth_deg\": %.6f, \"earth_sun_distance_au\": %.9f, "
                    "\"earth_sun_distance_km\": %.3f}\n",
                    zenith, azimuth, au, g.sunDistance);
    else
        std::printf("%.6f %.6f %.9f\n", zenith, azimuth, au);
    return 0;
}

int runSatView(int argc, char** argv) {
    Options o;
    // Only latitude and longitude are required; the satellite options and the time are optional.
    if (!readOptions("satview", argc, argv, true, o) || !o.lat || !o.lon) {
        std::fprintf(stderr,
                     "usage: nephow-cli satview --lat LAT --lon LON [--satlat 0 --satlon 140 --satalt 35793]"
                     " [--time YYYY-MM-DDTHH:MM:SSZ] [--json]\n");
        return 2;
    }
    // The glint is requested only when a time was given.
    o.sat.sunGlint = o.time.has_value();
    // Without --time, 2000-01-01 00:00:00 fills the time argument, and only satellite values are
    // printed.
    const geo::UtcTime t = o.time.value_or(geo::UtcTime{2000, 1, 1, 0, 0, 0, 0}); // the sun is not used
    const geo::ViewingGeometry g = geo::viewingGeometry(o.sat, t, *o.lat, *o.lon, 0);
    const double zenith = radToDeg(g.satelliteZenith), azimuth = radToDeg(g.satelliteAzimuth);
    if (o.json) {
        std::printf("{\"satellite_zenith_deg\": %.6f, \"satellite_azimuth_deg\": %.6f, "
                    "\"satellite_distance_km\": %.6f",
                    zenith, azimuth, g.satelliteDistance);
        // The glint is printed only when a time was given.
        if (o.time) std::printf(", \"glint_deg\": %.6f", radToDeg(g.glint));
        std::printf("}\n");
    } else {
        std::printf("%.6f %.6f %.6f", zenith, azimuth, g.satelliteDistance);
        if (o.time) std::printf(" %.6f", radToDeg(g.glint));
        std::printf("\n");
    }
    return 0;
}
