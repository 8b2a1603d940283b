// The hand-off of a case to a known presenter through the program's real starter: a stand-in presenter
// script records the arguments it gets, so a case path with blanks must arrive as one argument, and a
// program the case names outside the table must never run.
#include "platform/BatchUserInterface.h"
#include "shell/ui/ProgramStart.h"
#include "workbench/CaseOpening.h"
#include "workbench/Workbench.h"

#include "support/TempFolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace nephow::workbench {
namespace {

void write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A script that writes each argument it gets on a line of its own to `record`.
void writeRecorder(const std::string& script, const std::string& record) {
    write(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record +
                      ".tmp\"\nmv \"" + record + ".tmp\" \"" + record + "\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

std::string caseText(const std::string& exec) {
    return "[EXEC]\r\n" + exec + "\r\n[IMAGE]\r\n1 IR\r\n2026.12.12.00Z IR.IR\r\n";
}

TEST(CaseHandOff, TheCasePathReachesTheKnownPresenterAsOneArgument) {
    testing::TempFolder dir;
    writeRecorder(dir.file("bin/presenter"), dir.file("presenter.args"));
    writeRecorder(dir.file("bin/intruder"), dir.file("intruder.args"));
    const std::string casePath = dir.file("my cases/台風 事例.ATC");
    write(casePath, caseText("Presenter"));
    write(dir.file("my cases/OTHER.ATC"), caseText(dir.file("bin/intruder")));
    write(dir.file("my cases/IR.IR"), "x");

    Workbench wb;
    platform::BatchUserInterface ui;
    CaseOpenHooks hooks;
    hooks.registerFiles = [](const std::vector<std::string>& paths) {
        return static_cast<int>(paths.size());
    };
    hooks.presenters = readPresenterTable("PRESENTER=" + dir.file("bin/presenter") + "\n");
    hooks.prepareEnd = [] { return true; };
    std::vector<std::string> programs;
    hooks.startProgram = [&programs](const std::string& program, const std::vector<std::string>& args) {
        programs.push_back(program);
        return shell::ui::startDetachedProgram(program, args);
    };
    int ends = 0;
    hooks.end = [&ends] { ++ends; };

    const CaseOpening o = openCase(wb, wb.caseSession, casePath, ui, hooks);
    EXPECT_EQ(o.handOff, HandOff::Started);
    EXPECT_EQ(ends, 1);
    const std::string record = dir.file("presenter.args");
    ASSERT_TRUE(QTest::qWaitFor([&record] { return std::filesystem::exists(record); }, 10000));
    std::ifstream in(record, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), casePath + "\n");

    // The case that names a program itself opens here; the program never runs.
    const CaseOpening here = openCase(wb, wb.caseSession, dir.file("my cases/OTHER.ATC"), ui, hooks);
    EXPECT_EQ(here.handOff, HandOff::Here);
    EXPECT_EQ(here.code, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(programs,
              std::vector<std::string>{dir.file("bin/presenter")}); // the intruder was never started
}

} // namespace
} // namespace nephow::workbench
