/*
 * Turns the texts of /proc/meminfo and /proc/self/maps into the memory window's figures and the
 * address-space list, keeping no state between calls. memoryFigures derives its values through
 * memoryUsedPercent and bytesToKb, and memoryWindowText formats them. parseAddressSpace checks
 * each maps line with parseMapsLine, collects the paths mapped executable, then emits free gaps
 * and mappings whose status words come from protectionWord and kindWord. addressSpaceLines prints
 * those regions, with a closing line when reading stopped early, and addressSpaceClipboardText
 * joins the lines under a byte limit.
 */
#include "shell/MemoryInfo.h"

#include "platform/SystemInfo.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace nephow::shell {
namespace {

// snprintf cuts any output longer than 127 bytes.
std::string format(const char* pattern, unsigned long long value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// One line of /proc/self/maps: "start-end perms offset dev inode [path]".
struct MapsLine {
    std::uint64_t start = 0, end = 0;
    char perms[4] = {};
    std::string path;
};

// Reads hex digits from i and leaves i on the first other character; false when there is no digit
// or a 17th digit would pass 64 bits. Example: "7f00-" gives 0x7f00 with i on the '-'.
bool hexNumber(std::string_view line, std::size_t& i, std::uint64_t& value) {
    const std::size_t first = i;
    value = 0;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (i - first >= 16) return false; // more than 64 bits
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return i > first;
}

// A field of non-blank characters.
bool skipField(std::string_view line, std::size_t& i) {
    const std::size_t first = i;
    while (i < line.size() && line[i] != ' ')
        ++i;
    return i > first;
}

bool skipBlanks(std::string_view line, std::size_t& i) {
    const std::size_t first = i;
    while (i < line.size() && line[i] == ' ')
        ++i;
    return i > first;
}

// Accepts a line only when start is below end, each permission character is one of r/-, w/-, x/-,
// p/s, and three more fields follow. Only spaces count as separators. Whatever follows, with
// leading blanks skipped, is the path, which is empty for anonymous memory.
bool parseMapsLine(std::string_view line, MapsLine& out) {
    std::size_t i = 0;
    if (!hexNumber(line, i, out.start) || i >= line.size() || line[i] != '-') return false;
    ++i;
    if (!hexNumber(line, i, out.end) || out.end <= out.start || !skipBlanks(line, i)) return false;
    if (i + 4 > line.size()) return false;
    static constexpr char kAllowed[4][3] = {{'r', '-', 0}, {'w', '-', 0}, {'x', '-', 0}, {'p', 's', 0}};
    for (int k = 0; k < 4; ++k) {
        const char c = line[i + static_cast<std::size_t>(k)];
        if (c != kAllowed[k][0] && c != kAllowed[k][1]) return false;
        out.perms[k] = c;
    }
    i += 4;
    // offset, device, inode
    for (int field = 0; field < 3; ++field)
        if (!skipBlanks(line, i) || !skipField(line, i)) return false;
    skipBlanks(line, i);
    out.path.assign(line.substr(i));
    return true;
}

bool isPseudo(const std::string& path) {
    return !path.empty() && path.front() == '[';
}

const char* protectionWord(const MapsLine& m) {
    const bool read = m.perms[0] == 'r', write = m.perms[1] == 'w', exec = m.perms[2] == 'x';
    // Copy-on-write needs a private ('p') writable mapping of a real file. "rw-p" of a library
    // gives PAGE_WRITECOPY, while "rw-p" with no path or "[heap]" gives PAGE_READWRITE.
    const bool copyOnWrite = write && m.perms[3] == 'p' && !m.path.empty() && !isPseudo(m.path);
    if (exec) {
        if (write) return copyOnWrite ? " PAGE_EXECUTE_WRITECOPY" : " PAGE_EXECUTE_READWRITE";
        return read ? " PAGE_EXECUTE_READ" : " PAGE_EXECUTE";
    }
    if (write) return copyOnWrite ? " PAGE_WRITECOPY" : " PAGE_READWRITE";
    return read ? " PAGE_READONLY" : " PAGE_NOACCESS";
}

const char* kindWord(const MapsLine& m, const std::set<std::string>& images) {
    if (m.path.empty()) return " MEM_PRIVATE";
    if (isPseudo(m.path)) {
        if (m.path == "[vdso]" || m.path == "[vsyscall]") return " MEM_IMAGE";
        if (m.path == "[vvar]") return " MEM_MAPPED";
        return " MEM_PRIVATE";
    }
    // A file counts as an image when any of its mappings is executable, so a library's read-only
    // data mapping is MEM_IMAGE as well.
    return images.count(m.path) ? " MEM_IMAGE" : " MEM_MAPPED";
}

} // namespace

int memoryUsedPercent(std::uint64_t totalKb, std::uint64_t availableKb) {
    if (totalKb == 0) return 0;
    // Available at or above total counts as nothing used and avoids unsigned wrap. Example: total
    // 3, available 1 gives 66.67 + 0.5, floored to 67.
    const double used = availableKb >= totalKb ? 0.0 : static_cast<double>(totalKb - availableKb);
    return static_cast<int>(std::floor(used * 100.0 / static_cast<double>(totalKb) + 0.5));
}

std::uint64_t bytesToKb(std::int64_t bytes) {
    // Rounds to the nearest KB: 1535 bytes give 1 and 1536 give 2; zero or negative gives 0.
    return bytes <= 0 ? 0 : (static_cast<std::uint64_t>(bytes) + 512) / 1024;
}

bool memoryFigures(std::string_view meminfo, std::int64_t storeBytes, int imageCount, MemoryFigures& out) {
    platform::MemoryStatus status;
    if (!platform::parseMemInfo(meminfo, status)) return false;
    // Built in a local, so `out` stays untouched when the text cannot be parsed.
    MemoryFigures f;
    f.totalKb = status.pageFileTotalKb();
    f.swapKb = status.swapTotalKb;
    f.availableKb = status.pageFileAvailableKb();
    f.imageStoreKb = bytesToKb(storeBytes);
    f.imageCount = imageCount;
    f.usedPercent = memoryUsedPercent(f.totalKb, f.availableKb);
    out = f;
    return true;
}

std::string memoryWindowText(const MemoryFigures& f) {
    std::string text;
    text += format("メモリ全容量\t\t: %8llu KB\n", f.totalKb);
    text += format("ｽﾜｯﾌﾟﾒﾓﾘ容量\t: %8llu KB\n", f.swapKb);
    text += format("メモリ残容量\t\t: %8llu KB\n", f.availableKb);
    text += format("画像登録容量\t\t: %8llu KB\n", f.imageStoreKb);
    char count[64];
    std::snprintf(count, sizeof count, "登録画像数\t\t: %4d\n", f.imageCount);
    text += count;
    return text;
}

AddressSpace parseAddressSpace(std::string_view maps, std::uint64_t userSpaceEnd) {
    std::vector<MapsLine> mappings;
    AddressSpace space;
    std::uint64_t reached = 0;
    std::size_t pos = 0;
    while (pos < maps.size()) {
        std::size_t stop = maps.find('\n', pos);
        if (stop == std::string_view::npos) stop = maps.size();
        const std::string_view line = maps.substr(pos, stop - pos);
        // A final newline moves pos to the end, so no empty last line is parsed; an empty line
        // inside the text fails the read.
        pos = stop + 1;
        MapsLine m;
        // Lines come in address order and never overlap; anything else is a text we cannot trust.
        if (!parseMapsLine(line, m) || m.start < reached) {
            space.failed = true;
            break;
        }
        reached = m.end;
        mappings.push_back(std::move(m));
    }
    if (mappings.empty()) space.failed = true;
    // An empty text, or a failing first line, leaves failedAt at 0; otherwise it is the end of the
    // last mapping read.
    space.failedAt = reached;

    std::set<std::string> images;
    for (const MapsLine& m : mappings)
        if (m.perms[2] == 'x' && !m.path.empty() && !isPseudo(m.path)) images.insert(m.path);

    std::uint64_t previousEnd = 0;
    for (const MapsLine& m : mappings) {
        // A mapping that starts at the previous end has no gap before it. A gap ending above
        // userSpaceEnd, such as the one before [vsyscall], is dropped.
        if (m.start > previousEnd && m.start <= userSpaceEnd)
            space.regions.push_back({previousEnd, m.start - previousEnd, true, "MEM_FREE"});
        std::string status = "MEM_COMMIT";
        status += protectionWord(m);
        status += kindWord(m, images);
        space.regions.push_back({m.start, m.end - m.start, false, std::move(status)});
        previousEnd = m.end;
    }
    return space;
}

std::vector<std::string> addressSpaceLines(const AddressSpace& space) {
    std::vector<std::string> lines;
    lines.reserve(space.regions.size() + 1);
    char head[64];
    for (const AddressRegion& r : space.regions) {
        // The size is truncated to whole KB: 6144 bytes print as 6, and 1023 print as 0.
        std::snprintf(head, sizeof head, "%08llX\t%8lld\t", static_cast<unsigned long long>(r.base),
                      static_cast<long long>(r.size / 1024));
        lines.push_back(head + r.status);
    }
    if (space.failed) {
        std::snprintf(head, sizeof head, "%08llX\t--------\tCannot access",
                      static_cast<unsigned long long>(space.failedAt));
        lines.emplace_back(head);
    }
    return lines;
}

std::string addressSpaceClipboardText(const std::vector<std::string>& lines, std::size_t limit) {
    std::string text;
    auto add = [&](const std::string& line) {
        // The limit counts the CR LF too: with 90 bytes held and a limit of 100, an 8-byte line
        // still fits exactly. A heading that does not fit yields an empty text.
        if (text.size() + line.size() + 2 > limit) return false;
        text += line;
        text += "\r\n";
        return true;
    };
    if (!add(kAddressSpaceHeading)) return {};
    for (const std::string& line : lines)
        if (!add(line)) break;
    return text;
}

std::string readSystemText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    // Reads until the stream ends rather than by a length taken beforehand.
    text << in.rdbuf();
    return text.str();
}

} // namespace nephow::shell
