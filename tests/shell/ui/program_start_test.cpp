// "ﾈｯﾄﾜｰｸ" starting a real program: a stand-in receiving tool that writes down the arguments it was given,
// and a program that cannot be started (-11).
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/ReceivingTool.h"
#include "shell/ui/ProgramStart.h"
#include "support/TempFolder.h"

#include <sys/stat.h>

#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace nephow::shell::ui {
namespace {

using nephow::testing::TempFolder;

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReceivingToolStart, StartsTheProgramWithItsArgumentsAsWords) {
    TempFolder dir;
    // The stand-in writes one argument per line, then renames its file into place, so a file that is
    // there is complete.
    const std::string tool = dir.file("RCVTOOL.sh");
    std::ofstream(tool)
        << "#!/bin/sh\nout=\"$1\"\nshift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.part\"\n"
           "mv \"$out.part\" \"$out\"\n";
    ::chmod(tool.c_str(), 0755);
    const std::string out = dir.file("args.txt");

    platform::BatchUserInterface ui;
    // Words that a shell would take apart or expand stay as they are.
    const std::string intra = "rcvtool " + out + " --port 7 \"two words\" '$HOME' ;ls";
    EXPECT_EQ(startReceivingTool(intra, dir.path(), startDetachedProgram, ui), 1);
    EXPECT_TRUE(ui.reportedCodes().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return contents(out) != ""; }, 10000));
    EXPECT_EQ(contents(out), "--port\n7\ntwo words\n'$HOME'\n;ls\n");
}

TEST(ReceivingToolStart, AProgramThatCannotStartIsReported) {
    TempFolder dir;
    const std::string notRunnable = dir.file("RCVTOOL");
    std::ofstream(notRunnable) << "#!/bin/sh\n";
    ::chmod(notRunnable.c_str(), 0644);
    struct Case {
        std::string intra;
    };
    const Case cases[] = {
        {"RCVTOOL"},                          // only a file that may not be run: looked for on the path
        {"nephow-no-such-receiving-tool -x"}, // nowhere
        {notRunnable},                        // the path itself, not runnable
        {dir.file("missing/RCVTOOL")},        // a path to nothing
    };
    for (const Case& c : cases) {
        platform::BatchUserInterface ui;
        EXPECT_EQ(startReceivingTool(c.intra, dir.path(), startDetachedProgram, ui), platform::kErrUnsuitable)
            << c.intra;
        EXPECT_EQ(ui.reportedCodes(), (std::vector<int>{platform::kErrUnsuitable})) << c.intra;
    }
}

} // namespace
} // namespace nephow::shell::ui
