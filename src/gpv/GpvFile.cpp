/*
 * Reads a GPV run file through a ByteSource into one block in host byte order, laid out as a
 * version 1.0 file whatever the file's own layout, and answers queries about its records and
 * times. readGpv parses either the magic header or the older layout, whose first record is the
 * header, and checks that the sizes agree with the file length. It then decodes the element table,
 * rebuilds the header with writeHeader, and fills the records piece by piece through readRecords,
 * swapping bytes when the file's order differs from the host's. The record accessors rely on that
 * block, where record r sits at headerLength plus tableLength plus r times recordLength. Hours
 * since 1970 convert to and from calendar times with the civil day algorithms.
 */
#include "gpv/GpvFile.h"

#include "gpv/Bytes.h"
#include "platform/ErrorCodes.h"
#include "shell/Calendar.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace nephow::gpv {

bool isValidInitialTime(const GpvTime& t) {
    // Only years 1970 to 2100 pass, with a day that exists in its month as daysInMonth gives it.
    if (t.year < 1970 || t.year > 2100 || t.month < 1 || t.month > 12 || t.hour < 0 || t.hour > 23)
        return false;
    return t.day >= 1 && t.day <= shell::daysInMonth(t.year, t.month);
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (the civil-from-days inverse below).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 x 146097 + 135080 =
    // 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

} // namespace

std::int64_t hourIndex(const GpvTime& t) {
    // 1970-01-01 at 00 is hour 0, and each day adds 24.
    return daysFromCivil(t.year, t.month, t.day) * 24 + t.hour;
}

GpvTime timeOfHour(std::int64_t hours) {
    // Floor division, so negative hours fall in the day before: -1 gives days -1 and hour 23,
    // which is 1969-12-31 at 23.
    std::int64_t days = hours >= 0 ? hours / 24 : (hours - 23) / 24;
    GpvTime t;
    t.hour = static_cast<int>(hours - days * 24);
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    return t;
}

int GpvFile::forecastHours(std::int64_t r) const {
    // A record starts with its forecast hours as an unsigned 16-bit word, followed by its element
    // serial; the values begin at byte 4. readGpv always sets headerLength to kHeaderBytes, so the
    // offset matches the block that readRecords fills.
    const std::size_t at = header.headerLength + static_cast<std::size_t>(header.tableLength) +
                           static_cast<std::size_t>(r) * static_cast<std::size_t>(header.recordLength);
    return native16u(block.data() + at);
}

int GpvFile::serial(std::int64_t r) const {
    const std::size_t at = header.headerLength + static_cast<std::size_t>(header.tableLength) +
                           static_cast<std::size_t>(r) * static_cast<std::size_t>(header.recordLength);
    return native16u(block.data() + at + 2);
}

void GpvFile::rawValues(std::int64_t r, std::vector<std::int16_t>& out) const {
    const std::size_t at = header.headerLength + static_cast<std::size_t>(header.tableLength) +
                           static_cast<std::size_t>(r) * static_cast<std::size_t>(header.recordLength) + 4;
    out.resize(static_cast<std::size_t>(points()));
    // Copies points() values starting 4 bytes into the record. out is resized first, so it holds
    // exactly the grid.
    std::memcpy(out.data(), block.data() + at, out.size() * sizeof(std::int16_t));
}

std::int64_t GpvFile::findRecord(int hours, int ser) const {
    // A linear scan in which the first record with both the hours and the serial wins; -1 when
    // none matches.
    for (std::int64_t r = 0; r < recordCount(); ++r)
        if (forecastHours(r) == hours && serial(r) == ser) return r;
    return -1;
}

int GpvFile::findElement(int level, int kind) const {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const GpvElement& e = elements[i];
        if (e.kind != kind) continue;
        // Surface runs ignore the level and take the first element of the kind, while upper-air
        // runs must match the level too. The result is a 1-based serial, or 0 when nothing
        // matches.
        if (header.dataClass == DataClass::Surface || e.level == level) return static_cast<int>(i) + 1;
    }
    return 0;
}

std::int64_t GpvFile::validHour(int k) const {
    return initialHour() + header.firstForecast + std::int64_t{k} * header.interval;
}

bool GpvFile::hasValidHour(std::int64_t hour) const {
    const std::int64_t d = hour - initialHour() - header.firstForecast;
    // With first forecast 0, interval 6 and 5 steps, offset 12 is step 2 and valid, 30 would be
    // step 5 and is not, and 7 is not a multiple. A zero interval allows only the first forecast
    // time, and a negative one allows none.
    if (header.steps <= 0 || d < 0) return false;
    if (header.interval == 0) return d == 0;
    if (header.interval < 0 || d % header.interval != 0) return false;
    return d / header.interval < header.steps;
}

namespace {

using platform::kErrFileInvalid;
using platform::kErrHeader;
using platform::kErrNoMemory;

// Lays out the version 1.0 header in native order from the parsed fields.
void writeHeader(std::uint8_t* h, const GpvHeader& g, const std::string& name) {
    std::memset(h, 0, kHeaderBytes);
    std::memcpy(h, kMagic, kMagicBytes);
    std::memcpy(h + 10, " 1.0", 4);
    // Byte 15 is 0 for big-endian data, the same test readGpv applies when reading.
    h[15] = hostIsBigEndian() ? 0 : 1;
    putNative32(h + 16, g.headerLength);
    putNative32(h + 20, g.tableLength);
    putNative32(h + 24, g.recordLength);
    putNative32(h + 28, g.recordCount);
    // These eight 16-bit words fill bytes 32 to 47 in this order.
    const int words[] = {g.initial.year, g.initial.month, g.initial.day, g.initial.hour,
                         g.steps,        g.firstForecast, g.interval,    g.gridSystem};
    for (int i = 0; i < 8; ++i)
        putNative16(h + 32 + 2 * i, static_cast<std::int16_t>(words[i]));
    putNative32(h + 48, g.nx);
    putNative32(h + 52, g.ny);
    putNativeFloat(h + 56, g.lat0);
    putNativeFloat(h + 60, g.lon0);
    putNativeFloat(h + 64, g.dlat);
    putNativeFloat(h + 68, g.dlon);
    putNative16(h + 72, static_cast<std::int16_t>(g.elementCount));
    putNative16(h + 74, static_cast<std::int16_t>(g.dataClass));
    // The name ends in a NUL within its 32 bytes; the rest of the reserved area stays zero.
    std::memcpy(h + kNameOffset, name.data(), std::min(name.size(), kNameBytes - 1));
}

// The checks every layout shares: a grid, at least one element, a record that holds the grid.
bool gridFits(const GpvHeader& g) {
    if (g.nx < 1 || g.ny < 1 || g.elementCount < 1) return false;
    const std::int64_t points = std::int64_t{g.nx} * g.ny;
    if (points > kMostGridPoints) return false;
    // A record holds two 16-bit words and then one per point, so a 10 x 10 grid needs 204 bytes.
    // Each element's table entry is four 16-bit words, 8 bytes in all.
    return g.recordLength == 4 + 2 * points && g.tableLength == std::int64_t{8} * g.elementCount &&
           g.recordCount >= 1;
}

// The pages of each piece of a run's block are asked for in one call just before the piece is read into
// them, rather than one fault at a time as the reading first touches them: on a run of tens of megabytes
// the faults cost more than the copying, and a piece's freshly cleared pages are still in the cache when
// the reading fills them. A system without the call takes the faults as before. (Large pages were tried:
// when the system has to compact memory for them they cost more than they spare.)
void prefault(std::uint8_t* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    // The start is rounded up and the end down to 4096-byte pages, so only pages wholly inside the
    // piece are populated. The result of madvise is not checked.
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

// The records are read in pieces small enough to stay in the processor's cache while their words are
// turned round (one pass over memory instead of two), the interrupt asked about every megabyte.
constexpr std::int64_t kPieceBytes = std::int64_t{128} << 10;
constexpr std::int64_t kAskEveryBytes = std::int64_t{1} << 20;

// Swaps the bytes of every 16-bit word (an even count of bytes), sixteen words at a time in a form the
// compiler turns into vector shifts.
void swapWords(std::uint8_t* p, std::int64_t bytes) {
    std::int64_t i = 0;
    // Whole groups of 32 bytes go first, then the remaining words two bytes at a time; an odd last
    // byte is left alone.
    for (; i + 32 <= bytes; i += 32) {
        std::uint16_t w[16];
        std::memcpy(w, p + i, sizeof w);
        for (std::uint16_t& x : w)
            x = static_cast<std::uint16_t>(x << 8 | x >> 8);
        std::memcpy(p + i, w, sizeof w);
    }
    for (; i + 1 < bytes; i += 2)
        std::swap(p[i], p[i + 1]);
}

int readRecords(const ByteSource& read, std::int64_t firstRecord, bool swap, GpvFile& out,
                const std::function<bool()>& keepGoing) {
    const GpvHeader& g = out.header;
    std::uint8_t* records = out.block.data() + kHeaderBytes + g.tableLength;
    const std::int64_t total = std::int64_t{g.recordCount} * g.recordLength;
    // Starting one interval back makes keepGoing be asked before the first piece, and after that
    // once every 8 pieces of 128 KiB.
    std::int64_t asked = -kAskEveryBytes;
    for (std::int64_t at = 0; at < total; at += kPieceBytes) {
        if (at - asked >= kAskEveryBytes) {
            if (keepGoing && !keepGoing()) return kGpvStopped;
            asked = at;
        }
        const std::int64_t n = std::min(kPieceBytes, total - at); // even: records are 4 + 2 x points
        prefault(records + at, static_cast<std::size_t>(n));
        // A failed read of any piece gives kErrFileInvalid, and readGpv then clears the block.
        if (!read(firstRecord + at, records + at, static_cast<std::size_t>(n))) return kErrFileInvalid;
        if (swap) swapWords(records + at, n);
    }
    for (std::int64_t r = 0; r < g.recordCount; ++r) {
        // Serials are read after the swap, when the words are native. One record whose serial
        // names no element refuses the whole run.
        const int ser = native16u(records + r * g.recordLength + 2);
        if (ser < 1 || ser > g.elementCount) return kErrHeader;
    }
    return kGpvRead;
}

} // namespace

int readGpv(const ByteSource& read, std::int64_t fileLength, const std::string& name, GpvFile& out,
            const std::function<bool()>& keepGoing) {
    // A process-wide counter: each call, failed ones included, takes the next identity, starting
    // at 1. This lets a cache keyed by identity tell runs apart even when one reuses another's
    // memory.
    static std::atomic<std::uint64_t> lastIdentity{0};
    out = GpvFile{};
    out.identity = ++lastIdentity;
    out.fullName = name;
    // The lead is zero-filled, so a file shorter than kLeadBytes reads as zeros past its end.
    std::uint8_t lead[kLeadBytes] = {};
    const std::size_t leadBytes = static_cast<std::size_t>(std::min<std::int64_t>(fileLength, kLeadBytes));
    // A file shorter than the headerless table offset is refused before any read.
    if (fileLength < static_cast<std::int64_t>(kHeaderlessTableOffset) || !read(0, lead, leadBytes))
        return kErrFileInvalid;

    GpvHeader g;
    std::int64_t tableOffset = 0, firstRecord = 0;
    const bool magic = std::memcmp(lead, kMagic, kMagicBytes) == 0;
    bool big = false;
    if (magic) {
        if (fileLength < static_cast<std::int64_t>(kHeaderBytes)) return kErrFileInvalid;
        // Byte 15 is 0 for big-endian files, matching what writeHeader sets.
        big = lead[15] == 0;
        const Order o{big};
        g.headerLength = o.i32(lead + 16);
        g.tableLength = o.i32(lead + 20);
        g.recordLength = o.i32(lead + 24);
        g.recordCount = o.i32(lead + 28);
        g.initial = {o.i16(lead + 32), o.i16(lead + 34), o.i16(lead + 36), o.i16(lead + 38)};
        g.steps = o.i16(lead + 40);
        g.firstForecast = o.i16(lead + 42);
        g.interval = o.i16(lead + 44);
        g.gridSystem = o.i16(lead + 46);
        g.nx = o.i32(lead + 48);
        g.ny = o.i32(lead + 52);
        g.lat0 = o.f32(lead + 56);
        g.lon0 = o.f32(lead + 60);
        g.dlat = o.f32(lead + 64);
        g.dlon = o.f32(lead + 68);
        g.elementCount = o.i16(lead + 72);
        const int cls = o.i16(lead + 74);
        // Only classes 0 and 1 are accepted; any other value is refused before the cast.
        if (cls != 0 && cls != 1) return kErrHeader;
        g.dataClass = static_cast<DataClass>(cls);
        if (g.headerLength != static_cast<std::int32_t>(kHeaderBytes) || !gridFits(g)) return kErrHeader;
        tableOffset = g.headerLength;
        firstRecord = tableOffset + g.tableLength;
        // The records must end exactly at the end of the file, so one extra or missing byte
        // refuses it.
        if (firstRecord + std::int64_t{g.recordCount} * g.recordLength != fileLength) return kErrHeader;
    } else {
        // The older layout: the first record is the header, its byte 22 says the order.
        big = lead[22] == 0;
        const Order o{big};
        g.recordLength = o.u16(lead + 0); // unsigned: grids beyond 16 380 points
        const int countWithHeader = o.i16(lead + 2);
        g.initial = {o.i16(lead + 4), o.i16(lead + 6), o.i16(lead + 8), o.i16(lead + 10)};
        g.steps = o.i16(lead + 12);
        g.firstForecast = o.i16(lead + 14);
        g.interval = o.i16(lead + 16);
        g.nx = o.i16(lead + 18);
        g.ny = o.i16(lead + 20);
        g.gridSystem = o.i16(lead + 22);
        // Positions and spacings are stored in hundredths of a degree, so 4500 becomes 45.0.
        g.lat0 = static_cast<float>(o.i16(lead + 24) / 100.0);
        g.lon0 = static_cast<float>(o.i16(lead + 26) / 100.0);
        g.dlat = static_cast<float>(o.i16(lead + 28) / 100.0);
        g.dlon = static_cast<float>(o.i16(lead + 30) / 100.0);
        g.elementCount = o.i16(lead + 32);
        g.headerLength = static_cast<std::int32_t>(kHeaderBytes);
        // Each element takes 8 bytes of table. A negative count gives an empty table, which
        // gridFits refuses.
        g.tableLength = 8 * std::max(g.elementCount, 0);
        // The count in the file includes the header record.
        g.recordCount = countWithHeader - 1;
        if (!gridFits(g)) return kErrHeader;
        // The table lies inside the header record, so it must end within recordLength.
        if (static_cast<std::int64_t>(kHeaderlessTableOffset) + g.tableLength > g.recordLength)
            return kErrHeader;
        // The file must be exactly countWithHeader records of recordLength bytes each.
        if (std::int64_t{g.recordLength} * countWithHeader != fileLength) return kErrHeader;
        tableOffset = static_cast<std::int64_t>(kHeaderlessTableOffset);
        firstRecord = g.recordLength;
        out.fromHeaderless = true;
    }
    out.fileBigEndian = big;

    // The element table is read where it lies, whatever its length.
    std::vector<std::uint8_t> table(static_cast<std::size_t>(g.tableLength));
    // The table is read where it lies in the file: after the magic header, or inside the first
    // record.
    if (!read(tableOffset, table.data(), table.size())) return kErrFileInvalid;
    const Order o{big};
    bool negativeSecondWord = false;
    std::vector<std::int16_t> words(table.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<std::int16_t>(o.i16(table.data() + 2 * i));
        // Words where i % 4 == 1 are the second word of each element's entry.
        if (i % 4 == 1 && words[i] < 0) negativeSecondWord = true;
    }
    // The older layout has no class field, so a negative second word in any entry marks a surface
    // run. Surface entries read as kind then position; upper-air entries read as level then kind.
    if (!magic) g.dataClass = negativeSecondWord ? DataClass::Surface : DataClass::UpperAir;
    // Checked here, after both layouts have filled g.initial, so one test serves both.
    if (!isValidInitialTime(g.initial)) return kErrHeader;

    out.elements.resize(static_cast<std::size_t>(g.elementCount));
    for (int i = 0; i < g.elementCount; ++i) {
        GpvElement& e = out.elements[static_cast<std::size_t>(i)];
        const std::int16_t* w = words.data() + 4 * i;
        if (g.dataClass == DataClass::Surface) {
            e.kind = w[0];
            e.position = w[1];
        } else {
            e.level = w[0];
            e.kind = w[1];
        }
        e.base = w[2];
        e.scale = w[3];
        if (e.scale == 0) return kErrHeader; // the divisor of every value of the element
    }

    // The block holds the version 1.0 header, the table and every record. For the older layout
    // that is all records except the header record.
    const std::int64_t blockSize = static_cast<std::int64_t>(kHeaderBytes) + g.tableLength +
                                   std::int64_t{g.recordCount} * g.recordLength;
    try {
        out.block.resize(static_cast<std::size_t>(blockSize));
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    } catch (const std::length_error&) {
        return kErrNoMemory;
    }
    out.header = g;
    // The name is cut to leave room for its terminating zero within the name field.
    std::string shortName = name.substr(0, kNameBytes - 1);
    writeHeader(out.block.data(), g, shortName);
    out.header.version = " 1.0";
    // The table words follow the header in host order, so records begin tableLength bytes after
    // kHeaderBytes, where the accessors look.
    for (std::size_t i = 0; i < words.size(); ++i)
        putNative16(out.block.data() + kHeaderBytes + 2 * i, words[i]);
    // Words are swapped only when the file's order differs from the host's.
    const int rc = readRecords(read, firstRecord, big != hostIsBigEndian(), out, keepGoing);
    // On any failure the block is emptied, so no partly read run is left in out.
    if (rc != kGpvRead) out.block.clear();
    return rc;
}

int readGpvBytes(const std::uint8_t* bytes, std::size_t length, const std::string& name, GpvFile& out) {
    const ByteSource read = [&](std::int64_t offset, void* dest, std::size_t count) {
        // count is compared with what remains after offset, not offset + count with length, so the
        // sum cannot wrap. Length 100, offset 90 and count 20 are refused.
        if (offset < 0 || static_cast<std::uint64_t>(offset) > length ||
            count > length - static_cast<std::size_t>(offset))
            return false;
        std::memcpy(dest, bytes + offset, count);
        return true;
    };
    return readGpv(read, static_cast<std::int64_t>(length), name, out);
}

} // namespace nephow::gpv
