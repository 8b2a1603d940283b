/*
 * Tests for how data folders are found. detectDataDrive reads mount-table text and picks the first
 * line whose filesystem type is exactly iso9660 or udf, reporting letter 'Q' with the unescaped
 * mount point as its directory. Otherwise it reports letter 'C' with the given data folder.
 * installDriveLetters then writes the result into a DriveMap that translatePath uses to turn
 * drive-letter paths into real ones. The folder tests check the XDG locations and their fallbacks,
 * settings kept beside the executable, and the executable's own folder.
 */
#include "platform/DataDrive.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace nephow::platform {
namespace {

// Ordinary non-optical mounts placed ahead of most cases, so the optical line has to be found past
// them.
const char* const kMountsHead = "sysfs /sys sysfs rw,nosuid,nodev,noexec,relatime 0 0\n"
                                "proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0\n"
                                "/dev/sda1 / ext4 rw,relatime,errors=remount-ro 0 0\n"
                                "tmpfs /run/user/1000 tmpfs rw,nosuid,nodev,relatime,size=1632928k 0 0\n";

TEST(DataDriveTest, FirstOpticalMediumInMountOrder) {
    struct Case {
        const char* name;
        std::string mounts;
        char letter;
        std::string directory;
    };
    // Order in the text decides, not the device name: sr1 wins when listed first. Type
    // "squashfs-iso9660" does not count, so the type is matched whole, and it is not searched for
    // the word. Without a last newline the final line is still read.
    const Case cases[] = {
        {"iso9660 with an escaped space",
         std::string(kMountsHead) +
             "/dev/sr0 /media/cd\\040rom iso9660 ro,nosuid,nodev,relatime,uid=1000 0 0\n",
         'Q', "/media/cd rom"},
        {"udf", std::string(kMountsHead) + "/dev/sr1 /media/u/DVD_2004 udf ro,relatime,utf8 0 0\n", 'Q',
         "/media/u/DVD_2004"},
        {"the first of two media",
         std::string(kMountsHead) + "/dev/sr1 /mnt/b\\011tab udf ro 0 0\n/dev/sr0 /mnt/a iso9660 ro 0 0\n",
         'Q', "/mnt/b\ttab"},
        {"no optical medium", std::string(kMountsHead) + "/dev/sdb1 /media/usb vfat rw 0 0\n", 'C',
         "/home/u/.local/share/nephow/data/"},
        {"a type that only contains the word",
         std::string(kMountsHead) + "/dev/loop0 /snap/x squashfs-iso9660 ro 0 0\n", 'C',
         "/home/u/.local/share/nephow/data/"},
        {"no last newline", "/dev/sr0 /cdrom iso9660 ro 0 0", 'Q', "/cdrom"},
        {"empty text", "", 'C', "/home/u/.local/share/nephow/data/"},
    };
    for (const Case& c : cases) {
        const DataDrive d = detectDataDrive(c.mounts, "/home/u/.local/share/nephow/data/");
        EXPECT_EQ(d.letter, c.letter) << c.name;
        EXPECT_EQ(d.directory, c.directory) << c.name;
        EXPECT_EQ(d.folder, "/home/u/.local/share/nephow/data/") << c.name;
        // mediumMountPoint is filled only when a medium was found.
        EXPECT_EQ(d.mediumMountPoint, c.letter == 'Q' ? c.directory : "") << c.name;
    }
}

// Escapes are a backslash and three octal digits, each giving one byte. 040 gives a space, 134 a
// backslash, and three escapes can build a multi-byte UTF-8 sequence.
TEST(DataDriveTest, MountFieldEscapes) {
    EXPECT_EQ(unescapeMountField("/media/cd\\040rom"), "/media/cd rom");
    EXPECT_EQ(unescapeMountField("a\\011b\\012c\\134d"), "a\tb\nc\\d");
    EXPECT_EQ(unescapeMountField("\\343\\203\\207"), "\xE3\x83\x87");
    // Not an escape: kept as written.
    EXPECT_EQ(unescapeMountField("x\\04"), "x\\04");
    EXPECT_EQ(unescapeMountField("x\\089y"), "x\\089y");
    EXPECT_EQ(unescapeMountField("trail\\"), "trail\\");
}

TEST(DataDriveTest, DriveLettersInstalled) {
    // The stale Q: entry checks that installing replaces earlier mappings and does not add to
    // them.
    DriveMap drives;
    drives.map('Q', "/stale");
    installDriveLetters(detectDataDrive("", "/home/u/data/"), drives);
    EXPECT_EQ(translatePath("@:\\IMAGEJP", drives), "/home/u/data/IMAGEJP");
    EXPECT_EQ(translatePath("C:\\IMAGEJP", drives), "/home/u/data/IMAGEJP");
    EXPECT_EQ(translatePath("Q:\\IMAGEJP", drives), ""); // no medium: a saved Q: path does not open

    // With a medium, @: follows the detected drive to the medium, and C: stays on the data folder.
    installDriveLetters(detectDataDrive("/dev/sr0 /media/cd iso9660 ro 0 0\n", "/home/u/data/"), drives);
    EXPECT_EQ(translatePath("@:\\IMAGEJP", drives), "/media/cd/IMAGEJP");
    EXPECT_EQ(translatePath("Q:\\IMAGEJP", drives), "/media/cd/IMAGEJP");
    EXPECT_EQ(translatePath("C:\\CASE", drives), "/home/u/data/CASE");
}

// The lambda captures the map by value, so the Environment stays usable after the argument is
// gone.
Environment fakeEnvironment(std::map<std::string, std::string> vars) {
    return [vars](std::string_view name) -> std::optional<std::string> {
        const auto it = vars.find(std::string(name));
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(FoldersTest, XdgFoldersWithTheirDefaults) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string data;
        std::string config;
    };
    // A trailing slash on HOME or an XDG value is not doubled. With no HOME, the defaults start
    // from the root.
    const Case cases[] = {
        {{{"HOME", "/home/u"}}, "/home/u/.local/share/nephow/data/", "/home/u/.config/nephow/"},
        {{{"HOME", "/home/u/"}, {"XDG_DATA_HOME", "/xd"}, {"XDG_CONFIG_HOME", "/xc/"}},
         "/xd/nephow/data/",
         "/xc/nephow/"},
        // Empty or relative XDG values are ignored.
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "rel/conf"}},
         "/home/u/.local/share/nephow/data/",
         "/home/u/.config/nephow/"},
        {{}, "/.local/share/nephow/data/", "/.config/nephow/"},
    };
    for (const Case& c : cases) {
        const Environment env = fakeEnvironment(c.env);
        EXPECT_EQ(userDataFolder(env), c.data);
        EXPECT_EQ(configFolder(env), c.config);
    }
}

TEST(FoldersTest, SettingsBesideTheExecutableMakeItPortable) {
    nephow::testing::TempFolder folder;
    const std::string& dir = folder.path();
    const Environment env = fakeEnvironment({{"HOME", "/home/u"}});
    EXPECT_EQ(settingsFolder(dir, env), "/home/u/.config/nephow/");
    std::ofstream(dir + "/Nephow.ini") << "[ORB_SETUP]\r\n";
    // A Nephow.ini in the given folder makes that folder the settings folder, with a slash added.
    // An empty folder name falls back to the config folder.
    EXPECT_EQ(settingsFolder(dir, env), dir + "/");
    EXPECT_EQ(settingsFolder("", env), "/home/u/.config/nephow/");
}

TEST(FoldersTest, ExecutableFolderHoldsThisTest) {
    const std::string dir = executableFolder();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // Relies on this test binary being named test_platform.
    EXPECT_TRUE(std::filesystem::exists(dir + "test_platform"));
}

} // namespace
} // namespace nephow::platform
