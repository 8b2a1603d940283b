#include "analysis/Contour.h"

#include "shell/SettingEntry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace nephow::analysis {
namespace {

// Directions on the screen: 0 down, 1 right, 2 up, 3 left. Turning a quarter counter-clockwise (as seen
// with rows running down) steps to the next one: down -> right -> up -> left -> down.
constexpr std::array<int, 4> kDr = {1, 0, -1, 0};
constexpr std::array<int, 4> kDc = {0, 1, 0, -1};

int turned(int d, int sense) {
    return (d + sense + 4) % 4;
}
int opposite(int d) {
    return (d + 2) % 4;
}

constexpr double kBoldTolerance = 0.0001;
constexpr std::size_t kMaxLabels = 2048;
constexpr double kMaxLevels = 1e6;

class Tracer {
public:
    Tracer(const ContourGrid& g, double level)
        : g_(g), v_(level),
          horizontal_(static_cast<std::size_t>(g.rows) * static_cast<std::size_t>(g.columns - 1)),
          used_(horizontal_ + static_cast<std::size_t>(g.rows - 1) * static_cast<std::size_t>(g.columns),
                false) {}

    void run(std::vector<GridTrace>& out) {
        const int R = g_.rows, C = g_.columns;
        for (int c = 0; c < C; ++c)
            startAt(0, c, out);
        if (R > 1)
            for (int c = 0; c < C; ++c)
                startAt(R - 1, c, out);
        for (int r = 0; r < R; ++r)
            startAt(r, 0, out);
        if (C > 1)
            for (int r = 0; r < R; ++r)
                startAt(r, C - 1, out);
        for (int r = 1; r < R - 1; ++r)
            for (int c = 1; c < C - 1; ++c) {
                // An interior start needs the point and its right or lower neighbour on either side of
                // the level; most points have neither and are passed over without the table. (A missing
                // value compares as low here, so nothing the table would take is passed over.)
                const bool lowHere = g_.at(r, c) <= v_;
                if ((g_.at(r, c + 1) <= v_) == lowHere && (g_.at(r + 1, c) <= v_) == lowHere) continue;
                startAt(r, c, out);
            }
    }

private:
    bool low(int r, int c) const { return g_.valid(r, c) && g_.at(r, c) <= v_; }
    bool high(int r, int c) const { return g_.valid(r, c) && g_.at(r, c) > v_; }

    // The start table: the first rule that matches at (r, c) gives a low point and the direction to its
    // high neighbour.
    bool startEdge(int r, int c, int& pr, int& pc, int& d) const {
        const int R = g_.rows, C = g_.columns;
        const bool lowHere = low(r, c), highHere = high(r, c);
        if (c == C - 1 && C > 1) {
            if (highHere && low(r, c - 1)) {
                pr = r, pc = c - 1, d = 1;
                return true;
            }
            if (lowHere && high(r, c - 1)) {
                pr = r, pc = c, d = 3;
                return true;
            }
            if (r == R - 1) return false;
            if (lowHere && high(r + 1, c)) {
                pr = r, pc = c, d = 0;
                return true;
            }
            if (highHere && low(r + 1, c)) {
                pr = r + 1, pc = c, d = 2;
                return true;
            }
            return false;
        }
        if (r == R - 1 && R > 1) {
            if (lowHere && high(r - 1, c)) {
                pr = r, pc = c, d = 2;
                return true;
            }
            if (highHere && low(r - 1, c)) {
                pr = r - 1, pc = c, d = 0;
                return true;
            }
            if (lowHere && high(r, c + 1)) {
                pr = r, pc = c, d = 1;
                return true;
            }
            return false;
        }
        if (highHere && low(r, c + 1)) {
            pr = r, pc = c + 1, d = 3;
            return true;
        }
        if (lowHere && high(r, c + 1)) {
            pr = r, pc = c, d = 1;
            return true;
        }
        if (lowHere && high(r + 1, c)) {
            pr = r, pc = c, d = 0;
            return true;
        }
        if (highHere && low(r + 1, c)) {
            pr = r + 1, pc = c, d = 2;
            return true;
        }
        return false;
    }

    // One flag per edge, whichever end it is seen from.
    std::size_t edgeId(int pr, int pc, int d) const {
        switch (d) {
        case 1:
            return static_cast<std::size_t>(pr) * (g_.columns - 1) + pc;
        case 3:
            return static_cast<std::size_t>(pr) * (g_.columns - 1) + pc - 1;
        case 0:
            return horizontal_ + static_cast<std::size_t>(pr) * g_.columns + pc;
        default:
            return horizontal_ + static_cast<std::size_t>(pr - 1) * g_.columns + pc;
        }
    }

    // The crossing on edge (P, D). The low end is at most the level and the high end above it, so the
    // difference is never 0: however close the two values, the crossing has its place and the line goes
    // on (dropping the trace there would delete a whole isoline for one nearly flat edge).
    ContourPoint crossing(int pr, int pc, int d) const {
        const double a = g_.at(pr, pc), b = g_.at(pr + kDr[d], pc + kDc[d]);
        const double f = (v_ - a) / (b - a);
        return {pc + f * kDc[d], pr + f * kDr[d]};
    }

    // The cell ahead of edge (P, D) on the side R: all four corners inside and valid. A cell with any
    // missing corner is a data void, never entered.
    bool cellAhead(int pr, int pc, int d, int rdir) const {
        const int qr = pr + kDr[d], qc = pc + kDc[d];
        return g_.valid(pr, pc) && g_.valid(qr, qc) && g_.valid(pr + kDr[rdir], pc + kDc[rdir]) &&
               g_.valid(qr + kDr[rdir], qc + kDc[rdir]);
    }

    void startAt(int r, int c, std::vector<GridTrace>& out) {
        int pr = 0, pc = 0, d = 0;
        if (!startEdge(r, c, pr, pc, d)) return;
        const std::size_t start = edgeId(pr, pc, d);
        if (used_[start]) return;
        used_[start] = true;
        GridTrace t;
        t.points.push_back(crossing(pr, pc, d));
        // The first pass turns counter-clockwise; when it runs into the border or a data void, the
        // points are reversed and the second pass goes the other way from the start edge, so that the
        // line comes out as one polyline.
        for (int pass = 0; pass < 2; ++pass) {
            const int sense = pass == 0 ? 1 : -1;
            int qr = pr, qc = pc, qd = d;
            for (;;) {
                const int rd = turned(qd, sense);
                if (!cellAhead(qr, qc, qd, rd)) break;
                const int sr = qr + kDr[rd], sc = qc + kDc[rd];
                const int fr = sr + kDr[qd], fc = sc + kDc[qd];
                if (g_.at(sr, sc) > v_) {
                    qd = rd;
                } else if (g_.at(fr, fc) > v_) {
                    qr = sr, qc = sc;
                } else {
                    qr = fr, qc = fc, qd = opposite(rd);
                }
                const std::size_t id = edgeId(qr, qc, qd);
                if (id == start) {
                    t.points.push_back(t.points.front());
                    t.closed = true;
                    out.push_back(std::move(t));
                    return;
                }
                if (used_[id]) break;
                used_[id] = true;
                t.points.push_back(crossing(qr, qc, qd));
            }
            if (pass == 0) std::reverse(t.points.begin(), t.points.end());
        }
        out.push_back(std::move(t));
    }

    const ContourGrid& g_;
    double v_;
    std::size_t horizontal_;
    std::vector<bool> used_;
};

struct Box {
    double level;
    double left, top, right, bottom;
    bool contains(const Box& o) const {
        return left <= o.left && top <= o.top && right >= o.right && bottom >= o.bottom;
    }
};

ContourPoint center(const Box& b) {
    return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

} // namespace

GridPlacement placeOnRect(const TargetRect& rect, int rows, int columns) {
    const double sx = columns > 1 ? static_cast<double>(rect.right - rect.left) / (columns - 1) : 0.0;
    const double sy = rows > 1 ? static_cast<double>(rect.bottom - rect.top) / (rows - 1) : 0.0;
    return [rect, sx, sy](double row, double column) {
        return ContourPoint{std::trunc(column * sx) + rect.left, std::trunc(row * sy) + rect.top};
    };
}

GridPlacement placeOnGrid() {
    return [](double row, double column) { return ContourPoint{column, row}; };
}

int contourLevels(double lower, double upper, double interval, bool zeroAlignment, std::vector<double>& out) {
    out.clear();
    if (!std::isfinite(lower) || !std::isfinite(upper) || !std::isfinite(interval) || interval == 0)
        return -11;
    // The step's sign comes from the direction lower -> upper; a negative interval is taken as its size.
    const double step = std::fabs(interval);
    if (zeroAlignment && ((lower < 0 && upper > 0) || (lower > 0 && upper < 0)))
        lower = step * 5 * std::trunc((std::trunc(lower / step) - 2) / 5);
    const double diff = upper - lower;
    // A quotient such as 0.3/0.1 comes out just below 3: a tiny allowance keeps the last level.
    const double q = std::fabs(diff / step);
    if (!std::isfinite(q) || q > kMaxLevels) return -11;
    const long n = static_cast<long>(std::trunc(q + 1e-9));
    const double sign = n < 1 ? 1.0 : (diff < 0 ? -1.0 : 1.0);
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (long k = 0; k <= n; ++k)
        out.push_back(lower + static_cast<double>(k) * step * sign);
    return 1;
}

bool isBoldLevel(double level, double lower, double boldInterval) {
    if (!(boldInterval > 0)) return false;
    const double rem = std::fmod(std::fabs(level - lower), boldInterval);
    return rem < kBoldTolerance || rem > boldInterval - kBoldTolerance;
}

std::string contourLabelText(double level, int decimals) {
    return shell::formatSettingFixed(level, std::clamp(decimals, 0, 9));
}

void traceLevel(const ContourGrid& grid, double level, std::vector<GridTrace>& out) {
    if (grid.rows < 1 || grid.columns < 1) return;
    if (grid.rows < 2 && grid.columns < 2) return;
    Tracer(grid, level).run(out);
}

int contour(const ContourGrid& grid, const ContourStyle& style, const GridPlacement& place,
            ContourResult& out) {
    out = {};
    if (grid.rows < 2 || grid.columns < 2 || !place ||
        grid.values.size() < static_cast<std::size_t>(grid.rows) * static_cast<std::size_t>(grid.columns))
        return -11;
    try {
        const int levelsResult =
            contourLevels(style.lower, style.upper, style.interval, style.zeroAlignment, out.levels);
        if (levelsResult < 0) return levelsResult;
        const double lower = out.levels.front();
        const int baseWidth = (style.lineCode & 15) + 1;
        const int baseStyle = style.lineCode >> 4;
        const std::size_t maxBoxes = static_cast<std::size_t>(grid.rows) * grid.columns - 1;
        std::vector<ContourLabel> boldLabels;
        std::vector<Box> boxes;
        std::vector<GridTrace> traces;
        for (const double v : out.levels) {
            traces.clear();
            traceLevel(grid, v, traces);
            // Every fifth level is a bold level: drawn wider when the switch is on, and labelled at its
            // traces' middles whether drawn wide or not (the other levels only at innermost closed traces).
            const bool boldLevel = isBoldLevel(v, lower, style.boldInterval);
            const bool bold = style.boldEveryFifth && boldLevel;
            const bool zeroLine = style.zeroAlignment && std::fabs(v) < kBoldTolerance;
            int width = baseWidth + (bold ? (zeroLine ? 2 : 1) : 0);
            int lineStyle = baseStyle;
            if (style.dashedNegatives && v < 0) lineStyle = width < 2 ? kStyleDot : kStyleDash;
            const std::uint32_t colour =
                (style.reverseNegatives && v < 0 ? ~style.lineColour : style.lineColour) & 0xFFFFFFu;
            for (GridTrace& t : traces) {
                if (static_cast<long>(t.points.size()) < style.shortestDrawn) continue;
                ContourLine line;
                line.level = v;
                line.width = width;
                line.lineStyle = lineStyle;
                line.colour = colour;
                line.bold = bold;
                line.closed = t.closed;
                line.points.reserve(t.points.size());
                for (const ContourPoint& p : t.points)
                    line.points.push_back(place(p.y, p.x));
                if (style.labels) {
                    if (boldLevel && boldLabels.size() < kMaxLabels) {
                        const ContourPoint mid = line.points[line.points.size() / 2];
                        const bool seen =
                            std::any_of(boldLabels.begin(), boldLabels.end(),
                                        [&](const auto& l) { return l.level == v && l.at == mid; });
                        if (!seen) boldLabels.push_back({v, mid, {}, 0});
                    }
                    if (t.closed) {
                        Box b{v, line.points[0].x, line.points[0].y, line.points[0].x, line.points[0].y};
                        for (const ContourPoint& p : line.points) {
                            b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
                            b.top = std::min(b.top, p.y), b.bottom = std::max(b.bottom, p.y);
                        }
                        // The innermost closed trace of a nested family keeps the box, whichever of
                        // them was traced first.
                        const bool enclosesListed = std::any_of(boxes.begin(), boxes.end(),
                                                                [&](const Box& o) { return b.contains(o); });
                        if (!enclosesListed) {
                            std::erase_if(boxes, [&](const Box& o) { return o.contains(b); });
                            if (boxes.size() < maxBoxes) boxes.push_back(b);
                        }
                    }
                }
                out.lines.push_back(std::move(line));
            }
        }
        if (style.labels) {
            const auto labelColour = [&](double v) {
                return (style.reverseNegatives && v < 0 ? ~style.labelColour : style.labelColour) & 0xFFFFFFu;
            };
            for (ContourLabel& l : boldLabels) {
                l.text = contourLabelText(l.level, style.labelDecimals);
                l.colour = labelColour(l.level);
                out.labels.push_back(std::move(l));
            }
            for (const Box& b : boxes) {
                if (isBoldLevel(b.level, lower, style.boldInterval)) continue;
                out.labels.push_back({b.level, center(b), contourLabelText(b.level, style.labelDecimals),
                                      labelColour(b.level)});
            }
        }
    } catch (const std::bad_alloc&) {
        out = {};
        return -1;
    }
    return 1;
}

int contourGridSpec(int xa, int ya, int xb, int yb, ContourGridSpec& out) {
    const long long x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    const long long y0 = std::min(ya, yb), y1 = std::max(ya, yb);
    // At most 101 points a side: the step is the span over 100, rounded up.
    const long long sx = std::max(1LL, (x1 - x0 + 99) / 100);
    const long long sy = std::max(1LL, (y1 - y0 + 99) / 100);
    const long long columns = (x1 - x0) / sx + 1, rows = (y1 - y0) / sy + 1;
    if (columns < 10 || rows < 10) return -11;
    out = {static_cast<int>(x0), static_cast<int>(y0),      static_cast<int>(sx),
           static_cast<int>(sy), static_cast<int>(columns), static_cast<int>(rows)};
    return 1;
}

int makeContourGrid(const ContourGridSpec& spec, int width, int height, const PixelValue& value,
                    std::vector<float>& out) {
    if (spec.columns < 1 || spec.rows < 1 || spec.stepX < 1 || spec.stepY < 1 || !value) return -11;
    try {
        out.assign(static_cast<std::size_t>(spec.rows) * static_cast<std::size_t>(spec.columns),
                   kContourMissing);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (int k = 0; k < spec.rows; ++k) {
        const long long line = spec.y0 + static_cast<long long>(k) * spec.stepY;
        if (line < 0 || line >= height) continue;
        for (int j = 0; j < spec.columns; ++j) {
            const long long pixel = spec.x0 + static_cast<long long>(j) * spec.stepX;
            if (pixel < 0 || pixel >= width) continue;
            const std::optional<float> v = value(static_cast<int>(pixel), static_cast<int>(line));
            if (v && std::isfinite(*v)) out[static_cast<std::size_t>(k) * spec.columns + j] = *v;
        }
    }
    return 1;
}

int restrictToBand(const ContourGridSpec& spec, const PixelValue& second, double lower, double upper,
                   std::vector<float>& values) {
    if (spec.columns < 1 || spec.rows < 1 || !second ||
        values.size() != static_cast<std::size_t>(spec.rows) * static_cast<std::size_t>(spec.columns))
        return -11;
    for (int k = 0; k < spec.rows; ++k)
        for (int j = 0; j < spec.columns; ++j) {
            float& v = values[static_cast<std::size_t>(k) * spec.columns + j];
            if (v == kContourMissing) continue;
            const std::optional<float> w = second(spec.x0 + j * spec.stepX, spec.y0 + k * spec.stepY);
            if (!w || !(*w >= lower && *w <= upper)) v = kContourMissing;
        }
    return 1;
}

} // namespace nephow::analysis
