// The period a first "月報" offers: the local day before today (the first of a month offers that first
// day), written as UTC fields.
#include "imagedata/ImageFile.h"
#include "imagedata/PeriodList.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace nephow::imagedata {
namespace {

std::int64_t utcSeconds(int y, int mo, int d, int h, int mi) {
    return headerTimeToSeconds(HeaderTime{y / 100, y % 100, mo, d, h, mi, 0});
}

TEST(FirstPeriod, PreviousLocalDayInUtcNine) {
    struct Case {
        PeriodTime nowUtc;
        PeriodTime start, end; // UTC fields
    };
    const Case cases[] = {
        // 13 Dec 10:00 JST: the local 12th, 00:00 to 24:00 JST.
        {{2026, 12, 13, 1, 0}, {2026, 12, 11, 15, 0}, {2026, 12, 12, 15, 0}},
        // 23:59 UTC is already the next local day.
        {{2026, 12, 12, 23, 59}, {2026, 12, 11, 15, 0}, {2026, 12, 12, 15, 0}},
        // 14:59 UTC is still the same local day; 15:00 UTC starts the next one.
        {{2026, 12, 13, 14, 59}, {2026, 12, 11, 15, 0}, {2026, 12, 12, 15, 0}},
        {{2026, 12, 13, 15, 0}, {2026, 12, 12, 15, 0}, {2026, 12, 13, 15, 0}},
        // The first of a month (local) offers that first day itself, not the last day of the month before.
        {{2026, 11, 30, 15, 0}, {2026, 11, 30, 15, 0}, {2026, 12, 1, 15, 0}},
        {{2026, 12, 1, 14, 0}, {2026, 11, 30, 15, 0}, {2026, 12, 1, 15, 0}},
        // The 2nd offers the 1st as well.
        {{2026, 12, 2, 3, 0}, {2026, 11, 30, 15, 0}, {2026, 12, 1, 15, 0}},
        // New Year: 1 January (local) is a first of a month; 2 January offers 1 January.
        {{2026, 12, 31, 16, 0}, {2026, 12, 31, 15, 0}, {2027, 1, 1, 15, 0}},
        {{2027, 1, 2, 0, 0}, {2026, 12, 31, 15, 0}, {2027, 1, 1, 15, 0}},
        // 31 December (local) offers the 30th, across no year end; 1 March after a leap day.
        {{2026, 12, 31, 12, 0}, {2026, 12, 29, 15, 0}, {2026, 12, 30, 15, 0}},
        {{2028, 3, 1, 0, 0}, {2028, 2, 29, 15, 0}, {2028, 3, 1, 15, 0}},
        {{2028, 2, 29, 10, 0}, {2028, 2, 27, 15, 0}, {2028, 2, 28, 15, 0}},
    };
    for (const Case& c : cases) {
        RegistrationPeriod p;
        p.intervalDays = 2;
        p.intervalHours = 0;
        p.intervalMinutes = 30;
        offerFirstPeriod(
            p, utcSeconds(c.nowUtc.year, c.nowUtc.month, c.nowUtc.day, c.nowUtc.hour, c.nowUtc.minute),
            9 * 60);
        const std::string at = std::to_string(c.nowUtc.month) + "/" + std::to_string(c.nowUtc.day) + " " +
                               std::to_string(c.nowUtc.hour) + ":" + std::to_string(c.nowUtc.minute) + " UTC";
        EXPECT_EQ(p.start, c.start) << at;
        EXPECT_EQ(p.end, c.end) << at;
        EXPECT_EQ(p.intervalDays, 0) << at;
        EXPECT_EQ(p.intervalHours, 1) << at;
        EXPECT_EQ(p.intervalMinutes, 0) << at;
    }
}

TEST(FirstPeriod, OtherZonesKeepTheLocalDay) {
    // UTC itself: the day before, 00 to 24 UTC; a zone west of UTC ends at its midnight, 05:00 UTC.
    RegistrationPeriod p;
    offerFirstPeriod(p, utcSeconds(2026, 12, 13, 2, 0), 0);
    EXPECT_EQ(p.start, (PeriodTime{2026, 12, 12, 0, 0}));
    EXPECT_EQ(p.end, (PeriodTime{2026, 12, 13, 0, 0}));
    offerFirstPeriod(p, utcSeconds(2026, 12, 13, 2, 0), -5 * 60); // 12 Dec 21:00 local
    EXPECT_EQ(p.start, (PeriodTime{2026, 12, 11, 5, 0}));
    EXPECT_EQ(p.end, (PeriodTime{2026, 12, 12, 5, 0}));
}

} // namespace
} // namespace nephow::imagedata
