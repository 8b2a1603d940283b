/*
 * Checks the contour display's hatching: which 8 x 8 tile each button choice selects and that
 * tiles repeat both ways. It also checks how hatch picks the pixels of a rectangle whose value,
 * interpolated from the grid, lies in a band, delivering them to a callback once each or painting
 * them into a clipped raster.
 */
#include "analysis/Hatch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace nephow::analysis;
using Pixels = std::set<std::pair<int, int>>;

// Draws one period of a pattern as eight text rows of '#' for a set bit and '.' otherwise, each
// ending in a newline, so a whole tile compares as one string.
std::string tile(int pattern) {
    std::string s;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            s += hatchBit(pattern, x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(Hatch, ChoicesSelectPatterns) {
    struct Case {
        int choice;
        const char* tile; // 8 rows, empty for none
    } const cases[] = {
        {0, ""},
        {1, "########\n########\n########\n########\n########\n########\n########\n########\n"},
        {6, "........\n........\n........\n########\n........\n........\n........\n........\n"},
        {7, "...#....\n...#....\n...#....\n...#....\n...#....\n...#....\n...#....\n...#....\n"},
        {5, "...#....\n....#...\n.....#..\n......#.\n.......#\n#.......\n.#......\n..#.....\n"},
        {2, "...#....\n..#.....\n.#......\n#.......\n.......#\n......#.\n.....#..\n....#...\n"},
        {3, "...#....\n...#....\n...#....\n########\n...#....\n...#....\n...#....\n...#....\n"},
        {4, "...#....\n..#.#...\n.#...#..\n#.....#.\n.......#\n#.....#.\n.#...#..\n..#.#...\n"},
        {8, ""},
        {-1, ""},
    };
    for (const Case& c : cases) {
        const int p = hatchPatternOfChoice(c.choice);
        if (*c.tile == '\0') {
            EXPECT_EQ(p, -1) << c.choice;
            continue;
        }
        EXPECT_EQ(tile(p), c.tile) << "choice " << c.choice;
    }
    // The pattern repeats every 8 pixels, to the left and above the origin too.
    for (int p = 0; p < 7; ++p)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(hatchBit(p, x + 16, y + 8), hatchBit(p, x, y));
                EXPECT_EQ(hatchBit(p, x - 8, y - 24), hatchBit(p, x, y));
            }
}

TEST(Hatch, InverseDistanceMeanInsideTheBand) {
    // One warm corner: only the pixels whose inverse-distance mean reaches 4 are set.
    const std::vector<float> v = {0, 0, 0, 8};
    // Two rows by two columns in row-major order, so the 8 sits at the corner nearest pixel (4,
    // 4); the rectangle 0..4 holds 25 pixels because both edges count.
    const ContourGrid g{2, 2, v};
    Pixels got;
    int calls = 0;
    hatch(g, {0, 0, 4, 4}, 1, 4, 100, [&](int x, int y) {
        got.insert({x, y});
        ++calls;
    });
    EXPECT_EQ(got, (Pixels{{4, 3}, {3, 4}, {4, 4}}));
    EXPECT_EQ(calls, 3);
    // The same band from below: everything else, each pixel once.
    got.clear();
    calls = 0;
    // This band meets the first without overlap, so its 22 pixels plus the 3 above make all 25;
    // calls equal to the set size show that no pixel is reported twice.
    hatch(g, {0, 0, 4, 4}, 1, -1, 3.9, [&](int x, int y) {
        got.insert({x, y});
        ++calls;
    });
    EXPECT_EQ(got.size(), 22u);
    EXPECT_EQ(calls, 22);
    EXPECT_EQ(got.count({4, 4}), 0u);
}

TEST(Hatch, NothingOutsideTheBandOrOnVoidsOrForNone) {
    std::vector<float> v(5 * 5, 10.0f);
    ContourGrid g{5, 5, v};
    // A 40 x 40 rectangle holds 41 x 41 pixels since both edges are included; with every value at
    // 10, only bands containing 10 hatch, and a band whose lower bound exceeds its upper gives
    // nothing rather than being swapped.
    struct Case {
        int choice;
        double lower, upper;
        std::size_t pixels;
    } const cases[] = {
        {1, 5, 15, 41 * 41},                // every pixel of the 40 x 40 rectangle
        {1, 11, 15, 0},                     // the cells' range lies below the band
        {1, 0, 9.5, 0},      {1, 15, 5, 0}, // inverted band
        {0, 5, 15, 0},                      // no pattern
        {6, 5, 15, 5 * 41},                 // horizontal lines on rows 3, 11, 19, 27, 35
    };
    for (const Case& c : cases) {
        Pixels got;
        hatch(g, {0, 0, 40, 40}, c.choice, c.lower, c.upper, [&](int x, int y) { got.insert({x, y}); });
        EXPECT_EQ(got.size(), c.pixels) << c.choice << " " << c.lower << ".." << c.upper;
    }
    // A missing corner removes the four cells around it.
    v[2 * 5 + 2] = kContourMissing;
    Pixels got;
    hatch(g, {0, 0, 40, 40}, 1, 5, 15, [&](int x, int y) { got.insert({x, y}); });
    // g views v through its span, so the write above reaches hatch. Point (2, 2) lies at pixel
    // (20, 20), each cell spanning 10 pixels, so the four cells around it cover 10..30 on both
    // axes: (15, 15) and (25, 25) fall inside, while (5, 5) and (35, 35) lie outside.
    EXPECT_EQ(got.count({20, 20}), 0u);
    EXPECT_EQ(got.count({15, 15}), 0u);
    EXPECT_EQ(got.count({25, 25}), 0u);
    EXPECT_EQ(got.count({5, 5}), 1u);
    EXPECT_EQ(got.count({35, 35}), 1u);
}

TEST(Hatch, RasterTakesTheColourAndClips) {
    const std::vector<float> v(3 * 3, 1.0f);
    const ContourGrid g{3, 3, v};
    std::vector<std::uint8_t> rgb(10 * 6 * 3, 0);
    RgbRaster raster{10, 6, rgb};
    // The rectangle overhangs the 10 x 6 raster on every side, so every raster pixel is hatched
    // and the rest is clipped; 0x3FFFFF lands as the bytes 3F, FF, FF in that order.
    hatch(g, {-4, -4, 16, 16}, 1, 0, 2, 0x3FFFFF, raster);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            const std::uint8_t* p = &rgb[(y * 10 + x) * 3];
            EXPECT_EQ(p[0], 0x3F);
            EXPECT_EQ(p[1], 0xFF);
            EXPECT_EQ(p[2], 0xFF);
        }
}

} // namespace
