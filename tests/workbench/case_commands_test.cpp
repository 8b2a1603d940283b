// The case commands on a workbench holding the demo's front case: what each command line does to the
// display state and which hooks it calls, where they act (explanation text against terms entries), and
// the measurement points turned into the mouse actions the image window gets.
#include "cases/CaseSession.h"
#include "gpvdisplay/GpvSelection.h"
#include "platform/BatchUserInterface.h"
#include "workbench/CaseCommands.h"
#include "workbench/CaseOpening.h"
#include "workbench/FileListRegistration.h"
#include "workbench/Workbench.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace nephow::workbench {
namespace {

using drawing::Keyword;

// A workbench with the demo's front case open (IR, WV, VIS, IR4, IR2 at 06..12 UTC and the 12 UTC global
// model run) and a runner whose hooks record what they are asked.
struct Bench {
    Workbench wb;
    platform::BatchUserInterface ui;
    // Members are built in declaration order, so wb and ui exist before runner takes references to
    // them.
    CaseCommandRunner runner{wb, ui};
    // These vectors and counters record, in order, every call the runner makes to its hooks.
    std::vector<display::StoredZoomArea> zooms;
    int unzooms = 0;
    std::vector<int> holds;
    std::vector<std::string> waves;
    std::vector<MeasureReplay> replays;

    // Opens the demo case with a registerFiles hook that passes the case's file list to
    // registerFileList, then installs the recording hooks. `opened` keeps the code that openCase
    // returns.
    Bench() {
        const std::string path = NEPHOW_SOURCE_DIR "/data/demo/cases/FRONT.ATC";
        CaseOpenHooks hooks;
        hooks.registerFiles = [this](const std::vector<std::string>& paths) {
            return workbench::registerFileList(wb, ui, paths);
        };
        opened = openCase(wb, wb.caseSession, path, ui, hooks).code;
        runner.hooks.zoom = [this](const display::StoredZoomArea& a) { zooms.push_back(a); };
        runner.hooks.unzoom = [this] { ++unzooms; };
        runner.hooks.holdAnimation = [this](int s) { holds.push_back(s); };
        runner.hooks.playWave = [this](const std::string& p) { waves.push_back(p); };
        runner.hooks.measure = [this](const MeasureReplay& r) { replays.push_back(r); };
        // A fixed 800 x 600 view gives viewPosition a known picture to map latitude and longitude
        // into.
        runner.hooks.viewSize = [] { return std::pair{800, 600}; };
    }
    int opened = 0;

    // True only when the line yields exactly one outcome and that outcome acted. A line that is
    // not a command yields no outcome, so it counts as false.
    bool acted(std::string_view line, CommandPlace where = CommandPlace::TermsEntry) {
        const auto out = runner.run(line, where);
        return out.size() == 1 && out.front().acted;
    }
    int nominalHour(int type, int frame) const {
        return nominalCaseTime(wb, wb.images.store.at(wb.animation.storeIndexOf(type, frame))).hour;
    }
};

// Gives null when the demo case file is absent or did not open with code 1, so each test asserts
// on the pointer before using it.
std::unique_ptr<Bench> openBench() {
    if (!std::filesystem::exists(NEPHOW_SOURCE_DIR "/data/demo/cases/FRONT.ATC")) return nullptr;
    auto b = std::make_unique<Bench>();
    return b->opened == 1 ? std::move(b) : nullptr;
}

// Each expected area puts the larger latitude first, then the first longitude, the smaller
// latitude and the second longitude, all in ten-thousandths of a degree.
TEST(CaseCommands, ZoomTakesFourValuesRoundedHalfUpAndNothingEndsTheZoom) {
    struct Row {
        const char* line;
        bool zooms;
        display::StoredZoomArea area;
    };
    const Row rows[] = {
        {"//ZOOM 10,126,22,138", true, {220000, 1260000, 100000, 1380000}},
        // floor(v x 10 000 + 0.5): 351234.5 goes up, -101234.5 goes up to -101234 (not away from zero).
        {"//ZOOM 35.12345,135,-10.12345,140", true, {351235, 1350000, -101234, 1400000}},
        // A longitude between 180 and 360 counts from the west.
        {"//zoom 20, 200, 30, 210", true, {300000, -1600000, 200000, -1500000}},
        {"//ZOOM 10,500,22,138", false, {}}, // the second value is out of range: parsing stops there
        {"//ZOOM 91,126,22,138", false, {}},
        {"//ZOOM 10,126,22", false, {}}, // fewer than four values leave the zoom as it is
        {"//ZOOM 10,abc,22,138", false, {}},
    };
    // A workbench with no case: zoom needs none.
    Workbench wb;
    platform::BatchUserInterface ui;
    CaseCommandRunner runner(wb, ui);
    std::vector<display::StoredZoomArea> zooms;
    int unzooms = 0;
    runner.hooks.zoom = [&zooms](const display::StoredZoomArea& a) { zooms.push_back(a); };
    runner.hooks.unzoom = [&unzooms] { ++unzooms; };
    for (const Row& r : rows) {
        // Cleared on every row so that each row's check sees only its own hook call.
        zooms.clear();
        const auto out = runner.run(r.line, CommandPlace::TermsEntry);
        ASSERT_EQ(out.size(), 1u) << r.line;
        EXPECT_EQ(out[0].acted, r.zooms) << r.line;
        if (r.zooms) {
            ASSERT_EQ(zooms.size(), 1u) << r.line;
            EXPECT_EQ(zooms[0], r.area) << r.line;
        } else {
            EXPECT_TRUE(zooms.empty()) << r.line;
        }
    }
    // No row reached unzoom, not even a failing one, so a bad line leaves the current zoom in
    // place.
    EXPECT_EQ(unzooms, 0);
    // ZOOM with no values is the form that ends the zoom, and it counts as acted.
    EXPECT_TRUE(runner.run("//ZOOM", CommandPlace::TermsEntry).front().acted);
    EXPECT_EQ(unzooms, 1);
}

// Every keyword acts as a terms entry. As explanation text, only the drawing keywords, Wait and
// Bmp act.
TEST(CaseCommands, ExplanationTextActsOnlyWithDrawingWaitAndFigures) {
    for (int k = 0; k < drawing::kKeywordCount; ++k) {
        const auto kw = static_cast<Keyword>(k);
        EXPECT_TRUE(commandActs(kw, CommandPlace::TermsEntry)) << drawing::keywordName(kw);
        const bool inText = drawing::isDrawingKeyword(kw) || kw == Keyword::Wait || kw == Keyword::Bmp;
        EXPECT_EQ(commandActs(kw, CommandPlace::ExplanationText), inText) << drawing::keywordName(kw);
    }
    // The same lines run as explanation text leave the display alone; as a terms entry they drive it.
    Workbench wb;
    platform::BatchUserInterface ui;
    CaseCommandRunner runner(wb, ui);
    int zooms = 0;
    runner.hooks.zoom = [&zooms](const display::StoredZoomArea&) { ++zooms; };
    // CRLF lines: a plain text line, ZOOM, LIMIT, a group switch and MARK. Only three of the five
    // are commands.
    const std::string text = "本文の行\r\n//ZOOM 10,126,22,138\r\n//LIMIT 2026.12.12.09.00Z\r\n"
                             "//#2\r\n//MARK -CRED -S2 TY 15 133\r\n";
    const auto asText = runner.run(text, CommandPlace::ExplanationText);
    ASSERT_EQ(asText.size(), 3u); // the text line and the group switch are not commands
    for (const CommandOutcome& o : asText)
        EXPECT_FALSE(o.acted) << drawing::keywordName(o.keyword);
    EXPECT_EQ(asText[0].line, 2);
    EXPECT_EQ(zooms, 0);
    EXPECT_FALSE(wb.caseSession.limit.has_value());
    EXPECT_TRUE(runner.noteMarks().empty()); // the text's marks are the case marks layer's

    const auto asEntry = runner.run(text, CommandPlace::TermsEntry);
    ASSERT_EQ(asEntry.size(), 3u);
    for (const CommandOutcome& o : asEntry)
        EXPECT_TRUE(o.acted) << drawing::keywordName(o.keyword);
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(wb.caseSession.limit, (cases::CaseTime{2026, 12, 12, 9, 0}));
    // The mark is collected with an LF ending in place of the text's CRLF.
    EXPECT_EQ(runner.noteMarks(), "//MARK -CRED -S2 TY 15 133\n");
}

// A valid label sets the limit, and a label with month 13 leaves the earlier limit as it was.
// LIMIT with nothing after it clears the limit.
TEST(CaseCommands, LimitSetsAndNothingRemovesTheObservationLimit) {
    Workbench wb;
    platform::BatchUserInterface ui;
    CaseCommandRunner runner(wb, ui);
    EXPECT_TRUE(runner.run("//LIMIT 2005.01.01.04W", CommandPlace::TermsEntry).front().acted);
    EXPECT_EQ(wb.caseSession.limit, (cases::CaseTime{2005, 1, 1, 3, 30}));
    // A label that is not a time changes nothing.
    EXPECT_FALSE(runner.run("//LIMIT 2005.13.40Z", CommandPlace::TermsEntry).front().acted);
    EXPECT_EQ(wb.caseSession.limit, (cases::CaseTime{2005, 1, 1, 3, 30}));
    EXPECT_TRUE(runner.run("//LIMIT", CommandPlace::TermsEntry).front().acted);
    EXPECT_FALSE(wb.caseSession.limit.has_value());
}

// WAIT without an automatic animation does not act. Once one runs, the holds show a missing value
// becoming 3, 45 being cut to 30 and 0 being raised to 1, even when the lines run as explanation
// text.
TEST(CaseCommands, WaitHoldsOnlyARunningAnimationForOneToThirtySeconds) {
    auto b = openBench();
    ASSERT_TRUE(b) << "the demo volume is written by ./test.sh";
    EXPECT_FALSE(b->acted("//WAIT 5")); // nothing to hold
    EXPECT_TRUE(b->holds.empty());
    ASSERT_TRUE(b->wb.animation.startAuto());
    for (const char* line : {"//WAIT", "//WAIT 5", "//WAIT 45", "//WAIT 0", "//WAIT 30"})
        EXPECT_TRUE(b->acted(line, CommandPlace::ExplanationText)) << line;
    EXPECT_EQ(b->holds, (std::vector<int>{3, 5, 30, 1, 30}));
}

// After opening, the shown type is WV. The range times snap to the nearest frames, and a third
// time picks the frame to show. A final "anim" starts the automatic run instead, and a frame time
// stops it again.
TEST(CaseCommands, AnimSwitchesTypeSetsTheRangeAndShowsAFrameOrStarts) {
    auto b = openBench();
    ASSERT_TRUE(b) << "the demo volume is written by ./test.sh";
    display::Animation& a = b->wb.animation;
    ASSERT_EQ(a.shownType(), imagedata::kWV);

    // The nearest frames: 07:10 is nearest 07:00, 10:40 nearest 11:00.
    EXPECT_TRUE(b->acted("//ANIM IR 2026.12.12.07.10Z 2026.12.12.10.40Z 2026.12.12.09.00Z"));
    EXPECT_EQ(a.shownType(), imagedata::kIR);
    const display::FrameList& ir = a.frames(imagedata::kIR);
    const auto nominal = [&b](int frame) {
        return nominalCaseTime(b->wb,
                               b->wb.images.store.at(b->wb.animation.storeIndexOf(imagedata::kIR, frame)));
    };
    EXPECT_EQ(nominal(ir.startMark).hour, 7);
    EXPECT_EQ(nominal(ir.endMark).hour, 11);
    EXPECT_EQ(nominal(ir.currentFrame).hour, 9);
    EXPECT_FALSE(a.autoRunning());

    EXPECT_TRUE(b->acted("//ANIM VIS 2026.12.12.06.00Z 2026.12.12.08.00Z anim"));
    EXPECT_EQ(a.shownType(), imagedata::kVS);
    EXPECT_TRUE(a.autoRunning());
    // A frame time stops the running animation.
    EXPECT_TRUE(b->acted("//ANIM VIS 2026.12.12.06.00Z 2026.12.12.08.00Z 2026.12.12.07.00Z"));
    EXPECT_FALSE(a.autoRunning());

    // A type without images, or a word that is no type, changes nothing.
    EXPECT_FALSE(b->acted("//ANIM EX1"));
    EXPECT_FALSE(b->acted("//ANIM XX 2026.12.12.06.00Z"));
    EXPECT_EQ(a.shownType(), imagedata::kVS);
}

// An element (row 0, column 0) and its row are switched on first, so the count below shows that
// GPV clears the old elements before setting the named ones.
TEST(CaseCommands, GpvClearsTheElementsThenSetsTheNamedOnes) {
    auto b = openBench();
    ASSERT_TRUE(b) << "the demo volume is written by ./test.sh";
    gpvdisplay::GpvDisplaySettings& s = b->wb.gpvDisplay;
    const int glm = gpvdisplay::slotNamed("GLM");
    const int r500 = gpvdisplay::rowNamed(glm, "500"), r850 = gpvdisplay::rowNamed(glm, "850");
    const int height = gpvdisplay::columnNamed(glm, r500, "Height");
    const int ttd = gpvdisplay::columnNamed(glm, r850, "T-TD");
    ASSERT_GE(height, 0);
    ASSERT_GE(ttd, 0);
    s.models[static_cast<std::size_t>(glm)].rowOn[0] = true;
    s.models[static_cast<std::size_t>(glm)].on[0][0] = true;

    EXPECT_TRUE(b->acted("//GPV GLM 500-Height 850-T-TD"));
    const gpvdisplay::SlotSettings& m = s.models[static_cast<std::size_t>(glm)];
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.selected, glm);
    EXPECT_TRUE(m.shown(r500, height));
    EXPECT_TRUE(m.shown(r850, ttd));
    // Exactly the two named elements remain on after the command.
    int on = 0;
    for (int r = 0; r < gpvdisplay::kRows; ++r)
        for (int c = 0; c < gpvdisplay::kColumns; ++c)
            on += m.shown(r, c);
    EXPECT_EQ(on, 2); // the element set before went off

    // A model with no run does not act and keeps the earlier selection. QUIT hides the display.
    EXPECT_FALSE(b->acted("//GPV MDM 500-Height")); // no run of that model
    EXPECT_EQ(s.selected, glm);
    EXPECT_TRUE(b->acted("//GPV QUIT"));
    EXPECT_FALSE(s.shown);
}

TEST(CaseCommands, MeasurePointsBecomeTheToolsMouseActions) {
    auto b = openBench();
    ASSERT_TRUE(b) << "the demo volume is written by ./test.sh";
    // The fallback (-1, -1) keeps the test going after EXPECT_TRUE has already recorded a failed
    // conversion.
    const auto at = [&b](double lat, double lon) {
        const auto p = b->runner.viewPosition(lat, lon);
        EXPECT_TRUE(p.has_value());
        return p.value_or(std::pair{-1, -1});
    };
    // Sanity of the conversion: east is right, north is up, and the view's corners hold the picture.
    const auto p = at(35, 135), east = at(35, 140), north = at(40, 135);
    EXPECT_GT(east.first, p.first);
    // Screen y grows downward, so a point further north has a smaller y.
    EXPECT_LT(north.second, p.second);

    using M = MouseAction;
    struct Row {
        const char* line;
        analysis::MeasureMode mode;
        int subMode;
        std::vector<std::pair<M, std::pair<double, double>>> actions;
    };
    // Value and TimeSeries click the first point only. Movement clicks two points. CrossSection
    // and Contour press at the first point and release at the second. Frequency clicks three
    // points and double-clicks the last one.
    const Row rows[] = {
        {"//MEASURE BRIT-2 35 135 40 135", analysis::MeasureMode::Value, 2, {{M::Click, {35, 135}}}},
        {"//MEASURE MOVE 35 135 35 140",
         analysis::MeasureMode::Movement,
         0,
         {{M::Click, {35, 135}}, {M::Click, {35, 140}}}},
        {"//MEASURE TIME 40 135", analysis::MeasureMode::TimeSeries, 0, {{M::Click, {40, 135}}}},
        {"//MEASURE CROSS 35 135 40 135",
         analysis::MeasureMode::CrossSection,
         0,
         {{M::Press, {35, 135}}, {M::Release, {40, 135}}}},
        {"//MEASURE CONTOUR 40 135 35 140",
         analysis::MeasureMode::Contour,
         0,
         {{M::Press, {40, 135}}, {M::Release, {35, 140}}}},
        {"//MEASURE HIST-3 35 135 40 135 35 140",
         analysis::MeasureMode::Frequency,
         3,
         {{M::Click, {35, 135}}, {M::Click, {40, 135}}, {M::Click, {35, 140}}, {M::DoubleClick, {35, 140}}}},
        // A sub-mode out of the tool's range is not taken.
        {"//MEASURE HIST-9 35 135 40 135 35 140",
         analysis::MeasureMode::Frequency,
         0,
         {{M::Click, {35, 135}}, {M::Click, {40, 135}}, {M::Click, {35, 140}}, {M::DoubleClick, {35, 140}}}},
    };
    for (const Row& r : rows) {
        b->replays.clear();
        ASSERT_TRUE(b->acted(r.line)) << r.line;
        ASSERT_EQ(b->replays.size(), 1u) << r.line;
        const MeasureReplay& got = b->replays.front();
        EXPECT_FALSE(got.quit);
        EXPECT_EQ(got.mode, r.mode) << r.line;
        EXPECT_EQ(got.subMode, r.subMode) << r.line;
        // Expected pixels come from the same viewPosition mapping, so the rows check the order and
        // kind of actions rather than fixed coordinates.
        std::vector<ReplayedMouse> want;
        for (const auto& [action, point] : r.actions) {
            const auto v = at(point.first, point.second);
            want.push_back({action, v.first, v.second});
        }
        EXPECT_EQ(got.actions, want) << r.line;
    }
    b->replays.clear();
    // Lines with too few points or an unknown mode do not act and send no replay.
    EXPECT_FALSE(b->acted("//MEASURE HIST 35 135 40 135")); // a histogram area needs three points
    EXPECT_FALSE(b->acted("//MEASURE MOVE 35 135"));
    EXPECT_FALSE(b->acted("//MEASURE WHAT 35 135"));
    EXPECT_TRUE(b->replays.empty());
    // QUIT sends a replay of its own with quit set and no mode to check.
    EXPECT_TRUE(b->acted("//MEASURE QUIT"));
    ASSERT_EQ(b->replays.size(), 1u);
    EXPECT_TRUE(b->replays.front().quit);
}

TEST(CaseCommands, ClearErasesTheMarksUntilAnotherImageShowsAndWaveNeedsARiffFile) {
    testing::TempFolder dir;
    // The [SUBDIR] DATA entry points the case at the snd folder, where WAVE looks up its files.
    std::ofstream(dir.file("C.ATC"), std::ios::binary)
        << "[SUBDIR]\r\nDATA=snd\r\n[IMAGE]\r\n1 IR\r\n2026.12.12.00Z IR.IR\r\n";
    std::filesystem::create_directories(dir.file("snd"));
    std::ofstream(dir.file("snd/BELL.WAV"), std::ios::binary) << "RIFF\x24\0\0\0WAVEfmt ";
    std::ofstream(dir.file("snd/FAKE.WAV"), std::ios::binary) << "MZ\x90\0";
    Workbench wb;
    platform::BatchUserInterface ui;
    ASSERT_EQ(wb.caseSession.open(dir.file("C.ATC")), 1);
    CaseCommandRunner runner(wb, ui);
    std::vector<std::string> played;
    runner.hooks.playWave = [&played](const std::string& p) { played.push_back(p); };
    // The name in lower case still finds BELL.WAV. FAKE.WAV lacks the RIFF start and NONE.WAV does
    // not exist, so neither plays, and the hook receives the full path.
    EXPECT_TRUE(runner.run("//WAVE bell.wav", CommandPlace::TermsEntry).front().acted);
    EXPECT_FALSE(runner.run("//WAVE FAKE.WAV", CommandPlace::TermsEntry).front().acted);
    EXPECT_FALSE(runner.run("//WAVE NONE.WAV", CommandPlace::TermsEntry).front().acted);
    EXPECT_EQ(played, std::vector<std::string>{dir.file("snd/BELL.WAV")});

    // LINE adds to the runner's note marks. frameShown records the image that is on screen now,
    // and the marks are shown over it.
    runner.run("//LINE -CRED 10 120 20 130", CommandPlace::TermsEntry);
    EXPECT_FALSE(runner.noteMarks().empty());
    runner.frameShown(-1); // the image on screen now (none in this workbench)
    EXPECT_TRUE(runner.marksShownOver(-1));
    // CLEAR empties the note marks and hides the marks over the current image. Showing a different
    // image brings the case marks back.
    EXPECT_TRUE(runner.run("//CLEAR", CommandPlace::TermsEntry).front().acted);
    EXPECT_TRUE(runner.noteMarks().empty());
    EXPECT_FALSE(runner.marksShownOver(-1));
    runner.frameShown(3); // another image: the case marks come back
    EXPECT_TRUE(runner.marksShownOver(3));
}

} // namespace
} // namespace nephow::workbench
