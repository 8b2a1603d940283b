// The animation controller driven as the control panel and the list window drive it, over images
// registered from small fixture files.
#include "support/ImageFileBytes.h"

#include "display/Animation.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace nephow::display {
namespace {

using imagedata::kIR;
using imagedata::kVS;
using testing::ImageSpec;

// One fixture image: its slot and the nominal time it is to have (12 December 2026 unless `day` says
// otherwise; "Amin" 50 and half hours).
struct Shot {
    const char* ident;
    int hour;
    int minute = 0;
    int day = 12;
};

// A workbench's worth of state with the controller over it.
struct Bench {
    testing::TempFolder dir;
    imagedata::ImageData images;
    shell::files::FileTable files;
    shell::ShellSettings settings;
    platform::BatchUserInterface ui;
    geo::SatellitePosition satellite;
    Animation anim{images, settings};
    ImageSpec base; // the fixture every shot starts from
    int written = 0;

    Bench() { anim.zone = {540, "JST"}; }

    // Registers the shots in order through the ordinary registration and tells the controller.
    void add(const std::vector<Shot>& shots, bool compressed = false) {
        std::vector<std::string> list;
        for (const Shot& s : shots) {
            ImageSpec spec = base;
            spec.identification = s.ident;
            // A start 40 minutes before the half hour or 28 before the full hour has that nominal time.
            int minutes = s.hour * 60 + s.minute - (s.minute == 0 ? 28 : 40);
            int day = s.day;
            if (minutes < 0) {
                minutes += 24 * 60;
                --day;
            }
            spec.start[3] = spec.end[3] = day;
            spec.start[4] = spec.end[4] = minutes / 60;
            spec.start[5] = spec.end[5] = minutes % 60;
            const std::string name = dir.file("F" + std::to_string(++written) + ".DAT");
            testing::writeBytes(name, testing::buildImageFile(spec));
            list.push_back(name);
        }
        images.types.switches().cmpr = compressed ? 1 : 0;
        imagedata::RegistrationScope scope{images, files, settings, ui, satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, list, result);
        ASSERT_EQ(static_cast<int>(result.registered.size()), static_cast<int>(shots.size()));
        anim.imagesChanged(ui);
    }
    // Marks store images as placeholders and lets the controller see it.
    void makePlaceholders(const std::vector<int>& storeIndices) {
        for (int i : storeIndices)
            images.store.at(i).setFlags(images.store.at(i).flags() | imagedata::kFlagPlaceholder);
        anim.imagesChanged(ui);
    }
    // "HH:MM" of the shown image's nominal time, read from the time label.
    std::string shownTime() const {
        const std::string label = anim.timeLabel();
        return label.empty() ? "none" : label.substr(label.size() - 5);
    }
    std::string timeOfFrame(int type, int frame) const {
        const int index = anim.storeIndexOf(type, frame);
        if (index < 0) return "none";
        const imagedata::HeaderTime t =
            imagedata::nominalTime(images.store.at(index).header().start, 50, true);
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour, t.minute);
        return buf;
    }
    void show(int type) { ASSERT_EQ(anim.showType(type, true, ui), 1); }
    void marks(int start, int end, int current) {
        anim.resetMark(Mark::Start);
        anim.resetMark(Mark::End);
        anim.dragMark(Mark::Start, start);
        anim.dragMark(Mark::End, end);
        anim.selectFrame(current);
    }
};

std::vector<Shot> hourly(const char* ident, int from, int to) {
    std::vector<Shot> out;
    for (int h = from; h <= to; ++h)
        out.push_back({ident, h});
    return out;
}

TEST(AnimationStepping, WrapsBetweenTheMarksBothWays) {
    struct Case {
        int start, end, current, delta, expected;
    };
    const Case cases[] = {
        {2, 4, 3, 1, 4}, {2, 4, 4, 1, 2},  {2, 4, 2, -1, 4}, {2, 4, 3, -1, 2}, {2, 4, 3, 0, 3},
        {1, 5, 5, 1, 1}, {1, 5, 1, -1, 5}, {3, 3, 3, 1, 3},  {3, 3, 3, -1, 3},
    };
    Bench b;
    b.add(hourly("MTS-IR1", 1, 5));
    b.show(kIR);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " from " +
                     std::to_string(c.current) + " by " + std::to_string(c.delta));
        b.marks(c.start, c.end, c.current);
        ASSERT_EQ(b.anim.frames(kIR).currentFrame, c.current);
        EXPECT_EQ(b.anim.stepFrame(c.delta), c.expected);
        EXPECT_EQ(b.anim.frames(kIR).currentFrame, c.expected);
    }
}

TEST(AnimationStepping, StepButtonsAndTheirModifiers) {
    Bench b;
    b.add(hourly("MTS-IR1", 1, 6));
    b.show(kIR);
    b.marks(2, 5, 3);
    ASSERT_TRUE(b.anim.startAuto());

    b.anim.stepButton(1, {});
    EXPECT_FALSE(b.anim.autoRunning()); // a step button stops AUTO
    EXPECT_EQ(b.anim.frames(kIR).currentFrame, 4);
    b.anim.stepButton(1, {.shift = true}); // the last frame of the loop
    EXPECT_EQ(b.anim.frames(kIR).currentFrame, 5);
    b.anim.stepButton(-1, {.shift = true}); // the first
    EXPECT_EQ(b.anim.frames(kIR).currentFrame, 2);

    // Ctrl: the mark comes to the current frame, and goes back to the list's end when it is there.
    b.anim.selectFrame(3);
    b.anim.stepButton(-1, {.ctrl = true});
    EXPECT_EQ(b.anim.frames(kIR).startMark, 3);
    b.anim.stepButton(-1, {.ctrl = true});
    EXPECT_EQ(b.anim.frames(kIR).startMark, 1);
    b.anim.selectFrame(4);
    b.anim.stepButton(1, {.ctrl = true});
    EXPECT_EQ(b.anim.frames(kIR).endMark, 4);
    b.anim.stepButton(1, {.ctrl = true});
    EXPECT_EQ(b.anim.frames(kIR).endMark, 6);
    EXPECT_EQ(b.anim.frames(kIR).currentFrame, 4); // marks move, the frame stays
}

TEST(AnimationTimer, DwellHoldsTheLoopEndsFourTicks) {
    struct Case {
        Direction direction;
        int current;
        std::vector<int> shown; // the frame before the first tick, then after each tick
    };
    const Case cases[] = {
        {Direction::Forward, 2, {2, 2, 2, 2, 3, 4, 4, 4, 4, 2, 2, 2, 2, 3}},
        {Direction::Backward, 4, {4, 4, 4, 4, 3, 2, 2, 2, 2, 4, 4, 4, 4, 3}},
        {Direction::Forward, 3, {3, 4, 4, 4, 4, 2}}, // starting between the marks: no dwell first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        Bench b;
        b.add(hourly("MTS-IR1", 1, 5));
        b.show(kIR);
        b.marks(2, 4, c.current);
        b.anim.setDirection(c.direction);
        ASSERT_TRUE(b.anim.startAuto());
        std::vector<int> seen{b.anim.frames(kIR).currentFrame};
        while (seen.size() < c.shown.size())
            seen.push_back(b.anim.tick());
        EXPECT_EQ(seen, c.shown);
    }
}

TEST(AnimationTimer, EveryTickFindsItsCompressedFramePrefetched) {
    // The view paints the current image after each tick: with frames kept compressed, the image of
    // every tick (dwell at the marks, wrap-around, either direction) must be the one expanded ahead.
    Bench b;
    b.base.width = 200;
    b.base.height = 50;
    b.base.pixel = [](int x, int y) { return static_cast<std::uint32_t>(x / 20 + y / 10); };
    b.add(hourly("MTS-IR1", 1, 5), true);
    ASSERT_NE(b.images.store.at(0).flags() & imagedata::kFlagCompressed, 0);
    b.show(kIR);
    imagedata::PixelCache& cache = b.images.pixels;
    const auto paint = [&] {
        int slot = -1;
        const int index = b.anim.currentImage();
        ASSERT_GE(index, 0);
        ASSERT_NE(cache.imagePixels(b.images.store.at(index), slot), nullptr);
        cache.release(slot);
    };
    for (const Direction d : {Direction::Forward, Direction::Backward}) {
        SCOPED_TRACE(d == Direction::Forward ? "forward" : "backward");
        b.marks(2, 4, 3);
        b.anim.setDirection(d);
        ASSERT_TRUE(b.anim.startAuto());
        paint(); // the frame shown when AUTO starts
        const int before = cache.prefetchHits();
        for (int t = 1; t <= 14; ++t) {
            b.anim.tick();
            paint();
            EXPECT_EQ(cache.prefetchHits(), before + t) << "tick " << t;
        }
        b.anim.stopAuto();
        EXPECT_LE(cache.prefetchesPending(), imagedata::PixelCache::kPrefetches);
    }
    // Frames held whole are not prefetched.
    Bench whole;
    whole.add(hourly("MTS-IR1", 1, 3));
    whole.show(kIR);
    ASSERT_TRUE(whole.anim.startAuto());
    whole.anim.tick();
    EXPECT_EQ(whole.images.pixels.prefetchesPending(), 0);
}

TEST(AnimationTimer, StartFromTheMarkPeriodAndModalPauses) {
    Bench b;
    EXPECT_FALSE(b.anim.startAuto()); // nothing shown
    b.add(hourly("MTS-IR1", 1, 5));
    b.show(kIR);
    b.marks(2, 4, 3);
    ASSERT_TRUE(b.anim.startAuto(true));
    EXPECT_EQ(b.anim.frames(kIR).currentFrame, 2);
    b.anim.setDirection(Direction::Backward);
    ASSERT_TRUE(b.anim.startAuto(true));
    EXPECT_EQ(b.anim.frames(kIR).currentFrame, 4);

    struct Speed {
        int set, spd, period;
    };
    for (const Speed s :
         {Speed{1, 1, 100}, Speed{10, 10, 1000}, Speed{4, 4, 400}, Speed{0, 1, 100}, Speed{11, 10, 1000}}) {
        EXPECT_TRUE(b.anim.setSpeed(s.set)); // running: the timer restarts
        EXPECT_EQ(b.settings.orb.spd, s.spd);
        EXPECT_EQ(b.anim.periodMs(), s.period);
    }

    EXPECT_TRUE(b.anim.timerActive());
    b.anim.pauseForModal();
    b.anim.pauseForModal();
    EXPECT_FALSE(b.anim.timerActive());
    b.anim.resumeAfterModal();
    EXPECT_FALSE(b.anim.timerActive());
    b.anim.resumeAfterModal();
    EXPECT_TRUE(b.anim.timerActive());
    b.anim.stopAuto();
    EXPECT_FALSE(b.anim.setSpeed(5));
    b.anim.pauseForModal(); // a pause while stopped does not start anything afterwards
    b.anim.resumeAfterModal();
    EXPECT_FALSE(b.anim.timerActive());
}

// Frames every half hour from 00:00 to 07:00 UTC.
std::vector<Shot> halfHourly() {
    std::vector<Shot> out;
    for (int m = 0; m <= 7 * 60; m += 30)
        out.push_back({"MTS-IR1", m / 60, m % 60});
    return out;
}

TEST(AnimationGrid, TheDialogsGridInUtcAndJst) {
    struct Case {
        bool jst;
        GridDialogValues values;
        int reference;                  // tenths of hours, UTC
        std::vector<std::string> times; // stepping forward from the first frame, one loop
    };
    const Case cases[] = {
        {false, {0, false, 30}, 0, {"00:00", "03:00", "06:00"}},
        {false, {0, true, 30}, 5, {"00:30", "03:30", "06:30"}},
        {true, {9, false, 30}, 0, {"00:00", "03:00", "06:00"}},
        {true, {10, false, 20}, 10, {"01:00", "03:00", "05:00", "07:00"}},
        {true, {8, true, 40}, 235, {"03:30"}}, // 08:30 JST is 23:30 UTC: 03:30 and 07:30 (absent)
        {false, {0, false, 10}, 0, {"00:00", "01:00", "02:00", "03:00", "04:00", "05:00", "06:00", "07:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.values.hour) + (c.jst ? " JST" : " UTC"));
        Bench b;
        b.settings.orb.jst = c.jst ? 1 : 0;
        b.add(halfHourly());
        b.show(kIR);
        ASSERT_TRUE(b.anim.applyGridDialog(c.values));
        EXPECT_EQ(b.anim.reference(), c.reference);
        EXPECT_EQ(b.anim.gridDialogValues(), c.values); // shown again as it was entered
        std::vector<std::string> seen;
        b.anim.stepButton(-1, {.shift = true});
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            seen.push_back(b.timeOfFrame(kIR, b.anim.frames(kIR).currentFrame));
            b.anim.stepFrame(1);
        }
        EXPECT_EQ(seen, c.times);
        EXPECT_EQ(b.timeOfFrame(kIR, b.anim.frames(kIR).currentFrame), c.times.front()); // wrapped round
        // The marks were reset to the grid frames at the ends of the list.
        EXPECT_EQ(b.timeOfFrame(kIR, b.anim.frames(kIR).startMark), c.times.front());
        EXPECT_EQ(b.timeOfFrame(kIR, b.anim.frames(kIR).endMark), c.times.back());
    }
}

TEST(AnimationGrid, DefaultsAndRefusedValues) {
    Bench b;
    EXPECT_EQ(b.anim.gridDialogDefaults(), (GridDialogValues{0, false, 5}));
    b.settings.orb.jst = 1;
    EXPECT_EQ(b.anim.gridDialogDefaults(), (GridDialogValues{9, false, 5})); // 00 UTC in JST
    EXPECT_EQ(b.anim.gridDialogValues(), (GridDialogValues{9, false, 5}));
    EXPECT_FALSE(b.anim.applyGridDialog({0, false, 7}));
    EXPECT_FALSE(b.anim.applyGridDialog({24, false, 5}));
    EXPECT_EQ(b.anim.interval(), 5);
    EXPECT_EQ(intervalChoiceText(5), " 0.5");
    EXPECT_EQ(intervalChoiceText(240), "24.0");
}

TEST(AnimationMarks, NormaliseMovesMarksAndFrameOntoShowableFrames) {
    // Frames at 00:00 .. 06:00; grid 3 h from 00 UTC: frames 1, 4 and 7 are on it.
    struct Case {
        int start, end, current;
        std::vector<int> placeholders; // store indices
        bool gpv;
        int expStart, expEnd, expCurrent;
    };
    const Case cases[] = {
        {2, 6, 3, {}, false, 4, 4, 4},     // both marks inwards to the one grid frame between them
        {1, 7, 2, {}, false, 1, 7, 1},     // the frame to the nearest grid frame
        {1, 7, 3, {}, false, 1, 7, 4},     //
        {1, 7, 3, {0, 3}, false, 7, 7, 7}, // placeholders are no stopping place
        {2, 6, 3, {}, true, 2, 6, 3},      // GPV mode: neither filter
        {1, 7, 4, {3}, true, 1, 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " at " +
                     std::to_string(c.current));
        Bench b;
        b.add(hourly("MTS-IR1", 0, 6));
        b.show(kIR);
        b.anim.setGpvMode(true); // set the marks unfiltered
        b.marks(c.start, c.end, c.current);
        b.makePlaceholders(c.placeholders);
        ASSERT_TRUE(b.anim.applyGridDialog({0, false, 30})); // resets the marks: put them back
        b.marks(c.start, c.end, c.current);
        b.anim.setGpvMode(c.gpv); // normalises every type
        const FrameList& l = b.anim.frames(kIR);
        EXPECT_EQ(l.startMark, c.expStart);
        EXPECT_EQ(l.endMark, c.expEnd);
        EXPECT_EQ(l.currentFrame, c.expCurrent);
    }
}

TEST(AnimationMarks, DraggingAndResettingMarks) {
    Bench b;
    b.add(hourly("MTS-IR1", 1, 6));
    b.show(kIR);
    b.marks(2, 5, 3);
    b.anim.dragMark(Mark::Start, 6); // not past the end mark
    EXPECT_EQ(b.anim.frames(kIR).startMark, 5);
    EXPECT_EQ(b.anim.frames(kIR).currentFrame, 5); // pulled inside
    b.anim.dragMark(Mark::End, 1);
    EXPECT_EQ(b.anim.frames(kIR).endMark, 5);
    b.anim.resetMark(Mark::Start);
    b.anim.resetMark(Mark::End);
    EXPECT_EQ(b.anim.frames(kIR).startMark, 1);
    EXPECT_EQ(b.anim.frames(kIR).endMark, 6);
    b.anim.selectFrame(9); // a click beyond the loop selects its end
    EXPECT_EQ(b.anim.frames(kIR).currentFrame, 6);
}

TEST(AnimationPlaceholders, SkippedOutsideGpvModeAndNeverAnEndlessSearch) {
    Bench b;
    b.add(hourly("MTS-IR1", 1, 5));
    b.show(kIR);
    b.makePlaceholders({2}); // the frame at 03:00
    b.marks(1, 5, 2);
    EXPECT_EQ(b.anim.stepFrame(1), 4);
    EXPECT_EQ(b.anim.stepFrame(-1), 2);
    b.anim.setGpvMode(true);
    EXPECT_EQ(b.anim.stepFrame(1), 3);
    b.anim.setGpvMode(false); // normalising leaves the placeholder
    EXPECT_EQ(b.anim.frames(kIR).currentFrame, 4);

    // Nothing but placeholders between the marks: stepping, redrawing and ticking leave the frame alone.
    b.anim.setGpvMode(true);
    b.marks(2, 4, 3);
    b.makePlaceholders({1, 3}); // with the one at 03:00, frames 2 to 4
    b.anim.setGpvMode(false);
    const FrameList& l = b.anim.frames(kIR);
    ASSERT_EQ(l.startMark, 2);
    ASSERT_EQ(l.endMark, 4);
    ASSERT_EQ(l.currentFrame, 3);
    for (int d : {1, -1, 0}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(b.anim.stepFrame(d), 3);
    }
    EXPECT_EQ(b.anim.tick(), 3);
}

TEST(AnimationShowType, SameNominalTimeAndTheTwoCodes) {
    struct Case {
        const char* what;
        int irHour;   // the IR image shown
        int target;   // type asked for
        bool shift;   // keep its own frame
        bool cnf;     // "Cnf"
        bool running; // AUTO
        std::vector<platform::Answer> answers;
        int result;
        int shown;
        const char* time; // of the shown image afterwards
        std::size_t questions;
        std::vector<int> codes;
    };
    using platform::Answer;
    // IR at 01..05; VS at 02 and 04 (its own current frame: 04).
    const Case cases[] = {
        {"same time", 2, kVS, false, true, false, {}, 1, kVS, "02:00", 0, {}},
        {"none at that time: cancel", 3, kVS, false, true, false, {Answer::Cancel}, 0, kIR, "03:00", 1, {}},
        {"none at that time: ok", 3, kVS, false, true, false, {Answer::Ok}, 1, kVS, "04:00", 1, {}},
        {"no question while AUTO runs", 3, kVS, false, true, true, {}, 1, kVS, "04:00", 0, {}},
        {"no question without Cnf", 3, kVS, false, false, false, {}, 1, kVS, "04:00", 0, {}},
        {"Shift keeps the own frame", 2, kVS, true, true, false, {}, 1, kVS, "04:00", 0, {}},
        {"a type without images", 2, imagedata::kWV, false, true, false, {}, -14, kIR, "02:00", 0, {-14}},
        {"the shown type again", 2, kIR, false, true, true, {}, 1, kNoType, "none", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        b.add(hourly("MTS-IR1", 1, 5));
        b.add({{"MTS-VS1", 2}, {"MTS-VS1", 4}});
        b.show(kVS);
        b.anim.selectFrame(2);
        b.show(kIR);
        b.anim.selectFrame(c.irHour);
        ASSERT_EQ(b.shownTime(), (c.irHour < 10 ? "0" : "") + std::to_string(c.irHour) + ":00");
        b.settings.orb.cnf = c.cnf ? 1 : 0;
        if (c.running) {
            ASSERT_TRUE(b.anim.startAuto());
        }
        b.ui.scriptAnswers(c.answers);
        EXPECT_EQ(b.anim.showType(c.target, c.shift, b.ui), c.result);
        EXPECT_EQ(b.anim.shownType(), c.shown);
        EXPECT_EQ(b.shownTime(), c.time);
        EXPECT_EQ(b.ui.questions().size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(b.ui.questions().front(), platform::errorText(platform::kErrNoSameTime));
        }
        EXPECT_EQ(b.ui.reportedCodes(), c.codes);
        if (c.shown == kNoType) {
            EXPECT_FALSE(b.anim.autoRunning());
        }
    }
}

TEST(AnimationShowType, OnlyPlaceholdersCannotBeShownOutsideGpvMode) {
    Bench b;
    b.add(hourly("MTS-IR1", 1, 2));
    b.add({{"MTS-VS1", 1}, {"MTS-VS1", 2}});
    b.makePlaceholders({2, 3});
    b.show(kIR);
    EXPECT_EQ(b.anim.showType(kVS, false, b.ui), -14);
    EXPECT_EQ(b.anim.shownType(), kIR);
    b.anim.setGpvMode(true);
    EXPECT_EQ(b.anim.showType(kVS, false, b.ui), 1);
    EXPECT_EQ(b.ui.reportedCodes(), std::vector<int>{-14});
}

// Hours registered out of order: 04, 03, 02, 01.
TEST(AnimationOrder, OdrSortsByObservationTimeAndCanBeInterrupted) {
    struct Case {
        int odr;
        int pollsBeforeInterrupt; // -1: none
        platform::Answer answer;
        bool completed;
        std::vector<std::uint16_t> frames;
        std::size_t questions;
    };
    using platform::Answer;
    const Case cases[] = {
        {0, -1, Answer::No, true, {1, 2, 3, 4}, 0},  {1, -1, Answer::No, true, {4, 3, 2, 1}, 0},
        {1, 1, Answer::No, true, {4, 3, 2, 1}, 1},   // "いいえ" sorts on
        {1, 1, Answer::Yes, false, {4, 2, 3, 1}, 1}, // stopped after the first position
        {1, 0, Answer::Yes, false, {1, 2, 3, 4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.odr) + " " + std::to_string(c.pollsBeforeInterrupt));
        Bench b;
        b.settings.startup.odr = c.odr;
        b.add({{"MTS-IR1", 4}, {"MTS-IR1", 3}, {"MTS-IR1", 2}, {"MTS-IR1", 1}});
        b.anim.sortProgressFrom = 2;
        platform::BatchUserInterface ui;
        ui.interruptAfterPolls(c.pollsBeforeInterrupt);
        ui.scriptAnswers({c.answer});
        EXPECT_EQ(b.anim.buildFrameList(kIR, ui), c.completed);
        EXPECT_EQ(b.anim.frames(kIR).frames, c.frames);
        EXPECT_EQ(ui.questions().size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(ui.questions().front(), kSortInterruptQuestion);
        }
        if (c.odr != 0) {
            ASSERT_FALSE(ui.progressTexts().empty());
            EXPECT_EQ(ui.progressTexts().front(), "データ(IR)をソート中...");
            EXPECT_TRUE(ui.progressTexts().back().empty()); // the window closed
        }
    }
}

TEST(AnimationOrder, LaterRegisteredEarlierImageComesFirstAndMarksFollowAcrossTypes) {
    Bench b;
    b.add({{"MTS-IR1", 2}, {"MTS-IR1", 3}, {"MTS-IR1", 5}, {"MTS-VS1", 3}, {"MTS-VS1", 1}});
    b.add({{"MTS-IR1", 1}, {"MTS-IR1", 4}, {"MTS-VS1", 2}, {"MTS-VS1", 5}});
    b.show(kIR);
    std::vector<std::string> ir, vs;
    for (int f = 1; f <= 5; ++f)
        ir.push_back(b.timeOfFrame(kIR, f));
    for (int f = 1; f <= 4; ++f)
        vs.push_back(b.timeOfFrame(kVS, f));
    EXPECT_EQ(ir, (std::vector<std::string>{"01:00", "02:00", "03:00", "04:00", "05:00"}));
    EXPECT_EQ(vs, (std::vector<std::string>{"01:00", "02:00", "03:00", "05:00"}));
    b.anim.stepButton(-1, {.shift = true});
    EXPECT_EQ(b.shownTime(), "01:00");

    b.anim.dragMark(Mark::Start, 2); // 02:00
    EXPECT_EQ(b.timeOfFrame(kVS, b.anim.frames(kVS).startMark), "02:00");
    b.anim.selectFrame(4); // 04:00: VS has none, its nearest earlier frame is 03:00
    b.anim.stepButton(1, {.ctrl = true});
    EXPECT_EQ(b.timeOfFrame(kIR, b.anim.frames(kIR).endMark), "04:00");
    EXPECT_EQ(b.timeOfFrame(kVS, b.anim.frames(kVS).endMark), "03:00");

    // A third registration: the marks stay on their images while the frames shift.
    b.add({{"MTS-IR1", 0}});
    EXPECT_EQ(b.timeOfFrame(kIR, b.anim.frames(kIR).startMark), "02:00");
    EXPECT_EQ(b.timeOfFrame(kIR, b.anim.frames(kIR).endMark), "04:00");
    EXPECT_EQ(b.shownTime(), "04:00");

    // Without "ODR" the other types stay where they are.
    b.settings.startup.odr = 0;
    b.anim.dragMark(Mark::Start, 4);
    EXPECT_EQ(b.timeOfFrame(kVS, b.anim.frames(kVS).startMark), "02:00");
}

TEST(AnimationLabels, TimeZoneAndStampCorner) {
    Bench b;
    EXPECT_EQ(b.anim.timeLabel(), "");
    b.add({{"MTS-IR1", 18, 30}});
    b.show(kIR);
    EXPECT_EQ(b.anim.timeLabel(), "2026-12-12 18:30");
    EXPECT_EQ(b.anim.zoneLabel(), "UTC");
    b.settings.orb.jst = 1;
    EXPECT_EQ(b.anim.timeLabel(), "2026-12-13 03:30"); // across midnight
    EXPECT_EQ(b.anim.zoneLabel(), "JST");

    struct Click {
        bool right, shift;
        int before, after;
    };
    const Click clicks[] = {{false, false, -1, 0}, {false, true, 0, 2}, {true, false, 2, 3},
                            {true, true, 3, 1},    {true, true, 1, -1}, {false, false, 0, -1}};
    for (const Click& c : clicks) {
        b.settings.orb.dtm = c.before;
        EXPECT_EQ(b.anim.stampCornerClick(c.right, c.shift), c.after);
        EXPECT_EQ(b.settings.orb.dtm, c.after);
    }
}

TEST(AnimationLabels, LocalZoneComesFromTz) {
    struct Case {
        const char* tz; // nullptr: unset
        int offset;
        const char* name;
    };
    const Case cases[] = {{nullptr, 540, "JST"},
                          {"", 540, "JST"},
                          {"UTC0", 0, "UTC"},
                          {"KST-9", 540, "KST"},
                          {"EST5", -300, "EST"}};
    const char* saved = std::getenv("TZ");
    const std::string keep = saved ? saved : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz ? c.tz : "unset");
        if (c.tz)
            setenv("TZ", c.tz, 1);
        else
            unsetenv("TZ");
        const LocalZone z = localZoneFromEnvironment();
        EXPECT_EQ(z.offsetMinutes, c.offset);
        EXPECT_EQ(z.name, c.name);
    }
    if (saved)
        setenv("TZ", keep.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(AnimationList, LineFormatWithMarksAndBoundedIdentification) {
    Bench b;
    // "MTS-IR1X" fills the 8-byte field; the satellite name follows without a NUL between.
    b.add({{"MTS-IR1X", 3}, {"MTS-IR1", 1}, {"MTS-VS1", 2}});
    std::vector<std::string> lines;
    for (const Animation::ListEntry& e : b.anim.listLines())
        lines.push_back(e.text);
    // Start 02:32 of the 3 o'clock image; corners 60N 100E and 0N 180E; one-image VS shows "o".
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "  1 e 26-12-12 02:32  MTS-IR1X 60.0N100.0E 0.0N180.0E",
                         "  2 s 26-12-12 00:32  MTS-IR1 60.0N100.0E 0.0N180.0E",
                         "  3 o 26-12-12 01:32  MTS-VS1 60.0N100.0E 0.0N180.0E",
                     }));

    b.settings.orb.jst = 1;
    b.anim.setListSorted(true);
    EXPECT_TRUE(b.settings.lst.sort);
    std::vector<int> order;
    for (const Animation::ListEntry& e : b.anim.listLines())
        order.push_back(e.storeIndex);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(b.anim.listLine(0), "  1 e 26-12-12 11:32  MTS-IR1X 60.0N100.0E 0.0N180.0E");

    // Placeholders are listed only in GPV mode.
    b.makePlaceholders({2});
    EXPECT_EQ(b.anim.listLines().size(), 2u);
    b.anim.setGpvMode(true);
    EXPECT_EQ(b.anim.listLines().size(), 3u);
}

TEST(AnimationList, CompressedImagesShowTheirStoredShare) {
    Bench b;
    b.base.width = 200;
    b.base.height = 50;
    b.base.pixel = [](int, int) { return 7u; };
    b.add({{"MTS-IR1", 1}}, true);
    const imagedata::ImageFile& f = b.images.store.at(0);
    ASSERT_NE(f.flags() & imagedata::kFlagCompressed, 0);
    // 50 rows of 200 bytes, the calibration part of 256 entries, the header.
    const long long whole = 50 * 200 + static_cast<long long>(testing::calibrationBytesOf(256)) + 256;
    const long long share = static_cast<long long>(f.block.size()) * 100 / whole;
    ASSERT_LT(share, 100);
    char tail[16];
    std::snprintf(tail, sizeof tail, " %3lld%%", share);
    const std::string line = b.anim.listLine(0);
    ASSERT_GE(line.size(), 5u);
    EXPECT_EQ(line.substr(line.size() - 5), tail);
}

TEST(AnimationList, ViewMarksInitialAndErase) {
    Bench b;
    b.add(hourly("MTS-IR1", 1, 5));
    b.add({{"MTS-VS1", 1}, {"MTS-VS1", 2}});
    b.show(kIR);
    b.marks(2, 4, 3);

    EXPECT_FALSE(b.anim.viewImage(0)); // outside the marks
    EXPECT_TRUE(b.anim.viewImage(3));
    EXPECT_EQ(b.shownTime(), "04:00");
    EXPECT_TRUE(b.anim.viewImage(6)); // the other type's image switches the type
    EXPECT_EQ(b.anim.shownType(), kVS);

    EXPECT_FALSE(b.anim.markImage(4, Mark::Start)); // would pass the end mark
    EXPECT_TRUE(b.anim.markImage(4, Mark::End));
    EXPECT_TRUE(b.anim.markImage(2, Mark::Start));
    EXPECT_EQ(b.anim.frames(kIR).startMark, 3);
    EXPECT_EQ(b.anim.frames(kIR).endMark, 5);
    EXPECT_EQ(b.anim.frames(kIR).currentFrame, 4);

    b.anim.initialMarks();
    EXPECT_EQ(b.anim.frames(kIR).startMark, 1);
    EXPECT_EQ(b.anim.frames(kIR).endMark, 5);

    b.ui.scriptAnswers({platform::Answer::No});
    EXPECT_EQ(b.anim.eraseImages({0, 1}, b.ui), 0);
    EXPECT_EQ(b.images.store.count(), 7);
    b.ui.scriptAnswers({platform::Answer::Yes});
    EXPECT_EQ(b.anim.eraseImages({5, 6, 0}, b.ui), 3);
    EXPECT_EQ(b.ui.questions().back(), kEraseQuestion);
    EXPECT_EQ(b.images.store.count(), 4);
    EXPECT_EQ(b.anim.frames(kVS).frameCount(), 0);
    EXPECT_EQ(b.anim.shownType(), kIR); // the shown type emptied: the first type with images
    EXPECT_EQ(b.anim.frames(kIR).frameCount(), 4);
    EXPECT_EQ(b.timeOfFrame(kIR, 1), "02:00");
}

} // namespace
} // namespace nephow::display

namespace nephow::display {
namespace {

TEST(AnimationPlaceholders, TurningGpvOnTakesTheTrailingPlaceholdersIntoTheLoop) {
    Bench b;
    b.add(hourly("MTS-IR1", 1, 6));
    b.show(kIR);
    b.makePlaceholders({4, 5}); // 05:00 and 06:00 stand in for forecast hours after the last image
    const FrameList& l = b.anim.frames(kIR);
    ASSERT_EQ(l.endMark, 4);
    b.anim.setGpvMode(true);
    EXPECT_EQ(l.endMark, 6);
    b.anim.selectFrame(4);
    EXPECT_EQ(b.anim.stepFrame(1), 5);
    b.anim.setGpvMode(false);
    EXPECT_EQ(l.endMark, 4);
    EXPECT_EQ(l.currentFrame, 4);
    // An end mark set before the last image is the user's: it stays.
    b.marks(1, 3, 2);
    b.anim.setGpvMode(true);
    EXPECT_EQ(l.endMark, 3);
}

} // namespace
} // namespace nephow::display
