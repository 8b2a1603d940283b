// The plotting marks the observation overlays, the sounding diagrams, the GPV display and the drawing
// objects share: the wind symbol (wind barb), the cross mark, the station circle with its cloud amount, the
// pressure-tendency symbol and the names of the sixteen compass points.
//
// They keep no state. Unless a function says otherwise it draws with the pen and brush the caller has
// selected; where it needs its own (the filled pennant, the unfilled calm circle, the station circle's
// black and white) it saves the canvas state and restores it before returning.
#pragma once

#include "platform/Canvas.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace nephow::drawing {

// ---------------------------------------------------------------------------------------------------------
// Wind symbol
//
// The symbol code is size * 1000 + unit. The overlays pass 10 (size 0, knots counted in tens); bigger sizes
// lengthen the staff. The magnitude is real and signed: a negative magnitude draws the southern-hemisphere
// form, whose marks lie on the other side of the staff.

enum class BarbMarkKind { Pennant, Feather, Half };

struct BarbMark {
    BarbMarkKind kind = BarbMarkKind::Feather;
    platform::Point base;      // where the mark leaves the staff (the outer corner of a pennant)
    platform::Point tip;       // its free end
    platform::Point innerBase; // pennants: the staff point that closes the triangle; others: = base
    friend bool operator==(const BarbMark&, const BarbMark&) = default;
};

// The whole construction of one wind symbol, in display pixels (all points rounded half up).
struct BarbParts {
    int size = 0;             // from the code, 0 for a negative code
    int unit = 10;            // from the code; a unit below 1 is taken as 10
    int staffLength = 0;      // L
    long long rounded = 0;    // the magnitude after rounding (a quarter unit added, half a unit for unit 1)
    bool calm = false;        // direction 0 or magnitude below 0.5: the calm circle and nothing else
    int calmRadius = 0;       // the calm circle's radius
    bool south = false;       // the mirrored (southern-hemisphere) form
    platform::Point position; // the station: the staff's inner end and the calm circle's centre
    platform::Point staffEnd; // the staff's outer end (= position when calm)
    // What the rounded magnitude asks for; the staff may hold fewer (see marks).
    long long pennants = 0, feathers = 0, halves = 0;
    // The marks as drawn, from the outer end inwards; drawing stops when the staff is used up.
    static constexpr std::size_t kMaxMarks = 24;
    std::array<BarbMark, kMaxMarks> marks{};
    std::size_t markCount = 0;
};

// Staff length for a symbol size: 20 pixels for sizes 0 and 1, else (size * 20 + 82) / 4 (integer).
int staffLengthForSize(int size);

// The construction of the wind symbol at `position` for a wind from `directionDeg` (clockwise from north;
// exactly 0 means calm) of `magnitude` units. Non-finite directions or magnitudes give the calm circle.
BarbParts barbParts(platform::Point position, int symbolCode, double directionDeg, double magnitude);

// Draws what barbParts constructs: the calm circle unfilled, else the staff, the pennants filled in the
// pen's colour and the feathers.
void drawBarb(platform::Canvas& canvas, const BarbParts& parts);
void drawWindSymbol(platform::Canvas& canvas, platform::Point position, int symbolCode, double directionDeg,
                    double magnitude);

// ---------------------------------------------------------------------------------------------------------
// Cross mark: an X of half-size d = s + 4 for s >= 2, -s for a negative s, otherwise 4. Callers pass size 0
// unless their Part of the program gives another. The current position is left as it was.
int crossHalfSize(int size);
void drawCrossMark(platform::Canvas& canvas, int size, platform::Point position);

// ---------------------------------------------------------------------------------------------------------
// Station circle: a circle 13 pixels across, white inside and black outlined, filled by the total cloud
// amount N: '0' empty, '1' a vertical line, '2' a quarter, '3' a quarter and a vertical line, '4' a half,
// '5' a half and a horizontal line, '6' three quarters, '7' full with a vertical gap, '8' full, '9' crossed
// (sky obscured); any other character (missing, unknown) two short "/" chords.
void drawStationCircle(platform::Canvas& canvas, platform::Point position, char cloudAmount);

// ---------------------------------------------------------------------------------------------------------
// Pressure-tendency symbol: the characteristic a (0..8) as a three-point line 11 pixels wide centred on
// `position`; other values draw nothing.
//   0 up then down, ending as high or higher    5 down then up, ending as low or lower
//   1 up then steady                            6 down then steady
//   2 up                                        7 down
//   3 steady or down, then up (check mark)      8 steady or up, then down (turned check mark)
//   4 steady
// Returns false when nothing was drawn.
bool tendencyPoints(int characteristic, platform::Point position, std::array<platform::Point, 3>& out);
bool drawTendencySymbol(platform::Canvas& canvas, int characteristic, platform::Point position);

// ---------------------------------------------------------------------------------------------------------
// Compass name of a direction in degrees: exactly 0 is "C" (calm); otherwise the direction is first brought
// into 0..360 (so 360 and 400 read as 0 and 40), below 11.25 it is " N", else entry
// floor((d - 11.25) / 22.5) of "NNE", "NE", "ENE", " E", ..., "NNW", " N". Non-finite directions give "".
std::string_view compassName(double directionDeg);

} // namespace nephow::drawing
