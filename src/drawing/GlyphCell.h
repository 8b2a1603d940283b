// The small one-bit rasteriser the 16 x 16 glyph artwork is painted with (the weather symbol sheets and
// the built-in drawing marks): lines, paths, filled polygons, discs, arcs and waves in the cell's own
// pixel coordinates, y downwards. Pixels that fall outside the cell are counted, so that artwork can be
// checked for clipping.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace nephow::drawing::glyphs {

inline constexpr int kCell = 16;
inline constexpr double kPi = 3.14159265358979323846;

inline int roundPx(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

// One cell being painted: a 16 x 16 one-bit picture, with a count of what fell outside it.
class Cell {
public:
    std::array<std::uint8_t, kCell * kCell> px{};
    int clipped = 0;

    void set(int x, int y) {
        if (x < 0 || y < 0 || x >= kCell || y >= kCell) {
            ++clipped;
            return;
        }
        px[static_cast<std::size_t>(y * kCell + x)] = 1;
    }

    // A one-pixel line, both ends included.
    void line(int x0, int y0, int x1, int y1) {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            set(x0, y0);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    // Connected lines through x, y pairs.
    void path(std::initializer_list<int> xy) {
        const int* p = xy.begin();
        const std::size_t n = xy.size() / 2;
        for (std::size_t i = 1; i < n; ++i)
            line(p[2 * i - 2], p[2 * i - 1], p[2 * i], p[2 * i + 1]);
    }

    // A filled polygon (x, y pairs): the pixels whose centres lie inside, and its outline.
    void fill(std::initializer_list<double> xy) { fill(xy.begin(), xy.size() / 2); }
    void fill(const double* p, std::size_t n) {
        if (n < 2) return;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                bool inside = false;
                for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                    const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
                    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
                }
                if (inside) set(x, y);
            }
        for (std::size_t i = 0, j = n - 1; i < n; j = i++)
            line(roundPx(p[2 * j]), roundPx(p[2 * j + 1]), roundPx(p[2 * i]), roundPx(p[2 * i + 1]));
    }

    // The pixels whose centres are within r of (cx, cy).
    void disc(double cx, double cy, double r) {
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + 1e-9) set(x, y);
        // Shapes reaching past the cell are counted as clipped.
        const int reach = static_cast<int>(std::ceil(r));
        if (cx - reach < -0.5 || cy - reach < -0.5 || cx + reach > kCell - 0.5 || cy + reach > kCell - 0.5)
            ++clipped;
    }

    // Part of the ellipse around (cx, cy), from angle a0 to a1 in degrees, counter-clockwise as seen on the
    // screen (0 to the right, 90 up).
    void arc(double cx, double cy, double rx, double ry, double a0, double a1) {
        const int steps = std::max(6, static_cast<int>(std::ceil(std::abs(a1 - a0) / 8.0)));
        int px0 = 0, py0 = 0;
        for (int i = 0; i <= steps; ++i) {
            const double a = (a0 + (a1 - a0) * i / steps) * kPi / 180.0;
            const int x = roundPx(cx + rx * std::cos(a)), y = roundPx(cy - ry * std::sin(a));
            if (i > 0) line(px0, py0, x, y);
            px0 = x;
            py0 = y;
        }
    }
    void ellipse(double cx, double cy, double rx, double ry) { arc(cx, cy, rx, ry, 0, 360); }

    // A sine wave from x0 to x1 around row y: `periods` full waves of amplitude amp (first half up).
    void wave(int x0, int x1, double y, double amp, double periods) {
        int px0 = x0, py0 = roundPx(y);
        for (int x = x0 + 1; x <= x1; ++x) {
            const double t = static_cast<double>(x - x0) / (x1 - x0);
            const int yy = roundPx(y - amp * std::sin(2 * kPi * periods * t));
            line(px0, py0, x, yy);
            px0 = x;
            py0 = yy;
        }
    }
};

} // namespace nephow::drawing::glyphs
