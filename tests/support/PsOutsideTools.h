// Runs PROJ's stereographic projection on a batch of points: the independent reference of the PS tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace nephow::geo::testing {

using Pair = std::pair<double, double>;

// The PS plane of the system is PROJ's polar stereographic on the sphere of radius 1/2 with y negated.
inline std::string stereParams(double poleLat, double stdLon) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "+proj=stere +lat_0=%g +lon_0=%.9g +k_0=1 +R=0.5 -f %%.12f", poleLat,
                  stdLon);
    return buf;
}

// Feeds `points` (one pair a line) to `tool` and reads one pair back per line. Empty on any failure, so
// that a missing tool fails the calling test.
inline std::vector<Pair> runPairs(const std::string& tool, const std::string& params,
                                  const std::vector<Pair>& points) {
    const std::string input =
        (std::filesystem::temp_directory_path() / ("nephow-ps-" + std::to_string(::getpid()) + ".txt"))
            .string();
    {
        std::ofstream out(input);
        out.precision(17);
        for (const Pair& p : points)
            out << p.first << ' ' << p.second << '\n';
    }
    const std::string command = tool + " " + params + " " + input + " 2>/dev/null";
    std::vector<Pair> result;
    if (FILE* f = ::popen(command.c_str(), "r")) {
        double a = 0, b = 0;
        while (std::fscanf(f, "%lf %lf", &a, &b) == 2)
            result.emplace_back(a, b);
        ::pclose(f);
    }
    std::filesystem::remove(input);
    if (result.size() != points.size()) result.clear();
    return result;
}

// (lon, lat) in degrees -> PROJ (x, y).
inline std::vector<Pair> projForward(double poleLat, double stdLon, const std::vector<Pair>& lonLat) {
    return runPairs("proj", stereParams(poleLat, stdLon), lonLat);
}
// PROJ (x, y) -> (lon, lat) in degrees.
inline std::vector<Pair> projInverse(double poleLat, double stdLon, const std::vector<Pair>& xy) {
    return runPairs("invproj", stereParams(poleLat, stdLon), xy);
}

} // namespace nephow::geo::testing
