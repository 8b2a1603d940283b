// "ﾈｯﾄﾜｰｸ": the program and arguments "Intra" names, found in the program folder, and the refusal (-11)
// when nothing can be started.
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/ReceivingTool.h"
#include "support/TempFolder.h"

#include <sys/stat.h>

#include <fstream>
#include <gtest/gtest.h>

namespace nephow::shell {
namespace {

using nephow::testing::TempFolder;

void makeFile(const std::string& path, bool runnable) {
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), runnable ? 0755 : 0644);
}

TEST(ReceivingTool, WordsOfTheSetting) {
    struct Case {
        const char* intra;
        ToolCommand expected;
    };
    const Case cases[] = {
        {"RCVTOOL", {"RCVTOOL", {}}},
        {"  RCVTOOL   -p 7\t-q ", {"RCVTOOL", {"-p", "7", "-q"}}},
        {"rcv \"two words\" x\"y z\"", {"rcv", {"two words", "xy z"}}},
        {"rcv \"\"", {"rcv", {""}}},
        {"/opt/rcv/bin/rcvtool --station=TYO", {"/opt/rcv/bin/rcvtool", {"--station=TYO"}}},
        // Settings text is CP932: "受信" goes to the program as UTF-8.
        {"rcv \x8e\xf3\x90\x4d", {"rcv", {"受信"}}},
    };
    for (const Case& c : cases) {
        const std::optional<ToolCommand> got = receivingToolCommand(c.intra, "");
        ASSERT_TRUE(got.has_value()) << c.intra;
        EXPECT_EQ(*got, c.expected) << c.intra;
    }
    EXPECT_FALSE(receivingToolCommand("", "").has_value());
    EXPECT_FALSE(receivingToolCommand("  \t ", "").has_value());
}

TEST(ReceivingTool, FoundInTheProgramFolderWithoutRegardToCase) {
    TempFolder dir;
    makeFile(dir.file("notes.txt"), false);
    makeFile(dir.file("RCVTOOL.txt"), false); // not runnable: passed over
    makeFile(dir.file("RcvTool.sh"), true);
    makeFile(dir.file("rcvtool.zz"), true); // after "RcvTool.sh" by name
    EXPECT_EQ(receivingToolCommand("RCVTOOL -x", dir.path())->program, dir.file("RcvTool.sh"));
    EXPECT_EQ(receivingToolCommand("rcvtool.zz", dir.path())->program, dir.file("rcvtool.zz"));
    // Not in the folder: the bare name, for the search path.
    EXPECT_EQ(receivingToolCommand("OTHER", dir.path())->program, "OTHER");
    // A path is taken as it stands.
    EXPECT_EQ(receivingToolCommand("./RCVTOOL", dir.path())->program, "./RCVTOOL");
}

TEST(ReceivingTool, StartsOrReportsUnsuitable) {
    TempFolder dir;
    makeFile(dir.file("RCVTOOL"), true);
    struct Started {
        std::string program;
        std::vector<std::string> arguments;
        int calls = 0;
    } started;
    auto starter = [&started](bool result) {
        return [&started, result](const std::string& program, const std::vector<std::string>& arguments) {
            started.program = program;
            started.arguments = arguments;
            ++started.calls;
            return result;
        };
    };

    platform::BatchUserInterface ui;
    EXPECT_EQ(startReceivingTool("RCVTOOL -a \"b c\"", dir.path(), starter(true), ui), 1);
    EXPECT_EQ(started.program, dir.file("RCVTOOL"));
    EXPECT_EQ(started.arguments, (std::vector<std::string>{"-a", "b c"}));
    EXPECT_TRUE(ui.reportedCodes().empty());

    // The start fails: -11, reported.
    EXPECT_EQ(startReceivingTool("RCVTOOL", dir.path(), starter(false), ui), platform::kErrUnsuitable);
    EXPECT_EQ(ui.reportedCodes(), (std::vector<int>{platform::kErrUnsuitable}));
    EXPECT_STREQ(platform::errorText(platform::kErrUnsuitable), "不適当な指定のため、実行できません");

    // Nothing named: -11 without trying.
    started.calls = 0;
    EXPECT_EQ(startReceivingTool("", dir.path(), starter(true), ui), platform::kErrUnsuitable);
    EXPECT_EQ(started.calls, 0);
    EXPECT_EQ(ui.reportedCodes().size(), 2u);
}

} // namespace
} // namespace nephow::shell
