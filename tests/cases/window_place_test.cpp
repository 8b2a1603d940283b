// The case windows' places and choices in the settings file: "画像解説"'s section round trip with its
// unusable values dropped, a case's FONT told from a case without it, and which stored places can still
// be reached on the screens there are now.
#include "cases/CaseFile.h"
#include "cases/WindowPlace.h"

#include "platform/Encoding.h"
#include "shell/ProfileFile.h"
#include "shell/SettingsRegistry.h"

#include <gtest/gtest.h>

namespace nephow::cases {
namespace {

TEST(ExplanationSettingsFile, RoundTripAndUnusableValuesDropped) {
    ExplanationSettings s;
    shell::SettingsRegistry registry;
    registerExplanationSettings(s, registry);
    shell::ProfileFile empty;
    registry.exchangeOwners(empty, false, false);
    EXPECT_FALSE(s.place.known());
    EXPECT_EQ(s.fontSize, 0);

    s.place.box = {-300, 40, 640, 220};
    s.fontSize = 16;
    s.group = 3;
    s.talk = true;
    s.noteWidth = 96;
    shell::ProfileFile written;
    registry.exchangeOwners(written, true, false);
    EXPECT_EQ(written.bytes(), "[EXP_SETUP]\r\nLeft=-300\r\nTop=40\r\nWidth=640\r\nHeight=220\r\nFont=16\r\n"
                               "Group=3\r\nTalk=ON\r\nNoteW=96\r\n");
    ExplanationSettings later;
    shell::SettingsRegistry again;
    registerExplanationSettings(later, again);
    shell::ProfileFile reread(written.bytes());
    again.exchangeOwners(reread, false, false);
    EXPECT_EQ(later.place.box, (Box{-300, 40, 640, 220}));
    EXPECT_EQ(later.fontSize, 16);
    EXPECT_EQ(later.group, 3);
    EXPECT_TRUE(later.talk);
    EXPECT_EQ(later.noteWidth, 96);

    struct Case {
        const char* section;
        Box box;
        int font, group, noteWidth;
    };
    const Case cases[] = {
        {"Left=10\r\nTop=10\r\nWidth=0\r\nHeight=300\r\nFont=13\r\nGroup=9\r\nNoteW=3\r\n", {}, 0, 0, 80},
        {"Left=10\r\nTop=10\r\nWidth=500\r\nHeight=-4\r\nFont=40\r\nGroup=-1\r\nNoteW=401\r\n",
         {},
         40,
         0,
         80},
        {"Left=1\r\nTop=2\r\nWidth=3\r\nHeight=4\r\nFont=x\r\nGroup=8\r\nNoteW=4\r\n", {1, 2, 3, 4}, 0, 8, 4},
    };
    for (const Case& c : cases) {
        ExplanationSettings r;
        shell::SettingsRegistry reg;
        registerExplanationSettings(r, reg);
        shell::ProfileFile p(std::string("[EXP_SETUP]\r\n") + c.section);
        reg.exchangeOwners(p, false, false);
        EXPECT_EQ(r.place.box, c.box) << c.section;
        EXPECT_EQ(r.fontSize, c.font) << c.section;
        EXPECT_EQ(r.group, c.group) << c.section;
        EXPECT_EQ(r.noteWidth, c.noteWidth) << c.section;
    }
}

TEST(ExplanationSettingsFile, ACasesOwnFontIsToldFromNone) {
    const auto init = [](const char* lines) {
        return parseCaseFile(
                   platform::utf8ToCp932(std::string("[INIT]\r\n") + lines + "[TEXT]\r\n<<TEXT_END>>\r\n"))
            .init;
    };
    EXPECT_FALSE(init("").fontGiven);
    EXPECT_TRUE(init("FONT=20\r\n").fontGiven);
    EXPECT_EQ(init("FONT=20\r\n").font, 20);
    // A size out of range is still the case's word: 12.
    EXPECT_TRUE(init("FONT=99\r\n").fontGiven);
    EXPECT_EQ(init("FONT=99\r\n").font, 12);
}

TEST(WindowPlaces, ReachableOnTheScreensThereAreNow) {
    const std::vector<Box> one{{0, 0, 1600, 1170}};
    const std::vector<Box> two{{0, 0, 1600, 1170}, {1600, 0, 1280, 1024}};
    struct Case {
        Box box;
        bool onOne, onTwo;
    };
    const Case cases[] = {
        {{100, 100, 600, 200}, true, true},
        {{2000, 100, 600, 200}, false, true},   // on the second monitor only
        {{1580, 100, 600, 200}, false, true},   // 20 pixels on the first, the rest on the second
        {{1560, 100, 600, 200}, true, true},    // 40 pixels on the first
        {{-590, 100, 600, 200}, false, false},  // only 10 pixels showing at the left
        {{100, 1160, 600, 200}, false, false},  // title bar below the bottom
        {{100, -150, 600, 200}, false, false},  // title bar above the top, only the bottom showing
        {{5000, 5000, 600, 200}, false, false}, // far away
        {{10, 10, 30, 10}, true, true},         // a tiny window, whole on the screen
        {{10, 10, 0, 0}, false, false},         // never placed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reachableOnScreens(c.box, one), c.onOne) << c.box.x << "," << c.box.y;
        EXPECT_EQ(reachableOnScreens(c.box, two), c.onTwo) << c.box.x << "," << c.box.y;
    }
    EXPECT_FALSE(reachableOnScreens({0, 0, 100, 100}, {}));
}

} // namespace
} // namespace nephow::cases
