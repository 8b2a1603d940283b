#include "drawing/PlotSymbols.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>

namespace nephow::drawing {

using platform::Point;

namespace {

// Magnitudes beyond this draw the same full staff of pennants; the cap keeps the counts in range.
constexpr double kMaxMagnitude = 1.0e9;

// The sine of 60 degrees with the geometry's own pi, so that mark lengths follow the angles drawn.
double sin60() {
    return std::sin(degToRad(60.0));
}

Point pointAt(double x, double y) {
    return {roundHalfUp(x), roundHalfUp(y)};
}

} // namespace

int staffLengthForSize(int size) {
    if (size <= 1) return 20;
    return (size * 20 + 82) / 4;
}

BarbParts barbParts(Point position, int symbolCode, double directionDeg, double magnitude) {
    BarbParts p;
    p.position = position;
    p.staffEnd = position;
    const int code = std::max(symbolCode, 0);
    p.size = std::min(code / 1000, 1000); // keeps the staff length far from overflowing
    p.unit = code % 1000;
    if (p.unit < 1) p.unit = 10;
    p.staffLength = staffLengthForSize(p.size);
    const double L = p.staffLength;
    p.calmRadius = static_cast<int>(0.5 + L / 7.0);
    p.south = magnitude < 0;

    const double m = std::fabs(magnitude);
    if (directionDeg == 0.0 || !std::isfinite(directionDeg) || !(m >= 0.5)) {
        p.calm = true;
        return p;
    }
    const double add = p.unit == 1 ? 0.5 : p.unit / 4.0;
    p.rounded = static_cast<long long>(std::min(m, kMaxMagnitude) + add);
    const long long flagUnits = 5LL * p.unit;
    p.pennants = p.rounded / flagUnits;
    const long long afterPennants = p.rounded % flagUnits;
    p.feathers = afterPennants / p.unit;
    // A remainder of at least half a unit (integer halves: 5 of 10, never for unit 1).
    p.halves = 2 * (afterPennants % p.unit) >= p.unit && p.unit > 1 ? 1 : 0;

    const double d = degToRad(directionDeg);
    const double sd = std::sin(d), cd = std::cos(d);
    const double x0 = position.x, y0 = position.y;
    p.staffEnd = pointAt(x0 + L * sd, y0 - L * cd);

    // A mark leaves the staff 60 degrees clockwise from it (anticlockwise for the southern form).
    const double markLength = L / (2.0 * sin60());
    const double turn = degToRad(directionDeg + (p.south ? -60.0 : 60.0));
    const double mx = markLength * std::sin(turn), my = -markLength * std::cos(turn);
    // The staff point `fromEnd` pixels in from the outer end.
    const auto staffX = [&](double fromEnd) { return x0 + (L - fromEnd) * sd; };
    const auto staffY = [&](double fromEnd) { return y0 - (L - fromEnd) * cd; };
    const double pennantWidth = L / 5.0;
    const double spacing = L / 7.0;
    constexpr double kSlack = 1e-9; // a mark exactly at the station still fits

    double at = 0; // distance from the outer end of the next mark
    const auto add_mark = [&](BarbMarkKind kind, Point base, Point tip, Point inner) {
        p.marks[p.markCount++] = BarbMark{kind, base, tip, inner};
    };
    for (long long i = 0; i < p.pennants && p.markCount < BarbParts::kMaxMarks; ++i) {
        if (at + pennantWidth > L + kSlack) return p;
        const double ix = staffX(at + pennantWidth), iy = staffY(at + pennantWidth);
        add_mark(BarbMarkKind::Pennant, pointAt(staffX(at), staffY(at)), pointAt(ix + mx, iy + my),
                 pointAt(ix, iy));
        at += pennantWidth;
    }
    // The feathers keep one spacing clear of the last pennant, whose inner side runs where a feather at
    // its base would.
    if (p.pennants > 0) at += spacing;
    for (long long i = 0; i < p.feathers && p.markCount < BarbParts::kMaxMarks; ++i) {
        if (at > L + kSlack) return p;
        const double bx = staffX(at), by = staffY(at);
        const Point base = pointAt(bx, by);
        add_mark(BarbMarkKind::Feather, base, pointAt(bx + mx, by + my), base);
        at += spacing;
    }
    if (p.halves > 0 && p.markCount < BarbParts::kMaxMarks) {
        // Alone, a half feather sits one spacing in, so that it does not read as a full one cut short.
        if (p.pennants == 0 && p.feathers == 0) at = spacing;
        if (at > L + kSlack) return p;
        const double bx = staffX(at), by = staffY(at);
        const Point base = pointAt(bx, by);
        add_mark(BarbMarkKind::Half, base, pointAt(bx + mx / 2, by + my / 2), base);
    }
    return p;
}

void drawBarb(platform::Canvas& canvas, const BarbParts& parts) {
    if (parts.calm) {
        const int r = parts.calmRadius;
        const Point c = parts.position;
        canvas.save();
        canvas.setBrush({{}, platform::BrushStyle::Null});
        canvas.ellipse({c.x - r, c.y - r, c.x + r + 1, c.y + r + 1});
        canvas.restore();
        return;
    }
    canvas.line(parts.position, parts.staffEnd);
    bool filling = false;
    for (std::size_t i = 0; i < parts.markCount; ++i) {
        const BarbMark& m = parts.marks[i];
        if (m.kind == BarbMarkKind::Pennant) {
            if (!filling) {
                canvas.save();
                canvas.setBrush({canvas.state().pen.colour, platform::BrushStyle::Solid});
                filling = true;
            }
            const std::array<Point, 3> triangle{m.base, m.tip, m.innerBase};
            canvas.polygon(triangle);
        } else {
            if (filling) {
                canvas.restore();
                filling = false;
            }
            canvas.line(m.base, m.tip);
        }
    }
    if (filling) canvas.restore();
}

void drawWindSymbol(platform::Canvas& canvas, Point position, int symbolCode, double directionDeg,
                    double magnitude) {
    drawBarb(canvas, barbParts(position, symbolCode, directionDeg, magnitude));
}

int crossHalfSize(int size) {
    if (size >= 2) return size + 4;
    if (size < 0) return -size;
    return 4;
}

void drawCrossMark(platform::Canvas& canvas, int size, Point position) {
    // Sizes are small in practice; the clamp keeps a corrupt one from overflowing the coordinates.
    const int d = std::min(crossHalfSize(std::clamp(size, -100000, 100000)), 100000);
    const int x = position.x, y = position.y;
    canvas.line({x - d + 1, y - d + 1}, {x + d, y + d});
    canvas.line({x + d - 1, y - d + 1}, {x - d, y + d});
}

void drawStationCircle(platform::Canvas& canvas, Point position, char cloudAmount) {
    constexpr platform::Colour kBlack{0, 0, 0}, kWhite{255, 255, 255};
    const int x = position.x, y = position.y;
    const platform::Rect box{x - 6, y - 6, x + 7, y + 7};
    // Where the rays towards the compass points leave the circle (pies go anticlockwise from start to end).
    const Point north{x, y - 7}, south{x, y + 7}, east{x + 7, y}, west{x - 7, y};
    canvas.save();
    canvas.setPen({kBlack, 1, platform::PenStyle::Solid});
    canvas.setBrush({kWhite, platform::BrushStyle::Solid});
    canvas.ellipse(box);
    canvas.setBrush({kBlack, platform::BrushStyle::Solid});
    const auto vertical = [&] { canvas.line({x, y - 6}, {x, y + 7}); };
    switch (cloudAmount) {
    case '0':
        break;
    case '1':
        vertical();
        break;
    case '2':
        canvas.pie(box, east, north);
        break;
    case '3':
        canvas.pie(box, east, north);
        vertical();
        break;
    case '4':
        canvas.pie(box, south, north);
        break;
    case '5':
        canvas.pie(box, south, north);
        canvas.line({x - 6, y}, {x + 7, y});
        break;
    case '6':
        canvas.pie(box, south, west);
        break;
    case '7':
        canvas.ellipse(box);
        canvas.setPen({kWhite, 1, platform::PenStyle::Solid});
        canvas.line({x, y - 4}, {x, y + 5});
        break;
    case '8':
        canvas.ellipse(box);
        break;
    case '9':
        canvas.line({x - 4, y - 4}, {x + 5, y + 5});
        canvas.line({x + 4, y - 4}, {x - 5, y + 5});
        break;
    default:
        canvas.line({x - 5, y + 1}, {x + 1, y - 5});
        canvas.line({x - 1, y + 5}, {x + 5, y - 1});
        break;
    }
    canvas.restore();
}

bool tendencyPoints(int characteristic, Point position, std::array<Point, 3>& out) {
    // Offsets from the centre, x from -5 to +5, y downwards.
    static constexpr int kShapes[9][6] = {
        {-5, 3, 0, -3, 5, 0},  // 0
        {-5, 3, 0, -3, 5, -3}, // 1
        {-5, 3, 0, 0, 5, -3},  // 2
        {-5, 0, -2, 3, 5, -3}, // 3
        {-5, 0, 0, 0, 5, 0},   // 4
        {-5, -3, 0, 3, 5, 0},  // 5
        {-5, -3, 0, 3, 5, 3},  // 6
        {-5, -3, 0, 0, 5, 3},  // 7
        {-5, 0, -2, -3, 5, 3}, // 8
    };
    if (characteristic < 0 || characteristic > 8) return false;
    const int* s = kShapes[characteristic];
    for (int i = 0; i < 3; ++i)
        out[static_cast<std::size_t>(i)] = {position.x + s[2 * i], position.y + s[2 * i + 1]};
    return true;
}

bool drawTendencySymbol(platform::Canvas& canvas, int characteristic, Point position) {
    std::array<Point, 3> pts;
    if (!tendencyPoints(characteristic, position, pts)) return false;
    canvas.polyline(pts);
    // A polyline leaves out its last point; the symbol's right end belongs to it.
    canvas.line(pts[2], {pts[2].x + 1, pts[2].y});
    return true;
}

std::string_view compassName(double directionDeg) {
    static constexpr std::string_view kNames[16] = {"NNE", "NE", "ENE", " E", "ESE", "SE", "SSE", " S",
                                                    "SSW", "SW", "WSW", " W", "WNW", "NW", "NNW", " N"};
    if (directionDeg == 0.0) return "C";
    if (!std::isfinite(directionDeg)) return "";
    double d = std::fmod(directionDeg, 360.0);
    if (d < 0) d += 360.0;
    if (d >= 360.0) d = 0; // -1e-20 + 360 rounds to 360
    if (d < 11.25) return " N";
    const int index = static_cast<int>(std::floor((d - 11.25) / 22.5));
    return kNames[std::clamp(index, 0, 15)];
}

} // namespace nephow::drawing
