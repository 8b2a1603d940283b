// Runs PROJ's stereographic projection on a batch of points: the independent reference of the PS tests.
#pragma once

#include "support/OutsideTool.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace nephow::geo::testing {

using Pair = std::pair<double, double>;

// The PS plane of the system is PROJ's polar stereographic on the sphere of radius 1/2 with y negated.
inline std::vector<std::string> stereParams(double poleLat, double stdLon) {
    char lat0[40], lon0[40];
    std::snprintf(lat0, sizeof lat0, "+lat_0=%g", poleLat);
    std::snprintf(lon0, sizeof lon0, "+lon_0=%.9g", stdLon);
    return {"+proj=stere", lat0, lon0, "+k_0=1", "+R=0.5", "-f", "%.12f"};
}

// Feeds `points` (one pair a line) to `tool` and reads one pair back per line. A failing or missing tool
// fails the calling test and gives no pairs.
inline std::vector<Pair> runPairs(const std::string& tool, const std::vector<std::string>& params,
                                  const std::vector<Pair>& points) {
    std::vector<std::string> lines;
    for (const Pair& p : points) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "%.17g %.17g", p.first, p.second);
        lines.push_back(buf);
    }
    std::vector<Pair> result;
    for (const std::vector<double>& row : nephow::testing::toolNumberRows(tool, params, lines)) {
        if (row.size() != 2) break;
        result.emplace_back(row[0], row[1]);
    }
    if (result.size() != points.size()) {
        ADD_FAILURE() << tool << " gave " << result.size() << " pairs for " << points.size() << " points";
        result.clear();
    }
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
