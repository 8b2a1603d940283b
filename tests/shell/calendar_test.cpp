/*
 * Checks daysInMonth against a table that covers month lengths, February in 1900, 2000, 2100 and
 * 2024 under the leap-year rules, and out-of-range months, which give 0.
 */
#include "shell/Calendar.h"

#include <gtest/gtest.h>

namespace nephow::shell {
namespace {

TEST(Calendar, DaysInMonth) {
    struct Case {
        int year, month, days;
    };
    const Case cases[] = {{2023, 1, 31}, {2023, 2, 28}, {2024, 2, 29},  {1900, 2, 28}, {2000, 2, 29},
                          {2100, 2, 28}, {2023, 4, 30}, {2023, 12, 31}, {2023, 0, 0},  {2023, 13, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

} // namespace
} // namespace nephow::shell
