// The line symbols of weather charts, built on the curve primitives (drawing/Curves.h): fronts, ridge,
// trough, boundary, jet streak, transverse line, cloud line and the arrows.
//
// The caller selects the pen (solid, width w, the object's colour) and, for the filled symbols, the brush;
// only the two-colour stationary front sets its own red and blue pens and brushes (and restores the
// caller's). Every symbol with control points needs at least 3 of them and draws nothing with fewer; it
// works on the smoothed curve through them. A signed width puts one-sided ornaments on the other side
// when negative (charts south of the equator).
#pragma once

#include "drawing/Curves.h"
#include "platform/Canvas.h"

#include <span>
#include <vector>

namespace nephow::drawing {

// The symbol step s for a pen width (its absolute value): 12 up to width 1, then (12w + 50) / 4.
int symbolStep(int width);
// The arrow head length g: 8 below width 2, then (8w + 34) / 4.
int arrowHeadLength(int width);

enum class FrontKind { Cold, Warm, Occluded, Stationary, TwoColourStationary };

// A front along the curve through `points`. Cold: triangles to the right of the drawing direction for a
// positive width; warm: bumps to the left; occluded: bump and triangle alternating, both left;
// stationary: bumps left, triangles right; two-colour stationary: as stationary, in red (bumps) and blue
// (triangles) with the line coloured to match.
void frontLine(platform::Canvas& canvas, FrontKind kind, int width, std::span<const Point> points);

// A ridge: a zigzag along the curve.
void ridgeLine(platform::Canvas& canvas, int width, std::span<const Point> points);
// A trough: two curves offset to either side of the curve.
void troughLine(platform::Canvas& canvas, int width, std::span<const Point> points);
// A boundary: a chain of scallops bulging to the left of the drawing direction.
void borderLine(platform::Canvas& canvas, int width, std::span<const Point> points);
// The boundary's scallops as one point list, for filling a closed cloud edge as a polygon.
std::vector<Point> borderOutline(int width, std::span<const Point> points);
// A jet streak: the curve with hook pairs at its end and at its middle (hooks bend right for a positive
// width).
void streakLine(platform::Canvas& canvas, int width, std::span<const Point> points);
// A transverse line: the curve between twisted strokes across each end.
void tvLine(platform::Canvas& canvas, int width, std::span<const Point> points);
// A cloud line: the curve with a loop ornament near each end.
void cloudLine(platform::Canvas& canvas, int width, std::span<const Point> points);

// A straight arrow from tail to tip: the shaft and two head barbs (a small diamond when tail and tip
// coincide).
void arrowHead(platform::Canvas& canvas, int width, Point tail, Point tip);
// A curved arrow along the curve through `points`, the head at the last point.
void curvedArrow(platform::Canvas& canvas, int width, std::span<const Point> points);
// A block arrow: with two points a straight seven-point arrow from the first to the second, with more a
// broad band along the curve; filled with the current brush and outlined with the pen.
void blockArrow(platform::Canvas& canvas, int width, std::span<const Point> points);

// Every front and arrow at widths 1 to 3 and both signs in a grid with its top left corner at (x, y),
// black on the current background, for the symbol test sheet.
void drawCurveSamplePanel(platform::Canvas& canvas, int x, int y);
// The size of that grid.
platform::Size curveSamplePanelSize();

} // namespace nephow::drawing
