/*
 * Executes one parsed drawing command onto a canvas and reports the shape it covered, for hit
 * testing and selection. executeCommand resolves the object's colour (complemented when
 * highlighted) and width, then saves the canvas. It dispatches by keyword to the text, letter,
 * mark, wind, ellipse, trajectory or point-list helpers, which set their own pens, brushes and
 * fonts, and restores the canvas once at the end. placePoints turns absolute latitude and
 * longitude pairs and relative pixel offsets into display points; the trajectory and point-list
 * helpers give up unless every point is placed. drawDrawingText runs every line of a drawing text
 * and keeps one shape per line, and selectAt picks among those shapes.
 */
#include "drawing/DrawingExecutor.h"

#include "display/Palette.h"
#include "drawing/ChartSymbols.h"
#include "drawing/Curves.h"
#include "drawing/PlotSymbols.h"
#include "platform/Sjis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace nephow::drawing {

using platform::Brush;
using platform::BrushStyle;
using platform::Canvas;
using platform::Colour;
using platform::Pen;
using platform::PenStyle;

namespace {

constexpr std::size_t kCurveLimit = kMaxPoints - 2; // a closed curve needs room for the repeated first point

// Results are held to half the int range either way, so an offset that sums to 3e9 becomes
// 1073741823.
int clampToInt(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

// Highlighting inverts each channel: red (255, 0, 0) becomes (0, 255, 255).
Colour complement(Colour c) {
    return {static_cast<std::uint8_t>(255 - c.r), static_cast<std::uint8_t>(255 - c.g),
            static_cast<std::uint8_t>(255 - c.b)};
}

// Dotted and dash-dot outlines: a pen of the object's width with round ends when it is wider than one
// pixel, else a one-pixel pen.
Pen brokenPen(Colour c, int width, PenStyle style) {
    // Above width 1 a dotted style is drawn as dashes, while dash-dot keeps its style at every
    // width.
    return width > 1 ? Pen{c, width, style == PenStyle::Dot ? PenStyle::Dash : style} : Pen{c, 1, style};
}

// The bounding box of two opposite corners.
platform::Rect boxOf(platform::Point a, platform::Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The per-command inputs handed to each helper. colour is already complemented for a highlighted
// object, and width is the command's own or the style default, never negative.
struct Context {
    Canvas& canvas;
    const DrawingCommand& c;
    const DrawingPlacement& at;
    const DrawingStyle& style;
    bool highlight;
    Colour colour;
    int width;
};

// The point p is the bottom of the text line: the top is one line height above it, and the
// underline runs one pixel above p.
void drawText(Context& x, platform::Point p, ExecutedObject& out) {
    Canvas& cv = x.canvas;
    platform::Font base;
    base.face = kDrawingFontFace;
    base.height = x.c.font.height;
    base.weight = x.c.font.bold ? x.style.boldWeight : 400;
    cv.setFont(base);
    const int lineHeight = cv.textMetrics().height;
    const int top = p.y - lineHeight;
    int left = p.x;
    for (const TextRun& run : x.c.runs) {
        platform::Font f = base;
        if (run.bold) f.weight = x.style.boldWeight;
        f.italic = run.italic;
        cv.setFont(f);
        // A run's own palette colour is complemented here when highlighted. A run without one
        // takes x.colour, which is already complemented, so it is not inverted a second time.
        Colour col = run.colour >= 0 ? paletteColour(run.colour) : x.colour;
        if (x.highlight && run.colour >= 0) col = complement(col);
        cv.setTextColour(col);
        const char* s = run.text.data();
        const char* end = s + run.text.size();
        const int runLeft = left;
        // Each character is drawn on its own, split by charLength, so a multi-byte character is
        // never cut and left advances by that character's own extent.
        while (s < end) {
            const std::size_t n = platform::charLength(s, end);
            const std::string_view ch(s, n);
            cv.drawText({left, top}, ch);
            left += cv.textExtent(ch).width;
            s += n;
        }
        // A run that drew nothing gets no underline.
        if (run.underline && left > runLeft) {
            cv.setPen(Pen{col, 1, PenStyle::Solid});
            cv.line({runLeft, p.y - 1}, {left, p.y - 1});
        }
    }
    // The base font is selected again last. The reported box reaches from the start point to where
    // the last run ended.
    cv.setFont(base);
    out.shape.kind = ObjectShape::Kind::Box;
    out.shape.points = {{p.x, top}, {left, p.y}};
    out.drawn = 1;
}

void drawLetter(Context& x, platform::Point p, ExecutedObject& out) {
    Canvas& cv = x.canvas;
    platform::Font f;
    f.face = kDrawingFontFace;
    f.height = x.c.font.height;
    f.weight = x.c.font.bold ? x.style.boldWeight : 400;
    cv.setFont(f);
    cv.setTextColour(x.colour);
    // One digit's width is the extent of four digits divided by four; for example, 32 gives 8. The
    // text then starts 4 pixels left of p and half a line above it.
    const int digit = cv.textExtent("0000").width / 4;
    const int lineHeight = cv.textMetrics().height;
    cv.drawText({p.x - digit / 2, p.y - lineHeight / 2}, x.c.text);
    out.shape.kind = ObjectShape::Kind::Point;
    out.shape.points = {p};
    out.drawn = 1;
}

void drawTraj(Context& x, ExecutedObject& out) {
    Canvas& cv = x.canvas;
    std::vector<CommandPoint> raw;
    raw.reserve(x.c.groups.size());
    for (const TrajGroup& g : x.c.groups)
        raw.push_back(g.point);
    // Every group must be placed; a trajectory with any unplaceable point is dropped whole.
    const std::vector<platform::Point> pts = placePoints(raw, x.at);
    if (pts.size() != raw.size() || pts.empty()) return;
    const bool own = x.c.colour >= 0;
    const int w = x.width;
    // Without its own colour, each point takes its pressure level's colour. That colour is
    // complemented here on highlight, since levelColour does not do it.
    auto colourOf = [&](std::size_t i) {
        if (own) return x.colour;
        const Colour c = levelColour(x.c.groups[i].value);
        return x.highlight ? complement(c) : c;
    };
    auto select = [&](Colour c) {
        cv.setPen(Pen{c, w, PenStyle::Solid});
        cv.setBrush(Brush{c, BrushStyle::Solid});
        cv.setTextColour(c);
    };
    Colour current = colourOf(0);
    select(current);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Colour c = colourOf(i);
        // Pen, brush and text colour are switched only when the colour changes. The segment into
        // point i is drawn in point i's colour.
        if (c != current) {
            current = c;
            select(c);
        }
        if (i > 0) {
            // The segment into the last point carries the arrow head, so a two-point trajectory is
            // a single arrow.
            if (i + 1 == pts.size())
                arrowHead(cv, w, pts[i - 1], pts[i]);
            else
                cv.line(pts[i - 1], pts[i]);
        }
        if (x.c.hasMode) {
            // A point whose time is a multiple of 3 gets a box one pixel larger. The box is
            // hollow, and restore brings back the solid brush that the arrow head needs.
            const int h = x.c.groups[i].time % 3 == 0 ? w + 1 : w;
            cv.save();
            cv.setBrush(Brush{c, BrushStyle::Null});
            cv.rectangle({pts[i].x - h, pts[i].y - h, pts[i].x + h + 1, pts[i].y + h + 1});
            cv.restore();
        }
    }
    if (x.c.labels) {
        cv.setFont(x.style.labelFont);
        const int lh = cv.textMetrics().height;
        char buf[16];
        cv.setTextColour(colourOf(0));
        // The first value goes half a line below the first point and the last value one and a half
        // lines above the last point. 16 bytes hold any int in decimal.
        std::snprintf(buf, sizeof buf, "%d", x.c.groups.front().value);
        cv.drawText({pts.front().x, pts.front().y + lh / 2}, buf);
        cv.setTextColour(colourOf(pts.size() - 1));
        std::snprintf(buf, sizeof buf, "%d", x.c.groups.back().value);
        cv.drawText({pts.back().x, pts.back().y - lh * 3 / 2}, buf);
    }
    out.shape.kind = ObjectShape::Kind::Path;
    out.shape.points = pts;
    // A single placed point draws no segment, so the object counts as drawn only with two or more
    // points.
    out.drawn = pts.size() >= 2 ? 1 : 0;
}

// The latitude of the last point read: its own for an absolute pair, the view's at its pixel for a
// relative one (or the last absolute latitude when the view cannot say).
double lastLatitude(const std::vector<CommandPoint>& raw, const std::vector<platform::Point>& pts,
                    const DrawingPlacement& at) {
    if (!raw.back().relative) return raw.back().lat;
    if (at.latitudeAt) return at.latitudeAt(pts.back());
    for (auto it = raw.rbegin(); it != raw.rend(); ++it)
        if (!it->relative) return it->lat;
    return 0.0;
}

void drawPoints(Context& x, ExecutedObject& out) {
    Canvas& cv = x.canvas;
    const DrawingCommand& c = x.c;
    const std::vector<platform::Point> pts = placePoints(c.points, x.at);
    // Every point must be placed and at least two are needed; three or more allow a curve.
    if (pts.size() != c.points.size() || pts.size() < 2) return;
    const int w = x.width;
    const bool curve = pts.size() >= 3;
    const Pen solid{x.colour, w, PenStyle::Solid};
    cv.setPen(solid);
    // The symbols' filled ornaments (front triangles and bumps, arrow heads) take the object's colour.
    cv.setBrush(Brush{x.colour, BrushStyle::Solid});
    out.shape.kind = pickKind(c.keyword);
    out.shape.points = pts;
    auto lineOrCurve = [&](bool smooth) {
        if (smooth)
            drawSmoothCurve(cv, pts);
        else
            cv.polyline(pts);
    };
    // The latitude of the last point decides the sign; a negative width puts one-sided ornaments
    // on the other side for southern charts.
    const int sided = lastLatitude(c.points, pts, x.at) >= 0 ? w : -w;
    switch (c.keyword) {
    case Keyword::Line:
        // A line is smoothed only in mode 0 with three or more points; otherwise it is drawn as
        // straight segments.
        lineOrCurve(curve && c.mode == 0);
        break;
    case Keyword::DtLine:
    case Keyword::Shear:
        cv.setBackgroundMode(platform::BackgroundMode::Transparent);
        cv.setPen(brokenPen(x.colour, w, c.keyword == Keyword::Shear ? PenStyle::DashDot : PenStyle::Dot));
        lineOrCurve(curve);
        break;
    case Keyword::Arrow:
        // A non-zero mode gives a block arrow filled with the hatch brush. Otherwise two points
        // make a straight arrow and more points a curved one.
        if (c.mode != 0) {
            cv.setBackgroundMode(platform::BackgroundMode::Transparent);
            cv.setBrush(hatchBrush(effectiveHatch(c), x.colour));
            blockArrow(cv, w, pts);
        } else if (pts.size() == 2) {
            arrowHead(cv, w, pts[0], pts[1]);
        } else {
            curvedArrow(cv, w, pts);
        }
        break;
    case Keyword::Fill: {
        if (!curve) return;
        cv.setBackgroundMode(platform::BackgroundMode::Transparent);
        cv.setBrush(hatchBrush(effectiveHatch(c), x.colour));
        // Mode 1 draws a dotted outline, mode 2 no outline, mode 3 a smoothed closed outline and
        // mode 4 a scalloped cloud edge. Values outside 0 to 4 are clamped, so 7 acts as 4.
        const int mode = std::clamp(c.mode, 0, 4);
        if (mode == 1) cv.setPen(brokenPen(x.colour, w, PenStyle::Dot));
        if (mode == 2) cv.setPen(Pen{x.colour, w, PenStyle::Null});
        if ((mode == 3 || mode == 4) && pts.size() <= kCurveLimit) {
            // The first point is repeated so the outline closes on itself; kCurveLimit keeps the
            // enlarged list within kMaxPoints.
            std::vector<platform::Point> closed = pts;
            closed.push_back(pts.front());
            const std::vector<platform::Point> outline =
                mode == 3 ? smoothCurve(closed) : borderOutline(w, closed);
            if (outline.size() >= 2) {
                cv.polygon(outline);
                // This break leaves the switch and skips the plain polygon below. When the outline
                // is too short or the list too long, the raw points are filled as the polygon
                // instead.
                break;
            }
        }
        cv.polygon(pts);
        break;
    }
    default:
        // The chart symbols need three points. With two, nothing is drawn and the object is not
        // marked as drawn.
        if (!curve) return;
        switch (c.keyword) {
        // Fronts and the streak take the latitude-signed width; the other symbols take the plain
        // width.
        case Keyword::Streak:
            streakLine(cv, sided, pts);
            break;
        case Keyword::TvLine:
            tvLine(cv, w, pts);
            break;
        case Keyword::ClLine:
            cloudLine(cv, w, pts);
            break;
        case Keyword::Border:
            borderLine(cv, w, pts);
            break;
        case Keyword::CFront:
            frontLine(cv, FrontKind::Cold, sided, pts);
            break;
        case Keyword::WFront:
            frontLine(cv, FrontKind::Warm, sided, pts);
            break;
        case Keyword::OFront:
            frontLine(cv, FrontKind::Occluded, sided, pts);
            break;
        case Keyword::SFront:
            // The two-colour front sets its own red and blue pens, which would hide the
            // complemented highlight colour, so a highlighted front is drawn as a plain stationary
            // front.
            frontLine(cv,
                      c.mode != 0 && !x.highlight ? FrontKind::TwoColourStationary : FrontKind::Stationary,
                      sided, pts);
            break;
        case Keyword::Trough:
            troughLine(cv, w, pts);
            break;
        case Keyword::Ridge:
            ridgeLine(cv, w, pts);
            break;
        default:
            // Any other keyword leaves out.drawn at 0, so executeCommand clears the shape.
            return;
        }
    }
    out.drawn = 1;
}

void drawEllipse(Context& x, ExecutedObject& out) {
    Canvas& cv = x.canvas;
    const DrawingCommand& c = x.c;
    // Modes 2 and 3 build the ellipse from a centre and radius, modes 0 and 1 from two corner
    // points; modes 1 and 3 are dotted. Values outside 0 to 3 are clamped.
    const int mode = std::clamp(c.mode, 0, 3);
    platform::Rect box;
    if (mode >= 2) {
        if (c.points.empty() || c.points.front().relative) return;
        const CommandPoint centre = c.points.front();
        // The radius is applied in latitude and longitude, so centre (35, 135) with radius 5 takes
        // corners (40, 130) and (30, 140). The centre must be absolute, because a relative point
        // has no latitude to add to.
        const platform::Point a = x.at.toDisplay(centre.lat + c.radius, centre.lon - c.radius);
        const platform::Point b = x.at.toDisplay(centre.lat - c.radius, centre.lon + c.radius);
        box = boxOf(a, b);
    } else {
        // Only the first two points matter; with fewer than two placed points nothing is drawn.
        std::vector<CommandPoint> two(c.points.begin(),
                                      c.points.begin() + std::min<std::size_t>(2, c.points.size()));
        const std::vector<platform::Point> pts = placePoints(two, x.at);
        if (pts.size() < 2) return;
        box = boxOf(pts[0], pts[1]);
    }
    const bool dotted = c.keyword == Keyword::DtCircle || mode == 1 || mode == 3;
    cv.setBackgroundMode(platform::BackgroundMode::Transparent);
    cv.setPen(dotted ? brokenPen(x.colour, x.width, PenStyle::Dot) : Pen{x.colour, x.width, PenStyle::Solid});
    cv.setBrush(hatchBrush(effectiveHatch(c), x.colour));
    cv.ellipse(box);
    out.shape.kind = ObjectShape::Kind::Ellipse;
    out.shape.points = {{box.left, box.top}, {box.right, box.bottom}};
    out.drawn = 1;
}

} // namespace

Colour paletteColour(int index) {
    // Indices are clamped into the 16 palette entries, so -3 takes entry 0 and 20 takes entry 15.
    const display::Colour c = display::systemPalette()[static_cast<std::size_t>(std::clamp(index, 0, 15))];
    return {static_cast<std::uint8_t>(display::redOf(c)), static_cast<std::uint8_t>(display::greenOf(c)),
            static_cast<std::uint8_t>(display::blueOf(c))};
}

Colour levelColour(int hpa) {
    struct Level {
        int hpa;
        Colour colour;
    };
    static constexpr std::array<Level, 12> kLevels = {{
        {100, {255, 255, 0}},
        {150, {255, 255, 0}},
        {200, {255, 0, 0}},
        {250, {255, 0, 255}},
        {300, {0, 0, 255}},
        {400, {0, 255, 255}},
        {500, {0, 255, 0}},
        {600, {0, 128, 0}},
        {700, {128, 128, 0}},
        {850, {128, 0, 128}},
        {925, {0, 128, 128}},
        {1000, {128, 0, 0}},
    }};
    // Levels ascend, so keeping the first of equal distances lets the smaller pressure win a tie.
    const Level* best = &kLevels[0];
    // Distances are computed in long long so that extreme int pressures cannot overflow. 225 hPa
    // is 25 from both 200 and 250 and gets 200's red; 2000 gets 1000's colour.
    long long bestDistance = std::llabs(static_cast<long long>(hpa) - best->hpa);
    for (const Level& l : kLevels) {
        const long long d = std::llabs(static_cast<long long>(hpa) - l.hpa);
        if (d < bestDistance) {
            best = &l;
            bestDistance = d;
        }
    }
    return best->colour;
}

Brush hatchBrush(int hatch, Colour colour) {
    static constexpr std::array<BrushStyle, 8> kStyles = {
        BrushStyle::Null,       BrushStyle::Solid,         BrushStyle::BackwardDiagonal,
        BrushStyle::Cross,      BrushStyle::DiagonalCross, BrushStyle::ForwardDiagonal,
        BrushStyle::Horizontal, BrushStyle::Vertical,
    };
    // Hatch 0 and any value outside 0 to 7 give a hollow Null brush; 1 is solid, and 2 to 7 are
    // hatch patterns.
    if (hatch < 0 || hatch > 7) return Brush{colour, BrushStyle::Null};
    return Brush{colour, kStyles[static_cast<std::size_t>(hatch)]};
}

std::vector<platform::Point> placePoints(const std::vector<CommandPoint>& points,
                                         const DrawingPlacement& at) {
    std::vector<platform::Point> out;
    // A list that starts with a relative point has nothing to be relative to, so it places no
    // points at all. The same holds for a placement without toDisplay.
    if (points.empty() || points.front().relative || !at.toDisplay) return out;
    out.reserve(points.size());
    platform::Point last;
    for (const CommandPoint& p : points) {
        // Only absolute points update last, so each point in a run of relative points is measured
        // from the latest absolute point, not from the point before it.
        if (!p.relative) {
            last = at.toDisplay(p.lat, p.lon);
            out.push_back(last);
            continue;
        }
        const RelativeAxis ay = relativeAxis(p.lat);
        const RelativeAxis ax = relativeAxis(p.lon);
        // An offset axis adds its pixels to last; otherwise the pixels are the coordinate by
        // themselves. Sums are done in long long and then clamped.
        const long long y = ay.offset ? static_cast<long long>(last.y) + ay.pixels : ay.pixels;
        const long long x = ax.offset ? static_cast<long long>(last.x) + ax.pixels : ax.pixels;
        out.push_back({clampToInt(x), clampToInt(y)});
    }
    return out;
}

ExecutedObject executeCommand(Canvas& canvas, const DrawingCommand& command, const DrawingPlacement& at,
                              const DrawingStyle& style, bool highlight) {
    ExecutedObject out;
    // Nothing is drawn for a non-drawing keyword, a non-empty drawsNothing, or a placement that
    // cannot map coordinates; each of these returns an empty object.
    if (!isDrawingKeyword(command.keyword) || !command.drawsNothing.empty() || !at.toDisplay) return out;
    Colour colour = command.colour >= 0 ? paletteColour(command.colour) : style.defaultColour;
    if (highlight) colour = complement(colour);
    // A negative command width means unset and falls back to the style default, which is raised to
    // 0 if it is negative.
    Context x{canvas,
              command,
              at,
              style,
              highlight,
              colour,
              command.width >= 0 ? command.width : std::max(0, style.defaultWidth)};
    // This single save and the restore at the end undo every pen, brush, font and mode the helpers
    // set, whichever branch ran.
    canvas.save();
    canvas.setRasterOp(platform::RasterOp::Copy);
    canvas.setBackgroundMode(platform::BackgroundMode::Transparent);
    switch (command.keyword) {
    case Keyword::String:
    case Keyword::Letter:
    case Keyword::Mark:
    case Keyword::Wind: {
        const std::vector<platform::Point> pts = placePoints(command.points, at);
        // These four kinds use only the first point.
        if (pts.empty()) break;
        const platform::Point p = pts.front();
        if (command.keyword == Keyword::String) {
            drawText(x, p, out);
        } else if (command.keyword == Keyword::Letter) {
            drawLetter(x, p, out);
        } else if (command.keyword == Keyword::Mark) {
            std::shared_ptr<const BmpImage> mark;
            if (style.marks != nullptr) {
                mark = style.marks->find(command.text, style.markFolders);
            } else if (const int k = builtinMarkIndex(command.text); k >= 0) {
                // Built-in marks are borrowed rather than owned, so the pointer gets a deleter
                // that does nothing.
                mark = std::shared_ptr<const BmpImage>(&builtinMark(k), [](const BmpImage*) {});
            }
            if (!mark) break;
            drawMark(canvas, *mark, command.hasMode ? -command.size : command.size, p, colour);
            out.shape.kind = ObjectShape::Kind::Point;
            out.shape.points = {p};
            out.drawn = 1;
        } else {
            // This follows the same rule as lastLatitude, but falls back to the first point's
            // stored latitude.
            const double lat = command.points.front().relative && at.latitudeAt ? at.latitudeAt(p)
                                                                                : command.points.front().lat;
            double magnitude = command.windSpeed;
            // The magnitude flips sign south of the equator and flips again with a mode, so a
            // southern command with a mode stays positive.
            if (lat < 0) magnitude = -magnitude;
            if (command.hasMode) magnitude = -magnitude;
            // The pen width is half the size, rounded up: size 3 gives 2.
            canvas.setPen(Pen{colour, (command.size + 1) / 2, PenStyle::Solid});
            canvas.setBrush(Brush{colour, BrushStyle::Solid});
            drawWindSymbol(canvas, p, command.size * 1000 + 10, command.windDirection, magnitude);
            out.shape.kind = ObjectShape::Kind::Point;
            out.shape.points = {p};
            out.drawn = 1;
        }
        break;
    }
    case Keyword::Circle:
    case Keyword::DtCircle:
        drawEllipse(x, out);
        break;
    case Keyword::Traj:
        drawTraj(x, out);
        break;
    default:
        drawPoints(x, out);
        break;
    }
    canvas.restore();
    // A helper that gave up may have filled in part of the shape, so callers get an empty shape
    // for anything not drawn.
    if (!out.drawn) out.shape = {};
    return out;
}

ExecutedObject executeLine(Canvas& canvas, std::string_view line, const DrawingPlacement& at,
                           const DrawingStyle& style, bool highlight) {
    const ParsedLine parsed = parseCommandLine(line);
    // A line that fails to parse draws nothing and yields an empty object.
    if (!parsed.ok) return {};
    return executeCommand(canvas, parsed.command, at, style, highlight);
}

std::vector<ObjectShape> drawDrawingText(Canvas& canvas, std::string_view text, const DrawingPlacement& at,
                                         const DrawingStyle& style, int selected) {
    std::vector<ObjectShape> shapes;
    const std::vector<NumberedLine> lines = parseDrawingText(text);
    shapes.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine& p = lines[i].parsed;
        // Unparsable lines still get an empty shape, so index i in the result always belongs to
        // line i.
        if (!p.ok) {
            shapes.emplace_back();
            continue;
        }
        // Only the line whose index equals selected is highlighted; a negative selected highlights
        // none.
        shapes.push_back(executeCommand(canvas, p.command, at, style, static_cast<int>(i) == selected).shape);
    }
    return shapes;
}

bool selectAt(DrawingStore& store, std::span<const ObjectShape> shapes, int x, int y) {
    // The store's selection is set to the result even when no object is near; the return value
    // says whether one was.
    const int k = nearestObject(shapes, x, y);
    store.setSelected(k);
    return k >= 0;
}

} // namespace nephow::drawing
