// nephow-cli curve --points "x,y;x,y;..." [--bezier] [--json]: the sampled chart curve through the control
// points (display pixels): the smoothed B-spline of the drawing symbols, or with --bezier the Bezier curve.
// The JSON holds the curve parameter of every evaluated sample ("t"), the positions before rounding
// ("raw", [x, y] each) and the curve's point list after rounding and removal of repeats ("points").
// Without --json the points are printed one "x y" per line.
#include "Commands.h"
#include "Operands.h"

#include "drawing/Curves.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using nephow::platform::Point;

int usage() {
    std::fprintf(stderr, "usage: nephow-cli curve --points \"x,y;x,y;...\" [--bezier] [--json]\n");
    return 2;
}

bool parsePoints(const std::string& text, std::vector<Point>& out) {
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(';', at), text.size());
        const std::string item = text.substr(at, end - at);
        const std::size_t comma = item.find(',');
        if (comma == std::string::npos) return false;
        const std::string xs = item.substr(0, comma), ys = item.substr(comma + 1);
        int x = 0, y = 0;
        constexpr int low = -1'000'000'000, high = 1'000'000'000;
        if (!nephow::cli::readInteger(xs.c_str(), x, low, high) ||
            !nephow::cli::readInteger(ys.c_str(), y, low, high))
            return false;
        out.push_back({x, y});
        at = end + 1;
    }
    return !out.empty();
}

std::string real(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

} // namespace

int runCurve(int argc, char** argv) {
    nephow::cli::SharedOptions shared;
    bool bezier = false;
    std::string pointsText;
    bool havePoints = false;
    for (int i = 1; i < argc; ++i) {
        if (nephow::cli::takeSharedOption(argc, argv, i, shared, nephow::cli::kJsonOption)) continue;
        if (std::strcmp(argv[i], "--bezier") == 0) {
            bezier = true;
        } else if (std::strcmp(argv[i], "--points") == 0 && i + 1 < argc) {
            pointsText = argv[++i];
            havePoints = true;
        } else {
            return usage();
        }
    }
    std::vector<Point> control;
    if (!havePoints || !parsePoints(pointsText, control)) return usage();

    nephow::drawing::CurveTrace trace;
    const std::vector<Point> points = bezier ? nephow::drawing::bezierCurve(control, &trace)
                                             : nephow::drawing::smoothCurve(control, &trace);
    if (!shared.json) {
        for (const Point& p : points)
            std::printf("%d %d\n", p.x, p.y);
        return 0;
    }
    std::string out = "{\"curve\":\"";
    out += bezier ? "bezier" : "spline";
    out += "\",\"t\":[";
    for (std::size_t i = 0; i < trace.t.size(); ++i)
        out += (i ? "," : "") + real(trace.t[i]);
    out += "],\"raw\":[";
    for (std::size_t i = 0; i < trace.x.size(); ++i)
        out += (i ? ",[" : "[") + real(trace.x[i]) + "," + real(trace.y[i]) + "]";
    out += "],\"points\":[";
    for (std::size_t i = 0; i < points.size(); ++i)
        out += (i ? ",[" : "[") + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + "]";
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
