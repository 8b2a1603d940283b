// The shell's start-up steps that need no window, run on a fresh folder as a first start would.
#include "shell/Startup.h"

#include "platform/BatchUserInterface.h"
#include "shell/ProfileFile.h"
#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace nephow::shell {
namespace {

using testing::TempFolder;

// Builds a start-up environment rooted in the scratch folder, so nothing real is read. The default
// mount table lists only /proc, so no medium is found. processorCount of 2 is the ceiling the Cpu
// test expects.
StartupEnvironment environmentIn(const TempFolder& dir, std::string mounts = "proc /proc proc rw 0 0\n") {
    StartupEnvironment env;
    const std::string root = dir.path();
    env.env = [root](std::string_view name) -> std::optional<std::string> {
        if (name == "HOME") return root + "/home";
        if (name == "XDG_CONFIG_HOME") return root + "/config";
        if (name == "XDG_DATA_HOME") return root + "/data";
        return std::nullopt;
    };
    env.executableFolder = root + "/bin";
    env.sourceDataFolder = root + "/src-data";
    env.procMounts = std::move(mounts);
    env.processorCount = 2;
    return env;
}

TEST(Startup, FirstStartCreatesTheFileAndOptionsOverrideItForThisRunOnly) {
    TempFolder dir;
    ShellState wb;
    platform::BatchUserInterface ui;
    const std::vector<std::string> words = {"-jst", "-INI=OTHER.INI", "first.atc", "-cnf-", "CASE.ATC"};
    // Run means start-up went on past option parsing. With no portable file in bin, the settings
    // are created under the fake XDG folder.
    ASSERT_EQ(prepareShell(wb, words, environmentIn(dir), &ui), StartupOutcome::Run);

    EXPECT_EQ(wb.settingsPath, dir.file("config/nephow/OTHER.INI"));
    EXPECT_EQ(wb.writableFolder, dir.file("config/nephow/"));
    // There is no share folder beside bin, so the program folder is the source data folder, given
    // with a trailing slash.
    EXPECT_EQ(wb.programFolder, dir.file("src-data/"));
    EXPECT_EQ(wb.givenFile, "CASE.ATC") << "a later file word replaces an earlier one";
    EXPECT_EQ(wb.settings.orb.jst, 1);
    EXPECT_EQ(wb.settings.orb.cnf, 0);

    // The file written on a first start keeps the defaults, Jst OFF and Cnf ON, though this run's
    // options changed both.
    const ProfileFile written(testing::readBytes(wb.settingsPath));
    EXPECT_EQ(written.value("ORB_SETUP", "Jst"), "OFF") << "options are not written into the file";
    EXPECT_EQ(written.value("ORB_SETUP", "Cnf"), "ON");
    EXPECT_TRUE(ui.reportedCodes().empty());
}

TEST(Startup, CpuIsClampedToTheProcessorsAndUsageEndsTheStart) {
    TempFolder dir;
    std::filesystem::create_directories(dir.file("config/nephow"));
    // A Cpu of 64 on two processors is read back as 2, and a Spd of 0 as 1.
    testing::writeBytes(dir.file("config/nephow/NEPHOW.INI"), "[ORB_SETUP]\r\nCpu=64\r\nSpd=0\r\n");
    {
        ShellState wb;
        ASSERT_EQ(prepareShell(wb, {}, environmentIn(dir), nullptr), StartupOutcome::Run);
        EXPECT_EQ(wb.settings.orb.cpu, 2);
        EXPECT_EQ(wb.settings.orb.spd, 1);
    }
    // A bare -INI, -INI with its name after a blank in the same word, and both help spellings each
    // stop start-up with Usage.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"-INI"}, {"-INI NAME"}, {"-?"}, {"/?"}}) {
        ShellState wb;
        EXPECT_EQ(prepareShell(wb, words, environmentIn(dir), nullptr), StartupOutcome::Usage) << words[0];
    }
}

TEST(Startup, TheFileTableReachesWindowsStylePathsThroughTheDataDrive) {
    TempFolder dir;
    // No medium mounted: the DataDrive is the user's data folder.
    std::filesystem::create_directories(dir.file("data/nephow/data/ImageJp"));
    testing::writeBytes(dir.file("data/nephow/data/ImageJp/Ir0101.dat"), "ten bytes!");
    // A medium mounted (with a blank in its mount point): the DataDrive is the medium.
    std::filesystem::create_directories(dir.file("cd rom/IMAGEJP"));
    testing::writeBytes(dir.file("cd rom/IMAGEJP/IR0101.DAT"), "on the cd");
    // The mount table writes a blank in a mount point as \040, so the medium is found only if that
    // escape is decoded.
    std::string escaped = dir.file("cd\\040rom");

    // Without a medium, the upper-case Windows path reaches data/nephow/data/ImageJp/Ir0101.dat
    // regardless of case. With the CD-ROM mounted, it reaches the file on the medium.
    for (const auto& [mounts, expected] :
         {std::pair<std::string, std::string>{"proc /proc proc rw 0 0\n", "ten bytes!"},
          {"/dev/sr0 " + escaped + " iso9660 ro 0 0\n", "on the cd"}}) {
        ShellState wb;
        ASSERT_EQ(prepareShell(wb, {}, environmentIn(dir, mounts), nullptr), StartupOutcome::Run);
        const char letter = wb.settingsFile.dataDrive();
        // The drive letter comes from the settings. The path uses backslashes and a colon, as the
        // data files name them.
        const int n = wb.files.openDataFile(std::string(1, letter) + ":\\IMAGEJP\\IR0101.DAT");
        ASSERT_GE(n, 0) << mounts;
        std::string got(expected.size(), '\0');
        EXPECT_EQ(wb.files.readDataFile(n, got.data(), got.size()), static_cast<std::int64_t>(got.size()));
        EXPECT_EQ(got, expected);
        wb.files.closeDataFile(n);
    }
}

} // namespace
} // namespace nephow::shell
