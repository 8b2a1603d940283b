// The figures of the memory window and the lines of the virtual memory list, made from the texts of
// /proc/meminfo and /proc/self/maps, so that tests feed them fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::shell {

// What the memory window shows. The page file stands for physical memory and swap together.
struct MemoryFigures {
    std::uint64_t totalKb = 0;     // MemTotal + SwapTotal
    std::uint64_t swapKb = 0;      // SwapTotal (never the wrapped difference of two totals)
    std::uint64_t availableKb = 0; // MemAvailable + SwapFree
    std::uint64_t imageStoreKb = 0;
    int imageCount = 0;
    int usedPercent = 0; // the gauge
    friend bool operator==(const MemoryFigures&, const MemoryFigures&) = default;
};

// What the image store holds at one moment, for the memory window.
struct ImageStoreUse {
    std::int64_t bytes = 0;
    int images = 0;
};

// The gauge's share: floor((total - available) x 100 / total + 0.5); 0 for an empty total.
int memoryUsedPercent(std::uint64_t totalKb, std::uint64_t availableKb);

// Bytes to KB as the window rounds them: (bytes + 512) / 1024.
std::uint64_t bytesToKb(std::int64_t bytes);

// The figures from the text of /proc/meminfo and the image store's byte total and image count; false
// when the text has no MemTotal.
bool memoryFigures(std::string_view meminfo, std::int64_t storeBytes, int imageCount, MemoryFigures& out);

// The window's text: the tab-aligned lines, each ended by "\n" (UTF-8). There are no object-count or
// free-resource lines: the system gives neither.
std::string memoryWindowText(const MemoryFigures& f);

// One line of the address space: a mapping, or a free gap between mappings.
struct AddressRegion {
    std::uint64_t base = 0;
    std::uint64_t size = 0; // bytes
    bool free = false;
    std::string status; // the state, protection and kind words after the size
};

struct AddressSpace {
    std::vector<AddressRegion> regions;
    // Set when the text ended in a line that could not be read: the list stops at `failedAt`.
    bool failed = false;
    std::uint64_t failedAt = 0;
};

// Reads the text of /proc/self/maps from address 0 upwards. Mappings become "MEM_COMMIT" with the
// protection word of their permissions and the kind of memory:
//   r-x " PAGE_EXECUTE_READ"   rw- " PAGE_READWRITE"   r-- " PAGE_READONLY"   --- " PAGE_NOACCESS"
//   rwx " PAGE_EXECUTE_READWRITE"   --x " PAGE_EXECUTE"   -w- " PAGE_READWRITE"   -wx "
//   PAGE_EXECUTE_READWRITE"
// a writable private mapping of a file is copy-on-write: " PAGE_WRITECOPY" (" PAGE_EXECUTE_WRITECOPY"
// when executable as well). Kinds: " MEM_IMAGE" for every mapping of a file of which some part is
// mapped executable (a program or shared object) and for the kernel's code pages ([vdso], [vsyscall]),
// " MEM_MAPPED" for other files and [vvar], " MEM_PRIVATE" for anonymous memory ([heap], [stack], ...).
// The gap before each mapping is a "MEM_FREE" region, except the one across the kernel's half of the
// address space (a gap ending above `userSpaceEnd`), which the process cannot use.
AddressSpace parseAddressSpace(std::string_view maps, std::uint64_t userSpaceEnd = 0x800000000000ull);

// The list's lines: "%08lX\t%8ld\t" (base, size in KB; wider addresses print in full) and the status;
// a failed read ends with "%08lX\t--------\tCannot access".
std::vector<std::string> addressSpaceLines(const AddressSpace& space);

// The list's heading line: the three headings joined by tabs.
inline constexpr const char* kAddressSpaceHeading = " Address\tSize(KB)\t Status";
inline constexpr std::size_t kClipboardLimit = 102400;

// The clipboard text: the heading line and every line, each ended by CR LF, cut before the first line
// that would pass `limit` bytes.
std::string addressSpaceClipboardText(const std::vector<std::string>& lines,
                                      std::size_t limit = kClipboardLimit);

// The whole text of a file of the /proc kind (its size reads as 0); "" when it cannot be read.
std::string readSystemText(const char* path);

} // namespace nephow::shell
