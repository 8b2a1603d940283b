// One model-grid (GPV) file as it is held in memory: the "CIRRAN-GPV" version 1.0 header (128 bytes, the
// file name at bytes 80..111), the element table and every record, in the byte order of this machine.
// Files in either byte order and the older headerless layout are read into this one form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nephow::gpv {

inline constexpr std::size_t kHeaderBytes = 128;
inline constexpr std::size_t kLeadBytes = 256; // what registration reads before it knows the layout
inline constexpr std::size_t kElementBytes = 8;
inline constexpr std::size_t kNameOffset = 80;
inline constexpr std::size_t kNameBytes = 32; // at most 31 bytes of the name and its NUL
inline constexpr std::size_t kHeaderlessTableOffset = 34;
inline constexpr const char kMagic[] = "CIRRAN-GPV";
inline constexpr std::size_t kMagicBytes = 10;
// The largest grid taken: a record must stay within the int32 record length and a file within reason.
inline constexpr std::int64_t kMostGridPoints = std::int64_t{1} << 26;

// Result codes of the readers besides the error table's (-1 memory, -3 control part, -23 file).
inline constexpr int kGpvRead = 1;
inline constexpr int kGpvStopped = 3; // the user interrupted the read

enum class DataClass : int { UpperAir = 0, Surface = 1 };

struct GpvTime {
    int year = 0, month = 0, day = 0, hour = 0;
};

// A valid date with year 1970..2100, month 1..12, a day within the month and hour 0..23.
bool isValidInitialTime(const GpvTime& t);
// Whole hours since 1970-01-01 00 UTC of a valid time.
std::int64_t hourIndex(const GpvTime& t);
// The time `hours` after 1970-01-01 00 UTC.
GpvTime timeOfHour(std::int64_t hours);

struct GpvElement {
    int level = 0;    // hPa (upper air; 0 = a surface quantity); 0 in a surface file
    int kind = 0;     // element kind
    int position = 0; // surface files only
    int base = 0;
    int scale = 1; // a divisor: value = raw / scale + base
};

struct GpvHeader {
    std::string version; // " 1.0"
    std::int32_t headerLength = 0, tableLength = 0, recordLength = 0, recordCount = 0;
    GpvTime initial;
    int steps = 0, firstForecast = 0, interval = 0, gridSystem = 0;
    std::int32_t nx = 0, ny = 0;
    float lat0 = 0, lon0 = 0, dlat = 0, dlon = 0; // north-west corner and spacing, degrees
    int elementCount = 0;
    DataClass dataClass = DataClass::UpperAir;
};

// Bytes of a run's block are left as they come when the block is sized: the reader writes every one of
// them, and zeroing tens of megabytes first would cost as much again as reading them.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using GpvBlock = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

struct GpvFile {
    GpvBlock block; // header, element table, records (native byte order)
    // A number no other run read in this program run carries: what caches of fields computed from
    // this run are keyed by (an address can come back for another run after this one is removed).
    std::uint64_t identity = 0;
    GpvHeader header; // parsed from the block
    std::vector<GpvElement> elements;
    std::string fullName;        // the file name as given
    std::string path;            // where it was registered from (empty for a run read from memory)
    bool fileBigEndian = false;  // the byte order the file was written in
    bool fromHeaderless = false; // read from the older layout

    std::int64_t recordCount() const { return header.recordCount; }
    std::int64_t points() const { return std::int64_t{header.nx} * header.ny; }
    // Forecast hours and element serial (1-based) of record `r`.
    int forecastHours(std::int64_t r) const;
    int serial(std::int64_t r) const;
    // The raw values of record `r`, row by row from the north-west corner.
    void rawValues(std::int64_t r, std::vector<std::int16_t>& out) const;
    // The record of `forecastHours` and element `serial`; -1 when there is none.
    std::int64_t findRecord(int forecastHours, int serial) const;
    // The serial (1-based) of the element of `kind` at `level` (upper air) or of `kind` (surface); 0 none.
    int findElement(int level, int kind) const;
    // Hours since 1970 of the initial time, and of valid time k (0 .. steps - 1).
    std::int64_t initialHour() const { return hourIndex(header.initial); }
    std::int64_t validHour(int k) const;
    // True when `hour` (since 1970) is one of the valid times.
    bool hasValidHour(std::int64_t hour) const;
    // The forecast hours of valid time `hour`.
    int forecastAt(std::int64_t hour) const { return static_cast<int>(hour - initialHour()); }
};

// Reads `length` bytes at `offset` of the file being read into `dest`; false when fewer are there.
using ByteSource = std::function<bool(std::int64_t offset, void* dest, std::size_t length)>;

// Reads a GPV file of `fileLength` bytes through `read`: the version 1.0 form in either byte order, or
// the headerless layout (converted). `keepGoing` is asked between records (false: stopped, kGpvStopped).
// Returns kGpvRead, kGpvStopped, -1 (no memory), -3 (header inconsistent), -23 (file short or damaged).
int readGpv(const ByteSource& read, std::int64_t fileLength, const std::string& name, GpvFile& out,
            const std::function<bool()>& keepGoing = {});
// The same for a file held in memory.
int readGpvBytes(const std::uint8_t* bytes, std::size_t length, const std::string& name, GpvFile& out);

} // namespace nephow::gpv
