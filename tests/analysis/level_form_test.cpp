// The level dialog's logic: titles with the unit, kelvin shown and taken off again, the spin step of a
// fifth of the default interval, the value classes kept in order after a spin, "初期" refilling without
// storing, and the fields "OK" refuses.
#include "analysis/LevelForm.h"

#include "imagedata/ImageTypes.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

using namespace nephow;
using namespace nephow::analysis;

namespace {

// Builds a setting with only the step and the two ends set, leaving every other field at its
// default.
ContourLevelSetting levels(float interval, float lower, float upper) {
    ContourLevelSetting s;
    s.interval = interval;
    s.lower = lower;
    s.upper = upper;
    return s;
}

} // namespace

TEST(LevelForm, TitlesAndTheUnitShown) {
    const imagedata::ImageTypes types;
    struct Case {
        LevelFormKind kind;
        int type;
        bool kelvin;
        const char* title;
        bool interval, switches;
    };
    // The unit follows the image type, not the kelvin switch alone: infrared and water vapour show
    // ℃ or K, albedo shows none even with kelvin on. A graph range hides both the interval and the
    // switches. Frequency classes show the interval but not the switches.
    const Case cases[] = {
        {LevelFormKind::ContourLevels, imagedata::kIR, false, "等値線設定 (℃)", true, true},
        {LevelFormKind::ContourLevels, imagedata::kIR, true, "等値線設定 ( K)", true, true},
        {LevelFormKind::ContourLevels, imagedata::kVS, false, "等値線設定", true, true},
        {LevelFormKind::GraphRange, imagedata::kWV, false, "目盛設定 (℃)", false, false},
        {LevelFormKind::GraphRange, imagedata::kVS, true, "目盛設定", false, false},
        {LevelFormKind::FrequencyClasses, imagedata::kIR, true, "度数設定 ( K)", true, false},
    };
    for (const Case& c : cases) {
        // The levels passed here are arbitrary, since only the title and the visibility are
        // checked.
        const LevelForm f(c.kind, types, c.type, c.kelvin, levels(1, 0, 1));
        EXPECT_EQ(f.title(), c.title);
        EXPECT_EQ(f.intervalShown(), c.interval) << c.title;
        EXPECT_EQ(f.switchesShown(), c.switches) << c.title;
    }
}

TEST(LevelForm, KelvinIsShownAndTakenOffAgain) {
    const imagedata::ImageTypes types;
    // Kelvin adds 273.15 to both ends, so -100 ℃ shows as 173.15 and 30 ℃ as 303.15. The interval
    // is a difference, so it stays 5.
    LevelForm f(LevelFormKind::ContourLevels, types, imagedata::kIR, true, levels(5, -100, 30));
    EXPECT_NEAR(f.lower, 173.15, 1e-9);
    EXPECT_NEAR(f.upper, 303.15, 1e-9);
    EXPECT_EQ(f.interval, 5);
    f.lower = 183.15; // -90 ℃
    ContourLevelSetting out;
    // accept returns 1 and takes the offset off again: 183.15 gives -90. The float round trip is
    // why the tolerance is 1e-4 rather than 1e-9.
    ASSERT_EQ(f.accept(out), 1);
    EXPECT_NEAR(out.lower, -90, 1e-4);
    EXPECT_NEAR(out.upper, 30, 1e-4);
    // Albedo is never shifted.
    LevelForm vs(LevelFormKind::ContourLevels, types, imagedata::kVS, true, levels(0.1f, 0, 1));
    EXPECT_NEAR(vs.upper, 1, 1e-6);
}

TEST(LevelForm, SpinStepIsAFifthOfTheDefaultInterval) {
    const imagedata::ImageTypes types;
    const struct {
        int type;
        double step;
    } cases[] = {{imagedata::kIR, 1.0}, {imagedata::kSP, 0.1}, {imagedata::kVS, 0.02}};
    for (const auto& c : cases) {
        LevelForm f(LevelFormKind::GraphRange, types, c.type, false, levels(0, 0, 0));
        EXPECT_NEAR(f.spinStep(), c.step, 1e-6) << c.type;
        // From an upper end of 0, three steps up land on exactly three steps, so the spin adds
        // steps times spinStep.
        f.spin(LevelField::Upper, 3);
        EXPECT_NEAR(f.upper, 3 * c.step, 1e-6) << c.type;
    }
}

TEST(LevelForm, ValueClassesStayInOrderAfterASpin) {
    const imagedata::ImageTypes types;
    // Infrared: default graph range -90 .. 30, step 1.
    struct Case {
        const char* name;
        ContourLevelSetting start;
        LevelField field;
        int steps;
        double interval, lower, upper;
    };
    // Each case starts one step from a limit with infrared's step of 1. An interval of 0.5 minus 1
    // would be -0.5 and is held at 0. A lower end of 29.5 plus 1 would be 30.5 and stops at the
    // graph's 30. An upper end of -89.5 minus 1 stops at -90. An upper end of 10.5 minus 1 would
    // be 9.5 and is raised to the lower end, 10.
    const Case cases[] = {
        {"negative interval becomes 0", levels(0.5f, -50, 0), LevelField::Interval, -1, 0, -50, 0},
        {"lower stops at the graph upper", levels(5, 29.5f, 40), LevelField::Lower, 1, 5, 30, 40},
        {"upper stops at the graph lower", levels(5, -100, -89.5f), LevelField::Upper, -1, 5, -100, -90},
        {"upper never below lower", levels(5, 10, 10.5f), LevelField::Upper, -1, 5, 10, 10},
    };
    for (const Case& c : cases) {
        LevelForm f(LevelFormKind::FrequencyClasses, types, imagedata::kIR, false, c.start);
        f.spin(c.field, c.steps);
        EXPECT_NEAR(f.interval, c.interval, 1e-6) << c.name;
        EXPECT_NEAR(f.lower, c.lower, 1e-6) << c.name;
        EXPECT_NEAR(f.upper, c.upper, 1e-6) << c.name;
    }
    // In kelvin the graph ends are kelvin too.
    LevelForm k(LevelFormKind::FrequencyClasses, types, imagedata::kIR, true, levels(5, 29.5f, 40));
    k.spin(LevelField::Lower, 1);
    EXPECT_NEAR(k.lower, 303.15, 1e-6);
    // The contour levels are not held in order by a spin.
    LevelForm c(LevelFormKind::ContourLevels, types, imagedata::kIR, false, levels(0.5f, -50, 0));
    c.spin(LevelField::Interval, -1);
    EXPECT_NEAR(c.interval, -0.5, 1e-6);
}

TEST(LevelForm, InitialRefillsTheDefaults) {
    const imagedata::ImageTypes types;
    const struct {
        LevelFormKind kind;
        int type;
        bool kelvin;
        double lower, upper, interval;
    } cases[] = {
        {LevelFormKind::ContourLevels, imagedata::kIR, false, -100, 30, 5},
        {LevelFormKind::ContourLevels, imagedata::kS2, false, -20, 20, 0.5},
        {LevelFormKind::FrequencyClasses, imagedata::kVS, false, 0, 1, 0.1},
        {LevelFormKind::GraphRange, imagedata::kIR, false, -90, 30, 7},
        {LevelFormKind::GraphRange, imagedata::kIR, true, 183.15, 303.15, 7},
        {LevelFormKind::GraphRange, imagedata::kSP, false, -10, 10, 7},
    };
    for (const auto& c : cases) {
        // The stored levels 7, 1, 2 must all be replaced by the defaults, except a graph range's
        // interval. The kelvin graph range refills -90 .. 30 as 183.15 .. 303.15.
        LevelForm f(c.kind, types, c.type, c.kelvin, levels(7, 1, 2));
        f.initial();
        EXPECT_NEAR(f.lower, c.lower, 1e-4) << f.title();
        EXPECT_NEAR(f.upper, c.upper, 1e-4) << f.title();
        EXPECT_NEAR(f.interval, c.interval, 1e-6) << f.title(); // a graph range keeps its hidden interval
    }
}

TEST(LevelForm, AcceptRefusesWhatCannotBeDrawn) {
    const imagedata::ImageTypes types;
    // Contour levels need upper ≥ lower and an interval above 0, and equal ends pass. A graph
    // range checks only the ends. Frequency classes allow an interval of 0 but not a negative one.
    const struct {
        LevelFormKind kind;
        double lower, upper, interval;
        int result;
    } cases[] = {
        {LevelFormKind::ContourLevels, 0, -1, 5, platform::kErrUnsuitable},
        {LevelFormKind::ContourLevels, 0, 10, 0, platform::kErrUnsuitable},
        {LevelFormKind::ContourLevels, 0, 0, 5, 1},
        {LevelFormKind::GraphRange, 5, 4, 0, platform::kErrUnsuitable},
        {LevelFormKind::GraphRange, 5, 5, 0, 1},
        {LevelFormKind::FrequencyClasses, 0, 30, 0, 1},
        {LevelFormKind::FrequencyClasses, 0, 30, -1, platform::kErrUnsuitable},
        {LevelFormKind::FrequencyClasses, 31, 30, 10, platform::kErrUnsuitable},
    };
    for (const auto& c : cases) {
        LevelForm f(c.kind, types, imagedata::kIR, false, levels(1, 0, 1));
        f.lower = c.lower;
        f.upper = c.upper;
        f.interval = c.interval;
        // out starts at 99 so a passing case can show its ends really came from accept.
        ContourLevelSetting out = levels(99, 99, 99);
        EXPECT_EQ(f.accept(out), c.result)
            << f.title() << " " << c.lower << ".." << c.upper << "/" << c.interval;
        if (c.result == 1) {
            EXPECT_EQ(out.lower, static_cast<float>(c.lower));
            EXPECT_EQ(out.upper, static_cast<float>(c.upper));
        }
    }
}

// The wind-speed classes: whole knots whatever the image type and the kelvin switch, a spin of one knot,
// the lower class kept within 0..200 and below the upper one, "初期" giving 5 kt steps from 0 to 100, and
// "OK" rounding to whole knots and refusing a negative step or an upper class below the lower one.
TEST(LevelForm, SpeedClassesInWholeKnots) {
    const imagedata::ImageTypes types;
    // The kelvin switch is on and the type is infrared, yet the classes stay in knots.
    LevelForm f(LevelFormKind::SpeedClasses, types, imagedata::kIR, true, levels(5, 0, 100));
    EXPECT_EQ(f.title(), "度数設定 (kt)");
    EXPECT_TRUE(f.intervalShown());
    EXPECT_FALSE(f.switchesShown());
    EXPECT_EQ(f.lower, 0); // no kelvin offset on knots
    EXPECT_EQ(f.spinStep(), 1.0);
    // Three steps down from 0 stop at 0.
    f.spin(LevelField::Lower, -3);
    EXPECT_EQ(f.lower, 0);
    // 250 steps up stop at 200, and the upper class of 100 is pushed up with the lower one to keep
    // the pair in order.
    f.spin(LevelField::Lower, 250);
    EXPECT_EQ(f.lower, 200);
    EXPECT_EQ(f.upper, 200);
    // 5 minus 9 steps would be -4, which is held at 0.
    f.spin(LevelField::Interval, -9);
    EXPECT_EQ(f.interval, 0);
    f.initial();
    EXPECT_EQ(f.interval, 5);
    EXPECT_EQ(f.lower, 0);
    EXPECT_EQ(f.upper, 100);

    struct Case {
        double interval, lower, upper;
        int result;
        float step, low, high;
    };
    // accept rounds to the nearest whole knot: 2.4 gives 2, 10.6 gives 11, 60.2 gives 60. A lower
    // class of -7 is stored as 0. An upper class of a million knots is refused like the negative
    // step and the inverted pair.
    const Case cases[] = {
        {2.4, 10.6, 60.2, 1, 2, 11, 60},
        {5, -7, 40, 1, 5, 0, 40}, // a negative lower class typed in counts from 0
        {-1, 0, 40, platform::kErrUnsuitable, 0, 0, 0},
        {5, 50, 40, platform::kErrUnsuitable, 0, 0, 0},
        {5, 0, 1e6, platform::kErrUnsuitable, 0, 0, 0},
    };
    for (const Case& c : cases) {
        f.interval = c.interval;
        f.lower = c.lower;
        f.upper = c.upper;
        ContourLevelSetting out;
        ASSERT_EQ(f.accept(out), c.result) << c.lower << " " << c.upper;
        // A refused entry leaves nothing to compare.
        if (c.result != 1) continue;
        EXPECT_EQ(out.interval, c.step);
        EXPECT_EQ(out.lower, c.low);
        EXPECT_EQ(out.upper, c.high);
    }
}
