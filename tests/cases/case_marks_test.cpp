// The case marks of an image's time: the drawing commands of the summary and of that time's block, the
// case-only commands left out, and a mark group chosen keeping the lines before any group.
#include "cases/CaseMarks.h"

#include <gtest/gtest.h>

namespace nephow::cases {
namespace {

TEST(CaseMarks, SummaryAndBlockDrawingCommandsByGroup) {
    const CaseFile c = parseCaseFile("[TEXT]\r\n"
                                     "summary\r\n"
                                     "  //MARK TY 20 130\r\n"
                                     "//BMP \"FIG1.BMP\"\r\n"
                                     "<<2026.12.12.06.00Z>>\r\n"
                                     "text\r\n"
                                     "//LINE 30 120 31 121\r\n"
                                     "//#2\r\n"
                                     "//CFRONT 35 130 34 128\r\n"
                                     "//WAIT 5\r\n"
                                     "//#3\r\n"
                                     "//STREAK 38 120 38 130\r\n"
                                     "//NOSUCH 1 2\r\n"
                                     "<<2026.12.12.07.00Z>>\r\n"
                                     "//CIRCLE 20 130 21 131\r\n"
                                     "<<TEXT_END>>\r\n");
    const CaseTime six{2026, 12, 12, 6, 0};
    EXPECT_EQ(caseMarkText(c, six),
              "//MARK TY 20 130\n//LINE 30 120 31 121\n//CFRONT 35 130 34 128\n//STREAK 38 120 38 130\n");
    EXPECT_EQ(caseMarkText(c, six, 2), "//MARK TY 20 130\n//LINE 30 120 31 121\n//CFRONT 35 130 34 128\n");
    EXPECT_EQ(caseMarkText(c, six, 3), "//MARK TY 20 130\n//LINE 30 120 31 121\n//STREAK 38 120 38 130\n");
    EXPECT_EQ(caseMarkText(c, {2026, 12, 12, 7, 0}), "//MARK TY 20 130\n//CIRCLE 20 130 21 131\n");
    EXPECT_EQ(caseMarkText(c, {2026, 12, 12, 8, 0}), "//MARK TY 20 130\n"); // no block: the summary's
}

} // namespace
} // namespace nephow::cases
