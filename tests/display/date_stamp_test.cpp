// The date/time stamp: its text from the switches and the zone, its corner, size and colour, and how it
// is drawn.
#include "display/DateStamp.h"
#include "platform/Encoding.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nephow::display {
namespace {

// Builds a header whose start is the given UTC hour and minute on one fixed day, with an
// eight-byte space-padded satellite name that leads the stamp when the satellite switch is on.
imagedata::ImageHeader headerAt(int hour, int minute) {
    imagedata::ImageHeader h;
    h.start = {20, 26, 12, 12, hour, minute, 0};
    std::memcpy(h.satelliteName.data(), "KESTR-8 ", 8);
    return h;
}

TEST(DateStamp, TextFollowsTheSwitchesAndTheZone) {
    const LocalZone jst;
    struct Case {
        bool jst, sat, obs;
        const char* utf8;
    };
    // Start 03:32 UTC: the nominal time (Amin 50, half hours) is 04:00 UTC.
    const Case cases[] = {
        {false, false, false, "2026-12-12 04:00 UTC"},
        {true, false, false, "2026-12-12 13:00 JST"},
        {false, true, false, "KESTR-8 2026-12-12 04:00 UTC"},
        {false, false, true, "2026-12-12 04:00 UTC 撮像 2026-12-12 03:32"},
        {true, true, true, "KESTR-8 2026-12-12 13:00 JST 撮像 2026-12-12 12:32"},
    };
    // Each case flips the zone, satellite and observation switches, so every part of the text is
    // checked alone and then all together, with nine hours added for the local zone.
    for (const Case& c : cases) {
        shell::ShellSettings s;
        s.orb.dtm = 0;
        s.orb.jst = c.jst;
        s.cst.dtmSat = c.sat;
        s.cst.dtmObs = c.obs;
        // The stamp text holds code-page 932 bytes, so it is converted to UTF-8 before being
        // compared with the expected strings.
        const std::optional<DateStamp> stamp = dateStampLayout(s, headerAt(3, 32), true, jst, {200, 100});
        ASSERT_TRUE(stamp.has_value());
        EXPECT_EQ(platform::cp932ToUtf8(stamp->text), c.utf8);
    }
    // A late start crosses into the next local day.
    shell::ShellSettings s;
    s.orb.dtm = 0;
    s.orb.jst = true;
    // Here the nominal time lands at 18:00 UTC, and nine hours later passes midnight; the text is
    // all ASCII, so it is compared without conversion.
    EXPECT_EQ(dateStampLayout(s, headerAt(17, 10), true, jst, {200, 100})->text, "2026-12-13 03:00 JST");
}

TEST(DateStamp, CornerSizeAndColour) {
    using platform::HAlign;
    using platform::VAlign;
    struct Case {
        int dtm;
        platform::Point reference;
        platform::TextAlign align;
    };
    // 0 左上, 1 左下, 2 右上, 3 右下 on a 200 x 100 picture.
    const Case cases[] = {
        {0, {kStampMargin, kStampMargin}, {HAlign::Left, VAlign::Top}},
        {1, {kStampMargin, 100 - kStampMargin}, {HAlign::Left, VAlign::Bottom}},
        {2, {200 - kStampMargin, kStampMargin}, {HAlign::Right, VAlign::Top}},
        {3, {200 - kStampMargin, 100 - kStampMargin}, {HAlign::Right, VAlign::Bottom}},
    };
    for (const Case& c : cases) {
        shell::ShellSettings s;
        s.orb.dtm = c.dtm;
        s.cst.dtmSiz = 18;
        s.cst.dtmCol = {10, 20, 30};
        // A default zone is enough because only the placement, size and colour are checked.
        const std::optional<DateStamp> stamp = dateStampLayout(s, headerAt(3, 32), true, {}, {200, 100});
        ASSERT_TRUE(stamp.has_value()) << c.dtm;
        EXPECT_EQ(stamp->reference, c.reference) << c.dtm;
        EXPECT_EQ(stamp->align, c.align) << c.dtm;
        EXPECT_EQ(stamp->font.height, 18) << c.dtm;
        EXPECT_EQ(stamp->colour, (platform::Colour{10, 20, 30})) << c.dtm;
    }
    // Only corners 0 to 3 produce a stamp; values on either side of that range yield no layout.
    for (const int none : {-1, 4, -7}) {
        shell::ShellSettings s;
        s.orb.dtm = none;
        EXPECT_FALSE(dateStampLayout(s, headerAt(3, 32), true, {}, {200, 100}).has_value()) << none;
    }
}

TEST(DateStamp, DrawnTransparentlyLeavingTheStateAsItWas) {
    shell::ShellSettings s;
    s.orb.dtm = 3;
    s.cst.dtmSiz = 14;
    const DateStamp stamp = *dateStampLayout(s, headerAt(3, 32), true, {}, {300, 200});
    platform::RecordingCanvas canvas({0, 0, 300, 200});
    // The state is taken before drawing so the test can show that drawDateStamp restores
    // everything it changes.
    const platform::CanvasState before = canvas.state();
    drawDateStamp(canvas, stamp);
    EXPECT_EQ(canvas.state(), before);
    const auto& calls = canvas.calls();
    // Starting at calls.size() marks "not found"; the loop keeps the index of the last DrawText
    // call.
    std::size_t text = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (std::holds_alternative<platform::call::DrawText>(calls[i])) text = i;
    ASSERT_LT(text, calls.size());
    EXPECT_EQ(std::get<platform::call::DrawText>(calls[text]),
              (platform::call::DrawText{stamp.reference, stamp.text, stamp.align}));
    // The state at the DrawText call shows how the text was drawn; the colour is the default one,
    // since dtmCol is left unset.
    const platform::CanvasState& at = canvas.stateAt(text);
    EXPECT_EQ(at.textColour, (platform::Colour{192, 192, 0}));
    EXPECT_EQ(at.font.height, 14);
    EXPECT_EQ(at.backgroundMode, platform::BackgroundMode::Transparent);
}

} // namespace
} // namespace nephow::display
