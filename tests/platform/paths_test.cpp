#include "platform/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace nephow::platform {
namespace {

namespace fs = std::filesystem;

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

// CP932 names whose trail byte is 0x5C ('\'): "表" 95 5C, "ソ" 83 5C, "能" 94 5C.
const std::string kHyo = bytes({0x95, 0x5C});
const std::string kSo = bytes({0x83, 0x5C});
const std::string kHyoji = bytes({0x95, 0x5C, 0x8E, 0xA6});

TEST(DriveMapTest, LettersInEitherCaseAndTheDataDriveSign) {
    DriveMap drives;
    EXPECT_TRUE(drives.map('q', "/media/cd"));
    ASSERT_NE(drives.directory('Q'), nullptr);
    EXPECT_EQ(*drives.directory('Q'), "/media/cd");
    EXPECT_TRUE(drives.map('@', "/data"));
    EXPECT_EQ(*drives.directory('@'), "/data");
    EXPECT_EQ(drives.directory('C'), nullptr);
    EXPECT_FALSE(drives.map('1', "/x"));
    EXPECT_FALSE(drives.map('[', "/x"));
    EXPECT_EQ(drives.directory('['), nullptr);
    drives.unmap('Q');
    EXPECT_EQ(drives.directory('q'), nullptr);
}

TEST(PathsTest, WindowsPathsTranslate) {
    DriveMap drives;
    drives.map('C', "/home/u/.local/share/nephow/data");
    drives.map('Q', "/media/cd rom/");
    drives.map('R', "/");
    drives.map('@', "/media/cd rom");
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"C:\\IMAGEJP\\jp01\\", "/home/u/.local/share/nephow/data/IMAGEJP/jp01/"},
        {"q:\\SFCNET\\A.DAT", "/media/cd rom/SFCNET/A.DAT"},
        {"@:\\IMAGEJP", "/media/cd rom/IMAGEJP"},
        {"Q:", "/media/cd rom/"},
        {"Q:\\", "/media/cd rom/"},
        {"Q:DATA", "/media/cd rom/DATA"},
        {"R:\\etc", "/etc"},
        {"R:", "/"},
        {"C:/mixed\\seps", "/home/u/.local/share/nephow/data/mixed/seps"},
        {"\\abs\\path", "/abs/path"},
        {"rel\\path.txt", "rel/path.txt"},
        {"1:\\x", "1:/x"}, // not a drive
        {"", ""},
        {"Z:\\IMAGEJP", ""}, // unmapped drive: nothing to open
        // A trail byte equal to '\' belongs to its character; the component becomes UTF-8.
        {"C:\\" + kHyoji + "\\" + kSo, "/home/u/.local/share/nephow/data/表示/ソ"},
        {kHyo + "\\" + kHyo + "\\", "表/表/"},
        // A component that is not valid CP932 keeps its bytes.
        {"a\\" + bytes({0x80, 0x41}) + "\\b", "a/" + bytes({0x80, 0x41}) + "/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translatePath(c.in, drives), c.out) << c.in;
}

TEST(PathsTest, WindowsFormOfNativePaths) {
    DriveMap drives;
    drives.map('C', "/home/u/data/");
    drives.map('Q', "/home/u/data/cd");
    drives.map('@', "/home/u/data/cd");
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"/home/u/data/IMAGEJP/", "C:\\IMAGEJP\\"},
        {"/home/u/data", "C:\\"},
        {"/home/u/data/cd/SFCNET", "Q:\\SFCNET"}, // the longest mapped folder wins
        {"/home/u/datax/a", "\\home\\u\\datax\\a"},
        {"/home/u/data/表示/ソ", "C:\\" + kHyoji + "\\" + kSo},
        {"rel/x", "rel\\x"},
    };
    for (const Case& c : cases) {
        const std::string windows = toWindowsPath(c.in, drives);
        EXPECT_EQ(windows, c.out) << c.in;
        std::string again = translatePath(windows, drives);
        if (again.size() > 1 && again.back() == '/' && c.in.back() != '/') again.pop_back();
        EXPECT_EQ(again, c.in) << "back from " << windows;
    }
}

// A temporary tree with mixed-case names, made with the standard library.
class CaseTree : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ + "/imagejp/Jp01");
        fs::create_directories(root_ + "/SfcNet");
        fs::create_directories(root_ + "/表示/ソフト");
        fs::create_directories(root_ + "/" + bytes({0x83, 0x41}) + "x"); // raw CP932 "ア" + "x"
        touch(root_ + "/imagejp/Jp01/Ir0101.Dat");
        touch(root_ + "/SfcNet/readme.TXT");
        touch(root_ + "/表示/ソフト/Data.Bin");
    }
    static void touch(const std::string& path) { std::ofstream(path) << "x"; }
    nephow::testing::TempFolder folder_;
    std::string root_ = folder_.path();
};

TEST_F(CaseTree, ComponentsAreFoundWithoutRegardToCase) {
    DriveMap drives;
    drives.map('@', root_);
    struct Case {
        std::string in;
        std::string out; // under root_
    };
    const Case cases[] = {
        {"@:\\IMAGEJP", "/imagejp"},
        {"@:\\IMAGEJP\\", "/imagejp/"},
        {"@:\\IMAGEJP\\JP01\\IR0101.DAT", "/imagejp/Jp01/Ir0101.Dat"},
        {"@:\\sfcnet\\README.txt", "/SfcNet/readme.TXT"},
        {"@:\\imagejp\\Jp01\\Ir0101.Dat", "/imagejp/Jp01/Ir0101.Dat"}, // exact names stay
        // Missing parts stay as written, so a new file gets a path in the right folder.
        {"@:\\IMAGEJP\\JP01\\NEW.DAT", "/imagejp/Jp01/NEW.DAT"},
        {"@:\\IMAGEJP\\NEWDIR\\SUB\\A.DAT", "/imagejp/NEWDIR/SUB/A.DAT"},
        {"@:\\NOWHERE\\IMAGEJP", "/NOWHERE/IMAGEJP"},
        // CP932 components with 5C trail bytes are found under their UTF-8 names.
        {"@:\\" + kHyoji + "\\" + kSo + bytes({0x83, 0x74, 0x83, 0x67}) + "\\DATA.BIN",
         "/表示/ソフト/Data.Bin"},
        // A name stored on disk as raw CP932 bytes is found too, ignoring the case of its ASCII letters.
        {"@:\\" + bytes({0x83, 0x41}) + "X", "/" + bytes({0x83, 0x41}) + "x"},
        // ...but a double-byte character is never folded: 83 61 ("ヂ") is not 83 41 ("ア").
        {"@:\\" + bytes({0x83, 0x61}) + "x", "/ヂx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toNativePath(c.in, drives), root_ + c.out) << c.in;
}

TEST_F(CaseTree, NativePathsResolve) {
    EXPECT_EQ(resolveCaseInsensitive(root_ + "/IMAGEJP/JP01/IR0101.DAT"), root_ + "/imagejp/Jp01/Ir0101.Dat");
    EXPECT_EQ(resolveCaseInsensitive(root_ + "//SFCNET/./README.TXT"), root_ + "//SfcNet/./readme.TXT");
    EXPECT_EQ(resolveCaseInsensitive(root_ + "/SFCNET/../IMAGEJP/"), root_ + "/SfcNet/../imagejp/");
    EXPECT_EQ(resolveCaseInsensitive(root_ + "/Missing/IMAGEJP"), root_ + "/Missing/IMAGEJP");

    // Relative paths are looked up from the current folder.
    const fs::path old = fs::current_path();
    fs::current_path(root_);
    EXPECT_EQ(resolveCaseInsensitive("IMAGEJP/jp01"), "imagejp/Jp01");
    fs::current_path(old);
}

TEST_F(CaseTree, OfSeveralSpellingsTheFirstInNameOrderIsTaken) {
    fs::create_directories(root_ + "/twin/Data");
    fs::create_directories(root_ + "/twin/DATa");
    EXPECT_EQ(resolveCaseInsensitive(root_ + "/twin/data"), root_ + "/twin/DATa");
    EXPECT_EQ(resolveCaseInsensitive(root_ + "/twin/Data"), root_ + "/twin/Data");
}

} // namespace
} // namespace nephow::platform
