#include "support/ImageFileBytes.h"
#include "support/OutsideTool.h"

#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "platform/Paths.h"
#include "shell/ProfileFile.h"
#include "shell/Settings.h"
#include "shell/files/FileTable.h"
#include "shell/files/PathText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace nephow::imagedata {
namespace {

using testing::Bytes;
using testing::ImageSpec;
using testing::TempFolder;

// Requests the interrupt when the progress line names `file`; answers from a script.
class InterruptingUi : public platform::BatchUserInterface {
public:
    explicit InterruptingUi(std::string file) : file_(std::move(file)) {}
    void showProgress(const std::string& text) override {
        BatchUserInterface::showProgress(text);
        if (!file_.empty() && text == file_ + " を登録しています...") requested_ = true;
    }
    bool interruptRequested() const override { return requested_; }
    void clearInterrupt() override { requested_ = false; }

private:
    std::string file_;
    bool requested_ = false;
};

// A workbench's worth of registration state.
struct Bench {
    ImageData images;
    shell::files::FileTable files;
    shell::ShellSettings settings;
    platform::BatchUserInterface batch;
    geo::SatellitePosition satellite;
    RegistrationScope scope(platform::UserInterface& ui) {
        return {images, files, settings, ui, satellite, {}, {}};
    }
    RegistrationResult run(const std::vector<std::string>& list, platform::UserInterface* ui = nullptr,
                           RegistrationMode mode = RegistrationMode::FileList) {
        RegistrationScope s = scope(ui ? *ui : batch);
        RegistrationResult r;
        registerFiles(s, mode, list, r);
        return r;
    }
};

// An image of slot `ident` whose nominal time is 12 December 2026, hour:minute (Amin 50, half hours).
ImageSpec specAt(const char* ident, int hour, int minute) {
    ImageSpec s;
    s.identification = ident;
    int total = hour * 60 + minute - (minute == 0 ? 28 : 40);
    if (total < 0) total += 24 * 60; // the day before: good enough for these tests
    s.start[4] = total / 60;
    s.start[5] = total % 60;
    s.end[4] = total / 60;
    s.end[5] = total % 60;
    return s;
}

std::string write(const TempFolder& dir, const std::string& name, const Bytes& bytes) {
    testing::writeBytes(dir.file(name), bytes);
    return dir.file(name);
}

std::vector<std::string> names(const std::vector<RegisteredImage>& images) {
    std::vector<std::string> out;
    for (const RegisteredImage& r : images)
        out.emplace_back(shell::files::fileNamePart(r.path));
    return out;
}

TEST(RegistrationEngine, InterruptedWithYesKeepsWhatWasRegistered) {
    TempFolder dir;
    std::vector<std::string> list;
    const char* files[] = {"A.DAT", "B.DAT", "C.DAT", "D.DAT"};
    for (int i = 0; i < 4; ++i)
        list.push_back(write(dir, files[i], testing::buildImageFile(specAt("MTS-IR1", 3 + i, 0))));

    Bench yes;
    InterruptingUi ui("C.DAT");
    ui.scriptAnswers({platform::Answer::Yes});
    const RegistrationResult r = yes.run(list, &ui);
    EXPECT_TRUE(r.interrupted);
    EXPECT_EQ(names(r.registered), (std::vector<std::string>{"A.DAT", "B.DAT"}));
    EXPECT_EQ(yes.images.store.count(), 2);
    EXPECT_EQ(r.outcome, "データ登録を中断しました.");
    EXPECT_EQ(ui.questions(), (std::vector<std::string>{kInterruptQuestion}));
    ASSERT_FALSE(ui.outcomes().empty());
    EXPECT_EQ(ui.outcomes().back().text, "データ登録を中断しました.");
    EXPECT_EQ(ui.outcomes().back().closeDelayMs, 2000);
    EXPECT_EQ(ui.progressTexts().front(), "4 件のＯＲＢ画像データを登録します.");

    // "いいえ" goes on with the rest.
    Bench no;
    InterruptingUi goOn("C.DAT");
    goOn.scriptAnswers({platform::Answer::No});
    const RegistrationResult all = no.run(list, &goOn);
    EXPECT_FALSE(all.interrupted);
    EXPECT_EQ(all.registered.size(), 4u);
    EXPECT_EQ(all.outcome, "データ登録を完了しました.");
    EXPECT_EQ(goOn.questions().size(), 1u);
}

// A header that is no header (-3), a calibration part whose size word is wrong (-4), a file that is not
// there (-2), among good ones.
struct DamagedList {
    TempFolder dir;
    std::vector<std::string> list;
    DamagedList() {
        list.push_back(write(dir, "A.DAT", testing::buildImageFile(specAt("MTS-IR1", 3, 0))));
        Bytes garbage = testing::buildImageFile(specAt("MTS-IR1", 4, 0));
        testing::putInt(garbage, 0, 255);
        list.push_back(write(dir, "B.DAT", garbage));
        ImageSpec badCalibration = specAt("MTS-IR1", 5, 0);
        badCalibration.calibrationWordDelta = 4;
        list.push_back(write(dir, "C.DAT", testing::buildImageFile(badCalibration)));
        list.push_back(dir.file("MISSING.DAT"));
        list.push_back(write(dir, "D.DAT", testing::buildImageFile(specAt("MTS-VIS", 3, 0))));
    }
};

std::vector<int> codes(const RegistrationResult& r) {
    std::vector<int> out;
    for (const FailedFile& f : r.failed)
        out.push_back(f.code);
    return out;
}

TEST(RegistrationEngine, DamagedFilesInIgnoreModeAreSkippedAndTheRestRegistered) {
    DamagedList d;
    Bench b;
    b.images.types.switches().ignr = 1;
    const RegistrationResult r = b.run(d.list);
    EXPECT_EQ(names(r.registered), (std::vector<std::string>{"A.DAT", "D.DAT"}));
    EXPECT_EQ(codes(r), (std::vector<int>{-3, -4, -2}));
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.outcome, "データ登録を完了しました.");
    EXPECT_TRUE(b.batch.questions().empty());
    EXPECT_TRUE(b.batch.reportedCodes().empty());
    EXPECT_EQ(b.images.store.count(), 2);
}

// A damaged image part (-5) is not asked about: it is reported, or in ignore mode only sounded through the
// interface's warning sound, and the image is kept with the lines read before the damage.
TEST(RegistrationEngine, DamagedImagePartReportsOrInIgnoreModeBeeps) {
    TempFolder dir;
    ImageSpec damaged = specAt("MTS-IR1", 4, 0);
    damaged.badRecordLine = 1;
    const std::vector<std::string> list = {
        write(dir, "A.DAT", testing::buildImageFile(damaged)),
        write(dir, "B.DAT", testing::buildImageFile(specAt("MTS-IR1", 5, 0))),
        write(dir, "C.DAT", testing::buildImageFile(damaged))};
    for (const bool ignore : {false, true}) {
        Bench b;
        b.images.types.switches().ignr = ignore;
        b.images.types.switches().date = 0;
        const RegistrationResult r = b.run(list);
        EXPECT_EQ(b.batch.beeps(), ignore ? 2 : 0) << ignore;
        const std::vector<int> reported =
            ignore ? std::vector<int>{} : std::vector<int>(2, platform::kErrImageData);
        EXPECT_EQ(b.batch.reportedCodes(), reported) << ignore;
        EXPECT_TRUE(b.batch.questions().empty()) << ignore;
        EXPECT_EQ(b.images.store.count(), 3) << ignore;
        EXPECT_FALSE(r.stopped) << ignore;
    }
}

TEST(RegistrationEngine, DamagedFilesAskAbortRetryIgnore) {
    using platform::Answer;
    {
        // Ignore each: the same outcome as ignore mode, with the questions asked.
        DamagedList d;
        Bench b;
        b.batch.scriptAnswers({Answer::Ignore, Answer::Ignore, Answer::Ignore});
        const RegistrationResult r = b.run(d.list);
        EXPECT_EQ(names(r.registered), (std::vector<std::string>{"A.DAT", "D.DAT"}));
        EXPECT_EQ(b.batch.questions(),
                  (std::vector<std::string>{"コントロール部が異常です", "キャリブレーション部が異常です",
                                            "ファイルが見つかりません"}));
    }
    {
        // Retry reads the file again (and asks again), abort ends the registration as interrupted.
        DamagedList d;
        Bench b;
        b.batch.scriptAnswers({Answer::Retry, Answer::Abort});
        const RegistrationResult r = b.run(d.list);
        EXPECT_EQ(names(r.registered), (std::vector<std::string>{"A.DAT"}));
        EXPECT_EQ(b.batch.questions().size(), 2u);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(codes(r), (std::vector<int>{-3}));
        EXPECT_EQ(r.outcome, "データ登録を中断しました.");
    }
}

TEST(RegistrationEngine, NamesSharingTheirFirst32BytesAreTwoFiles) {
    TempFolder dir;
    const std::string stem = "IR_SAME_FIRST_THIRTY_TWO_BYTES_X"; // 32 bytes
    ASSERT_EQ(stem.size(), 32u);
    const std::vector<std::string> list = {
        write(dir, stem + "_1.DAT", testing::buildImageFile(specAt("MTS-IR1", 3, 0))),
        write(dir, stem + "_2.DAT", testing::buildImageFile(specAt("MTS-IR1", 4, 0))),
    };
    Bench b;
    const RegistrationResult first = b.run(list);
    EXPECT_EQ(first.registered.size(), 2u);
    // Again with "Date" and "Nchk": both are known by their whole names.
    const RegistrationResult again = b.run(list);
    EXPECT_TRUE(again.registered.empty());
    EXPECT_EQ(again.skippedFor(SkipReason::SameName), 2);
    EXPECT_EQ(b.images.store.count(), 2);
    // With "Date" OFF the same files are registered again.
    b.images.types.switches().date = 0;
    EXPECT_EQ(b.run(list).registered.size(), 2u);
    EXPECT_EQ(b.images.store.count(), 4);
}

// "表示" in CP932: the trail byte of 表 is 0x5C, the byte of '\\'.
constexpr const char* kHyoji = "\x95\x5C\x8E\xA6";

TEST(RegistrationEngine, NamesWithATrailByteBackslashAreKeptWhole) {
    TempFolder dir;
    const std::string folder = kHyoji;
    std::filesystem::create_directory(dir.file(folder));
    // Two names that differ only before the 0x5C byte: cut there they would be one name.
    const std::string first = std::string("A") + kHyoji + ".IR1";
    const std::string second = std::string("B") + kHyoji + ".IR1";
    const std::vector<std::string> list = {
        write(dir, folder + "/" + first, testing::buildImageFile(specAt("MTS-IR1", 3, 0))),
        write(dir, folder + "/" + second, testing::buildImageFile(specAt("MTS-IR1", 4, 0))),
    };
    Bench b;
    const RegistrationResult r = b.run(list);
    ASSERT_EQ(r.registered.size(), 2u);
    ASSERT_EQ(b.images.store.count(), 2);
    EXPECT_EQ(b.images.store.at(0).fullName, first);
    EXPECT_EQ(b.images.store.at(1).fullName, second);
    // The block's name field holds the whole name too, NUL-padded.
    const char* field = reinterpret_cast<const char*>(b.images.store.at(1).data() + kOffFileName);
    EXPECT_EQ(std::string(field, 32), second + std::string(32 - second.size(), '\0'));
    // The same files again: both are known by their whole names.
    const RegistrationResult again = b.run(list);
    EXPECT_TRUE(again.registered.empty());
    EXPECT_EQ(again.skippedFor(SkipReason::SameName), 2);
    // The same whole name in another folder is the same file.
    std::filesystem::create_directory(dir.file("OTHER"));
    const RegistrationResult moved =
        b.run({write(dir, "OTHER/" + second, testing::buildImageFile(specAt("MTS-IR1", 5, 0)))});
    EXPECT_EQ(moved.skippedFor(SkipReason::SameName), 1);
    EXPECT_EQ(b.images.store.count(), 2);
}

TEST(RegistrationEngine, SameTimeDuplicatesRadarAndModelFiles) {
    TempFolder dir;
    ImageSpec radar = specAt("MTS-IR1", 3, 0);
    Bytes radarBytes = testing::buildImageFile(radar);
    testing::putText(radarBytes, 4, "NWXRAP01", 8);
    Bytes grid(600, 7);
    const std::vector<std::string> list = {
        write(dir, "A.DAT", testing::buildImageFile(specAt("MTS-IR1", 3, 0))),
        write(dir, "A_COPY.DAT", testing::buildImageFile(specAt("MTS-IR1", 3, 0))),
        write(dir, "RADAR.DAT", radarBytes),
        write(dir, "gl20261212.z0000", grid),
    };
    Bench b;
    const RegistrationResult r = b.run(list);
    EXPECT_EQ(r.registered.size(), 1u);
    EXPECT_EQ(r.skippedFor(SkipReason::SameTime), 1);
    EXPECT_EQ(r.skippedFor(SkipReason::RadarFile), 1);
    EXPECT_EQ(r.skippedFor(SkipReason::GpvFile), 1);
    EXPECT_TRUE(r.failed.empty());
}

TEST(RegistrationEngine, RegisteredRecordAndTermPruning) {
    TempFolder dir;
    Bench b;
    // Yesterday's image first, then today's three hours later with "Term" keeping 2 hours.
    ImageSpec old = specAt("MTS-IR1", 3, 0);
    old.start[3] = old.end[3] = 11;
    b.run({write(dir, "OLD.DAT", testing::buildImageFile(old))});
    ASSERT_EQ(b.images.store.count(), 1);
    b.images.types.switches().term = 1;
    b.images.types.switches().tnum = 2;
    const RegistrationResult r =
        b.run({write(dir, "NEW.DAT", testing::buildImageFile(specAt("MTS-IR1", 6, 30))),
               write(dir, "NEW2.DAT", testing::buildImageFile(specAt("MTS-VIS", 3, 0)))});
    // NEW2 (03:00) is three hours before NEW (06:30) but was registered now: it stays.
    EXPECT_EQ(r.pruned, 1);
    ASSERT_EQ(b.images.store.count(), 2);
    EXPECT_EQ(b.images.store.at(0).fullName, "NEW.DAT");
    ASSERT_EQ(r.registered.size(), 2u);
    const RegisteredImage& reg = r.registered[0];
    EXPECT_EQ(reg.imageType, kIR);
    EXPECT_EQ(reg.nominal, (HeaderTime{20, 26, 12, 12, 6, 30, 0}));
    EXPECT_EQ(reg.start.hour, 5);
    EXPECT_EQ(reg.start.minute, 50);
    EXPECT_EQ(reg.blockSize, static_cast<std::int64_t>(b.images.store.at(0).block.size()));
    EXPECT_FALSE(reg.compressed);
    EXPECT_EQ(r.registered[1].imageType, kVS);
}

TEST(RegistrationLists, FolderAloneAndFolderWithNames) {
    TempFolder dir;
    for (const char* name : {"C.DAT", "A.DAT", "B.DAT"})
        write(dir, name, testing::buildImageFile(specAt("MTS-IR1", 3, 0)));
    std::filesystem::create_directory(dir.file("SUB"));
    const std::string folder = dir.file("");
    EXPECT_EQ(expandFileList({folder}),
              (std::vector<std::string>{dir.file("A.DAT"), dir.file("B.DAT"), dir.file("C.DAT")}));
    const std::vector<std::string> joined = expandFileList({folder, "C.DAT", "A.DAT"});
    EXPECT_EQ(joined, (std::vector<std::string>{folder, dir.file("C.DAT"), dir.file("A.DAT")}));
    // The folder at the head is skipped when read.
    Bench b;
    b.images.types.switches().date = 0;
    const RegistrationResult r = b.run({folder, "C.DAT", "A.DAT"});
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(r.skippedFor(SkipReason::Folder), 1);
    EXPECT_EQ(names(r.registered), (std::vector<std::string>{"C.DAT", "A.DAT"}));
    // The count announced is that of the files, whatever the list's form: the file dialog gives its folder
    // first even for a single file.
    struct CountCase {
        std::vector<std::string> given;
        RegistrationMode mode;
        int files;
    };
    const std::vector<CountCase> counts = {
        {{folder, "B.DAT"}, RegistrationMode::FileList, 1},
        {{folder, "C.DAT", "A.DAT"}, RegistrationMode::FileList, 2},
        {{dir.file("A.DAT")}, RegistrationMode::FileList, 1},
        {{folder}, RegistrationMode::Dropped, 3},
        {{folder, dir.file("B.DAT")}, RegistrationMode::CasePictures, 1},
    };
    for (const CountCase& c : counts) {
        EXPECT_EQ(static_cast<int>(filesToRegister(b.files, c.mode, c.given).size()), c.files)
            << c.given.size();
        Bench counted;
        counted.images.types.switches().date = 0;
        counted.run(c.given, nullptr, c.mode);
        ASSERT_FALSE(counted.batch.progressTexts().empty());
        EXPECT_EQ(counted.batch.progressTexts().front(),
                  std::to_string(c.files) + " 件のＯＲＢ画像データを登録します.");
    }
    // A dropped folder gives its files; in a case's picture list a folder is only skipped.
    EXPECT_EQ(names(b.run({folder}, nullptr, RegistrationMode::Dropped).registered),
              (std::vector<std::string>{"A.DAT", "B.DAT", "C.DAT"}));
    const RegistrationResult picture =
        b.run({folder, dir.file("B.DAT")}, nullptr, RegistrationMode::CasePictures);
    EXPECT_EQ(picture.skippedFor(SkipReason::Folder), 1);
    EXPECT_EQ(names(picture.registered), (std::vector<std::string>{"B.DAT"}));
    EXPECT_EQ(splitNulList(std::string("X\0Y.DAT\0\0", 9)), (std::vector<std::string>{"X", "Y.DAT"}));

    // A data volume given whole: its own files, then its day folders' files day by day (other folders
    // are not looked into).
    for (const char* day : {"jp13", "JP02", "notes"}) {
        std::filesystem::create_directory(dir.file(day));
        testing::writeBytes(dir.file(std::string(day) + "/Z.DAT"),
                            testing::buildImageFile(specAt("MTS-IR1", 4, 0)));
    }
    EXPECT_EQ(expandFileList({folder}),
              (std::vector<std::string>{dir.file("A.DAT"), dir.file("B.DAT"), dir.file("C.DAT"),
                                        dir.file("JP02/Z.DAT"), dir.file("jp13/Z.DAT")}));
}

// "全データ" puts every slot's display range back to its default; a declined question changes nothing.
TEST(RegistrationErasing, EraseAllRestoresTheDisplayRanges) {
    TempFolder dir;
    const std::string file = write(dir, "A.DAT", testing::buildImageFile(specAt("MTS-IR1", 3, 0)));
    for (const bool vs3 : {false, true}) {
        Bench b;
        const ImageTypes defaults;
        if (vs3) {
            b.images.types.extra(1).name = "Q2"; // the default "V3" of EXT2 would refuse the rename
            b.images.types.applyExtras();
            b.images.options = b.images.types.applyStartupOptions(true, false);
            ASSERT_TRUE(b.images.options.vs3);
        }
        b.run({file});
        ASSERT_EQ(b.images.store.count(), 1);
        for (int t = 0; t <= kRadarType; ++t) {
            b.images.types.slot(t).displayMin = -99.5f;
            b.images.types.slot(t).displayMax = 77.25f;
        }
        platform::BatchUserInterface ui;
        ui.scriptAnswers({platform::Answer::No});
        EXPECT_EQ(eraseAllImages(b.images, ui, false), -1);
        EXPECT_EQ(b.images.types.slot(kIR).displayMin, -99.5f);
        EXPECT_EQ(b.images.store.count(), 1);

        EXPECT_EQ(eraseAllImages(b.images, ui, true), 1);
        EXPECT_EQ(b.images.store.count(), 0);
        for (int t = 0; t <= kRadarType; ++t) {
            // With VS3 the "V3" slot (in place of "WV") starts with the visible range.
            const int from = vs3 && t == kWV ? kVS : t;
            EXPECT_EQ(b.images.types.slot(t).displayMin, defaults.slot(from).displayMin) << t << " " << vs3;
            EXPECT_EQ(b.images.types.slot(t).displayMax, defaults.slot(from).displayMax) << t << " " << vs3;
        }
    }
}

TEST(RegistrationErasing, ExtraSlotsTakeTheRangeOfTheirKindOrTheOneTheUserGave) {
    Bench b;
    // EXT3 given limits in the settings: erasing returns to them, not to the kind's range.
    {
        shell::ProfileFile profile("[ENT_SETUP]\r\nEX3min=-20.5\r\nEX3max=12.5\r\n");
        b.images.types.exchangeEntSetup(profile, false);
    }
    b.images.types.slot(kEXT3).displayMin = -1;
    b.images.types.slot(kEXT3).displayMax = 1;
    // EXT2 made temperature-valued in the settings: its default is the infrared one.
    b.images.types.extra(1).tbb = true;
    b.images.types.applyExtras();
    b.images.types.slot(kEXT2).displayMin = 0.2f;
    b.images.types.slot(kEXT2).displayMax = 0.3f;
    b.images.types.slot(kEXT1).displayMin = 1;
    restoreDefaultDisplayRanges(b.images);
    const ImageTypes defaults;
    EXPECT_EQ(b.images.types.slot(kEXT2).displayMin, defaults.slot(kEXT1).displayMin);
    EXPECT_EQ(b.images.types.slot(kEXT2).displayMax, defaults.slot(kEXT1).displayMax);
    EXPECT_EQ(b.images.types.slot(kEXT1).displayMin, defaults.slot(kEXT1).displayMin);
    EXPECT_EQ(b.images.types.slot(kEXT4).displayMax, defaults.slot(kEXT4).displayMax);
    EXPECT_FLOAT_EQ(b.images.types.slot(kEXT3).displayMin, -20.5f);
    EXPECT_FLOAT_EQ(b.images.types.slot(kEXT3).displayMax, 12.5f);
    // Its analysis ranges are derived from the given range; EXT4's stay the defaults.
    EXPECT_FLOAT_EQ(b.images.types.slot(kEXT3).graphMin, -20.5f - 16.5f);
    EXPECT_EQ(b.images.types.slot(kEXT4).graphMin, defaults.slot(kEXT4).graphMin);
}

TEST(RegistrationErasing, QuestionsBeforeErasing) {
    TempFolder dir;
    Bench b;
    b.run({write(dir, "A.DAT", testing::buildImageFile(specAt("MTS-IR1", 3, 0))),
           write(dir, "B.DAT", testing::buildImageFile(specAt("MTS-VIS", 3, 0)))});
    ASSERT_EQ(b.images.store.count(), 2);
    platform::BatchUserInterface ui;
    ui.scriptAnswers(
        {platform::Answer::No, platform::Answer::Yes, platform::Answer::No, platform::Answer::Yes});
    EXPECT_EQ(eraseShownImage(b.images.store, ui, 0).imageType, -1); // declined
    const ImageStore::Removal r = eraseShownImage(b.images.store, ui, 0);
    EXPECT_TRUE(r.typeEmptied);
    EXPECT_EQ(r.nextType, kVS);
    EXPECT_EQ(eraseAllImages(b.images.store, ui, false), -1);
    EXPECT_EQ(b.images.store.count(), 1);
    EXPECT_EQ(eraseAllImages(b.images.store, ui, false), 1);
    EXPECT_EQ(ui.questions(), (std::vector<std::string>{kEraseShownQuestion, kEraseShownQuestion,
                                                        kEraseAllQuestion, kEraseAllQuestion}));
    // Confirmed beforehand: no question.
    b.run({write(dir, "C.DAT", testing::buildImageFile(specAt("MTS-IR1", 5, 0)))});
    EXPECT_EQ(eraseAllImages(b.images.store, ui, true), 1);
    EXPECT_EQ(ui.questions().size(), 4u);
    EXPECT_EQ(b.images.store.memoryTotal(), 0);
}

// The fixture volume of make_period_volume.py.
class PeriodVolume : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The script compresses some files with mscompress.
        if (!testing::requireTool("/usr/bin/mscompress")) return;
        dir_ = new TempFolder;
        const testing::ToolRun run = testing::runTool(
            "/usr/bin/python3",
            {std::string(NEPHOW_SOURCE_DIR) + "/tests/imagedata/make_period_volume.py", dir_->file("")});
        if (run.status != 0) {
            ADD_FAILURE() << "make_period_volume.py ended with status " << run.status << ": " << run.errors;
            return;
        }
        std::ifstream in(dir_->file("expected.json"));
        std::stringstream text;
        text << in.rdbuf();
        expected_ = text.str();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(expected_.empty()) << "the fixture volume of make_period_volume.py was not made";
    }

    // The relative names of expected.json's "list" (a flat array of strings, read without a JSON library).
    static std::vector<std::string> expectedList(const char* key) {
        std::vector<std::string> out;
        const std::size_t at = expected_.find(std::string("\"") + key + "\"");
        const std::size_t open = expected_.find('[', at);
        const std::size_t close = expected_.find(']', open);
        for (std::size_t q = expected_.find('"', open); q < close; q = expected_.find('"', q + 1)) {
            const std::size_t end = expected_.find('"', q + 1);
            out.push_back(expected_.substr(q + 1, end - q - 1));
            q = end;
        }
        return out;
    }
    static RegistrationPeriod period() {
        RegistrationPeriod p;
        p.start = {2026, 12, 12, 22, 0};
        p.end = {2026, 12, 13, 1, 0};
        p.intervalHours = 0;
        p.intervalMinutes = 30;
        p.imageSlots[kIR] = p.imageSlots[kWV] = p.imageSlots[kVS] = p.imageSlots[kI4] = true;
        p.models[2] = true; // GLM
        p.path = dir_->file("VOL1") + ";" + dir_->file("VOL2");
        return p;
    }
    static std::string relative(const std::string& path) { return path.substr(dir_->file("").size()); }

    static TempFolder* dir_;
    static std::string expected_;
};
TempFolder* PeriodVolume::dir_ = nullptr;
std::string PeriodVolume::expected_;

TEST_F(PeriodVolume, TheExactList) {
    platform::DriveMap drives;
    ImageTypes types;
    std::vector<std::string> list;
    ASSERT_EQ(buildPeriodList(period(), types, volumeLocator(drives), list), kPeriodListBuilt);
    std::vector<std::string> got;
    for (const std::string& p : list)
        got.push_back(relative(p));
    EXPECT_EQ(got, expectedList("list"));
}

TEST_F(PeriodVolume, RegisteredOnceThenNothingAdded) {
    platform::DriveMap drives;
    Bench b;
    RegistrationScope scope = b.scope(b.batch);
    RegistrationResult r;
    registerPeriod(scope, period(), volumeLocator(drives), r);
    const std::size_t listed = expectedList("list").size();
    const std::size_t grids = expectedList("gpv").size();
    EXPECT_EQ(r.total, static_cast<int>(listed));
    EXPECT_EQ(r.registered.size(), listed - grids);
    EXPECT_EQ(r.skippedFor(SkipReason::GpvFile), static_cast<int>(grids));
    EXPECT_TRUE(r.failed.empty());
    EXPECT_EQ(b.images.store.count(kIR), 5);
    EXPECT_EQ(b.images.store.count(kWV), 2);
    EXPECT_EQ(b.images.store.count(kVS), 4);
    EXPECT_EQ(b.images.store.count(kI4), 1);
    // SZDD files read as the plain ones: the WV image of 00:30 has its nominal time.
    const int wv = b.images.store.kthImage(kWV, 2);
    ASSERT_GE(wv, 0);
    EXPECT_EQ(nominalTime(b.images.store.at(wv).header().start, 50, true),
              (HeaderTime{20, 26, 12, 13, 0, 30, 0}));

    const std::int64_t memory = b.images.store.memoryTotal();
    RegistrationResult again;
    registerPeriod(scope, period(), volumeLocator(drives), again);
    EXPECT_TRUE(again.registered.empty());
    EXPECT_EQ(again.skippedFor(SkipReason::SameName), static_cast<int>(listed - grids));
    EXPECT_EQ(b.images.store.count(), static_cast<int>(listed - grids));
    EXPECT_EQ(b.images.store.memoryTotal(), memory);
}

TEST_F(PeriodVolume, EmptyPeriodAndZeroInterval) {
    platform::DriveMap drives;
    RegistrationPeriod empty = period();
    empty.start = {2026, 12, 14, 0, 0};
    empty.end = {2026, 12, 14, 23, 30};
    Bench b;
    RegistrationScope scope = b.scope(b.batch);
    RegistrationResult r;
    registerPeriod(scope, empty, volumeLocator(drives), r);
    EXPECT_EQ(r.code, platform::kErrNoSuchImage);
    EXPECT_EQ(b.batch.reportedCodes(), (std::vector<int>{platform::kErrNoSuchImage}));
    EXPECT_STREQ(platform::errorText(b.batch.reportedCodes().front()), "該当の画像データがありません");
    EXPECT_TRUE(b.batch.progressTexts().empty()); // no registration was opened
    EXPECT_EQ(b.batch.beeps(), 0);
    // In ignore mode without a word: only the warning sound.
    b.images.types.switches().ignr = 1;
    registerPeriod(scope, empty, volumeLocator(drives), r);
    EXPECT_EQ(r.code, platform::kErrNoSuchImage);
    EXPECT_EQ(b.batch.reportedCodes().size(), 1u);
    EXPECT_EQ(b.batch.beeps(), 1);

    RegistrationPeriod zero = period();
    zero.intervalDays = zero.intervalHours = zero.intervalMinutes = 0;
    registerPeriod(scope, zero, volumeLocator(drives), r);
    EXPECT_EQ(r.code, platform::kErrUnsuitable);
    EXPECT_EQ(b.batch.reportedCodes().back(), platform::kErrUnsuitable);
    EXPECT_EQ(b.images.store.count(), 0);
}

TEST(PeriodList, CandidateNamesAndPrefixes) {
    EXPECT_EQ(longCandidateName("IR", {2026, 12, 3, 4, 30}), "IR20261203.z0430");
    EXPECT_EQ(shortCandidateName("IR", {2026, 12, 3, 4, 30}), "IR261203.w04");
    EXPECT_EQ(shortCandidateName("VS", {1999, 1, 31, 23, 5}), "VS990131.z23");
    EXPECT_EQ(alternativePrefix("I4"), "SW");
    EXPECT_EQ(alternativePrefix("SP"), "S1");
    EXPECT_EQ(alternativePrefix("I2"), "");
}

TEST(PeriodList, CandidatesPerTimeAndTheTwoMegabyteLimit) {
    ImageTypes types;
    RegistrationPeriod p;
    p.start = {2026, 12, 31, 0, 0};
    p.end = {2027, 1, 1, 0, 0}; // 25 hours
    p.imageSlots[kIR] = p.imageSlots[kVS] = true;
    p.imageSlots[12] = p.imageSlots[kRadarType] = true; // no panel control: never a candidate
    p.models[0] = true;
    p.path = "F";
    std::vector<std::string> asked;
    const FileLocator everything = [&asked](const std::string& c) {
        asked.push_back(c);
        return c;
    };
    std::vector<std::string> list;
    ASSERT_EQ(buildPeriodList(p, types, everything, list), kPeriodListBuilt);
    // 25 times x 2 slots, and the model at the 9 hours that are multiples of 3.
    EXPECT_EQ(list.size(), 50u + 9u);
    EXPECT_EQ(list[0], "F\\jp31\\IR20261231.z0000");
    EXPECT_EQ(list[2], "F\\jp31\\UP20261231.z0000");
    EXPECT_EQ(list[list.size() - 2], "F\\jp01\\VS20270101.z0000");
    EXPECT_EQ(list.back(), "F\\jp01\\UP20270101.z0000");

    // Names long enough that the period needs more than 2 MB: refused whole, not cut.
    const std::string longFolder(2000, 'D');
    const FileLocator longNames = [&longFolder](const std::string& c) { return longFolder + c; };
    p.intervalHours = 0;
    p.intervalMinutes = 30;
    p.end = {2027, 1, 10, 0, 0}; // 481 times: over 1000 names of about 2 kB

    EXPECT_EQ(buildPeriodList(p, types, longNames, list), platform::kErrTooManySelected);
    EXPECT_TRUE(list.empty());
    p.end = {2027, 1, 1, 0, 0}; // 49 times: 107 names
    EXPECT_EQ(buildPeriodList(p, types, longNames, list), kPeriodListBuilt);
    EXPECT_EQ(list.size(), 107u);

    // The search stops when the user asks.
    platform::BatchUserInterface ui;
    ui.interruptAfterPolls(3);
    EXPECT_EQ(buildPeriodList(p, types, everything, list, &ui), kPeriodListStopped);
    EXPECT_TRUE(list.empty());
}

TEST(PeriodList, VolumeMonth) {
    struct Case {
        std::vector<std::string> files; // relative to the volume's two folders A and B
        int wantYear, wantMonth;        // 0: nothing found
    };
    const Case cases[] = {
        {{"A/jpinf/jinf9912"}, 1999, 12},
        {{"A/JPINF/JINF2612.DAT"}, 2026, 12},
        {{"A/jpinf/jinf3701", "A/jp05/IR261205.z03"}, 2026, 12}, // 2037 refused, the day folder decides
        {{"A/jp31/VS991231.w23"}, 1999, 12},
        {{"A/jp07/IR20261207.z0300", "B/jp07/IR350107.z03"}, 2035, 1}, // "2026" is no YYMM: B decides
        {{"A/jp07/IR361207.z03"}, 0, 0},
        {{"A/other/IR261207.z03"}, 0, 0},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        for (const std::string& f : c.files) {
            std::filesystem::create_directories(std::filesystem::path(dir.file(f)).parent_path());
            testing::writeBytes(dir.file(f), Bytes(20, 1));
        }
        RegistrationPeriod p;
        p.start = {2000, 3, 4, 5, 6};
        p.end = {2000, 3, 9, 7, 8};
        platform::DriveMap drives;
        const int got = detectVolumeMonth(dir.file("A") + ";" + dir.file("B"), drives, p);
        EXPECT_EQ(got, c.wantYear ? 1 : 0) << c.files.front();
        const int year = c.wantYear ? c.wantYear : 2000;
        const int month = c.wantYear ? c.wantMonth : 3;
        EXPECT_EQ(p.start, (PeriodTime{year, month, 4, 5, 6})) << c.files.front();
        EXPECT_EQ(p.end, (PeriodTime{year, month, 9, 7, 8})) << c.files.front();
    }
}

} // namespace
} // namespace nephow::imagedata
