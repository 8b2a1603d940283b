// What opening a case does before its images: the settings file of its start state put in force (and the
// user's own file back for a case without one), the hand-off to a known presenter after the program's own
// end, and the message naming the files found nowhere.
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "workbench/CaseOpening.h"
#include "workbench/Workbench.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace nephow::workbench {
namespace {

void write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string caseText(const std::string& exec, const std::string& init) {
    return "[EXEC]\r\n" + exec +
           "\r\n[SUBDIR]\r\nDATA=data\r\n[IMAGE]\r\n1 IR\r\n2026.12.12.00Z IR.IR\r\n[INIT]\r\n" + init +
           "[TEXT]\r\n<<TEXT_END>>\r\n";
}

// Registration that takes every file it is given.
CaseOpenHooks acceptingHooks() {
    CaseOpenHooks hooks;
    hooks.registerFiles = [](const std::vector<std::string>& paths) {
        return static_cast<int>(paths.size());
    };
    return hooks;
}

std::string readAll(const std::string& path) {
    std::string bytes;
    platform::readFileBytes(path, bytes);
    return bytes;
}

TEST(CaseStart, TheCaseSettingsFileReplacesTheUsersAndTheUsersComesBack) {
    testing::TempFolder dir;
    Workbench wb;
    platform::BatchUserInterface ui;
    wb.settingsPath = dir.file("home/NEPHOW.INI");
    write(wb.settingsPath, "[ORB_SETUP]\r\nSpd=5\r\nSave=ON\r\n");
    ASSERT_EQ(wb.settingsFile.readSettings(wb.settingsPath, false, 0, 0), shell::LoadResult::Read);
    ASSERT_EQ(wb.settings.orb.spd, 5);
    wb.settings.orb.spd = 6; // changed in this run, not saved yet

    write(dir.file("case/IR.IR"), "x");
    write(dir.file("case/data/Case.ini"), "[ORB_SETUP]\r\nSpd=9\r\n");
    write(dir.file("case/WITH.ATC"), caseText("", "FILE=CASE.INI\r\nLIMIT=2026.12.12.03.00Z\r\nFIG=2\r\n"));
    write(dir.file("case/WITHOUT.ATC"), caseText("", "IMAGE=IR\r\n"));
    write(dir.file("case/MISSING.ATC"), caseText("", "FILE=NONE.INI\r\n"));

    const CaseOpenHooks hooks = acceptingHooks();
    CaseOpening o = openCase(wb, wb.caseSession, dir.file("case/WITH.ATC"), ui, hooks);
    ASSERT_EQ(o.code, 1);
    EXPECT_EQ(o.settingsFile, dir.file("case/data/Case.ini")); // found in a DATA folder, letter case aside
    EXPECT_EQ(wb.settings.orb.spd, 9);
    EXPECT_TRUE(wb.caseSession.caseSettingsInForce);
    // The start state's observation limit and figure mode are the session's while the case is open.
    EXPECT_EQ(wb.caseSession.limit, (cases::CaseTime{2026, 12, 12, 3, 0}));
    EXPECT_EQ(wb.caseSession.figMode, 2);
    // With "Save" on, the user's own settings were kept before the case's came in.
    EXPECT_NE(readAll(wb.settingsPath).find("Spd=6"), std::string::npos) << readAll(wb.settingsPath);
    // The case's own file is never written.
    EXPECT_EQ(readAll(dir.file("case/data/Case.ini")), "[ORB_SETUP]\r\nSpd=9\r\n");

    // A FILE found nowhere leaves the settings in force as they are.
    o = openCase(wb, wb.caseSession, dir.file("case/MISSING.ATC"), ui, hooks);
    ASSERT_EQ(o.code, 1);
    EXPECT_EQ(o.settingsFile, "");
    EXPECT_EQ(wb.settings.orb.spd, 9);
    EXPECT_FALSE(wb.caseSession.limit.has_value()); // another case: the limit went with the old one
    EXPECT_EQ(wb.caseSession.figMode, -1);

    // A case without FILE brings the user's file back, from where the settings layer keeps it.
    o = openCase(wb, wb.caseSession, dir.file("case/WITHOUT.ATC"), ui, hooks);
    ASSERT_EQ(o.code, 1);
    EXPECT_EQ(wb.settings.orb.spd, 6);
    EXPECT_FALSE(wb.caseSession.caseSettingsInForce);
    EXPECT_FALSE(std::filesystem::exists(dir.file("case/NEPHOW.INI")));
}

TEST(CaseStart, OnlyPresentersOfTheTableTakeACaseAfterTheProgramsOwnEnd) {
    const std::vector<CasePresenter> table =
        readPresenterTable("; presenters of this installation\r\nVIEWER=/opt/viewer/bin/viewer\r\n"
                           "relative=bin/tool\r\n\r\n# another\nSlides = /usr/bin/slides\n");
    EXPECT_EQ(table, (std::vector<CasePresenter>{{"VIEWER", "/opt/viewer/bin/viewer"},
                                                 {"Slides", "/usr/bin/slides"}}));
    struct Row {
        const char* exec;
        std::optional<std::string> program;
    };
    const Row rows[] = {
        {"", std::nullopt},
        {"NepHow", std::nullopt}, // this program, in any letter case
        {"C:\\NEPHOW\\nephow.exe", std::nullopt},
        {"viewer", "/opt/viewer/bin/viewer"},
        {"D:\\APP\\Viewer.EXE", "/opt/viewer/bin/viewer"},
        {"relative", std::nullopt}, // not an absolute program: not in the table
        {"/bin/sh", std::nullopt},  // a program the case names itself is never started
        {"rm -rf", std::nullopt},
    };
    for (const Row& r : rows) {
        const auto p = presenterFor(r.exec, table);
        EXPECT_EQ(p ? std::optional<std::string>(p->program) : std::nullopt, r.program) << r.exec;
    }

    testing::TempFolder dir;
    write(dir.file("my cases/IR.IR"), "x");
    write(dir.file("my cases/OTHER.ATC"), caseText("Viewer", ""));
    write(dir.file("my cases/UNKNOWN.ATC"), caseText("/bin/sh", ""));
    Workbench wb;
    platform::BatchUserInterface ui;
    CaseOpenHooks hooks = acceptingHooks();
    hooks.presenters = table;
    bool mayEnd = false;
    int ends = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    bool startWorks = true;
    hooks.prepareEnd = [&mayEnd] { return mayEnd; };
    hooks.startProgram = [&](const std::string& program, const std::vector<std::string>& args) {
        started.emplace_back(program, args);
        return startWorks;
    };
    hooks.end = [&ends] { ++ends; };

    // Cancelling the program's end cancels the hand-off: nothing starts and nothing opens.
    CaseOpening o = openCase(wb, wb.caseSession, dir.file("my cases/OTHER.ATC"), ui, hooks);
    EXPECT_EQ(o.handOff, HandOff::Cancelled);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(wb.caseSession.isOpen());
    EXPECT_EQ(o.registered, 0);

    mayEnd = true;
    o = openCase(wb, wb.caseSession, dir.file("my cases/OTHER.ATC"), ui, hooks);
    EXPECT_EQ(o.handOff, HandOff::Started);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, "/opt/viewer/bin/viewer");
    EXPECT_EQ(started[0].second, std::vector<std::string>{dir.file("my cases/OTHER.ATC")});
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(wb.caseSession.isOpen());

    // A presenter that cannot be started leaves the case to this program.
    startWorks = false;
    o = openCase(wb, wb.caseSession, dir.file("my cases/OTHER.ATC"), ui, hooks);
    EXPECT_EQ(o.handOff, HandOff::Here);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(wb.caseSession.isOpen());

    // A program outside the table: opened here, nothing started, not even asked to end.
    started.clear();
    mayEnd = false;
    o = openCase(wb, wb.caseSession, dir.file("my cases/UNKNOWN.ATC"), ui, hooks);
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(started.empty());
}

TEST(CaseStart, FilesFoundNowhereAreNamedInOneMessage) {
    testing::TempFolder dir;
    write(dir.file("IR.IR"), "x");
    write(dir.file("A.ATC"), "[IMAGE]\r\n2 IR\r\n2026.12.12.00Z IR.IR \"\x83\x5c\x95\x5c.IR\"\r\n"
                             "2026.12.12.01Z GONE.WV\r\n");
    Workbench wb;
    platform::BatchUserInterface ui;
    CaseOpenHooks hooks = acceptingHooks();
    std::vector<std::string> told;
    hooks.tell = [&told](const std::string& t) { told.push_back(t); };
    const CaseOpening o = openCase(wb, wb.caseSession, dir.file("A.ATC"), ui, hooks);
    EXPECT_EQ(o.code, 1); // what was found opens
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "事例のファイルが見つかりません:\nソ表.IR\nGONE.WV");
    EXPECT_EQ(missingFilesMessage({}), "");
}

} // namespace
} // namespace nephow::workbench
