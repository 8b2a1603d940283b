// The series output of the animation: the file names, the frames the loop visits between the marks,
// the progress and outcome lines, a failed save and the interrupt question, with the writer done on a
// worker thread and one frame after the other.
#include "support/ImageFileBytes.h"

#include "display/Animation.h"
#include "display/PngWriter.h"
#include "display/ViewSize.h"
#include "display/output/PictureKinds.h"
#include "display/output/SeriesOutput.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace nephow::display::output {
namespace {

using imagedata::kIR;
using testing::ImageSpec;

// One fixture image of 12 December 2026: its identification and the nominal time it is to have with
// "Amin" 50 and half hours.
struct Shot {
    const char* ident;
    int hour;
    int minute = 0;
};

struct Bench {
    testing::TempFolder dir;
    imagedata::ImageData images;
    shell::files::FileTable files;
    shell::ShellSettings settings;
    platform::BatchUserInterface registering; // the registration's own progress and outcome
    platform::BatchUserInterface ui;          // the series'
    geo::SatellitePosition satellite;
    Animation anim{images, settings};
    int written = 0;

    // Registers the shots in order (files "F1.DAT", "F2.DAT", ...) and shows the infrared type.
    void add(const std::vector<Shot>& shots) {
        std::vector<std::string> list;
        for (const Shot& s : shots) {
            ImageSpec spec;
            spec.identification = s.ident;
            spec.width = 7;
            spec.height = 5;
            // A start 28 minutes before the full hour or 40 before the half hour has that nominal time.
            const int minutes = s.hour * 60 + s.minute - (s.minute == 0 ? 28 : 40);
            spec.start[4] = spec.end[4] = minutes / 60;
            spec.start[5] = spec.end[5] = minutes % 60;
            const std::string name = dir.file("F" + std::to_string(++written) + ".DAT");
            testing::writeBytes(name, testing::buildImageFile(spec));
            list.push_back(name);
        }
        imagedata::RegistrationScope scope{images, files, settings, registering, satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, list, result);
        ASSERT_EQ(static_cast<int>(result.registered.size()), static_cast<int>(shots.size()));
        anim.imagesChanged(ui);
        ASSERT_EQ(anim.showType(kIR, true, ui), 1);
    }
    // The image keeps no file name (as a placeholder or a derived image).
    void forgetName(int storeIndex) {
        imagedata::ImageFile& f = images.store.at(storeIndex);
        f.fullName.clear();
        std::memset(f.data() + imagedata::kOffFileName, 0, 32);
    }
    void forgetAllNames() {
        for (int i = 0; i < images.store.count(); ++i)
            forgetName(i);
    }
    void marks(int start, int end) {
        anim.resetMark(Mark::Start);
        anim.resetMark(Mark::End);
        anim.dragMark(Mark::Start, start);
        anim.dragMark(Mark::End, end);
    }
    // `writers` 0: every frame written in turn on the calling thread.
    SeriesRequest request(const std::string& ext = "BMP", int writers = 1) const {
        SeriesRequest r;
        r.folder = dir.path();
        r.extension = ext;
        r.kind = kKindNatural;
        r.pipelined = writers > 0;
        r.writers = writers;
        return r;
    }
};

std::vector<Shot> hourly(int from, int to) {
    std::vector<Shot> out;
    for (int h = from; h <= to; ++h)
        out.push_back({"MTS-IR1", h});
    return out;
}

// A picture that says which image it shows: 3 x 2 pixels of a colour made from the store index.
std::uint32_t colourOf(int storeIndex) {
    return 0xFF000000u | static_cast<std::uint32_t>(0x102030 + storeIndex * 0x010101);
}

// The renderer of the tests: checks that the view stands at the frame it is asked to render.
struct Renderer {
    explicit Renderer(Animation& a) : anim(a) {}
    Animation& anim;
    std::vector<int> frames; // the frames rendered, in order
    int failAtCall = 0;      // 1-based call that fails with -1; 0: none

    int operator()(int type, int frame, int index, Picture& p) {
        frames.push_back(frame);
        EXPECT_EQ(anim.frames(type).currentFrame, frame) << "the view follows the series";
        EXPECT_EQ(anim.storeIndexOf(type, frame), index);
        if (failAtCall == static_cast<int>(frames.size())) return platform::kErrNoMemory;
        if (!p.rgb.resize(3, 2)) return platform::kErrNoMemory;
        p.rgb.fill(colourOf(index));
        return 1;
    }
};

// The writer of the tests: records what arrives (from whichever thread) and fails for one file.
struct Recorder {
    std::mutex m;
    std::map<std::string, std::uint32_t> colours; // path -> the picture's first pixel
    int calls = 0;
    std::string failFor; // the file name whose save fails; empty: none
    int failCode = platform::kErrCannotSave;
    bool toDisk = false; // also write the PNG of the picture

    int operator()(const std::string& path, const Picture& p) {
        {
            std::lock_guard lock(m);
            ++calls;
            if (!failFor.empty() && std::filesystem::path(path).filename() == failFor) return failCode;
            colours[path] = p.rgb.at(0, 0);
        }
        if (toDisk && !writePng(p.rgb, path)) return platform::kErrCannotSave;
        return 1;
    }
};

std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

TEST(SeriesNames, KeptNameOrShortNameWithNominalTimeAfterTheKindDigit) {
    Bench b;
    b.add({{"MTS-IR1", 3}, {"MTS-IR1", 4, 30}, {"MTS-IR1", 23}});
    b.forgetName(1);
    b.forgetName(2);
    const int amin = b.settings.orb.amin;
    struct Case {
        int kind, index;
        const char* ext;
        bool halfHours;
        const char* expected;
    };
    const Case cases[] = {
        {2, 0, "BMP", true, "2F1.DAT.BMP"},          // the kept file name, then "." and the extension
        {1, 0, "PNG", true, "1F1.DAT.PNG"},          //
        {10, 0, "GIF", true, "AF1.DAT.GIF"},         // the kind as one hexadecimal digit
        {2, 1, "JPG", true, "2IR202612120430.JPG"},  // no kept name: short name and nominal time
        {3, 1, "TIF", false, "3IR202612120400.TIF"}, // nominal time without the half hours
        {2, 2, "BMP", true, "2IR202612122300.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(seriesFileName(c.kind, b.images.store.at(c.index), "IR", amin, c.halfHours, c.ext),
                  c.expected);
    }
    // The header's 32-byte name field counts as kept when the whole name is not known.
    imagedata::ImageFile& f = b.images.store.at(1);
    std::memcpy(f.data() + imagedata::kOffFileName, "IR20261212.z0430", 16);
    EXPECT_EQ(seriesFileName(2, f, "IR", amin, true, "PNG"), "2IR20261212.z0430.PNG");
    EXPECT_EQ(keptFileName(f), "IR20261212.z0430");
}

TEST(SeriesOutput, FramesThreeToFiveWriteThreeFilesAndEndCompleted) {
    for (const int writers : {1, 2, 0}) {
        SCOPED_TRACE(writers == 0 ? "one after the other" : std::to_string(writers) + " writers");
        Bench b;
        b.add(hourly(1, 7));
        b.forgetAllNames();
        b.marks(3, 5);
        ASSERT_TRUE(b.anim.startAuto());
        Renderer render(b.anim);
        Recorder rec;
        rec.toDisk = true;
        const SeriesOutcome out = writeFrameSeries(
            b.anim, b.images, b.settings.orb.amin, b.request("PNG", writers), std::ref(render),
            [&rec](const std::string& p, const Picture& pic) { return rec(p, pic); }, b.ui);

        EXPECT_EQ(out.code, 1);
        EXPECT_FALSE(out.interrupted);
        EXPECT_FALSE(b.anim.autoRunning()) << "a running animation is stopped";
        EXPECT_EQ(render.frames, (std::vector<int>{3, 4, 5}));
        const std::vector<std::string> names = {"2IR202612120300.PNG", "2IR202612120400.PNG",
                                                "2IR202612120500.PNG"};
        ASSERT_EQ(out.written.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(out.written[i], b.dir.file(names[i]));
            EXPECT_TRUE(std::filesystem::exists(b.dir.file(names[i])));
            // The file holds the picture of its own frame.
            EXPECT_EQ(rec.colours[b.dir.file(names[i])],
                      colourOf(b.anim.storeIndexOf(kIR, static_cast<int>(3 + i))));
        }
        ASSERT_EQ(b.ui.outcomes().size(), 1u);
        EXPECT_EQ(b.ui.outcomes()[0].text, "ﾋﾞｯﾄﾏｯﾌﾟ出力を完了しました.");
        EXPECT_EQ(b.ui.outcomes()[0].closeDelayMs, 2000);
        const std::vector<std::string>& lines = b.ui.progressTexts();
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0], "3 件のＯＲＢデータをﾋﾞｯﾄﾏｯﾌﾟ出力します.");
        EXPECT_EQ(lines[1], b.dir.file(names[0]) + " をﾋﾞｯﾄﾏｯﾌﾟ出力しています...");
        EXPECT_EQ(lines[3], b.dir.file(names[2]) + " をﾋﾞｯﾄﾏｯﾌﾟ出力しています...");
        EXPECT_EQ(b.ui.lastPercent(), 100);
        EXPECT_TRUE(b.ui.reportedCodes().empty());
        EXPECT_EQ(b.anim.frames(kIR).currentFrame, 5) << "the view is left at the last frame written";
    }
}

TEST(SeriesOutput, AFailedSaveStopsAtThatFrameAndEndsInterrupted) {
    struct Case {
        const char* what;
        int writers;
        int failAt; // the frame whose save fails
        int code;
    };
    const Case cases[] = {
        {"second save, one writer", 1, 2, platform::kErrCannotSave},
        {"second save, two writers", 2, 2, platform::kErrCannotSave},
        {"second save, in turn", 0, 2, platform::kErrCannotSave},
        {"first save, format missing", 2, 1, platform::kErrNotSupported},
        {"last save, two writers", 2, 5, platform::kErrNoMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < 5; ++round) {
            Bench b;
            b.add(hourly(1, 6));
            b.marks(1, 5);
            Renderer render(b.anim);
            Recorder rec;
            rec.toDisk = true;
            rec.failFor = "2F" + std::to_string(c.failAt) + ".DAT.BMP";
            rec.failCode = c.code;
            const SeriesOutcome out = writeFrameSeries(
                b.anim, b.images, b.settings.orb.amin, b.request("BMP", c.writers), std::ref(render),
                [&rec](const std::string& p, const Picture& pic) { return rec(p, pic); }, b.ui);
            EXPECT_EQ(out.code, c.code);
            EXPECT_TRUE(out.interrupted);
            ASSERT_EQ(static_cast<int>(out.written.size()), c.failAt - 1);
            for (int f = 1; f <= 5; ++f) {
                const std::string name = "2F" + std::to_string(f) + ".DAT.BMP";
                if (f < c.failAt) {
                    EXPECT_EQ(fileNameOf(out.written[static_cast<std::size_t>(f - 1)]), name);
                }
                // Whatever a second writer finished meanwhile, no file after the failed one stays.
                EXPECT_EQ(std::filesystem::exists(b.dir.file(name)), f < c.failAt) << name;
            }
            EXPECT_EQ(b.ui.reportedCodes(), std::vector<int>{c.code});
            ASSERT_EQ(b.ui.outcomes().size(), 1u);
            EXPECT_EQ(b.ui.outcomes()[0].text, "ﾋﾞｯﾄﾏｯﾌﾟ出力を中断しました.");
            EXPECT_LT(b.ui.lastPercent(), 100);
        }
    }
}

TEST(SeriesOutput, AFailedRenderIsReportedAndEndsInterrupted) {
    Bench b;
    b.add(hourly(1, 4));
    Renderer render(b.anim);
    render.failAtCall = 3;
    Recorder rec;
    const SeriesOutcome out = writeFrameSeries(
        b.anim, b.images, b.settings.orb.amin, b.request(), std::ref(render),
        [&rec](const std::string& p, const Picture& pic) { return rec(p, pic); }, b.ui);
    EXPECT_EQ(out.code, platform::kErrNoMemory);
    EXPECT_EQ(out.written.size(), 2u);
    EXPECT_EQ(b.ui.reportedCodes(), std::vector<int>{platform::kErrNoMemory});
    EXPECT_EQ(b.ui.outcomes().at(0).text, "ﾋﾞｯﾄﾏｯﾌﾟ出力を中断しました.");
}

TEST(SeriesOutput, TheInterruptQuestionEndsTheSeriesOnlyWhenAnsweredYes) {
    struct Case {
        platform::Answer answer;
        int writers;
        std::size_t files;
        const char* outcome;
    };
    const Case cases[] = {
        {platform::Answer::Yes, 2, 2, "ﾋﾞｯﾄﾏｯﾌﾟ出力を中断しました."},
        {platform::Answer::Yes, 0, 2, "ﾋﾞｯﾄﾏｯﾌﾟ出力を中断しました."},
        {platform::Answer::No, 1, 5, "ﾋﾞｯﾄﾏｯﾌﾟ出力を完了しました."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outcome) + " " + std::to_string(c.writers) + " writers");
        Bench b;
        b.add(hourly(1, 5));
        // "中断" pressed while the third frame comes up.
        b.ui.interruptAfterPolls(2);
        b.ui.scriptAnswers({c.answer});
        Renderer render(b.anim);
        Recorder rec;
        const SeriesOutcome out = writeFrameSeries(
            b.anim, b.images, b.settings.orb.amin, b.request("PNG", c.writers), std::ref(render),
            [&rec](const std::string& p, const Picture& pic) { return rec(p, pic); }, b.ui);
        EXPECT_EQ(b.ui.questions(), std::vector<std::string>{"ﾋﾞｯﾄﾏｯﾌﾟ出力を中断しますか"});
        EXPECT_EQ(out.written.size(), c.files);
        EXPECT_EQ(static_cast<std::size_t>(rec.calls), c.files)
            << "frames handed on before the question are written";
        EXPECT_EQ(out.interrupted, c.answer == platform::Answer::Yes);
        EXPECT_EQ(out.code, c.answer == platform::Answer::Yes ? 0 : 1);
        EXPECT_TRUE(b.ui.reportedCodes().empty());
        EXPECT_EQ(b.ui.outcomes().at(0).text, c.outcome);
    }
}

TEST(SeriesOutput, FramesOffTheIntervalGridAndPlaceholdersAreSkipped) {
    Bench b;
    // Half-hourly images 01:00 .. 04:00; the grid of one hour from 00 UTC keeps the full hours.
    std::vector<Shot> shots;
    for (int h = 1; h <= 4; ++h) {
        shots.push_back({"MTS-IR1", h});
        if (h < 4) shots.push_back({"MTS-IR1", h, 30});
    }
    b.add(shots);
    b.settings.orb.jst = 0;
    ASSERT_TRUE(b.anim.applyGridDialog({0, false, 10}));
    // 03:00 (frame 5) is a placeholder.
    b.images.store.at(4).setFlags(b.images.store.at(4).flags() | imagedata::kFlagPlaceholder);
    b.anim.imagesChanged(b.ui);
    b.forgetAllNames();
    Renderer render(b.anim);
    Recorder rec;
    const SeriesOutcome out = writeFrameSeries(
        b.anim, b.images, b.settings.orb.amin, b.request("TIF"), std::ref(render),
        [&rec](const std::string& p, const Picture& pic) { return rec(p, pic); }, b.ui);
    EXPECT_EQ(out.code, 1);
    EXPECT_EQ(render.frames, (std::vector<int>{1, 3, 7}));
    std::vector<std::string> names;
    for (const std::string& p : out.written)
        names.push_back(fileNameOf(p));
    EXPECT_EQ(names, (std::vector<std::string>{"2IR202612120100.TIF", "2IR202612120200.TIF",
                                               "2IR202612120400.TIF"}));
    EXPECT_EQ(out.framesBetweenMarks, 7) << "the headline counts every frame between the marks";
    EXPECT_EQ(out.visited, 3);
    EXPECT_EQ(b.ui.progressTexts().at(0), "7 件のＯＲＢデータをﾋﾞｯﾄﾏｯﾌﾟ出力します.");
    // The gauge: the share of the frames actually visited.
    const std::vector<int>& pc = b.ui.percents();
    EXPECT_NE(std::find(pc.begin(), pc.end(), 33), pc.end());
    EXPECT_NE(std::find(pc.begin(), pc.end(), 67), pc.end());
    EXPECT_EQ(pc.back(), 100);
}

TEST(SeriesOutput, NoTypeShownWritesNothing) {
    Bench b;
    b.add(hourly(1, 2));
    ASSERT_EQ(b.anim.showType(kNoType, true, b.ui), 1);
    Renderer render(b.anim);
    Recorder rec;
    const SeriesOutcome out = writeFrameSeries(
        b.anim, b.images, b.settings.orb.amin, b.request(), std::ref(render),
        [&rec](const std::string& p, const Picture& pic) { return rec(p, pic); }, b.ui);
    EXPECT_EQ(out.code, platform::kErrNoSuchImage);
    EXPECT_TRUE(render.frames.empty());
    EXPECT_EQ(rec.calls, 0);
}

TEST(PictureKinds, SizesOfTheKindsThatExistAndNotSupportedForTheRest) {
    PictureSources src;
    src.client = {640, 480};
    src.view = {500, 400};
    src.image = nullptr;
    shell::ViewExtent size;
    EXPECT_EQ(pictureSize(kKindWindow, src, size), 1);
    EXPECT_EQ(size, (shell::ViewExtent{640, 480}));
    EXPECT_EQ(pictureSize(-7, src, size), 1) << "any negative kind is the window copy";
    EXPECT_EQ(pictureSize(kKindView, src, size), 1);
    EXPECT_EQ(size, (shell::ViewExtent{500, 400}));
    EXPECT_EQ(pictureSize(kKindNatural, src, size), 0) << "no image: no natural size";
    Bench b;
    b.add(hourly(1, 1));
    const imagedata::ImageHeader h = b.images.store.at(0).header();
    src.image = &h;
    EXPECT_EQ(pictureSize(kKindNatural, src, size), 1);
    EXPECT_EQ(size, naturalViewSize(h)) << "the image's natural size, whatever the view's";
    src.view = {0, 400};
    EXPECT_EQ(pictureSize(kKindView, src, size), 0) << "a zero width produces no picture";
    EXPECT_EQ(size, (shell::ViewExtent{}));
    for (int kind : {0, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(pictureSize(kind, src, size), platform::kErrNotSupported);
        EXPECT_FALSE(pictureKindSupported(kind));
    }
    EXPECT_EQ(pictureKindDigit(10), 'A');
    EXPECT_EQ(pictureKindDigit(2), '2');
}

} // namespace
} // namespace nephow::display::output
