/*
 * Gives the number of days in a month, with leap-year Februaries counted.
 */
#include "shell/Calendar.h"

namespace nephow::shell {

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // 2000 and 2024 are leap years; 1900 is not.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return kDays[month - 1];
}

} // namespace nephow::shell
