/*
 * Checks the pure helpers behind the shell's file dialogs and its logo: what each numbered dialog
 * kind yields, how a filter's extension is added to a typed save name, how a multiple selection is
 * packed, how the logo shrinks and is centred, and which folder a dialog starts in. Most tests
 * walk a table of cases and stream the case's input into each failure message, so a failing row
 * can be found. The folder tests create real folders under a temporary folder, because the
 * start-folder helpers check which folders exist, and they delete some part way through to reach
 * each fallback.
 */
#include "shell/FileDialogKinds.h"
#include "shell/LogoGeometry.h"
#include "shell/ShellState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace nephow::shell;
using namespace std::string_literals;

// In these rows a negative kind is the save dialog with the title and filter count of its positive
// kind. Only kinds 0 and 1 start at filter index 2, and kind 0 alone allows a multiple selection,
// while the save variant -1 starts at index 0.
TEST(FileDialogKinds, TitlesAndStartingFilters) {
    struct Case {
        int kind;
        const char* title;
        std::size_t filters;
        int initial;
        bool save, multiple;
    } cases[] = {
        {0, "衛星データファイル", 4, 2, false, true},    {1, "衛星データファイル", 4, 2, false, false},
        {-1, "衛星データファイル", 4, 0, true, false},   {2, "ビットマップファイル", 9, 0, false, false},
        {-2, "ビットマップファイル", 9, 0, true, false}, {3, "事例項目データ", 2, 0, false, false},
        {4, "事例解説データ", 2, 0, false, false},       {5, "事例用語データ", 2, 0, false, false},
        {6, "初期値データ", 2, 0, false, false},         {-6, "初期値データ", 2, 0, true, false},
        {7, "海岸線データ", 2, 0, false, false},         {8, "地名データ", 2, 0, false, false},
        {-9, "VRMLデータ", 2, 0, true, false},           {10, "データファイル", 1, 0, false, false},
    };
    for (const auto& c : cases) {
        FileDialogKind k;
        ASSERT_TRUE(fileDialogKind(c.kind, k)) << c.kind;
        EXPECT_STREQ(k.title, c.title) << c.kind;
        EXPECT_EQ(k.filters.size(), c.filters) << c.kind;
        EXPECT_EQ(k.initialFilter, c.initial) << c.kind;
        EXPECT_EQ(k.save, c.save) << c.kind;
        EXPECT_EQ(k.multiple, c.multiple) << c.kind;
        EXPECT_STREQ(k.filters.back().label, "すべてのﾌｧｲﾙ (*.*)") << c.kind;
    }
    FileDialogKind k;
    EXPECT_FALSE(fileDialogKind(11, k));
    EXPECT_FALSE(fileDialogKind(-11, k));
    ASSERT_TRUE(fileDialogKind(1, k));
    EXPECT_STREQ(k.filters[2].label, "衛星ﾃﾞｰﾀ (*.Z*;*.W*)");
    EXPECT_EQ(splitPatterns(k.filters[2].patterns), (std::vector<std::string>{"*.Z*", "*.W*"}));
    ASSERT_TRUE(fileDialogKind(-2, k));
    EXPECT_STREQ(k.filters[7].label, "ﾒﾀﾌｧｲﾙ (*.EMF)");
    EXPECT_STREQ(k.filters[7].extension, "EMF");
}

// The rows show the rule. The extension is added only when the last path component has none. A
// trailing bare dot counts as none and is reused rather than doubled. A dot in a folder name does
// not count, and a name that starts with a dot is left as typed. The all-files filter's empty
// extension adds nothing.
TEST(FileDialogKinds, SaveExtensionRule) {
    const FileFilter bmp{"ﾋﾞｯﾄﾏｯﾌﾟ (*.BMP)", "*.BMP", "BMP"};
    const FileFilter all{"すべてのﾌｧｲﾙ (*.*)", "*.*", ""};
    struct Case {
        const char* typed;
        const FileFilter* filter;
        const char* result;
    } cases[] = {
        {"/tmp/out", &bmp, "/tmp/out.BMP"},     {"/tmp/out.", &bmp, "/tmp/out.BMP"},
        {"/tmp/out.png", &bmp, "/tmp/out.png"}, {"/tmp/dir.x/out", &bmp, "/tmp/dir.x/out.BMP"},
        {"/tmp/.hidden", &bmp, "/tmp/.hidden"}, {"/tmp/out", &all, "/tmp/out"},
        {"/tmp/out.", &all, "/tmp/out."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applySaveExtension(c.typed, *c.filter), c.result) << c.typed;
}

TEST(FileDialogKinds, MultipleSelectionPacking) {
    std::string out;
    // The packed form is the folder, a NUL, each name followed by a NUL, and one more NUL ending
    // the list. Here that is 2+1+5+1+5+1+1 = 16 bytes, and the capacity must hold all of them.
    ASSERT_TRUE(packFileList("/d", {"A.DAT", "B.DAT"}, 64, out));
    EXPECT_EQ(out, "/d\0A.DAT\0B.DAT\0\0"s);
    // Exactly fitting is fine; one byte short fails and leaves nothing.
    ASSERT_TRUE(packFileList("/d", {"A.DAT", "B.DAT"}, out.size(), out));
    EXPECT_FALSE(packFileList("/d", {"A.DAT", "B.DAT"}, out.size() - 1, out));
    EXPECT_TRUE(out.empty());
}

// Each row is one shrink step. A 402 by 202 logo loses 40 and 20 while its origin moves in by half
// of each, so the centre stays put. At small sizes 15 by 14 becomes 13 by 13 and 5 by 4 becomes 4
// by 4, while 4 by 4 comes back unchanged.
TEST(LogoGeometry, ShrinkSteps) {
    struct Case {
        LogoRect before, after;
    } cases[] = {
        {{100, 50, 402, 202}, {100 + 20, 50 + 10, 402 - 40, 202 - 20}},
        {{0, 0, 15, 14}, {1, 0, 13, 13}},
        {{0, 0, 5, 4}, {0, 0, 4, 4}},
        {{0, 0, 4, 4}, {0, 0, 4, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shrinkLogo(c.before), c.after) << c.before.width << "x" << c.before.height;
}

TEST(LogoGeometry, ShrinkStopsBelowTheMinimumAndAlwaysEnds) {
    // The shrink is done as soon as either side is below the minimum, 7 against 8 here, however
    // large the other side is.
    EXPECT_FALSE(logoShrinkDone({0, 0, 402, 202}, 8, 8));
    EXPECT_TRUE(logoShrinkDone({0, 0, 7, 202}, 8, 8));
    EXPECT_TRUE(logoShrinkDone({0, 0, 402, 7}, 8, 8));
    // With a minimum of 0 the loop must still end.
    LogoRect r{100, 100, 402, 202};
    int steps = 0;
    // No size drops below a minimum of 0, so the end must come from another condition; the
    // 1000-step cap turns a loop that never ends into a failure instead of a hang.
    while (!logoShrinkDone(r, 0, 0) && steps < 1000) {
        r = shrinkLogo(r);
        ++steps;
    }
    EXPECT_LT(steps, 1000);
    // The logo only ever moves inwards.
    EXPECT_GE(r.left, 100);
    EXPECT_GE(r.top, 100);
    EXPECT_LE(r.left + r.width, 100 + 402);
    EXPECT_LE(r.top + r.height, 100 + 202);
}

TEST(LogoGeometry, CentredOverWindowOrWorkArea) {
    const LogoRect work{0, 0, 1600, 1200};
    // A window big enough for the logo centres it over the window: (800 - 402) / 2 = 199 and (600
    // - 202) / 2 = 199, each added to the window's origin.
    EXPECT_EQ(placeLogo(402, 202, {100, 100, 800, 600}, work), (LogoRect{100 + 199, 100 + 199, 402, 202}));
    // A window narrower than the logo centres it over the work area instead.
    EXPECT_EQ(placeLogo(402, 202, {100, 100, 300, 600}, work), (LogoRect{599, 499, 402, 202}));
    // A window too short for the logo falls back the same way, to (1600 - 402) / 2 = 599 and (1200
    // - 202) / 2 = 499 within the work area.
    EXPECT_EQ(placeLogo(402, 202, {100, 100, 800, 150}, work), (LogoRect{599, 499, 402, 202}));
}

namespace {

// A data volume with an image folder, a program folder and a writable folder under one temporary folder.
struct DialogFolderFixture {
    nephow::testing::TempFolder temp;
    std::string volume = temp.file("volume");
    std::string images = temp.file("volume/IMAGEJP");
    std::string program = temp.file("program");
    std::string writable = temp.file("config");
    DialogFolderFixture() {
        for (const auto& f : {images, program, writable})
            std::filesystem::create_directories(f);
    }
    FileDialogFolders folders() const { return {images, volume, program, writable, ""}; }
};

} // namespace

// Before any choice each kind opens at its home; open and save of one kind alike.
TEST(FileDialogStart, EachKindAtItsHome) {
    DialogFolderFixture fx;
    const FileDialogFolders f = fx.folders();
    const struct {
        int kind;
        std::string expected;
    } cases[] = {
        {0, fx.images},    {1, fx.images},  {-1, fx.images}, {2, fx.writable},  {-2, fx.writable},
        {3, fx.volume},    {4, fx.volume},  {-4, fx.volume}, {5, fx.volume},    {6, fx.writable},
        {-6, fx.writable}, {7, fx.program}, {8, fx.program}, {-9, fx.writable}, {10, fx.volume},
    };
    // Kinds 0, 1 and -1 start in the image folder; 2, -2, 6, -6 and -9 start in the writable
    // folder. Kinds 7 and 8 start in the program folder, and 3, 4, -4, 5 and 10 start on the
    // volume.
    for (const auto& c : cases)
        EXPECT_EQ(fileDialogStartFolder(c.kind, f), c.expected) << c.kind;
    EXPECT_EQ(folderDialogStartFolder(f), fx.volume);
}

// The folder of the last choice wins for every kind while it exists; homes that are gone give the data
// volume (image kinds) or the nearest folder above.
TEST(FileDialogStart, LastFolderThenFallbacks) {
    DialogFolderFixture fx;
    FileDialogFolders f = fx.folders();
    const std::string last = fx.temp.file("volume/jp01");
    std::filesystem::create_directories(last);
    f.last = last;
    for (int kind : {0, 1, -2, 4, 6, 7, 8, -9, 10})
        EXPECT_EQ(fileDialogStartFolder(kind, f), last) << kind;
    EXPECT_EQ(folderDialogStartFolder(f), last);

    std::filesystem::remove(last); // the remembered folder is gone (a medium taken out)
    EXPECT_EQ(fileDialogStartFolder(7, f), fx.program);
    EXPECT_EQ(folderDialogStartFolder(f), fx.volume);

    std::filesystem::remove(fx.images);
    EXPECT_EQ(fileDialogStartFolder(0, f), fx.volume) << "no image folder: the volume";
    // The program path now names folders that do not exist. The walk upwards stops at the
    // fixture's program folder, which does exist.
    f.program = fx.temp.file("program/not/there");
    EXPECT_EQ(fileDialogStartFolder(8, f), fx.program) << "the nearest existing folder above";
    f.dataVolume.clear();
    f.imageData.clear();
    // The image folder and the remembered folder are gone and the volume is cleared, so kind 1 has
    // nothing left and returns an empty string.
    EXPECT_EQ(fileDialogStartFolder(1, f), "") << "nothing known: the toolkit's choice";
}

// The shell's folders: "@:\IMAGEJP" and "@:\" through the drive map (letters found without regard to
// case), its program and writable folders; a choice moves the dialog folder to where it was made.
TEST(FileDialogStart, ShellFoldersAndRememberedChoice) {
    DialogFolderFixture fx;
    // Replacing IMAGEJP with imagejp means the expected lower-case path is found only by a match
    // that ignores case.
    std::filesystem::remove(fx.images);
    std::filesystem::create_directories(fx.temp.file("volume/imagejp"));
    ShellState shell;
    shell.drives.map('C', fx.volume + "/");
    shell.drives.map('@', fx.volume + "/");
    shell.programFolder = fx.program + "/";
    shell.writableFolder = fx.writable + "/";
    const FileDialogFolders f = fileDialogFolders(shell);
    EXPECT_EQ(std::filesystem::path(f.imageData).lexically_normal(),
              std::filesystem::path(fx.temp.file("volume/imagejp")));
    EXPECT_EQ(std::filesystem::path(f.dataVolume).lexically_normal(),
              std::filesystem::path(fx.volume + "/").lexically_normal());
    EXPECT_EQ(f.program, fx.program + "/");
    EXPECT_EQ(f.writable, fx.writable + "/");
    EXPECT_EQ(f.last, "");
    EXPECT_EQ(std::filesystem::path(fileDialogStartFolder(0, f)), std::filesystem::path(f.imageData));

    // The file is never created, yet its folder is remembered, without a trailing separator.
    rememberDialogChoice(shell, fx.program + "/qzMap9.dat"); // a file: its folder
    EXPECT_EQ(shell.dialogFolder, fx.program);
    EXPECT_EQ(fileDialogStartFolder(1, fileDialogFolders(shell)), fx.program);
    rememberDialogChoice(shell, fx.writable); // a folder: itself
    EXPECT_EQ(shell.dialogFolder, fx.writable);
    rememberDialogChoice(shell, "");
    EXPECT_EQ(shell.dialogFolder, fx.writable);
}
