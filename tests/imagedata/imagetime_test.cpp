/*
 * Checks the time and value helpers used on image headers: conversion between HeaderTime and a
 * count of seconds, per-line scan times spread evenly between a header's start and end, nominal
 * observation times, normalisation of raw counts in place, and the kestr37Corrected mapping along
 * with the test for when it applies. Each test feeds fixed inputs and compares them with worked
 * results, so a change to a rounding or boundary rule in those helpers shows up here.
 */
#include "imagedata/ImageFile.h"

#include <gtest/gtest.h>

namespace nephow::imagedata {
namespace {

TEST(ImageTime, SecondsRoundTripAcrossMonthsAndLeapYears) {
    const HeaderTime cases[] = {{19, 70, 1, 1, 0, 0, 0},      {20, 0, 2, 29, 23, 59, 59},
                                {20, 26, 12, 31, 23, 59, 59}, {21, 0, 3, 1, 0, 0, 0},
                                {19, 99, 12, 31, 12, 0, 1},   {20, 24, 2, 29, 6, 30, 0}};
    for (const HeaderTime& t : cases)
        EXPECT_EQ(secondsToHeaderTime(headerTimeToSeconds(t)), t)
            << t.century * 100 + t.year << "-" << t.month;
    // 1970-01-02 gives 86400, so the count starts at 0 for 1970-01-01 00:00:00.
    EXPECT_EQ(headerTimeToSeconds({19, 70, 1, 2, 0, 0, 0}), 86400);
    EXPECT_EQ(headerTimeToSeconds({20, 0, 3, 1, 0, 0, 0}) - headerTimeToSeconds({20, 0, 2, 28, 0, 0, 0}),
              2 * 86400); // 2000 is a leap year
    EXPECT_EQ(headerTimeToSeconds({21, 0, 3, 1, 0, 0, 0}) - headerTimeToSeconds({21, 0, 2, 28, 0, 0, 0}),
              86400); // 2100 is not
}

// The sign of linesRaw gives the scan direction. Start and end lie 601 seconds apart, so in a
// 3-line image the middle line falls on a half second and shows how the time is rounded.
ImageHeader scan(int lines, int linesSign) {
    ImageHeader h;
    h.transformed = 0;
    h.pixelsRaw = 10;
    h.linesRaw = linesSign * lines;
    h.start = {20, 26, 12, 31, 23, 50, 0};
    h.end = {20, 27, 1, 1, 0, 0, 1}; // 601 seconds later, across the year
    return h;
}

TEST(ImageTime, LineTimes) {
    const HeaderTime start{20, 26, 12, 31, 23, 50, 0};
    const HeaderTime end{20, 27, 1, 1, 0, 0, 1};
    const ImageHeader h = scan(3, 1);
    EXPECT_EQ(lineTime(h, 0), start);
    EXPECT_EQ(lineTime(h, 1), (HeaderTime{20, 26, 12, 31, 23, 55, 1})); // 300.5 + 0.5 truncated
    EXPECT_EQ(lineTime(h, 2), end);
    // Lines scanned in the opposite order.
    const ImageHeader r = scan(3, -1);
    EXPECT_EQ(lineTime(r, 0), end);
    EXPECT_EQ(lineTime(r, 2), start);
    // One line: the start time, no division by zero.
    EXPECT_EQ(lineTime(scan(1, 1), 0), start);
    EXPECT_EQ(lineTime(scan(1, -1), 0), start);
}

TEST(ImageTime, NominalTimes) {
    struct Case {
        int hour, minute;
        int amin;
        bool halfHours;
        int wantDay, wantHour, wantMinute;
    };
    // The expected times follow one rule: add Amin minutes, then with half hours take :00 for
    // minutes 0 to 35 and :30 for 36 to 59, and without half hours drop to the hour; seconds
    // become 0. For example, 10:45 + 50 = 11:35 gives 11:00, 10:46 + 50 = 11:36 gives 11:30, and
    // 23:30 + 50 crosses midnight to day 13 00:00.
    const Case cases[] = {
        {9, 50, 50, true, 12, 10, 30}, {10, 5, 50, true, 12, 10, 30}, {10, 20, 50, true, 12, 11, 0},
        {10, 10, 50, true, 12, 11, 0}, {10, 45, 50, true, 12, 11, 0}, {10, 46, 50, true, 12, 11, 30},
        {10, 9, 50, true, 12, 10, 30}, {10, 5, 50, false, 12, 10, 0}, {23, 30, 50, true, 13, 0, 0},
        {10, 20, 0, true, 12, 10, 0},  {10, 40, 0, true, 12, 10, 30}, {10, 35, 0, true, 12, 10, 0},
        {10, 36, 0, true, 12, 10, 30}, {10, 34, 0, true, 12, 10, 0},
    };
    for (const Case& c : cases) {
        const HeaderTime t = nominalTime({20, 26, 12, 12, c.hour, c.minute, 42}, c.amin, c.halfHours);
        EXPECT_EQ(t, (HeaderTime{20, 26, 12, c.wantDay, c.wantHour, c.wantMinute, 0}))
            << c.hour << ":" << c.minute << " Amin " << c.amin;
    }
}

TEST(Normalisation, ClampInvertAndMissing) {
    // 1 byte, 3 pixels in a row padded to 4: padding untouched.
    std::uint8_t rows[8] = {0, 5, 255, 99, 9, 7, 6, 99};
    // Here there are 3 pixels per row, 2 rows, a 4-byte row stride, 1 byte per value and a range
    // of 5..9. Values are reversed as 5 + 9 − v: 0 ends at 9 just as 5 does, 6 becomes 8, 9
    // becomes 5, while 255 and the padding bytes stay.
    normaliseCounts(rows, 3, 2, 4, 1, 5, 9, kFlagReversed | kFlagVersion11);
    const std::uint8_t want[8] = {9, 9, 255, 99, 5, 7, 8, 99};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rows[i], want[i]) << i;
    std::uint8_t two[6] = {0xff, 0xff, 0x00, 0x04, 0x02, 0x00}; // 65535, 1024, 2
    // Two-byte values are stored low byte first. With the range 3..1000 and no flags, 1024 clamps
    // to 1000 (0x03E8), 2 rises to 3, and 65535 is left as it is.
    normaliseCounts(two, 3, 1, 6, 2, 3, 1000, 0);
    const std::uint8_t want2[6] = {0xff, 0xff, 0xe8, 0x03, 0x03, 0x00};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(two[i], want2[i]) << i;
}

} // namespace
} // namespace nephow::imagedata

namespace nephow::imagedata {
namespace {

TEST(Kestr37, CorrectedValuesOnEachSideOfTheBreaks) {
    // Values clear of the breaks: a float at 198.15 lies on one side or the other by rounding.
    const std::pair<float, float> cases[] = {
        {300.0f, 309.981f},   {253.5f, 260.2353f}, {253.0f, 259.5953f}, {223.15f, 212.8551f},
        {198.25f, 189.8434f}, {198.0f, 189.8384f}, {180.0f, 174.065f},
    };
    // The tolerance of 2e-3 absorbs float rounding in the wanted values, which are given to four
    // decimals.
    for (const auto& [t, want] : cases)
        EXPECT_NEAR(kestr37Corrected(t), want, 2e-3) << t;
}

TEST(Kestr37, OnlyI4OfKestrWhenAskedOrFlagged) {
    struct Case {
        const char* slot;
        const char* satellite;
        bool ctbl;
        std::int32_t fileFlags;
        bool corrected;
    };
    const Case cases[] = {
        {"I4", "KESTR-7\0", true, 0, true},   {"I4", "kestr9\0\0", false, 1, true},
        {"I4", "KESTR-7\0", false, 0, false}, {"IR", "KESTR-7\0", true, 1, false},
        {"I4", "KESTE-7\0", true, 1, false},  {"I4", "KEST\0\0\0\0", true, 0, false},
    };
    // The correction applies only to the I4 slot with a satellite name starting "KESTR" in any
    // letter case, and then only when ctbl is set or the file flags are 1.
    for (const Case& c : cases)
        EXPECT_EQ(needsKestr37Correction(c.slot, c.satellite, c.ctbl, c.fileFlags), c.corrected)
            << c.slot << " " << c.satellite << " " << c.ctbl << " " << c.fileFlags;
}

} // namespace
} // namespace nephow::imagedata
