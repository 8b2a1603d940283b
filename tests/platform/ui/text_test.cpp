#include "platform/qt/Text.h"

#include <gtest/gtest.h>

namespace nephow::platform {
namespace {

TEST(TextTest, FileTextToWidgetsAndBack) {
    const std::string hyoji("\x95\x5C\x8E\xA6", 4); // 表示
    const QString shown = fromCp932(hyoji);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).unicode(), 0x8868);
    EXPECT_EQ(shown.at(1).unicode(), 0x793A);
    EXPECT_EQ(toCp932(shown), hyoji);

    const std::string halfWidth("\xBD\xDC\xAF\xCC\xDF", 5); // ｽﾜｯﾌﾟ
    EXPECT_EQ(fromCp932(halfWidth), QString::fromUtf8("ｽﾜｯﾌﾟ"));
    EXPECT_EQ(toCp932(QString::fromUtf8("ｽﾜｯﾌﾟ")), halfWidth);
}

TEST(TextTest, WhatCannotBeShownOrStored) {
    EXPECT_EQ(fromCp932(std::string("a\x85\x40z", 4)), QString::fromUtf8("a\xEF\xBF\xBDz"));
    // Characters outside CP932, including one beyond the BMP (two UTF-16 units), become one '?'.
    EXPECT_EQ(toCp932(QString::fromUtf8("é😀x")), "??x");
    // What an input method types for the wave dash and minus lands on the CP932 forms.
    EXPECT_EQ(toCp932(QString::fromUtf8("〜−")), std::string("\x81\x60\x81\x7C", 4));
}

} // namespace
} // namespace nephow::platform
