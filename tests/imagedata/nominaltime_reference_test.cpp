// The nominal time checked against a reference written another way: the C library's calendar, and the
// half-hour test as "the minute after adding Amin is 36 or more", which the rule amounts to for Amin 0..60.
#include "imagedata/ImageFile.h"

#include <gtest/gtest.h>

#include <ctime>

namespace nephow::imagedata {
namespace {

HeaderTime reference(int year, int month, int day, int minuteOfDay, int second, int amin, bool halfHours) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = minuteOfDay / 60;
    tm.tm_min = minuteOfDay % 60;
    tm.tm_sec = second;
    const std::time_t start = ::timegm(&tm);
    const bool half = (minuteOfDay % 60 + amin) % 60 >= 36;
    std::time_t shifted = start - second + amin * 60;
    shifted -= shifted % 3600;
    if (halfHours && half) shifted += 1800;
    std::tm out{};
    ::gmtime_r(&shifted, &out);
    return {(out.tm_year + 1900) / 100,
            (out.tm_year + 1900) % 100,
            out.tm_mon + 1,
            out.tm_mday,
            out.tm_hour,
            out.tm_min,
            0};
}

TEST(NominalTimeReference, EveryMinuteOfTheDayForSeveralAminAndBothSwitchStates) {
    struct Day {
        int year, month, day;
    };
    // Month ends (30 and 31 days, February in a common and a leap year), the year end, a plain day.
    const Day days[] = {{2026, 12, 31}, {2026, 2, 28},  {2024, 2, 29}, {2026, 4, 30},
                        {2026, 1, 31},  {2026, 12, 12}, {1999, 12, 31}};
    const int amins[] = {0, 10, 25, 30, 35, 45, 50, 59, 60};
    int mismatches = 0;
    for (const Day& d : days)
        for (const int amin : amins)
            for (const bool halfHours : {true, false})
                for (int m = 0; m < 1440; ++m) {
                    const int second = m % 60; // seconds never count
                    const HeaderTime start{d.year / 100, d.year % 100, d.month, d.day,
                                           m / 60,       m % 60,       second};
                    const HeaderTime want = reference(d.year, d.month, d.day, m, second, amin, halfHours);
                    const HeaderTime got = nominalTime(start, amin, halfHours);
                    if (got != want && ++mismatches <= 10)
                        ADD_FAILURE() << d.year << "-" << d.month << "-" << d.day << " " << m / 60 << ":"
                                      << m % 60 << " Amin " << amin << (halfHours ? " E30m" : "") << ": got "
                                      << got.day << " " << got.hour << ":" << got.minute << ", want "
                                      << want.day << " " << want.hour << ":" << want.minute;
                }
    EXPECT_EQ(mismatches, 0);
}

TEST(NominalTimeReference, RollOverIntoTheNextMonthAndYear) {
    // 23:50 with Amin 50 is 00:30 of the next day: across the month and the year.
    EXPECT_EQ(nominalTime({20, 26, 12, 31, 23, 50, 0}, 50, true), (HeaderTime{20, 27, 1, 1, 0, 30, 0}));
    EXPECT_EQ(nominalTime({20, 26, 2, 28, 23, 20, 0}, 50, true), (HeaderTime{20, 26, 3, 1, 0, 0, 0}));
    EXPECT_EQ(nominalTime({20, 24, 2, 28, 23, 20, 0}, 50, true), (HeaderTime{20, 24, 2, 29, 0, 0, 0}));
    EXPECT_EQ(nominalTime({19, 99, 12, 31, 23, 50, 59}, 50, false), (HeaderTime{20, 0, 1, 1, 0, 0, 0}));
}

} // namespace
} // namespace nephow::imagedata
