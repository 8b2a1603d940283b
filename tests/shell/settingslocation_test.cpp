/*
 * Tests where the settings file is found and how the folders around it are made. When a settings
 * file, whatever its letter case, lies in the executable's folder, the location is portable and
 * stays there. Otherwise the location is an absolute XDG_CONFIG_HOME or HOME/.config, each with a
 * nephow subfolder. ensureFolder and resourceFolder are then checked on a scratch folder.
 */
#include "shell/SettingsLocation.h"

#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace nephow::shell {
namespace {

// A fake environment that answers only these two names. An empty string comes back as a value, not
// as nullopt.
platform::Environment environment(std::string xdgConfigHome, std::string home) {
    return [=](std::string_view name) -> std::optional<std::string> {
        if (name == "XDG_CONFIG_HOME") return xdgConfigHome;
        if (name == "HOME") return home;
        return std::nullopt;
    };
}

TEST(SettingsLocation, PortableBesideTheExecutableElseTheConfigFolder) {
    testing::TempFolder dir;
    const std::string exe = dir.file("bin");
    std::filesystem::create_directories(exe);
    const auto env = environment(dir.file("xdg"), dir.file("home"));

    SettingsLocation loc = locateSettings(env, exe);
    EXPECT_FALSE(loc.portable);
    EXPECT_EQ(loc.path, dir.file("xdg") + "/nephow/NEPHOW.INI");
    EXPECT_EQ(loc.folder, dir.file("xdg") + "/nephow");

    // An empty XDG value falls back to HOME, and the slash ending HOME is not doubled. The third
    // argument replaces the default file name.
    loc = locateSettings(environment("", dir.file("home") + "/"), exe, "CASE.INI");
    EXPECT_EQ(loc.path, dir.file("home") + "/.config/nephow/CASE.INI");
    loc = locateSettings(environment("relative/xdg", dir.file("home")), exe);
    EXPECT_EQ(loc.path, dir.file("home") + "/.config/nephow/NEPHOW.INI")
        << "a relative XDG folder is ignored";

    // Once a settings file lies beside the executable, the portable location wins over the
    // environment.
    testing::writeBytes(exe + "/nephow.ini", "");
    loc = locateSettings(env, exe);
    EXPECT_TRUE(loc.portable);
    EXPECT_EQ(loc.path, exe + "/nephow.ini") << "found without regard to case";
    loc = locateSettings(env, exe, "OTHER.INI");
    // In portable mode a given name is placed in the executable's folder, though no file of that
    // name exists there.
    EXPECT_EQ(loc.path, exe + "/OTHER.INI") << "-INI names a file in the same folder";
}

TEST(SettingsLocation, FoldersAreCreatedAndResourcesComeFromTheShareFolder) {
    testing::TempFolder dir;
    const std::string deep = dir.file("a/b/c");
    // Nested folders are made in one call, and a second call on an existing folder still succeeds.
    ASSERT_TRUE(ensureFolder(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(ensureFolder(deep));
    testing::writeBytes(dir.file("plain"), "");
    // A plain file standing where a parent folder should be makes the call fail.
    EXPECT_FALSE(ensureFolder(dir.file("plain/sub")));

    const std::string bin = dir.file("prefix/bin");
    std::filesystem::create_directories(bin);
    // Until prefix/share/nephow exists beside bin, the second argument is returned unchanged.
    EXPECT_EQ(resourceFolder(bin, "/src/data"), "/src/data");
    std::filesystem::create_directories(dir.file("prefix/share/nephow"));
    EXPECT_TRUE(
        std::filesystem::equivalent(resourceFolder(bin, "/src/data"), dir.file("prefix/share/nephow")));

    // The test binary's own name is appended straight on, so the folder must end with a separator.
    EXPECT_TRUE(std::filesystem::exists(platform::executableFolder() + "test_shell"));
}

} // namespace
} // namespace nephow::shell
