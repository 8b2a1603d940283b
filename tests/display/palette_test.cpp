// Palettes of every enhancement mode, the 2-byte index table, slider arithmetic and the VIS hour table.
#include "display/Enhancement.h"
#include "display/Palette.h"
#include "imagedata/ImageTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

namespace nephow::display {
namespace {

// Plain triple of channel values, so expectations compare and print whole colours; the defaulted
// == compares r, g and b.
struct RGB {
    int r, g, b;
    friend bool operator==(const RGB&, const RGB&) = default;
};
// Unpacks a packed Colour through redOf, greenOf and blueOf, so every check uses the palette
// code's own accessors instead of assuming a bit layout.
RGB split(Colour c) {
    return {redOf(c), greenOf(c), blueOf(c)};
}
// Lets gtest print a mismatching triple as (r,g,b) instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const RGB& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Infrared counts 0..255 from -100 °C in steps of 0.625 K: -80 °C is count 32, -60 °C 64, 45 °C 232,
// 50 °C 240.
CountScale infrared() {
    // Count k maps to 173.15 + 0.625 k kelvin, that is -100 + 0.625 k °C; count 64, for example,
    // is 173.15 + 40 = 213.15 K, which is -60 °C, the low end used by irInput.
    return linearScale(0, 255, 173.15, 0.625, true);
}

// The input keeps only the address of s, so the scale must outlive the returned PaletteInput; on
// the infrared scale the range -60..45 °C covers counts 64..232.
PaletteInput irInput(const CountScale& s, bool blue) {
    PaletteInput in;
    in.scale = &s;
    in.displayMin = -60;
    in.displayMax = 45;
    in.temperature = true;
    in.inverted = true; // temperature-valued, rev off
    in.blue = blue;
    return in;
}

// On a scale whose values are k - 10 for counts 10..20, valueToCount picks the nearest count,
// takes the lower one on an exact tie (3.5 gives 13, not 14) and clamps values outside the range
// to the end counts; countToValue likewise clamps counts 5 and 65535 to the end values 0 and 10.
TEST(CountScaleTest, NearestCountWithLowerOnTiesAndClampedEnds) {
    const CountScale s = linearScale(10, 20, 0.0, 1.0); // value(k) = k - 10
    EXPECT_EQ(s.valueToCount(-5), 10);
    EXPECT_EQ(s.valueToCount(99), 20);
    EXPECT_EQ(s.valueToCount(3.4), 13);
    EXPECT_EQ(s.valueToCount(3.6), 14);
    EXPECT_EQ(s.valueToCount(3.5), 13); // equal distance: the lower count
    EXPECT_DOUBLE_EQ(s.countToValue(5), 0);
    EXPECT_DOUBLE_EQ(s.countToValue(65535), 10);
    // Worked through the infrared scale: -80 °C is (-80 + 100) / 0.625 = 32, 50 °C is 150 / 0.625
    // = 240, and count 64 comes back to -60 within rounding.
    const CountScale c = infrared();
    EXPECT_EQ(c.valueToCount(-80), 32);
    EXPECT_EQ(c.valueToCount(50), 240);
    EXPECT_NEAR(c.countToValue(64), -60, 1e-4);
}

// Temperature-valued and inverted, so the cold end of the range is white and anything colder stays
// white, while the warm end and beyond is black.
TEST(GreyPalette, InfraredColdIsWhiteWarmIsBlack) {
    const CountScale s = infrared();
    Palette p{};
    // ASSERT stops the test here if the build is refused, since the palette would then hold only
    // zeros.
    ASSERT_TRUE(buildPalette1(irInput(s, false), p));
    EXPECT_EQ(split(p[32]), (RGB{255, 255, 255})); // -80 °C
    EXPECT_EQ(split(p[240]), (RGB{0, 0, 0}));      // +50 °C
    // -6.25 °C (count 150) is level 130.54 -> 131, shown inverted as 124.
    EXPECT_EQ(split(p[150]), (RGB{124, 124, 124}));
    // Colder is brighter across the whole range.
    for (int k = 65; k < 232; ++k)
        EXPECT_LE(redOf(p[static_cast<std::size_t>(k)]), redOf(p[static_cast<std::size_t>(k - 1)])) << k;
}

// With blue on, the in-range grey channels keep the inverted level while blue is 255 minus half
// the uninverted level: count 150 has level 131, so blue is 255 - 65 = 190 beside greys of 124.
TEST(GreyPalette, BlueTintsTheRangeAndRampsTheWarmSide) {
    const CountScale s = infrared();
    Palette p{};
    ASSERT_TRUE(buildPalette1(irInput(s, true), p));
    EXPECT_EQ(split(p[150]), (RGB{124, 124, 255 - 131 / 2}));
    // Count 20 is -87.5 °C, colder than the range, and stays plain white with no tint.
    EXPECT_EQ(split(p[20]), (RGB{255, 255, 255}));
    // From 45 °C (count 232) up to level2 the blue ramp 127 x (255 - k) / 23 falls to black.
    const std::pair<int, int> ramp[] = {{232, 127}, {233, 121}, {244, 60}, {254, 5}, {255, 0}};
    // Worked values of 127 x (255 - k) / 23 in integer arithmetic: 233 gives 127 x 22 / 23 = 121,
    // 244 gives 127 x 11 / 23 = 60, 254 gives 5.
    for (const auto& [k, blue] : ramp)
        EXPECT_EQ(split(p[static_cast<std::size_t>(k)]), (RGB{0, 0, blue})) << k;
}

// Neither temperature-valued nor inverted, so the dark side lies below the range, where blue ramps
// up from black; marked counts put 128 in red and 0 in green on either side and inside the range.
TEST(GreyPalette, VisibleDarkSideRampAndMarks) {
    // Albedo counts 0..255 in steps of 1/255; range 0.2 .. 0.8 (counts 51 .. 204).
    const CountScale s = linearScale(0, 255, 0.0, 1.0 / 255);
    // One byte per possible count, so any count, even the highest, can be marked; a nonzero byte
    // marks its count.
    std::vector<std::uint8_t> marks(kCountTableSize, 0);
    marks[10] = marks[100] = marks[230] = 1;
    PaletteInput in;
    in.scale = &s;
    in.displayMin = 0.2;
    in.displayMax = 0.8;
    in.blue = true;
    in.marks = marks.data();
    Palette p{};
    ASSERT_TRUE(buildPalette1(in, p));
    EXPECT_EQ(split(p[0]), (RGB{0, 0, 0}));
    // Count 25 lies below count 51 and gets blue 127 x 25 / 51 = 62 in integer arithmetic, with
    // red and green at 0.
    EXPECT_EQ(split(p[25]), (RGB{0, 0, 127 * 25 / 51}));
    EXPECT_EQ(split(p[10]), (RGB{128, 0, 0}));    // marked, dark side
    EXPECT_EQ(split(p[230]), (RGB{128, 0, 255})); // marked, light side
    EXPECT_EQ(split(p[240]), (RGB{255, 255, 255}));
    // Count 100: level 255 x (100/255 - 0.2) / 0.6 = 81.67 -> 82.
    EXPECT_EQ(split(p[100]), (RGB{128, 0, 82}));
    // Unmarked in-range counts with blue on keep the level in red and green and put level / 2 +
    // 128 in blue: count 101 has level (101 - 51) / 0.6 = 83.3 -> 83, so blue is 41 + 128 = 169.
    EXPECT_EQ(split(p[101]), (RGB{83, 83, 83 / 2 + 128}));
}

// Each quantised mode keeps only multiples of its step, and across counts 0..254 the number of
// distinct greys must reach exactly the listed count: 255 for grey, 64 for 6-bit, 16 for 4-bit.
TEST(GreyPalette, QuantisedModesLimitTheLevels) {
    const CountScale s = linearScale(0, 255, 0.0, 1.0 / 255);
    // Counts 0..254 are levels 0..254 (count 255 is the top of the range).
    const std::tuple<int, int, int> modes[] = {{kModeGrey, 1, 255}, {kMode6Bit, 4, 64}, {kMode4Bit, 16, 16}};
    for (const auto& [mode, step, levels] : modes) {
        PaletteInput in;
        in.scale = &s;
        in.displayMin = 0;
        in.displayMax = 1;
        in.mode = mode;
        Palette p{};
        ASSERT_TRUE(buildPalette1(in, p));
        std::set<int> greys;
        for (int k = 0; k < 255; ++k) { // count 255 is the range's top: white
            const RGB c = split(p[static_cast<std::size_t>(k)]);
            EXPECT_TRUE(c.r == c.g && c.g == c.b) << k;
            EXPECT_EQ(c.r % step, 0) << "mode " << mode << " count " << k;
            greys.insert(c.r);
        }
        // Counting distinct greys catches a mode that rounds to the right step but skips some
        // levels.
        EXPECT_EQ(static_cast<int>(greys.size()), levels) << mode;
    }
}

// Values are 0.5 + 0.00001 k, so 0.5001..0.5009 spans only counts 10..90; over that span every
// count is black and the top count is white, while moving the top to 0.5021 (count 210) grades
// count 150 again at level 255 x 140 / 200 = 178.5.
TEST(GreyPalette, NarrowRangeIsUniformAndEmptyRangeBuildsNothing) {
    const CountScale s = linearScale(0, 255, 0.5, 0.00001);
    PaletteInput in;
    in.scale = &s;
    in.displayMin = 0.5001; // count 10
    in.displayMax = 0.5009; // count 90
    Palette p{};
    ASSERT_TRUE(buildPalette1(in, p));
    for (int k = 10; k < 90; ++k)
        EXPECT_EQ(split(p[static_cast<std::size_t>(k)]), (RGB{0, 0, 0})) << k;
    EXPECT_EQ(split(p[90]), (RGB{255, 255, 255}));
    // A range just wide enough is graded again.
    in.displayMax = 0.5021;
    ASSERT_TRUE(buildPalette1(in, p));
    EXPECT_GT(redOf(p[150]), 100);

    Palette untouched{};
    // Filling with an odd colour shows whether a refused build wrote anything: with displayMin
    // equal to displayMax buildPalette1 returns false and entry 0 keeps rgb(1, 2, 3).
    untouched.fill(rgb(1, 2, 3));
    in.displayMax = in.displayMin;
    EXPECT_FALSE(buildPalette1(in, untouched));
    EXPECT_EQ(untouched[0], rgb(1, 2, 3));
}

// The step colours are 16 fixed entries; in the palette, counts below the range take step 0,
// counts above it step 15, and in between the level divided by 16 fits the step chosen.
TEST(ColsPalette, StepsFollowTheColourOrder) {
    const RGB steps[16] = {{0, 0, 0},       {128, 128, 128}, {0, 0, 128},   {128, 0, 0},
                           {128, 0, 128},   {0, 128, 0},     {0, 128, 128}, {128, 128, 0},
                           {192, 192, 192}, {0, 0, 255},     {255, 0, 0},   {255, 0, 255},
                           {0, 255, 0},     {0, 255, 255},   {255, 255, 0}, {255, 255, 255}};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(split(colsStepColour(k)), steps[k]) << k;

    const CountScale s = linearScale(0, 255, 0.0, 1.0 / 255);
    PaletteInput in;
    in.scale = &s;
    in.displayMin = 0.2; // count 51
    in.displayMax = 0.8; // count 204
    in.mode = kModeCols;
    Palette p{};
    ASSERT_TRUE(buildPalette1(in, p));
    EXPECT_EQ(split(p[20]), steps[0]);
    EXPECT_EQ(split(p[220]), steps[15]);
    EXPECT_EQ(split(p[128]), steps[8]); // level 128.3 -> 128: step 8
    // With inverted set the ends swap, and count 128 takes level 255 - 128 = 127, so 127 / 16
    // picks step 7.
    in.inverted = true;
    ASSERT_TRUE(buildPalette1(in, p));
    EXPECT_EQ(split(p[20]), steps[15]);
    EXPECT_EQ(split(p[220]), steps[0]);
    EXPECT_EQ(split(p[128]), steps[7]);
}

// Over the full range 0..1 count 200 has grey level 200, and mixChannels decides which channels
// receive it; the cases fit a bitmask with blue 1, red 2 and green 4 (3 red and blue, 5 green and
// blue, 6 red and green, 7 all).
TEST(MixPalette, GreyGoesIntoTheChosenChannelsOnly) {
    const CountScale s = linearScale(0, 255, 0.0, 1.0 / 255);
    PaletteInput in;
    in.scale = &s;
    in.displayMin = 0;
    in.displayMax = 1;
    in.mode = kModeMix;
    const std::pair<int, RGB> cases[] = {
        {kChannelBlue, {0, 0, 200}}, {kChannelRed, {200, 0, 0}}, {kChannelGreen, {0, 200, 0}},
        {3, {200, 0, 200}},          {5, {0, 200, 200}},         {6, {200, 200, 0}},
        {7, {200, 200, 200}},
    };
    for (const auto& [channels, want] : cases) {
        in.mixChannels = channels;
        Palette p{};
        ASSERT_TRUE(buildPalette1(in, p));
        EXPECT_EQ(split(p[200]), want) << channels;
    }
}

// Channel 0 of the tone table drives red; with points (0, 0) and (100, 255) count 50 interpolates
// to 127.5 -> 128, and past value 100 the curve heads for the default end (255, 255), so it stays
// 255.
TEST(ExtPalette, PointsInterpolateAndEmptyChannelsRamp) {
    const CountScale s = linearScale(0, 255, 0.0, 1.0); // value = count
    ToneTable table;
    table[0] = {{0, 0}, {100, 255}};
    PaletteInput in;
    in.scale = &s;
    in.displayMin = 0;
    in.displayMax = 255;
    in.mode = kModeExt0;
    in.tone = &table;
    Palette p{};
    ASSERT_TRUE(buildPalette1(in, p));
    EXPECT_EQ(redOf(p[50]), 128);
    EXPECT_EQ(redOf(p[150]), 255); // past the last point, towards the default (255, 255)
    EXPECT_EQ(greenOf(p[50]), 50); // no points: the ramp between the defaults
    EXPECT_EQ(blueOf(p[255]), 255);
    // Temperature-valued: the defaults run from 255 at level1 to 0 at level2.
    in.temperature = true;
    ASSERT_TRUE(buildPalette1(in, p));
    EXPECT_EQ(greenOf(p[0]), 255);
    // Temperature-valued defaults run downwards: count 51 gives 255 - 51 = 204, while red still
    // follows its own points.
    EXPECT_EQ(greenOf(p[51]), 204);
    EXPECT_EQ(greenOf(p[255]), 0);
    EXPECT_EQ(redOf(p[50]), 128);
}

// toneLevel treats a value at or below level1 as level1 and returns the first point's level there,
// with no ramp from the default start; between level1 and the first point it interpolates from the
// default start, (0, 0), or (0, 255) when temperature-valued.
TEST(ExtPalette, TheValueOfLevel1TakesTheFirstPointsLevel) {
    // Values 0..255 on counts 0..255; the first point lies above level1.
    const ToneChannel points = {{40, 200}, {100, 20}};
    struct Case {
        double v;
        bool temperature;
        const ToneChannel* channel;
        int want;
        const char* what;
    };
    // Static so the pointer held in the case table stays valid; an empty channel falls back on the
    // defaults alone.
    static const ToneChannel kEmpty;
    // Worked cases: value 20 without temperature gives 200 x 20 / 40 = 100; with temperature it
    // runs from 255 towards 200, giving 255 - 55 x 20 / 40 = 227.5 -> 228.
    const Case cases[] = {
        {0, false, &points, 200, "exactly level1: the first point, no ramp up from the default 0"},
        {0, true, &points, 200, "exactly level1, temperature-valued: the first point, not 255"},
        {-3, false, &points, 200, "below level1 (clamped by the caller) counts as level1"},
        {20, false, &points, 100, "between the default start (0, 0) and the first point"},
        {20, true, &points, 228, "between the default start (0, 255) and the first point"},
        {40, false, &points, 200, "on the first point"},
        {255, false, &points, 255, "at level2: the default end point"},
        {0, true, &kEmpty, 255, "no points: the ramp starts at the default"},
        {0, false, &kEmpty, 0, "no points: the ramp starts at the default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toneLevel(*c.channel, c.v, 0, 255, c.temperature), c.want) << c.what << " at " << c.v;

    // Through a palette: count 0 (the value of level1) shows the first point's level.
    const CountScale s = linearScale(0, 255, 0.0, 1.0); // value = count
    ToneTable table;
    table[0] = points;
    PaletteInput in;
    in.scale = &s;
    in.displayMin = 0;
    in.displayMax = 255;
    in.mode = kModeExt0;
    in.tone = &table;
    Palette p{};
    ASSERT_TRUE(buildPalette1(in, p));
    EXPECT_EQ(redOf(p[0]), 200);
    // One count above level1 the interpolation runs from (0, 0) to (40, 200): 200 x 1 / 40 = 5.
    EXPECT_EQ(redOf(p[1]), 5); // one count above: interpolated from the default start
}

// normaliseTone sorts by value, keeps the last point given for a repeated value ((10, 40) after
// (10, 300), (30, 20) after (30, 10)) and clamps levels to 0..255, so -5 becomes 0.
TEST(ToneTables, SortedUniqueAndCapped) {
    ToneChannel raw = {{30, 10}, {10, 300}, {30, 20}, {20, -5}, {10, 40}};
    const ToneChannel n = normaliseTone(raw);
    const ToneChannel want = {{10, 40}, {20, 0}, {30, 20}};
    EXPECT_EQ(n, want);

    // A hundred points in falling order, values 100 down to 1; normalising keeps the lowest
    // kMaxTonePoints values, and with consecutive values a front of 1 and a back of 80 make that
    // cap 80.
    ToneChannel many;
    for (int i = 100; i > 0; --i)
        many.push_back({static_cast<float>(i), i});
    const ToneChannel capped = normaliseTone(many);
    ASSERT_EQ(capped.size(), kMaxTonePoints);
    EXPECT_EQ(capped.front().value, 1);
    EXPECT_EQ(capped.back().value, 80);

    ToneChannel c = capped;
    // On a full channel setTonePoint still replaces a point of equal value (40 sits at index 39)
    // but refuses a new value; on a short one it inserts in value order and clamps 999 to 255.
    EXPECT_TRUE(setTonePoint(c, {40, 7})); // replaces at an equal value
    EXPECT_EQ(c[39].level, 7);
    EXPECT_FALSE(setTonePoint(c, {0.5f, 1})); // full
    ToneChannel small = {{10, 1}, {30, 3}};
    EXPECT_TRUE(setTonePoint(small, {20, 999}));
    EXPECT_EQ(small, (ToneChannel{{10, 1}, {20, 255}, {30, 3}}));
}

// Starting every entry at 77 proves each count gets written; from 100 to 1123 the span is 1023 and
// the index is ((k - 100) x 255 + 511) / 1023, with counts at or below 100 giving 0 and at or
// above 1123 giving 255.
TEST(TwoBytePalette, IndexTableCoversEveryCount) {
    std::vector<std::uint8_t> cti(kCountTableSize, 77);
    buildCountToIndex(100, 1123, cti.data());
    EXPECT_EQ(cti[0], 0);
    EXPECT_EQ(cti[100], 0);
    EXPECT_EQ(cti[102], 0); // (2 x 255 + 511) / 1023
    EXPECT_EQ(cti[103], 1);
    EXPECT_EQ(cti[611], 127); // (511 x 255 + 511) / 1023
    EXPECT_EQ(cti[612], 128);
    EXPECT_EQ(cti[1123], 255);
    EXPECT_EQ(cti[1124], 255);
    EXPECT_EQ(cti[65535], 255);
    // The mapping never decreases across all counts, so each index covers one contiguous run of
    // counts.
    for (std::size_t k = 1; k < kCountTableSize; ++k)
        ASSERT_LE(cti[k - 1], cti[k]) << k;

    buildCountToIndex(500, 500, cti.data()); // no span: everything to index 0
    for (std::size_t k = 0; k < kCountTableSize; ++k)
        ASSERT_EQ(cti[k], 0) << k;
}

// Values are 150 + 0.003 k kelvin on counts 0..65534, so 65534 is 346.6 K; each two-byte palette
// entry must equal countColour for the highest count that maps to its index.
TEST(TwoBytePalette, EntriesComeFromTheLastCountOfEachIndexAndMarksReachHighCounts) {
    const CountScale s = linearScale(0, 65534, 150.0, 0.003, true); // up to 346.6 K
    std::vector<std::uint8_t> cti(kCountTableSize);
    buildCountToIndex(s.level1, s.level2, cti.data());
    std::vector<std::uint8_t> marks(kCountTableSize, 0);
    marks[65534] = 1;
    PaletteInput in;
    in.scale = &s;
    in.displayMin = -80;
    in.displayMax = 40;
    in.temperature = true;
    in.inverted = true;
    in.marks = marks.data();
    Palette p{};
    ASSERT_TRUE(buildPalette2(in, cti.data(), p));
    PaletteRange r;
    ASSERT_TRUE(paletteRange(in, r));
    // Brute force over every count for each index (about 16.8 million checks) finds the last count
    // per index without relying on the mapping's formula.
    for (int idx = 0; idx < 256; ++idx) {
        int last = -1;
        for (int k = 0; k <= 65534; ++k)
            if (cti[static_cast<std::size_t>(k)] == idx) last = k;
        ASSERT_GE(last, 0);
        EXPECT_EQ(p[static_cast<std::size_t>(idx)], countColour(in, r, last)) << idx;
    }
    EXPECT_EQ(split(p[255]), (RGB{128, 0, 0})); // count 65534 is marked on the warm side
}

// Only two combinations give 255: temperature-valued with rev and global off, and not
// temperature-valued with rev and global on; every other case gives 0.
TEST(TwoBytePalette, NoDataIndex) {
    struct Case {
        bool temperature, rev, global;
        int index;
    };
    const Case cases[] = {{true, false, false, 255}, {true, true, false, 0},   {true, false, true, 0},
                          {true, true, true, 0},     {false, false, false, 0}, {false, true, false, 0},
                          {false, false, true, 0},   {false, true, true, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(noDataIndex(c.temperature, c.rev, c.global), c.index) << c.temperature << c.rev << c.global;
}

// The second FullRange member acts as the width, so the full range is -100..-100 + 159.375; centre
// positions 128 give states 0, 0, those give back the full range, and converting that range again
// yields 0, 0.
TEST(Sliders, CentrePositionsGiveTheFullRange) {
    const FullRange f{-100.0, 159.375};
    const SliderState s{brightnessFromPosition(128, true), densityFromPosition(128)};
    EXPECT_EQ(s, (SliderState{0, 0}));
    const DisplayRange r = rangeFromSliderState(f, s);
    EXPECT_DOUBLE_EQ(r.min, -100.0);
    EXPECT_DOUBLE_EQ(r.max, 59.375);
    SliderState back{99, 99};
    ASSERT_TRUE(sliderStateFromRange(f, r.min, r.max, back));
    EXPECT_EQ(back, (SliderState{0, 0}));
}

// Range 0.25..0.75 on a unit full range gives brightness 0 and density -63; back from that state
// the width is 130 / 256 of the full range (0.5078125) centred on 0.5, so the round trip is only
// close to the start.
TEST(Sliders, StatesAndRangesByHand) {
    const FullRange f{0.0, 1.0};
    SliderState s;
    ASSERT_TRUE(sliderStateFromRange(f, 0.25, 0.75, s));
    EXPECT_EQ(s, (SliderState{0, -63}));
    const DisplayRange r = rangeFromSliderState(f, s);
    EXPECT_DOUBLE_EQ(r.min, 0.24609375);
    EXPECT_DOUBLE_EQ(r.max, 0.75390625);
    // Far outside: clamped to -128..127.
    ASSERT_TRUE(sliderStateFromRange(f, -100, -99, s));
    EXPECT_EQ(s.brightness, -128);
    ASSERT_TRUE(sliderStateFromRange(f, 0, 2.9, s));
    EXPECT_EQ(s.density, 127);
}

// Each degenerate calibration returns false and leaves the caller's state as it was: a full width
// of 0, a wanted width of exactly three full widths, and a negative full width.
TEST(Sliders, DegenerateCalibrationKeepsThePreviousState) {
    SliderState s{12, -34};
    EXPECT_FALSE(sliderStateFromRange({5.0, 0.0}, 0, 1, s));   // R = 0
    EXPECT_FALSE(sliderStateFromRange({0.0, 1.0}, 0, 3.0, s)); // 3R - W = 0
    EXPECT_FALSE(sliderStateFromRange({0.0, -1.0}, 0, 1, s));  // R < 0
    EXPECT_EQ(s, (SliderState{12, -34}));
}

// Brightness positions are 128 plus the state when temperature-valued and 128 minus it otherwise
// (10 gives 138 or 118), with -128 in the temperature case landing on 1; brightnessFromPosition
// clamps to -128..127, so 300 and -5 both give 127.
TEST(Sliders, PositionsAndPointer) {
    struct P {
        int state;
        bool temperature;
        int position;
    };
    const P brightness[] = {
        {10, true, 138}, {10, false, 118}, {127, true, 255}, {-128, false, 256}, {-128, true, 1}};
    for (const P& p : brightness)
        EXPECT_EQ(brightnessPosition(p.state, p.temperature), p.position) << p.state << p.temperature;
    EXPECT_EQ(brightnessFromPosition(118, false), 10);
    EXPECT_EQ(brightnessFromPosition(300, true), 127);
    EXPECT_EQ(brightnessFromPosition(-5, false), 127);
    EXPECT_EQ(densityPosition(-128), 1);
    // Density is asymmetric at the low end: state -128 shows at position 1, but position 1 reads
    // back as -127.
    EXPECT_EQ(densityFromPosition(1), -127);

    // A view 257 x 129: x 0, 128, 256 -> density 129 (clamped), 1, -127.
    EXPECT_EQ(sliderStateFromPointer(0, 0, 257, 129, true), (SliderState{127, 127}));
    EXPECT_EQ(sliderStateFromPointer(128, 64, 257, 129, true), (SliderState{1, 1}));
    EXPECT_EQ(sliderStateFromPointer(256, 128, 257, 129, true), (SliderState{-127, -127}));
    EXPECT_EQ(sliderStateFromPointer(256, 128, 257, 129, false), (SliderState{127, -127}));
    EXPECT_EQ(sliderStateFromPointer(5, 5, 1, 1, true).density,
              -128); // a one-pixel view does not divide by 0
}

// In an Ext mode applyPointer refuses and leaves the range alone; in grey mode the pointer at 50,
// 50 in a 101 x 101 view maps to position 128, state {1, 1}, and the display range is rewritten
// from it.
TEST(Sliders, PointerIgnoredInExtModes) {
    imagedata::ImageTypes types;
    Enhancement en;
    const CountScale s = infrared();
    // The display range lives per type in ImageTypes while mode and slider state live in
    // Enhancement; applyPointer reads the mode and writes both.
    types.slot(imagedata::kIR).displayMin = -60;
    types.slot(imagedata::kIR).displayMax = 45;
    en.slot(imagedata::kIR).mode = kModeExt0 + 2;
    EXPECT_FALSE(applyPointer(en, types, imagedata::kIR, s, 0, 0, 100, 100));
    EXPECT_FLOAT_EQ(types.slot(imagedata::kIR).displayMin, -60);
    en.slot(imagedata::kIR).mode = kModeGrey;
    EXPECT_TRUE(applyPointer(en, types, imagedata::kIR, s, 50, 50, 101, 101)); // (50 x 256 + 50) / 100 = 128
    EXPECT_EQ(en.slot(imagedata::kIR).sliders, (SliderState{1, 1}));
    // F = -100, R = 159.375: min = F + R x 255 x 2 x 129 / 65536 - R, max = min + R x (2 / 256 + 1).
    EXPECT_NEAR(types.slot(imagedata::kIR).displayMin, -99.38229, 1e-3);
    EXPECT_NEAR(types.slot(imagedata::kIR).displayMax, 61.23782, 1e-3);
}

// Entries hold hundredths and cover hours 6 to 18 as entry = hour - 6, so hour 12 reads entry 6
// (max 90 -> 0.9) and hours outside that span use the nearest end entry.
TEST(VisHours, DefaultsLookupAndSet) {
    const int maxima[13] = {20, 40, 50, 60, 70, 80, 90, 80, 70, 60, 50, 40, 20};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(defaultVisHours()[static_cast<std::size_t>(i)], (VisHourEntry{0, maxima[i]})) << i;
    VisHourTable t = defaultVisHours();
    EXPECT_DOUBLE_EQ(visHourRange(t, 12).max, 0.9);
    EXPECT_DOUBLE_EQ(visHourRange(t, 3).max, 0.2);  // before 6: the first entry
    EXPECT_DOUBLE_EQ(visHourRange(t, 23).max, 0.2); // after 18: the last
    // setVisHour stores both bounds as whole hundredths in hour 9's entry 3: 3.49 -> 3 and 65.5 ->
    // 66.
    setVisHour(t, 9, 0.0349, 0.655);
    EXPECT_EQ(t[3], (VisHourEntry{3, 66}));
}

TEST(VisHours, FollowTheImageHourOnlyForVisibleSlotsWithTheSwitchOn) {
    using imagedata::kIR;
    using imagedata::kVS;
    imagedata::ImageTypes types;
    Enhancement en;
    // localNominalHour adds the zone offset to the nominal hour and wraps at midnight: 03:00 + 9
    // gives 12, and 20:00 + 9 = 29 gives 5.
    imagedata::HeaderTime start{20, 26, 12, 12, 2, 32, 10}; // 02:32 UTC, nominal 03:00 with Amin 50
    const int hour = localNominalHour(start, 50, 9);
    EXPECT_EQ(hour, 12);
    EXPECT_EQ(localNominalHour({20, 26, 12, 12, 20, 0, 0}, 0, 9), 5);
    // applyVisHour acts only with the switch on and only on a slot whose values are not
    // temperatures; otherwise it returns false and hourRangeOn stays off.
    EXPECT_FALSE(applyVisHour(en, types, kVS, hour)); // switch off
    setVisHourSwitch(en, true);
    EXPECT_FALSE(applyVisHour(en, types, kIR, hour)); // temperature-valued: no table
    EXPECT_FALSE(en.slot(kIR).hourRangeOn);
    // Once applied, shownRange and paletteInput use the hour's range (max 0.9), while displayMin
    // and displayMax in ImageTypes keep 0.05..0.7.
    ASSERT_TRUE(applyVisHour(en, types, kVS, hour));
    // The hour's range stands in for the slot's range; the slot's own range (the saved one) stays.
    EXPECT_DOUBLE_EQ(shownRange(en, types, kVS).max, 0.9);
    EXPECT_FLOAT_EQ(types.slot(kVS).displayMin, 0.05f);
    EXPECT_FLOAT_EQ(types.slot(kVS).displayMax, 0.7f);
    PaletteInput in = paletteInput(en, types, kVS, linearScale(0, 255, 0.0, 1 / 255.0), false);
    EXPECT_DOUBLE_EQ(in.displayMax, 0.9);
    // Turning the switch off through setVisHourSwitch, or by clearing en.visHour directly, both
    // bring back the slot's own range.
    setVisHourSwitch(en, false);
    EXPECT_DOUBLE_EQ(shownRange(en, types, kVS).max, 0.7f);
    // The switch turned off directly: the stand-in no longer counts either.
    setVisHourSwitch(en, true);
    ASSERT_TRUE(applyVisHour(en, types, kVS, hour));
    en.visHour = false;
    EXPECT_DOUBLE_EQ(shownRange(en, types, kVS).max, 0.7f);
}

// Each visible slot has its own visHours table and IR can neither store nor reset entries; slider
// moves made while an hour's range is shown alter that range, not the slot's own, and survive
// reapplying the same hour.
TEST(VisHours, EachVisibleSlotKeepsItsOwnTableAndInfraredRangesNeverEnterIt) {
    using imagedata::kIR;
    using imagedata::kV2;
    using imagedata::kVS;
    imagedata::ImageTypes types;
    Enhancement en;
    setVisHourSwitch(en, true);
    const int hour = 12; // entry 6, default (0, 90)
    // "Se&t" with the infrared slot shown stores nothing anywhere.
    EXPECT_FALSE(storeVisHour(en, types, kIR, hour));
    EXPECT_FALSE(resetVisHour(en, types, kIR, hour));
    for (int t = 0; t < kEnhancementSlots; ++t)
        EXPECT_EQ(en.slot(t).visHours, defaultVisHours()) << t;

    // The trackbars adjust the hour's range while it stands in; "Se&t" stores it in VS's table only.
    const CountScale vis = linearScale(0, 255, 0.0, 1 / 255.0);
    ASSERT_TRUE(applyVisHour(en, types, kVS, hour));
    applySliders(en, types, kVS, vis, SliderState{0, 50});
    const DisplayRange adjusted = shownRange(en, types, kVS);
    EXPECT_NE(adjusted.max, 0.9);
    EXPECT_FLOAT_EQ(types.slot(kVS).displayMax, 0.7f); // the slot's own range is not the hour's
    ASSERT_TRUE(applyVisHour(en, types, kVS, hour));   // the next paint of the same hour keeps it
    EXPECT_DOUBLE_EQ(shownRange(en, types, kVS).max, adjusted.max);
    // storeVisHour writes the adjusted maximum in hundredths, rounded with lround, into VS's entry
    // 6 only; V2's table keeps the defaults.
    ASSERT_TRUE(storeVisHour(en, types, kVS, hour));
    const VisHourEntry stored = en.slot(kVS).visHours[6];
    EXPECT_EQ(stored.max, static_cast<int>(std::lround(adjusted.max * 100)));
    EXPECT_EQ(en.slot(kV2).visHours, defaultVisHours());
    // Another hour takes its own entry.
    ASSERT_TRUE(applyVisHour(en, types, kVS, 7));
    EXPECT_DOUBLE_EQ(shownRange(en, types, kVS).max, 0.4);

    // "&Reset" restores the hour's entry, and the view takes it again at once.
    ASSERT_TRUE(applyVisHour(en, types, kVS, hour));
    EXPECT_DOUBLE_EQ(shownRange(en, types, kVS).max, stored.max / 100.0);
    en.slot(kVS).visHours[0] = {5, 5};
    // resetVisHour restores only the hour's entry to its default; entry 0, edited by hand, keeps
    // {5, 5}.
    ASSERT_TRUE(resetVisHour(en, types, kVS, hour));
    EXPECT_EQ(en.slot(kVS).visHours[6], (VisHourEntry{0, 90}));
    EXPECT_EQ(en.slot(kVS).visHours[0], (VisHourEntry{5, 5}));
    ASSERT_TRUE(applyVisHour(en, types, kVS, hour));
    EXPECT_DOUBLE_EQ(shownRange(en, types, kVS).max, 0.9);
    // With Ctrl: the whole table as read at start.
    en.slot(kVS).visHoursRead[0] = {1, 11};
    // resetAllVisHours copies the whole visHoursRead table, so entry 0 takes the edited {1, 11}
    // and entry 6 its value as read.
    ASSERT_TRUE(resetAllVisHours(en, types, kVS));
    EXPECT_EQ(en.slot(kVS).visHours[0], (VisHourEntry{1, 11}));
    EXPECT_EQ(en.slot(kVS).visHours[6], (VisHourEntry{0, 90}));
}

// needsBuild is true until a build with the same scale is recorded, and true again for a scale
// with other levels (0..1023 against 0..255), while flex is set, and after clearBuilt.
TEST(EnhancementState, RebuildWhenLevelsChangeOrFlex) {
    imagedata::ImageTypes types;
    Enhancement en;
    const CountScale a = linearScale(0, 255, 180, 0.5, true), b = linearScale(0, 1023, 180, 0.1, true);
    EXPECT_TRUE(needsBuild(en, imagedata::kIR, a));
    ASSERT_EQ(buildPalette(en, types, imagedata::kIR, a, false, false, imagedata::kIR), 1);
    EXPECT_FALSE(needsBuild(en, imagedata::kIR, a));
    EXPECT_TRUE(needsBuild(en, imagedata::kIR, b));
    en.flex = true;
    EXPECT_TRUE(needsBuild(en, imagedata::kIR, a));
    en.flex = false;
    en.clearBuilt();
    EXPECT_TRUE(needsBuild(en, imagedata::kIR, a));
}

// Clicking the active mode's button again returns to grey; markCounts takes its bounds in either
// order and includes both ends, and false clears a span.
TEST(EnhancementState, ModeButtonsMarksAndMixDefaults) {
    Enhancement en;
    SlotEnhancement& e = en.slot(imagedata::kIR);
    clickMode(e, kModeCols);
    EXPECT_EQ(e.mode, kModeCols);
    clickMode(e, kModeCols);
    EXPECT_EQ(e.mode, kModeGrey);
    markCounts(e, 65535, 60000, true);
    EXPECT_EQ(e.marks[60000], 1);
    EXPECT_EQ(e.marks[65535], 1);
    EXPECT_EQ(e.marks[59999], 0);
    markCounts(e, 61000, 62000, false);
    EXPECT_EQ(e.marks[61500], 0);
    clearMarks(e);
    EXPECT_EQ(e.marks[60000], 0);
    // Default rev is 1 for S2 and 0 for IR.
    EXPECT_EQ(en.slot(imagedata::kS2).rev, 1);
    EXPECT_EQ(en.slot(imagedata::kIR).rev, 0);
    EXPECT_EQ(en.slot(imagedata::kIR).mixWord, 0x353); // partner VS, own 5, partner 3
    EXPECT_EQ(en.slot(imagedata::kWV).mixWord, 0x053); // partner IR
    EXPECT_EQ(en.slot(imagedata::kWV).mix3, 0x01);     // third IR, blue
    EXPECT_EQ(en.slot(imagedata::kIR).mix3, 0x11);     // third WV, blue
    // composeMixWord with its last argument true adds 0x1000 above the digits that make IR's
    // default 0x353.
    EXPECT_EQ(composeMixWord(5, 3, 3, true), 0x1353);
}

// A display range equal to the scale's whole value span gives centre sliders {0, 0}; the index
// table spans counts 0..1023, so count 2 gives (2 x 255 + 511) / 1023 = 0 and 1023 gives 255.
TEST(EnhancementState, BuildRecordsSliderStatesAndIndexTable) {
    imagedata::ImageTypes types;
    Enhancement en;
    const CountScale s = linearScale(0, 1023, 173.15, 0.15, true);
    types.slot(imagedata::kIR).displayMin = static_cast<float>(s.countToValue(0));
    types.slot(imagedata::kIR).displayMax = static_cast<float>(s.countToValue(1023));
    EXPECT_EQ(buildPalette(en, types, imagedata::kIR, s, true, false, imagedata::kIR), 1);
    const SlotEnhancement& e = en.slot(imagedata::kIR);
    EXPECT_TRUE(e.tablesBuilt);
    EXPECT_EQ(e.sliders, (SliderState{0, 0}));
    EXPECT_EQ(e.countToIndex[1023], 255);
    EXPECT_EQ(e.countToIndex[2], 0);
    // Mode Mix: a slot that is not the one shown gets nothing from buildPalette.
    en.slot(imagedata::kVS).mode = kModeMix;
    EXPECT_EQ(buildPalette(en, types, imagedata::kVS, s, false, false, imagedata::kIR), 0);
    EXPECT_FALSE(en.slot(imagedata::kVS).tablesBuilt);
}

} // namespace
} // namespace nephow::display
