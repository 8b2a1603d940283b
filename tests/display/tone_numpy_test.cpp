// The Ext tone curves against numpy's interp on seeded random tables (irregular calibration steps,
// temperature-valued and not).
#include "display/Palette.h"

#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace nephow::display {
namespace {

// Checks the palette built for the first Ext mode against a Python reference using numpy, on 40
// seeded cases. Each case pairs a count-to-value scale with a tone table of three channels. Each
// channel holds up to 12 random points, normalised. The cases are written to a text file and the
// reference script is run on it. Its output, one number per count and channel, is read back in the
// same order and compared, after rounding, with the palette's red, green and blue.
constexpr const char* kPython = "/usr/bin/python3";

// %.17g gives enough significant digits that reading the text back yields the same double, so the
// reference works on exactly the values used here.
std::string exact(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

struct Case {
    CountScale scale;
    bool temperature = false;
    ToneTable table;
};

TEST(ToneCurvesAgainstNumpy, SeededTables) {
    const testing::ToolRun numpy = testing::runTool(kPython, {"-c", "import numpy"});
    ASSERT_EQ(numpy.status, 0) << "needs " << kPython
                               << " with numpy (Debian python3-numpy): " << numpy.errors;
    std::mt19937 rng(20261212);
    std::vector<Case> cases;
    for (int n = 0; n < 40; ++n) {
        Case c;
        // Even cases are temperature-valued and odd ones are not, 20 of each.
        c.temperature = n % 2 == 0;
        std::vector<float> values;
        // Temperature steps grow from 0.3509 at k=0 to 0.8081 at k=254, ending at 327.7725; the
        // other scale runs as a square root from 0 to 1.
        for (int k = 0; k < 256; ++k) // irregular steps
            values.push_back(c.temperature ? static_cast<float>(180 + 0.35 * k + 0.0009 * k * k)
                                           : static_cast<float>(std::sqrt(k / 255.0)));
        c.scale = tableScale(0, values, c.temperature);
        const double v1 = c.scale.countToValue(0), v2 = c.scale.countToValue(255);
        std::uniform_real_distribution<double> value(v1, v2);
        std::uniform_int_distribution<int> level(0, 255), count(0, 12);
        for (ToneChannel& ch : c.table) {
            const int points = count(rng);
            for (int p = 0; p < points; ++p) {
                const auto v = static_cast<float>(value(rng));
                // Only values strictly between the range ends are kept, so a channel may end up
                // with fewer points than drawn, or none.
                if (v > v1 && v < v2) ch.push_back({v, level(rng)});
            }
            ch = normaliseTone(ch);
        }
        cases.push_back(std::move(c));
    }

    testing::TempFolder folder;
    const std::string in = folder.file("cases.txt");
    {
        std::ofstream f(in);
        // Per case: a header with the flag and range ends, one line per channel, then the 256
        // values per count.
        for (const Case& c : cases) {
            f << "case " << (c.temperature ? 1 : 0) << " " << exact(c.scale.countToValue(0)) << " "
              << exact(c.scale.countToValue(255)) << "\n";
            for (const ToneChannel& ch : c.table) {
                f << "channel " << ch.size();
                for (const TonePoint& p : ch)
                    f << " " << exact(p.value) << " " << p.level;
                f << "\n";
            }
            f << "values 256";
            for (int k = 0; k < 256; ++k)
                f << " " << exact(c.scale.countToValue(k));
            f << "\n";
        }
    }
    const testing::ToolRun run =
        testing::runTool(kPython, {std::string(NEPHOW_SOURCE_DIR) + "/tests/display/tone_reference.py", in});
    ASSERT_EQ(run.status, 0) << run.errors;

    std::istringstream ref(run.output);
    int compared = 0, ties = 0;
    for (const Case& c : cases) {
        PaletteInput pin;
        pin.scale = &c.scale;
        pin.displayMin = c.scale.countToValue(0);
        pin.displayMax = c.scale.countToValue(255);
        pin.mode = kModeExt0;
        pin.temperature = c.temperature;
        pin.tone = &c.table;
        Palette p{};
        ASSERT_TRUE(buildPalette1(pin, p));
        for (int k = 0; k < 256; ++k) {
            const Colour got = p[static_cast<std::size_t>(k)];
            const int mine[3] = {redOf(got), greenOf(got), blueOf(got)};
            for (int ch = 0; ch < 3; ++ch) {
                double x = 0;
                // The reference output must hold 256 times 3 numbers per case, in case, count and
                // channel order; running short fails here.
                ASSERT_TRUE(ref >> x);
                // At the value of level1 the first point's level stands, without interpolation from the
                // default start the reference appends.
                const ToneChannel& channel = c.table[static_cast<std::size_t>(ch)];
                // floor(x + 0.5) rounds to nearest with halves going up, e.g. 127.5 gives 128.
                const double want = k == 0 && !channel.empty() ? channel.front().level : std::floor(x + 0.5);
                // numpy's slope form may land a hair below an exact half; either side is right there.
                const bool tie = std::fabs(x - std::floor(x) - 0.5) < 1e-9;
                ties += tie;
                if (tie)
                    EXPECT_TRUE(mine[ch] == want || mine[ch] == want - 1 || mine[ch] == want + 1) << k;
                else
                    EXPECT_EQ(mine[ch], want) << "case count " << k << " channel " << ch << " x " << x;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 40 * 256 * 3);
    // Under 1% of the 30720 comparisons may fall on a near-half.
    EXPECT_LT(ties, compared / 100); // near-halves are rare: the comparison is almost everywhere exact
}

} // namespace
} // namespace nephow::display
