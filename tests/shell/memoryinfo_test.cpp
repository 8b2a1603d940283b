// The memory window's figures from /proc/meminfo texts and the virtual memory list from /proc/self/maps
// texts: fixtures written out by hand, and the test process's own address space.
#include "shell/MemoryInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace nephow::shell;

namespace {

// The figures use only the MemTotal, MemAvailable, SwapTotal and SwapFree lines, as the sums in
// WithSwap show, so the other lines must be passed over.
constexpr const char* kMemInfoWithSwap = "MemTotal:       16318412 kB\n"
                                         "MemFree:         1000000 kB\n"
                                         "MemAvailable:    8000000 kB\n"
                                         "Buffers:          200000 kB\n"
                                         "Cached:          3000000 kB\n"
                                         "SwapCached:            0 kB\n"
                                         "SwapTotal:       2097148 kB\n"
                                         "SwapFree:        2000000 kB\n";

// A machine without swap: the swap line must read 0, not a wrapped difference.
constexpr const char* kMemInfoNoSwap = "MemTotal:        4000000 kB\n"
                                       "MemFree:          500000 kB\n"
                                       "MemAvailable:    1000000 kB\n"
                                       "SwapTotal:             0 kB\n"
                                       "SwapFree:              0 kB\n";

// Besides ordinary lines, the fixture has a name containing a space, a line ending in a space
// after the inode, and lines without any name. It also has a shared mapping, anonymous executable
// areas and one mapping in the kernel's half.
const std::string kMaps =
    R"(00400000-00452000 r-xp 00000000 08:02 173521                             /opt/wb/bin/nephow
00651000-00652000 r--p 00051000 08:02 173521                             /opt/wb/bin/nephow
00652000-00655000 rw-p 00052000 08:02 173521                             /opt/wb/bin/nephow
00e03000-00e24000 rw-p 00000000 00:00 0                                  [heap]
7f0000000000-7f0000021000 rw-p 00000000 00:00 0 
7f0000021000-7f0004000000 ---p 00000000 00:00 0 
7f00051e0000-7f00051e2000 rw-s 00000000 00:05 1234                       /dev/shm/wb data
7f00051e2000-7f00051e3000 r--p 00000000 08:02 55                         /usr/share/locale/ja/wb.mo
7f00051e3000-7f00051e5000 rwxp 00000000 00:00 0
7f00051e5000-7f00051e6000 r--p 00000000 08:02 77                         /opt/wb/lib/libgrid.so.1
7f00051e6000-7f00051e8000 r-xp 00001000 08:02 77                         /opt/wb/lib/libgrid.so.1
7f00051e8000-7f00051e9000 rwxp 00003000 08:02 77                         /opt/wb/lib/libgrid.so.1
7f00051e9000-7f00051ea000 --xp 00000000 00:00 0
7ffc1d2a0000-7ffc1d2c1000 rw-p 00000000 00:00 0                          [stack]
7ffc1d3c3000-7ffc1d3c5000 r--p 00000000 00:00 0                          [vvar]
7ffc1d3c5000-7ffc1d3c7000 r-xp 00000000 00:00 0                          [vdso]
ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0                  [vsyscall]
)";

} // namespace

TEST(MemoryFigures, WithSwap) {
    MemoryFigures f;
    // The arguments are the meminfo text, the bytes held by the image store and the number of
    // images.
    ASSERT_TRUE(memoryFigures(kMemInfoWithSwap, 5 * 1024 * 1024 + 511, 12, f));
    EXPECT_EQ(f.totalKb, 18415560u);     // MemTotal + SwapTotal
    EXPECT_EQ(f.swapKb, 2097148u);       // SwapTotal
    EXPECT_EQ(f.availableKb, 10000000u); // MemAvailable + SwapFree
    EXPECT_EQ(f.imageStoreKb, 5120u);    // 511 bytes round down
    EXPECT_EQ(f.imageCount, 12);
    // The used share is total minus available, over total: 8415560 / 18415560, rounded to 46.
    EXPECT_EQ(f.usedPercent, 46); // 45.698 %
    // Each figure is right-aligned in eight columns and the image count in four.
    EXPECT_EQ(memoryWindowText(f), "メモリ全容量\t\t: 18415560 KB\n"
                                   "ｽﾜｯﾌﾟﾒﾓﾘ容量\t:  2097148 KB\n"
                                   "メモリ残容量\t\t: 10000000 KB\n"
                                   "画像登録容量\t\t:     5120 KB\n"
                                   "登録画像数\t\t:   12\n");
}

TEST(MemoryFigures, WithoutSwap) {
    MemoryFigures f;
    ASSERT_TRUE(memoryFigures(kMemInfoNoSwap, 0, 0, f));
    EXPECT_EQ(f.totalKb, 4000000u);
    EXPECT_EQ(f.swapKb, 0u);
    EXPECT_EQ(f.availableKb, 1000000u);
    // (4000000 - 1000000) / 4000000 gives exactly 75.
    EXPECT_EQ(f.usedPercent, 75);
    EXPECT_EQ(memoryWindowText(f), "メモリ全容量\t\t:  4000000 KB\n"
                                   "ｽﾜｯﾌﾟﾒﾓﾘ容量\t:        0 KB\n"
                                   "メモリ残容量\t\t:  1000000 KB\n"
                                   "画像登録容量\t\t:        0 KB\n"
                                   "登録画像数\t\t:    0\n");
}

TEST(MemoryFigures, TextWithoutMemTotalIsRefused) {
    MemoryFigures f;
    f.imageCount = 7;
    EXPECT_FALSE(memoryFigures("", 0, 0, f));
    // This text has SwapTotal but no MemTotal, and its last line stops mid-name. Both texts are
    // refused before f is written.
    EXPECT_FALSE(memoryFigures("SwapTotal: 100 kB\nMemAvail", 0, 0, f));
    EXPECT_EQ(f.imageCount, 7); // untouched
}

TEST(MemoryFigures, RoundingOfTheGaugeAndTheStore) {
    struct Case {
        std::uint64_t total, available;
        int percent;
    } cases[] = {{200, 199, 1},   {1000, 996, 0}, {1000, 995, 1}, {1000, 0, 100},
                 {1000, 1000, 0}, {0, 0, 0},      {100, 250, 0},  {3, 1, 67}};
    // Rounding goes to the nearest percent with halves rounded up: 1 of 200 is 0.5 % and gives 1,
    // 4 of 1000 gives 0, 5 of 1000 gives 1, and 2 of 3 gives 67. A total of 0 gives 0 without
    // dividing, and available above total gives 0 rather than a wrapped value.
    for (const auto& c : cases)
        EXPECT_EQ(memoryUsedPercent(c.total, c.available), c.percent) << c.total << " " << c.available;
    EXPECT_EQ(bytesToKb(0), 0u);
    // bytesToKb rounds to the nearest kilobyte at 512 bytes, so 1535 gives 1 and 1536 gives 2; a
    // negative byte count gives 0.
    EXPECT_EQ(bytesToKb(511), 0u);
    EXPECT_EQ(bytesToKb(512), 1u);
    EXPECT_EQ(bytesToKb(1535), 1u);
    EXPECT_EQ(bytesToKb(1536), 2u);
    EXPECT_EQ(bytesToKb(-5), 0u);
    // The largest store: 4096 images of 64 MB each, past 32 bits of bytes.
    EXPECT_EQ(bytesToKb(std::int64_t{4096} * 64 * 1024 * 1024), 4096u * 64 * 1024);
}

TEST(AddressSpace, LinesOfAFixture) {
    // The expected list starts at address 0 and fills each gap between mappings with a MEM_FREE
    // line.
    const AddressSpace space = parseAddressSpace(kMaps);
    EXPECT_FALSE(space.failed);
    // Sizes in KB come from the hexadecimal bounds: 0x452000 - 0x400000 = 0x52000 bytes, or 328
    // KB, and the gap up to 0x651000 is 2044 KB. Addresses are upper-case hex of at least eight
    // digits. Sizes are padded to eight places, wider when longer. Private writable file mappings
    // read WRITECOPY. A file or name that also has an executable mapping reads MEM_IMAGE, other
    // named mappings MEM_MAPPED, and anonymous ones, [heap] and [stack] MEM_PRIVATE.
    const std::vector<std::string> expected = {
        "00000000\t    4096\tMEM_FREE",
        "00400000\t     328\tMEM_COMMIT PAGE_EXECUTE_READ MEM_IMAGE",
        "00452000\t    2044\tMEM_FREE",
        "00651000\t       4\tMEM_COMMIT PAGE_READONLY MEM_IMAGE",
        "00652000\t      12\tMEM_COMMIT PAGE_WRITECOPY MEM_IMAGE",
        "00655000\t    7864\tMEM_FREE",
        "00E03000\t     132\tMEM_COMMIT PAGE_READWRITE MEM_PRIVATE",
        "00E24000\t136365197168\tMEM_FREE",
        "7F0000000000\t     132\tMEM_COMMIT PAGE_READWRITE MEM_PRIVATE",
        "7F0000021000\t   65404\tMEM_COMMIT PAGE_NOACCESS MEM_PRIVATE",
        "7F0004000000\t   18304\tMEM_FREE",
        "7F00051E0000\t       8\tMEM_COMMIT PAGE_READWRITE MEM_MAPPED",
        "7F00051E2000\t       4\tMEM_COMMIT PAGE_READONLY MEM_MAPPED",
        "7F00051E3000\t       8\tMEM_COMMIT PAGE_EXECUTE_READWRITE MEM_PRIVATE",
        "7F00051E5000\t       4\tMEM_COMMIT PAGE_READONLY MEM_IMAGE",
        "7F00051E6000\t       8\tMEM_COMMIT PAGE_EXECUTE_READ MEM_IMAGE",
        "7F00051E8000\t       4\tMEM_COMMIT PAGE_EXECUTE_WRITECOPY MEM_IMAGE",
        "7F00051E9000\t       4\tMEM_COMMIT PAGE_EXECUTE MEM_PRIVATE",
        "7F00051EA000\t1057358552\tMEM_FREE",
        "7FFC1D2A0000\t     132\tMEM_COMMIT PAGE_READWRITE MEM_PRIVATE",
        "7FFC1D2C1000\t    1032\tMEM_FREE",
        "7FFC1D3C3000\t       8\tMEM_COMMIT PAGE_READONLY MEM_MAPPED",
        "7FFC1D3C5000\t       8\tMEM_COMMIT PAGE_EXECUTE_READ MEM_IMAGE",
        // No free line across the kernel's half of the address space.
        "FFFFFFFFFF600000\t       4\tMEM_COMMIT PAGE_EXECUTE MEM_IMAGE",
    };
    EXPECT_EQ(addressSpaceLines(space), expected);
}

// On failure the lines accepted so far are kept. A last line then reports Cannot access at the end
// of the last accepted mapping, or at 0 when no mapping was accepted.
TEST(AddressSpace, UnreadableOrBrokenTextEndsWithCannotAccess) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t lines; // before the last line
        const char* last;
    } cases[] = {
        {"unreadable", "", 0, "00000000\t--------\tCannot access"},
        {"cut inside the third line", kMaps.substr(0, kMaps.find("\n00652000") + 8), 4,
         "00652000\t--------\tCannot access"},
        {"cut inside the permissions", kMaps.substr(0, kMaps.find("r--p 00051000") + 2), 2,
         "00452000\t--------\tCannot access"},
        {"out of order",
         "00400000-00452000 r-xp 00000000 08:02 1 /opt/wb/bin/nephow\n"
         "00300000-00310000 rw-p 00000000 00:00 0\n",
         2, "00452000\t--------\tCannot access"},
        {"overlapping",
         "00400000-00452000 r-xp 00000000 08:02 1 /opt/wb/bin/nephow\n"
         "00451000-00460000 rw-p 00000000 00:00 0\n",
         2, "00452000\t--------\tCannot access"},
        {"end before start", "00500000-00400000 rw-p 00000000 00:00 0\n", 0,
         "00000000\t--------\tCannot access"},
        {"a blank line", "00400000-00452000 r-xp 00000000 08:02 1 /x\n\n00500000-00501000 rw-p 0 00:00 0\n",
         2, "00452000\t--------\tCannot access"},
        {"an address past 64 bits", "10000000000000000-10000000000001000 rw-p 00000000 00:00 0\n", 0,
         "00000000\t--------\tCannot access"},
    };
    // A cut third line leaves four lines, up to the second mapping, and a cut second line leaves
    // two. No free line is added up to the point of failure.
    for (const auto& c : cases) {
        const AddressSpace space = parseAddressSpace(c.text);
        EXPECT_TRUE(space.failed) << c.name;
        const std::vector<std::string> lines = addressSpaceLines(space);
        ASSERT_EQ(lines.size(), c.lines + 1) << c.name;
        EXPECT_EQ(lines.back(), c.last) << c.name;
    }
    // A text whose last line lacks only its line end is whole.
    const std::string unterminated = kMaps.substr(0, kMaps.size() - 1);
    EXPECT_FALSE(parseAddressSpace(unterminated).failed);
    EXPECT_EQ(addressSpaceLines(parseAddressSpace(unterminated)),
              addressSpaceLines(parseAddressSpace(kMaps)));
}

namespace {

// The offset a - r.base is compared with the size instead of adding base and size, so the sum
// cannot wrap at the top of the address space.
const AddressRegion* regionHolding(const AddressSpace& space, const void* p) {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    for (const AddressRegion& r : space.regions)
        if (a >= r.base && a - r.base < r.size) return &r;
    return nullptr;
}

} // namespace

TEST(AddressSpace, TheTestProcessItself) {
    const std::string maps = readSystemText("/proc/self/maps");
    // readSystemText returns an empty string for a file it cannot read, as the last check shows,
    // so an empty result means the maps text is unavailable.
    ASSERT_FALSE(maps.empty());
    const auto block = std::make_unique<std::vector<char>>(4 << 20, 'x'); // large: a mapping of its own
    int onStack = 0;
    // The maps are read again after the block and onStack exist, so both lie inside listed
    // regions.
    const AddressSpace space = parseAddressSpace(readSystemText("/proc/self/maps"));
    ASSERT_FALSE(space.failed);
    // From address 0 upwards without holes below the kernel's half.
    std::uint64_t next = 0;
    for (const AddressRegion& r : space.regions) {
        // next carries the end of the region before, so a hole or an overlap shows up as a base
        // that does not match.
        if (r.base >= 0x800000000000ull) break;
        EXPECT_EQ(r.base, next);
        next = r.base + r.size;
    }
    // The helper function's own address lies in the test program's code mapping.
    const AddressRegion* code = regionHolding(space, reinterpret_cast<const void*>(&regionHolding));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->status, "MEM_COMMIT PAGE_EXECUTE_READ MEM_IMAGE");
    const AddressRegion* heap = regionHolding(space, block->data());
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->status, "MEM_COMMIT PAGE_READWRITE MEM_PRIVATE");
    const AddressRegion* stack = regionHolding(space, &onStack);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->status, "MEM_COMMIT PAGE_READWRITE MEM_PRIVATE");
    EXPECT_EQ(readSystemText("/proc/self/no such file"), "");
}

TEST(AddressSpace, ClipboardText) {
    const std::string heading = " Address\tSize(KB)\t Status\r\n";
    // A heading comes before the lines, and every line, the heading included, ends in CR LF.
    EXPECT_EQ(addressSpaceClipboardText({"00000000\t    4096\tMEM_FREE", "00400000\t     328\tMEM_COMMIT"}),
              heading + "00000000\t    4096\tMEM_FREE\r\n00400000\t     328\tMEM_COMMIT\r\n");
    // Cut at a whole line: "a" fits exactly, "bb" does not.
    EXPECT_EQ(addressSpaceClipboardText({"a", "bb", "c"}, heading.size() + 3), heading + "a\r\n");
    // With room for the heading and two more bytes, "a\r\n" needs three, so only the heading is
    // returned.
    EXPECT_EQ(addressSpaceClipboardText({"a", "bb"}, heading.size() + 2), heading);
    // A limit shorter than the heading itself gives an empty text.
    EXPECT_EQ(addressSpaceClipboardText({"a"}, heading.size() - 1), "");

    // A long list stops below 102400 bytes, with nothing after the last CR LF.
    std::vector<std::string> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back(addressSpaceLines(parseAddressSpace(kMaps))[static_cast<std::size_t>(i % 24)]);
    const std::string text = addressSpaceClipboardText(many);
    EXPECT_LE(text.size(), 102400u);
    EXPECT_GT(text.size(), 102400u - 80);
    EXPECT_EQ(text.compare(0, heading.size(), heading), 0);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::size_t lines = 0;
    for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2)
        ++lines;
    // lines counts every CR LF, the heading's included, so lines - 1 list lines were copied and
    // many[lines - 1] is the first line left out.
    ASSERT_LT(lines - 1, many.size());
    EXPECT_GT(text.size() + many[lines - 1].size() + 2, 102400u); // the next line would not fit
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);            // no bare line feed
}
