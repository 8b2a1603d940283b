#include "drawing/WeatherSymbols.h"

#include "drawing/GlyphCell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <utility>

namespace nephow::drawing {

namespace {

using platform::Colour;

constexpr int kCell = kWeatherCell;
constexpr double kPi = glyphs::kPi;
using glyphs::roundPx;
using Cell = glyphs::Cell;

constexpr int kSheetOneFirst = 4, kSheetOneLast = 139;
constexpr int kSheetTwoFirst = 204, kSheetTwoLast = 309;

// ---- the marks the glyphs are made of ----

// Rain: a round 3 x 3 dot.
void dot(Cell& c, int x, int y) {
    c.path({x - 1, y - 1, x + 1, y - 1});
    c.path({x - 1, y, x + 1, y});
    c.path({x - 1, y + 1, x + 1, y + 1});
}
// Drizzle: a dot with a tail down to the left (5 rows, from y - 1).
void comma(Cell& c, int x, int y) {
    dot(c, x, y);
    c.set(x + 1, y + 2);
    c.set(x, y + 3);
}
// Snow: a six-armed asterisk, 5 x 5: two diagonals and a horizontal.
void star(Cell& c, int x, int y) {
    c.line(x - 2, y, x + 2, y);
    c.line(x - 2, y - 2, x + 2, y + 2);
    c.line(x + 2, y - 2, x - 2, y + 2);
}
// Ice pellets / snow pellets: a small open triangle, apex up (5 wide, 5 high, centred on x, y).
void pellet(Cell& c, int x, int y) {
    c.path({x - 2, y + 2, x + 2, y + 2, x, y - 2, x - 2, y + 2});
}
// Hail: the same triangle filled.
void hailstone(Cell& c, int x, int y) {
    c.fill({x - 2.0, y + 2.0, x + 2.0, y + 2.0, x + 0.0, y - 2.0});
}
// Precipitation of unknown kind: a small ring.
void ring(Cell& c, int x, int y) {
    c.path({x - 1, y - 2, x + 1, y - 2, x + 2, y - 1, x + 2, y + 1, x + 1, y + 2, x - 1, y + 2, x - 2, y + 1,
            x - 2, y - 1, x - 1, y - 2});
}

enum class Mark { Dot, Comma, Star, Pellet, Hail, Ring };
void mark(Cell& c, Mark m, int x, int y) {
    switch (m) {
    case Mark::Dot:
        dot(c, x, y);
        break;
    case Mark::Comma:
        comma(c, x, y - 1);
        break;
    case Mark::Star:
        star(c, x, y);
        break;
    case Mark::Pellet:
        pellet(c, x, y);
        break;
    case Mark::Hail:
        hailstone(c, x, y);
        break;
    case Mark::Ring:
        ring(c, x, y);
        break;
    }
}

// The intensity patterns of continuous precipitation: 1 one mark, 2 two side by side, 3 two stacked,
// 4 three in a triangle, 5 three stacked, 6 four in a diamond.
void pattern(Cell& c, Mark m, int kind) {
    const bool big =
        m == Mark::Star || m == Mark::Comma || m == Mark::Pellet || m == Mark::Hail || m == Mark::Ring;
    switch (kind) {
    case 1:
        mark(c, m, 7, 7);
        break;
    case 2:
        mark(c, m, 4, 7);
        mark(c, m, 11, 7);
        break;
    case 3:
        mark(c, m, 7, big ? 4 : 5);
        mark(c, m, 7, big ? 10 : 10);
        break;
    case 4:
        mark(c, m, 7, big ? 3 : 4);
        mark(c, m, big ? 3 : 4, big ? 10 : 10);
        mark(c, m, big ? 11 : 10, big ? 10 : 10);
        break;
    case 5:
        mark(c, m, 7, big ? 2 : 3);
        mark(c, m, 7, 7);
        mark(c, m, 7, big ? 12 : 11);
        break;
    case 6:
        mark(c, m, 7, big ? 2 : 3);
        mark(c, m, big ? 2 : 3, 7);
        mark(c, m, big ? 12 : 11, 7);
        mark(c, m, 7, big ? 12 : 11);
        break;
    default:
        break;
    }
}

// The shower triangle, apex down, in rows 9..15; heavy showers fill it.
void showerTriangle(Cell& c, bool filled) {
    if (filled)
        c.fill({3, 9, 12, 9, 7.5, 15});
    else
        c.path({3, 9, 12, 9, 8, 15, 7, 15, 3, 9});
}

// The thunderstorm sign: a staff on the left, a bar along the top and the lightning arrow coming down from
// the bar's right end, in the box x0..x1, y0..y1.
void thunder(Cell& c, int x0, int y0, int x1, int y1) {
    const int xm = x0 + 3, ym = (y0 + y1) / 2;
    c.line(x0, y0, x0, y1);
    c.line(x0, y0, x1, y0);
    c.path({x1, y0, xm, ym, x1, ym, xm + 1, y1});
    // the arrow head at the lower end
    c.line(xm + 1, y1, xm + 1, y1 - 3);
    c.line(xm + 1, y1, xm + 4, y1);
}

// The right-hand bracket of "during the preceding hour but not at the time of observation".
void recentBracket(Cell& c) {
    c.path({12, 1, 14, 1, 14, 14, 12, 14});
}

// Horizontal bars: fog and mist.
void bar(Cell& c, int x0, int x1, int y) {
    c.line(x0, y, x1, y);
}
void brokenBar(Cell& c, int x0, int x1, int y) {
    const int mid = (x0 + x1) / 2;
    c.line(x0, y, mid - 2, y);
    c.line(mid + 2, y, x1, y);
}

// An arrow pointing right along row y.
void arrowRight(Cell& c, int x0, int x1, int y) {
    c.line(x0, y, x1, y);
    c.line(x1 - 2, y - 2, x1, y);
    c.line(x1 - 2, y + 2, x1, y);
}

// The "S" of dust and sand, h rows high centred on (cx, cy).
void dustS(Cell& c, double cx, double cy, double h) {
    const double ry = h / 4.0, rx = h / 3.6;
    c.arc(cx, cy - ry, rx, ry, 30, 270);
    c.arc(cx, cy + ry, rx, ry, -150, 90);
}

// ")(" around a glyph, or "( )".
void parens(Cell& c, int left, int right, bool outward) {
    if (outward) {
        c.arc(left - 4.0, 7.5, 4, 6.5, -60, 60);
        c.arc(right + 4.0, 7.5, 4, 6.5, 120, 240);
    } else {
        c.arc(left + 4.0, 7.5, 4, 6.5, 120, 240);
        c.arc(right - 4.0, 7.5, 4, 6.5, -60, 60);
    }
}

// The freezing mark: a wave under the precipitation marks.
void freezingWave(Cell& c) {
    c.wave(1, 14, 11.5, 2.5, 1.0);
}

// A small digit for the codes that the code table reserves (drawn as the code itself in a box), 3 x 5.
void digit(Cell& c, int d, int x, int y) {
    static constexpr std::array<std::uint16_t, 10> font = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                                           0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k)
            if (font[static_cast<std::size_t>(d)] >> (14 - (r * 3 + k)) & 1) c.set(x + k, y + r);
}
void reservedCode(Cell& c, int code) {
    c.path({1, 3, 14, 3, 14, 12, 1, 12, 1, 3});
    digit(c, code / 10 % 10, 4, 5);
    digit(c, code % 10, 9, 5);
}

// Cloud shapes.
void dome(Cell& c, double x0, double x1, double base, double h, bool withBase) {
    c.arc((x0 + x1) / 2, base, (x1 - x0) / 2, h, 0, 180);
    if (withBase) c.line(roundPx(x0), roundPx(base), roundPx(x1), roundPx(base));
}
// Two cups side by side, the sign of altocumulus.
void cups(Cell& c, double y, double x0 = 1.5, double r = 3) {
    c.arc(x0 + r, y, r, r, 180, 360);
    c.arc(x0 + 3 * r, y, r, r, 180, 360);
}
// A cirrus strand: a line along row y from x0 to x1 with its right end hooked up.
void cirrusHook(Cell& c, int x0, int x1, int y) {
    c.line(x0, y, x1 - 4, y);
    c.arc(x1 - 4, y - 4, 4, 4, -90, 80);
}

// ---- sheet one: present weather ww, past weather W, clouds ----
void paintPresentWeather(Cell& c, int ww) {
    switch (ww) {
    case 4: // smoke: a staff with its plume
        c.line(4, 14, 4, 5);
        c.wave(4, 13, 5, 2, 1.0);
        break;
    case 5: // haze
        c.ellipse(4.5, 7.5, 3, 2.5);
        c.ellipse(10.5, 7.5, 3, 2.5);
        break;
    case 6:
        dustS(c, 7.5, 7.5, 12);
        break; // widespread dust in suspension
    case 7:    // dust or sand raised by the wind
        dustS(c, 7.5, 7.5, 12);
        c.line(7, 0, 7, 15);
        break;
    case 8: // dust or sand whirls
        dustS(c, 7.5, 7.5, 10);
        parens(c, 1, 14, false);
        break;
    case 9: // duststorm or sandstorm within sight
        dustS(c, 7.5, 7.5, 10);
        arrowRight(c, 3, 12, 8);
        parens(c, 1, 14, false);
        break;
    case 10: // mist
        bar(c, 2, 13, 5);
        bar(c, 2, 13, 10);
        break;
    case 11: // shallow fog in patches
        brokenBar(c, 1, 14, 5);
        brokenBar(c, 1, 14, 10);
        break;
    case 12: // continuous shallow fog
        bar(c, 4, 11, 5);
        bar(c, 0, 15, 10);
        break;
    case 13: // lightning, no thunder heard
        c.path({10, 1, 5, 8, 11, 8, 6, 14});
        c.line(6, 14, 6, 11);
        c.line(6, 14, 9, 14);
        break;
    case 14: // precipitation within sight, not reaching the ground
        dot(c, 7, 4);
        c.arc(7.5, 12, 5, 3, 0, 180);
        break;
    case 15: // precipitation within sight, reaching the ground far away
        dot(c, 7, 7);
        parens(c, 2, 13, true);
        break;
    case 16: // precipitation within sight, reaching the ground nearby
        dot(c, 7, 7);
        parens(c, 2, 13, false);
        break;
    case 17:
        thunder(c, 3, 2, 12, 14);
        break; // thunderstorm, no precipitation
    case 18:   // squalls: a downward wedge with a notched top
        c.path({7, 5, 13, 1, 7, 14, 1, 1, 7, 5});
        break;
    case 19: // funnel cloud
        c.arc(1.0, 7.5, 5.5, 7, -65, 65);
        c.arc(14.0, 7.5, 5.5, 7, 115, 245);
        break;
    case 20:
        comma(c, 6, 6);
        recentBracket(c);
        break;
    case 21:
        dot(c, 6, 7);
        recentBracket(c);
        break;
    case 22:
        star(c, 6, 7);
        recentBracket(c);
        break;
    case 23:
        dot(c, 6, 3);
        star(c, 6, 10);
        recentBracket(c);
        break;
    case 24:
        dot(c, 6, 5);
        c.wave(1, 11, 11, 2, 1.0);
        recentBracket(c);
        break;
    case 25:
        dot(c, 6, 3);
        c.path({2, 7, 10, 7, 6, 13, 2, 7});
        recentBracket(c);
        break;
    case 26:
        star(c, 6, 3);
        c.path({2, 7, 10, 7, 6, 13, 2, 7});
        recentBracket(c);
        break;
    case 27:
        hailstone(c, 6, 3);
        c.path({2, 7, 10, 7, 6, 13, 2, 7});
        recentBracket(c);
        break;
    case 28:
        bar(c, 1, 10, 4);
        bar(c, 1, 10, 8);
        bar(c, 1, 10, 12);
        recentBracket(c);
        break;
    case 29:
        thunder(c, 1, 3, 9, 13);
        recentBracket(c);
        break;
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35: {                            // duststorm or sandstorm
        const int change = (ww - 30) % 3; // 0 decreased, 1 unchanged, 2 begun or increased
        dustS(c, 7.5, 7.5, 12);
        arrowRight(c, 2, 12, 7);
        if (ww >= 33) arrowRight(c, 2, 12, 8); // severe: the arrow doubled
        if (change == 0) c.line(15, 2, 15, 13);
        if (change == 2) c.line(0, 2, 0, 13);
        break;
    }
    case 36:
    case 37:
    case 38:
    case 39: // drifting (low) and blowing (high) snow
        arrowRight(c, 1, 14, 7);
        if (ww == 37 || ww == 39) arrowRight(c, 1, 14, 8);
        if (ww <= 37)
            bar(c, 1, 14, 12);
        else
            bar(c, 1, 14, 2);
        break;
    case 40: // fog at a distance
        bar(c, 4, 11, 4);
        bar(c, 4, 11, 7);
        bar(c, 4, 11, 10);
        parens(c, 1, 14, false);
        break;
    case 41:
        brokenBar(c, 1, 14, 4);
        brokenBar(c, 1, 14, 7);
        brokenBar(c, 1, 14, 10);
        break;
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
    case 49: {
        const bool skyVisible = ww % 2 == 0;
        const bool rime = ww >= 48;
        const int y0 = rime ? 2 : 4;
        const int left = ww >= 46 && !rime ? 3 : 1, right = ww <= 43 ? 12 : 14;
        if (skyVisible)
            brokenBar(c, left, right, y0);
        else
            bar(c, left, right, y0);
        bar(c, left, right, y0 + 3);
        bar(c, left, right, y0 + 6);
        if (ww <= 43) c.line(15, 2, 15, 12);             // has become thinner
        if (ww == 46 || ww == 47) c.line(0, 2, 0, 12);   // has begun or become thicker
        if (rime) c.path({4, 10, 7, 14, 8, 14, 11, 10}); // depositing rime
        break;
    }
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
        pattern(c, Mark::Comma, std::array{1, 2, 3, 4, 5, 6}[static_cast<std::size_t>(ww - 50)]);
        break;
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
        pattern(c, Mark::Dot, std::array{1, 2, 3, 4, 5, 6}[static_cast<std::size_t>(ww - 60)]);
        break;
    case 70:
    case 71:
    case 72:
    case 73:
    case 74:
    case 75:
        pattern(c, Mark::Star, std::array{1, 2, 3, 4, 5, 6}[static_cast<std::size_t>(ww - 70)]);
        break;
    case 56:
        comma(c, 7, 3);
        freezingWave(c);
        break;
    case 57:
        comma(c, 4, 3);
        comma(c, 11, 3);
        freezingWave(c);
        break;
    case 58:
        comma(c, 7, 2);
        dot(c, 7, 11);
        break;
    case 59:
        comma(c, 7, 1);
        dot(c, 7, 7);
        comma(c, 7, 11);
        break;
    case 66:
        dot(c, 7, 4);
        freezingWave(c);
        break;
    case 67:
        dot(c, 4, 4);
        dot(c, 11, 4);
        freezingWave(c);
        break;
    case 68:
        dot(c, 7, 3);
        star(c, 7, 10);
        break;
    case 69:
        dot(c, 7, 2);
        star(c, 7, 7);
        dot(c, 7, 13);
        break;
    case 76: // ice prisms
        c.line(1, 7, 14, 7);
        c.path({4, 4, 1, 7, 4, 10});
        c.path({11, 4, 14, 7, 11, 10});
        break;
    case 77: // snow grains
        c.line(0, 9, 15, 9);
        c.fill({4, 11, 11, 11, 7.5, 4});
        break;
    case 78: // isolated star-like snow crystals
        c.line(0, 7, 15, 7);
        c.line(5, 3, 10, 11);
        c.line(10, 3, 5, 11);
        break;
    case 79: // ice pellets
        c.path({2, 13, 13, 13, 8, 2, 7, 2, 2, 13});
        dot(c, 7, 9);
        break;
    case 80:
        dot(c, 7, 4);
        showerTriangle(c, false);
        break;
    case 81:
        dot(c, 7, 4);
        showerTriangle(c, true);
        break;
    case 82:
        dot(c, 7, 1);
        dot(c, 7, 5);
        showerTriangle(c, true);
        break;
    case 83:
        dot(c, 4, 4);
        star(c, 11, 4);
        showerTriangle(c, false);
        break;
    case 84:
        dot(c, 4, 4);
        star(c, 11, 4);
        showerTriangle(c, true);
        break;
    case 85:
        star(c, 7, 4);
        showerTriangle(c, false);
        break;
    case 86:
        star(c, 7, 4);
        showerTriangle(c, true);
        break;
    case 87:
        pellet(c, 7, 4);
        showerTriangle(c, false);
        break;
    case 88:
        pellet(c, 7, 4);
        showerTriangle(c, true);
        break;
    case 89:
        hailstone(c, 7, 4);
        showerTriangle(c, false);
        break;
    case 90:
        hailstone(c, 7, 4);
        showerTriangle(c, true);
        break;
    case 91:
    case 92:
    case 93:
    case 94: // thunderstorm in the preceding hour, precipitation now
        thunder(c, 6, 2, 11, 13);
        recentBracket(c);
        if (ww == 91) dot(c, 2, 7);
        if (ww == 92) {
            dot(c, 2, 4);
            dot(c, 2, 10);
        }
        if (ww == 93) star(c, 2, 7);
        if (ww == 94) {
            star(c, 2, 4);
            star(c, 2, 10);
        }
        break;
    case 95:
        dot(c, 7, 1);
        thunder(c, 3, 4, 12, 15);
        break;
    case 96:
        pellet(c, 7, 2);
        thunder(c, 3, 5, 12, 15);
        break;
    case 97:
        dot(c, 4, 1);
        dot(c, 10, 1);
        thunder(c, 3, 4, 12, 15);
        break;
    case 98:
        dustS(c, 3.5, 7.5, 9);
        thunder(c, 7, 2, 14, 14);
        break;
    case 99:
        hailstone(c, 7, 2);
        thunder(c, 3, 5, 12, 15);
        break;
    default:
        break;
    }
}

void paintPastWeather(Cell& c, int w) {
    switch (w) {
    case 1: // cloud covering more than half during part of the period
        c.ellipse(7.5, 7.5, 5.5, 5.5);
        c.fill({7.5, 2, 7.5, 13, 13, 7.5});
        c.arc(7.5, 7.5, 5.5, 5.5, -90, 90);
        for (int y = 3; y <= 12; ++y)
            for (int x = 8; x <= 13; ++x)
                if ((x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) <= 5.5 * 5.5) c.set(x, y);
        break;
    case 2:
        c.disc(7.5, 7.5, 5.6);
        break; // more than half throughout
    case 3:    // sandstorm, duststorm or blowing snow
        dustS(c, 5, 4.5, 8);
        arrowRight(c, 1, 10, 5);
        arrowRight(c, 1, 14, 11);
        bar(c, 1, 14, 14);
        break;
    case 4:
        paintPresentWeather(c, 45);
        break;
    case 5:
        paintPresentWeather(c, 50);
        break;
    case 6:
        paintPresentWeather(c, 60);
        break;
    case 7:
        paintPresentWeather(c, 70);
        break;
    case 8:
        c.path({2, 4, 13, 4, 8, 13, 7, 13, 2, 4});
        break; // showers
    case 9:
        paintPresentWeather(c, 17);
        break;
    default:
        break;
    }
}

void paintLowCloud(Cell& c, int cl) {
    switch (cl) {
    case 1:
        dome(c, 2, 13, 11, 5, true);
        break; // cumulus of little vertical extent
    case 2:    // cumulus of moderate or strong vertical extent
        dome(c, 1, 14, 13, 3, true);
        c.arc(7.5, 10, 3, 7, 0, 180);
        break;
    case 3: // cumulonimbus without anvil
        dome(c, 1, 14, 14, 4, true);
        c.path({4, 11, 3, 3, 12, 3, 11, 11});
        break;
    case 4: // stratocumulus from spreading cumulus
        dome(c, 2, 13, 12, 8, false);
        bar(c, 0, 15, 8);
        break;
    case 5: // stratocumulus
        bar(c, 0, 15, 10);
        c.arc(4.5, 10, 3, 3, 0, 180);
        c.arc(10.5, 10, 3, 3, 0, 180);
        break;
    case 6:
        bar(c, 1, 14, 8);
        break; // stratus
    case 7:    // fractus of bad weather
        bar(c, 1, 14, 5);
        c.line(1, 10, 4, 10);
        c.line(6, 10, 9, 10);
        c.line(11, 10, 14, 10);
        break;
    case 8: // cumulus and stratocumulus at different levels
        dome(c, 4, 11, 6, 4, true);
        bar(c, 0, 15, 12);
        c.arc(7.5, 12, 3, 2, 0, 180);
        break;
    case 9: // cumulonimbus with anvil
        dome(c, 1, 14, 14, 4, true);
        c.line(5, 11, 5, 5);
        c.line(10, 11, 10, 5);
        c.path({0, 6, 2, 3, 13, 3, 15, 6});
        break;
    default:
        break;
    }
}

void paintMiddleCloud(Cell& c, int cm) {
    switch (cm) {
    case 1:
        c.path({12, 2, 2, 13, 14, 13});
        break; // thin altostratus
    case 2:    // thick altostratus or nimbostratus
        c.path({9, 2, 1, 13, 14, 13});
        c.line(14, 2, 6, 13);
        break;
    case 3:
        cups(c, 7);
        break; // thin altocumulus at one level
    case 4:    // altocumulus in lens-shaped patches
        c.ellipse(7.5, 7.5, 6.5, 2.5);
        bar(c, 1, 14, 7);
        break;
    case 5: // altocumulus in bands, thickening
        cups(c, 5);
        c.line(2, 14, 12, 9);
        break;
    case 6: // altocumulus from spreading cumulus
        cups(c, 4);
        dome(c, 3, 12, 14, 4, true);
        break;
    case 7: // altocumulus with altostratus or nimbostratus
        cups(c, 5);
        bar(c, 1, 14, 12);
        break;
    case 8: // altocumulus castellanus
        cups(c, 9);
        c.line(2, 9, 2, 3);
        c.line(8, 9, 8, 3);
        c.line(14, 9, 14, 3);
        break;
    case 9: // altocumulus of a chaotic sky
        cups(c, 5);
        c.wave(1, 14, 12, 2, 1.5);
        break;
    default:
        break;
    }
}

void paintHighCloud(Cell& c, int ch) {
    switch (ch) {
    case 1:
        cirrusHook(c, 1, 14, 11);
        break; // cirrus filaments
    case 2:    // dense cirrus
        cirrusHook(c, 1, 14, 11);
        c.arc(4, 8, 3, 3, 180, 270);
        break;
    case 3: // cirrus from a cumulonimbus anvil
        c.path({1, 8, 3, 5, 12, 5, 14, 8});
        c.line(7, 5, 7, 13);
        c.line(8, 5, 8, 13);
        break;
    case 4: // cirrus hooks invading the sky
        c.line(3, 14, 10, 4);
        c.arc(12, 6, 2.5, 2.5, -60, 150);
        break;
    case 5: // cirrus and cirrostratus invading the sky, the veil below 45 degrees: a shallow slant
        c.path({12, 7, 1, 12, 11, 12});
        c.arc(11, 9, 3, 3, -90, 90);
        break;
    case 6: // the same, the veil above 45 degrees: a steep slant
        c.path({6, 2, 1, 12, 11, 12});
        c.arc(11, 9, 3, 3, -90, 90);
        break;
    case 7: // cirrostratus covering the whole sky
        c.arc(7.5, 11, 6.5, 7, 0, 180);
        bar(c, 1, 14, 11);
        c.line(1, 11, 1, 14);
        c.line(14, 11, 14, 14);
        break;
    case 8: // cirrostratus not covering the whole sky
        c.arc(7.5, 11, 6.5, 7, 0, 180);
        break;
    case 9: // cirrocumulus
        c.arc(3, 5, 2, 2.5, 180, 360);
        c.arc(7.5, 5, 2.5, 2.5, 180, 360);
        c.arc(12, 5, 2, 2.5, 180, 360);
        c.arc(3, 11, 2, 2.5, 180, 360);
        c.arc(7.5, 11, 2.5, 2.5, 180, 360);
        c.arc(12, 11, 2, 2.5, 180, 360);
        break;
    default:
        break;
    }
}

void paintSheetOne(Cell& c, int n) {
    if (n >= 4 && n <= 99)
        paintPresentWeather(c, n);
    else if (n >= 101 && n <= 109)
        paintPastWeather(c, n - 100);
    else if (n >= 111 && n <= 119)
        paintLowCloud(c, n - 110);
    else if (n >= 121 && n <= 129)
        paintMiddleCloud(c, n - 120);
    else if (n >= 131 && n <= 139)
        paintHighCloud(c, n - 130);
    // 100, 110, 120 and 130 (W 0, no cloud of a level) stay empty: there is nothing to plot.
}

// ---- sheet two: automatic stations ----
void paintAutomaticPresent(Cell& c, int wa) {
    auto as = [&](int ww) { paintPresentWeather(c, ww); };
    switch (wa) {
    case 4:
        as(5);
        break; // haze, smoke or dust, visibility 1 km or more
    case 5:    // the same, visibility below 1 km
        as(5);
        bar(c, 1, 14, 13);
        break;
    case 10:
        as(10);
        break; // mist
    case 11:
        as(76);
        break; // diamond dust
    case 12:
        as(13);
        break; // distant lightning
    case 18:
        as(18);
        break; // squalls
    case 20:
        as(28);
        break; // fog in the preceding hour
    case 21:
        ring(c, 6, 7);
        recentBracket(c);
        break; // precipitation in the preceding hour
    case 22:
        as(20);
        break;
    case 23:
        as(21);
        break;
    case 24:
        as(22);
        break;
    case 25:
        as(24);
        break;
    case 26:
        as(29);
        break;
    case 27:
        arrowRight(c, 1, 14, 7);
        break; // blowing or drifting snow or sand
    case 28:
        as(38);
        break; // visibility 1 km or more
    case 29:
        as(39);
        break; // visibility below 1 km
    case 30:
        as(45);
        break; // fog
    case 31:
        as(41);
        break; // in patches
    case 32:
        as(43);
        break; // thinner
    case 33:
        as(45);
        break; // no change
    case 34:
        as(47);
        break; // thicker
    case 35:
        as(49);
        break; // depositing rime
    case 40:
        pattern(c, Mark::Ring, 1);
        break; // precipitation
    case 41:
        pattern(c, Mark::Ring, 2);
        break; // slight or moderate
    case 42:
        pattern(c, Mark::Ring, 4);
        break; // heavy
    case 43:
        pattern(c, Mark::Dot, 3);
        break; // liquid, slight or moderate
    case 44:
        pattern(c, Mark::Dot, 5);
        break; // liquid, heavy
    case 45:
        pattern(c, Mark::Star, 3);
        break; // solid, slight or moderate
    case 46:
        pattern(c, Mark::Star, 5);
        break; // solid, heavy
    case 47:
        ring(c, 7, 4);
        freezingWave(c);
        break; // freezing, slight or moderate
    case 48:
        ring(c, 4, 4);
        ring(c, 11, 4);
        freezingWave(c);
        break; // freezing, heavy
    case 50:
        as(50);
        break;
    case 51:
        as(51);
        break;
    case 52:
        as(53);
        break;
    case 53:
        as(55);
        break;
    case 54:
        as(56);
        break;
    case 55:
        as(57);
        break;
    case 56:
        comma(c, 3, 3);
        comma(c, 7, 3);
        comma(c, 11, 3);
        freezingWave(c);
        break;
    case 57:
        as(58);
        break;
    case 58:
        as(59);
        break;
    case 60:
        as(60);
        break;
    case 61:
        as(61);
        break;
    case 62:
        as(63);
        break;
    case 63:
        as(65);
        break;
    case 64:
        as(66);
        break;
    case 65:
        as(67);
        break;
    case 66:
        dot(c, 3, 4);
        dot(c, 7, 4);
        dot(c, 11, 4);
        freezingWave(c);
        break;
    case 67:
        as(68);
        break;
    case 68:
        as(69);
        break;
    case 70:
        as(70);
        break;
    case 71:
        as(71);
        break;
    case 72:
        as(73);
        break;
    case 73:
        as(75);
        break;
    case 74:
        pattern(c, Mark::Pellet, 1);
        break; // ice pellets, slight
    case 75:
        pattern(c, Mark::Pellet, 2);
        break; // moderate
    case 76:
        pattern(c, Mark::Pellet, 4);
        break; // heavy
    case 77:
        as(77);
        break; // snow grains
    case 78:
        as(78);
        break; // ice crystals
    case 80:
        ring(c, 7, 4);
        showerTriangle(c, false);
        break; // showers or intermittent precipitation
    case 81:
        as(80);
        break;
    case 82:
        as(81);
        break;
    case 83:
        as(82);
        break;
    case 84:
        dot(c, 7, 1);
        dot(c, 4, 5);
        dot(c, 10, 5);
        showerTriangle(c, true);
        break; // violent
    case 85:
        as(85);
        break;
    case 86:
        as(86);
        break;
    case 87:
        star(c, 4, 4);
        star(c, 11, 4);
        showerTriangle(c, true);
        break;
    case 89:
        as(89);
        break;
    case 90:
        as(17);
        break; // thunderstorm
    case 91:
        as(17);
        break; // slight or moderate, no precipitation
    case 92:
        as(95);
        break; // with showers
    case 93:
        as(96);
        break; // with hail
    case 94:   // heavy, no precipitation: the sign drawn double
        thunder(c, 2, 2, 12, 14);
        c.line(3, 3, 3, 14);
        c.line(2, 3, 12, 3);
        break;
    case 95:
        as(97);
        break;
    case 96:
        as(99);
        break;
    case 99:
        as(19);
        break; // tornado
    default:
        reservedCode(c, wa);
        break; // codes the table keeps in reserve
    }
}

void paintAutomaticPast(Cell& c, int wa) {
    switch (wa) {
    case 1:
        paintPresentWeather(c, 5);
        break; // visibility reduced
    case 2:
        paintPresentWeather(c, 38);
        break; // blowing phenomena
    case 3:
        paintPresentWeather(c, 45);
        break; // fog
    case 4:
        pattern(c, Mark::Ring, 1);
        break; // precipitation
    case 5:
        paintPresentWeather(c, 50);
        break; // drizzle
    case 6:
        paintPresentWeather(c, 60);
        break; // rain
    case 7:
        star(c, 7, 4);
        pellet(c, 7, 11);
        break; // snow or ice pellets
    case 8:
        paintPastWeather(c, 8);
        break; // showers
    case 9:
        paintPresentWeather(c, 17);
        break; // thunderstorm
    default:
        break;
    }
}

void paintSheetTwo(Cell& c, int n) {
    if (n >= 204 && n <= 299)
        paintAutomaticPresent(c, n - 200);
    else if (n >= 301 && n <= 309)
        paintAutomaticPast(c, n - 300);
    // 300 (Wa 0, no significant weather) stays empty.
}

struct Sheets {
    WeatherSheet one, two;
    std::array<int, 310> clipped{};
};

void paintSheet(WeatherSheet& sheet, int rows, int first, int last, int base, std::array<int, 310>& clipped,
                void (*paint)(Cell&, int)) {
    sheet.width = kWeatherSheetColumns * kCell;
    sheet.height = rows * kCell;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height), 0);
    for (int n = first; n <= last; ++n) {
        Cell cell;
        paint(cell, n);
        clipped[static_cast<std::size_t>(n)] = cell.clipped;
        const int col = (n - base) % kWeatherSheetColumns, row = (n - base) / kWeatherSheetColumns;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                sheet.pixels[static_cast<std::size_t>((row * kCell + y) * sheet.width + col * kCell + x)] =
                    cell.px[static_cast<std::size_t>(y * kCell + x)];
    }
}

const Sheets& sheets() {
    static const Sheets s = [] {
        Sheets out;
        paintSheet(out.one, 14, kSheetOneFirst, kSheetOneLast, 0, out.clipped, &paintSheetOne);
        paintSheet(out.two, 11, kSheetTwoFirst, kSheetTwoLast, 200, out.clipped, &paintSheetTwo);
        return out;
    }();
    return s;
}

} // namespace

bool isWeatherSymbol(int number) {
    return (number >= kSheetOneFirst && number <= kSheetOneLast) ||
           (number >= kSheetTwoFirst && number <= kSheetTwoLast);
}

const WeatherSheet& weatherSheet(int sheet) {
    static const WeatherSheet empty;
    if (sheet == 1) return sheets().one;
    if (sheet == 2) return sheets().two;
    return empty;
}

std::optional<WeatherCell> weatherSymbolCell(int number) {
    if (!isWeatherSymbol(number)) return std::nullopt;
    const int sheet = number >= kSheetTwoFirst ? 2 : 1;
    const int n = sheet == 2 ? number - 200 : number;
    const int left = n % kWeatherSheetColumns * kCell, top = n / kWeatherSheetColumns * kCell;
    return WeatherCell{sheet, {left, top, left + kCell, top + kCell}};
}

std::optional<Colour> weatherSymbolColour(int number, Colour textColour) {
    static constexpr Colour blue{0, 0, 255}, yellow{255, 255, 0}, green{0, 255, 0}, red{255, 0, 0},
        black{0, 0, 0};
    if (!isWeatherSymbol(number)) return std::nullopt;
    if (number >= kSheetTwoFirst) {
        const int n = number - 200;
        if (n <= 26) return blue;
        if (n <= 39 || (n >= 101 && n <= 103)) return yellow;
        if (n <= 89 || (n >= 104 && n <= 108)) return green;
        return red; // 90..99 and 109
    }
    if (number <= 29) return blue;
    if (number <= 49 || number == 103 || number == 104) return yellow;
    if (number <= 90 || (number >= 105 && number <= 108)) return green;
    if (number <= 99 || number == 109) return red;
    if (number <= 102) return black; // 100..102
    return textColour;               // 110..139: clouds
}

int drawWeatherSymbol(platform::Canvas& canvas, int number, int x, int y, Colour textColour) {
    const auto cell = weatherSymbolCell(number);
    const auto colour = weatherSymbolColour(number, textColour);
    if (!cell || !colour) return 0;
    // A cell that would reach past the int coordinate range lies far outside any surface.
    constexpr long long kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
    if (static_cast<long long>(x) - kCell / 2 < kLow || static_cast<long long>(y) - kCell / 2 < kLow ||
        static_cast<long long>(x) + kCell > kHigh || static_cast<long long>(y) + kCell > kHigh)
        return 0;
    const WeatherSheet& sheet = weatherSheet(cell->sheet);
    const std::uint8_t* first =
        sheet.pixels.data() +
        static_cast<std::size_t>(cell->rect.top) * static_cast<std::size_t>(sheet.width) +
        static_cast<std::size_t>(cell->rect.left);
    canvas.fillMask({x - kCell / 2, y - kCell / 2}, kCell, kCell, first, sheet.width, *colour);
    return 1;
}

int drawWeatherSymbol(platform::Canvas& canvas, int number, int x, int y) {
    return drawWeatherSymbol(canvas, number, x, y, canvas.state().textColour);
}

int weatherSymbolClippedPixels(int number) {
    if (!isWeatherSymbol(number)) return 0;
    return sheets().clipped[static_cast<std::size_t>(number)];
}

} // namespace nephow::drawing
