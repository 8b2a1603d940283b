#include "shell/FileDialogKinds.h"
#include "shell/LogoGeometry.h"

#include <gtest/gtest.h>

using namespace nephow::shell;
using namespace std::string_literals;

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
    ASSERT_TRUE(packFileList("/d", {"A.DAT", "B.DAT"}, 64, out));
    EXPECT_EQ(out, "/d\0A.DAT\0B.DAT\0\0"s);
    // Exactly fitting is fine; one byte short fails and leaves nothing.
    ASSERT_TRUE(packFileList("/d", {"A.DAT", "B.DAT"}, out.size(), out));
    EXPECT_FALSE(packFileList("/d", {"A.DAT", "B.DAT"}, out.size() - 1, out));
    EXPECT_TRUE(out.empty());
}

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
    EXPECT_FALSE(logoShrinkDone({0, 0, 402, 202}, 8, 8));
    EXPECT_TRUE(logoShrinkDone({0, 0, 7, 202}, 8, 8));
    EXPECT_TRUE(logoShrinkDone({0, 0, 402, 7}, 8, 8));
    // With a minimum of 0 the loop must still end.
    LogoRect r{100, 100, 402, 202};
    int steps = 0;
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
    EXPECT_EQ(placeLogo(402, 202, {100, 100, 800, 600}, work), (LogoRect{100 + 199, 100 + 199, 402, 202}));
    // A window narrower than the logo centres it over the work area instead.
    EXPECT_EQ(placeLogo(402, 202, {100, 100, 300, 600}, work), (LogoRect{599, 499, 402, 202}));
    EXPECT_EQ(placeLogo(402, 202, {100, 100, 800, 150}, work), (LogoRect{599, 499, 402, 202}));
}
