/*
 * Checks that parseMemInfo reads /proc/meminfo-style text into a MemoryStatus, with the figures
 * derived from it, that the live readers give consistent figures, and how workerThreadCount
 * chooses a thread count from a setting and the processor count.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

namespace nephow::platform {
namespace {

TEST(SystemInfoTest, MemInfoParsed) {
    const char* text = "MemTotal:       16303448 kB\n"
                       "MemFree:         1234567 kB\n"
                       "MemAvailable:    9876543 kB\n"
                       "Buffers:          200000 kB\n"
                       "Cached:          5000000 kB\n"
                       "SwapCached:         1024 kB\n"
                       "SwapTotal:       2097148 kB\n"
                       "SwapFree:        2000000 kB\n"
                       "HugePages_Total:       0\n";
    MemoryStatus m;
    ASSERT_TRUE(parseMemInfo(text, m));
    // Values are kilobytes as written; pageFileTotalKb and pageFileAvailableKb are physical plus
    // swap, for example 16303448 + 2097148.
    EXPECT_EQ(m.physicalTotalKb, 16303448u);
    EXPECT_EQ(m.physicalAvailableKb, 9876543u);
    EXPECT_EQ(m.swapTotalKb, 2097148u); // not SwapCached, whose name it begins
    EXPECT_EQ(m.swapFreeKb, 2000000u);
    EXPECT_EQ(m.pageFileTotalKb(), 16303448u + 2097148u);
    EXPECT_EQ(m.pageFileAvailableKb(), 9876543u + 2000000u);
}

TEST(SystemInfoTest, OldKernelsAndMissingFigures) {
    MemoryStatus m;
    // No MemAvailable: free + buffers + cache; no swap lines: no swap.
    ASSERT_TRUE(parseMemInfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 300 kB\n", m));
    // Available memory is 100 + 20 + 300 = 420.
    EXPECT_EQ(m.physicalAvailableKb, 420u);
    EXPECT_EQ(m.swapTotalKb, 0u);
    EXPECT_EQ(m.swapFreeKb, 0u);

    // A failed parse must leave the struct as it was, shown by the 7 that survives all three
    // failures.
    MemoryStatus untouched;
    untouched.physicalTotalKb = 7;
    EXPECT_FALSE(parseMemInfo("MemFree: 100 kB\n", untouched));
    // A MemTotal line without a number fails just as a missing MemTotal or empty text does.
    EXPECT_FALSE(parseMemInfo("MemTotal: kB\n", untouched));
    EXPECT_FALSE(parseMemInfo("", untouched));
    EXPECT_EQ(untouched.physicalTotalKb, 7u);
}

// Reads the running machine, so only relations between the figures are checked, not values.
TEST(SystemInfoTest, LiveFiguresAreConsistent) {
    MemoryStatus m;
    ASSERT_TRUE(readMemoryStatus(m));
    EXPECT_GT(m.physicalTotalKb, 0u);
    EXPECT_LE(m.physicalAvailableKb, m.physicalTotalKb);
    EXPECT_LE(m.swapFreeKb, m.swapTotalKb);
    EXPECT_GE(processorCount(), 1);
}

TEST(SystemInfoTest, WorkerThreadCount) {
    struct Case {
        int cpu, processors, expected;
    };
    // Without a positive setting: 8 processors give (64 + 5) / 10 = 6, 64 give 51, capped to 32,
    // and 0 give 0, raised to 1; a positive setting is used as is up to the same cap of 32.
    const Case cases[] = {
        {0, 1, 1}, {0, 2, 2},  {0, 4, 3},   {0, 8, 6}, {0, 16, 13}, {0, 64, 32}, // (8p + 5) / 10, at most 32
        {0, 0, 1}, {-3, 4, 3},              // no processor figure, no setting
        {5, 2, 5}, {1, 16, 1}, {40, 8, 32}, // the setting wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(workerThreadCount(c.cpu, c.processors), c.expected) << c.cpu << " " << c.processors;
}

} // namespace
} // namespace nephow::platform
