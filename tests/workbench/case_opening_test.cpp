// Opening a case on a workbench: names looked for in the search path and the case's IMAGE folders in that
// order, letter case ignored; DATA folders under the case folder; a case whose files are all missing or
// whose image list is invalid opens nothing; the demo's front case registers its images and starts on its
// type, time, animation range and zoom.
#include "cases/CaseSession.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "workbench/CaseOpening.h"
#include "workbench/FileListRegistration.h"
#include "workbench/Workbench.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace nephow::workbench {
namespace {

void touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
}

TEST(CaseSession, FilesAreFoundInTheSearchPathThenTheImageFolders) {
    testing::TempFolder dir;
    touch(dir.file("case/img/IR0000.IR"));
    touch(dir.file("case/img/WV0000.WV"));
    touch(dir.file("case/IR0000.IR")); // the case folder comes first
    touch(dir.file("case/Other/gl20261212.Z0000"));
    touch(dir.file("case/data/SETTINGS.INI"));
    std::ofstream(dir.file("case/A.ATC"), std::ios::binary)
        << "[SUBDIR]\r\nIMAGE=img;OTHER\r\nDATA=data\r\n[IMAGE]\r\n2 IR\r\n2026.12.12.00Z IR0000.IR "
           "wv0000.wv\r\n"
           "2026.12.12.01Z GL20261212.z0000 MISSING.IR\r\n";
    cases::CaseSession s;
    ASSERT_EQ(s.open(dir.file("case/A.ATC")), 1);
    EXPECT_EQ(s.imageSearchList(),
              (std::vector<std::string>{dir.file("case"), dir.file("case/img"), dir.file("case/OTHER")}));
    std::vector<std::string> missing;
    EXPECT_EQ(s.resolveImages(&missing),
              (std::vector<std::string>{dir.file("case/IR0000.IR"), dir.file("case/img/WV0000.WV"),
                                        dir.file("case/Other/gl20261212.Z0000")}));
    EXPECT_EQ(missing, (std::vector<std::string>{"MISSING.IR"}));
    EXPECT_EQ(s.findData("settings.ini"), dir.file("case/data/SETTINGS.INI"));
    EXPECT_EQ(s.findData("none.ini"), "");
    // The user's search path replaces the case folder's place at the front.
    s.searchPath = dir.file("case/img");
    EXPECT_EQ(s.resolveImages().front(), dir.file("case/img/IR0000.IR"));

    std::ofstream(dir.file("case/BAD.ATC"), std::ios::binary) << "[IMAGE]\r\n0 IR\r\n";
    EXPECT_EQ(s.open(dir.file("case/BAD.ATC")), platform::kErrCommentary);
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(s.open(dir.file("case/NONE.ATC")), platform::kErrFileNotFound);
}

TEST(CaseOpening, NothingRegisteredOpensNothing) {
    testing::TempFolder dir;
    std::ofstream(dir.file("A.ATC"), std::ios::binary) << "[IMAGE]\r\n1 IR\r\n2026.12.12.00Z GONE.IR\r\n";
    Workbench wb;
    platform::BatchUserInterface ui;
    int calls = 0;
    CaseOpenHooks hooks;
    hooks.registerFiles = [&calls](const std::vector<std::string>&) { return ++calls, 0; };
    const CaseOpening o = openCase(wb, wb.caseSession, dir.file("A.ATC"), ui, hooks);
    EXPECT_EQ(o.code, platform::kErrCommentary);
    EXPECT_EQ(calls, 0); // nothing found: nothing to register
    EXPECT_EQ(o.missing, (std::vector<std::string>{"GONE.IR"}));
    EXPECT_FALSE(wb.caseSession.isOpen());
    EXPECT_EQ(ui.reportedCodes(), std::vector<int>{platform::kErrCommentary});
}

TEST(CaseOpening, TheDemoFrontCaseStartsInItsState) {
    const std::string path = NEPHOW_SOURCE_DIR "/data/demo/cases/FRONT.ATC";
    ASSERT_TRUE(std::filesystem::exists(path)) << "the demo volume is written by ./test.sh";
    Workbench wb;
    platform::BatchUserInterface ui;
    CaseOpenHooks hooks;
    hooks.registerFiles = [&wb, &ui](const std::vector<std::string>& paths) {
        return workbench::registerFileList(wb, ui, paths);
    };
    std::optional<display::StoredZoomArea> zoomed;
    hooks.zoom = [&zoomed](const display::StoredZoomArea& a) { zoomed = a; };
    const CaseOpening o = openCase(wb, wb.caseSession, path, ui, hooks);
    ASSERT_EQ(o.code, 1);
    EXPECT_TRUE(o.missing.empty()) << ::testing::PrintToString(o.missing);
    EXPECT_EQ(o.registered, 36); // 35 images and the 12 UTC model run
    EXPECT_EQ(wb.animation.shownType(), imagedata::kWV);
    const display::FrameList& wv = wb.animation.frames(imagedata::kWV);
    ASSERT_EQ(wv.frameCount(), 7);
    const auto hourOf = [&wb](int frame) {
        return wb.images.store.at(wb.animation.storeIndexOf(imagedata::kWV, frame)).header().start.hour;
    };
    // TERM 07..11 UTC, TIME 06 UTC pulled inside the range.
    EXPECT_EQ(hourOf(wv.startMark), 6); // nominal 07:00 is the image started at 06:xx
    EXPECT_EQ(wv.endMark - wv.startMark, 4);
    EXPECT_GE(wv.currentFrame, wv.startMark);
    ASSERT_TRUE(zoomed.has_value());
    EXPECT_EQ(*zoomed, (display::StoredZoomArea{450000, 1180000, 250000, 1420000}));
    EXPECT_FALSE(wb.animation.autoRunning());
}

} // namespace
} // namespace nephow::workbench
