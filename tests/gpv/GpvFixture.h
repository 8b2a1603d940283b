// Model-grid fixtures written byte by byte, in either byte order, straight from the file layouts: they
// share no code with the reader.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace nephow::gpv::testing {

// One stored record: a forecast time in hours, a serial that fillRecords and gridFile set to the
// element's 1-based place in the element table, then nx*ny grid values.
struct FixtureRecord {
    std::uint16_t ft = 0;
    std::uint16_t serial = 1;
    std::vector<std::int16_t> values;
};

struct Fixture {
    // true writes the file big-endian; the version 1.0 writer also stores this as a flag byte, 0
    // for big and 1 for little.
    bool big = false;
    int year = 2026, month = 12, day = 12, hour = 0;
    int steps = 3, firstForecast = 0, interval = 6, gridSystem = 1;
    std::int32_t nx = 3, ny = 2;
    float lat0 = 35.0f, lon0 = 135.0f, dlat = 0.5f, dlon = 0.25f;
    int dataClass = 0;
    // Two default elements of four int16 each, which the derived-field tests fill as level, kind,
    // base and scale; records stay empty until fillRecords or a test fills them.
    std::vector<std::array<std::int16_t, 4>> elements{{500, 4, 0, 10}, {500, 2, 5000, 1}};
    std::vector<FixtureRecord> records;

    // Every valid time and element, values made from their position so that each record differs.
    void fillRecords() {
        // Clearing first lets a test change steps or elements and refill without keeping stale
        // records.
        records.clear();
        for (int k = 0; k < steps; ++k)
            for (std::size_t e = 0; e < elements.size(); ++e) {
                FixtureRecord r;
                // Valid times step from firstForecast by interval: with the defaults 0, 6 and 12
                // hours.
                r.ft = static_cast<std::uint16_t>(firstForecast + k * interval);
                r.serial = static_cast<std::uint16_t>(e + 1);
                // Records run time first, then element; a value is 100 per step plus 10 per
                // element plus the point index less 7, so step 1, element 1, point 0 holds 103,
                // and the first record starts at -7 to exercise a negative value.
                for (std::int32_t p = 0; p < nx * ny; ++p)
                    r.values.push_back(static_cast<std::int16_t>(100 * k + 10 * static_cast<int>(e) + p - 7));
                records.push_back(r);
            }
    }
};

// Appends values to bytes in the chosen byte order; each method keeps only the low bits that fit
// its width, so negative numbers come out as two's complement.
class Writer {
public:
    explicit Writer(bool big) : big_(big) {}
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void i16(int v) {
        // The cast keeps the low 16 bits, so -7 is written as 0xFFF9.
        const auto u = static_cast<std::uint16_t>(v);
        if (big_) {
            u8(static_cast<std::uint8_t>(u >> 8));
            u8(static_cast<std::uint8_t>(u));
        } else {
            u8(static_cast<std::uint8_t>(u));
            u8(static_cast<std::uint8_t>(u >> 8));
        }
    }
    // Takes int64 so writeVersion10's 64-bit lengths and overrides pass in unchanged; only the low
    // 32 bits are written, most significant first when big-endian.
    void i32(std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(u >> (big_ ? 24 - 8 * i : 8 * i)));
    }
    void f32(float f) {
        // The float's bit pattern goes out as a 32-bit integer, so byte order applies to it just
        // as it does to any int32.
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        i32(u);
    }
    void f64(double d) {
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i)
            u8(static_cast<std::uint8_t>(u >> (big_ ? 56 - 8 * i : 8 * i)));
    }
    // Writes exactly n bytes from s, so n may reach one past the visible text to include its
    // terminating NUL.
    void text(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            u8(static_cast<std::uint8_t>(s[i]));
    }
    void zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
    std::vector<std::uint8_t> bytes;

private:
    bool big_;
};

// The version 1.0 file. `recordLength` and friends may be overridden to make damaged files.
struct Overrides {
    // -1 keeps the value the writer computes; any value from 0 up replaces it, even one that
    // disagrees with the data actually written.
    std::int64_t headerLength = -1, tableLength = -1, recordLength = -1, recordCount = -1;
    int elementCount = -1;
};

inline std::vector<std::uint8_t> writeVersion10(const Fixture& f, const Overrides& o = {}) {
    Writer w(f.big);
    w.text("CIRRAN-GPV", 10);
    w.text(" 1.0", 5); // with its NUL
    w.u8(f.big ? 0 : 1);
    // Each record holds the ft and serial int16s plus one int16 per point: 4 + 2*3*2 = 16 bytes
    // for the 3 x 2 default, with the product formed in int64.
    const std::int64_t recordLength = 4 + 2 * std::int64_t{f.nx} * f.ny;
    w.i32(o.headerLength >= 0 ? o.headerLength : 128);
    // The element table takes 8 bytes per element, four int16 each.
    w.i32(o.tableLength >= 0 ? o.tableLength : 8 * static_cast<std::int64_t>(f.elements.size()));
    w.i32(o.recordLength >= 0 ? o.recordLength : recordLength);
    w.i32(o.recordCount >= 0 ? o.recordCount : static_cast<std::int64_t>(f.records.size()));
    for (int v : {f.year, f.month, f.day, f.hour, f.steps, f.firstForecast, f.interval, f.gridSystem})
        w.i16(v);
    w.i32(f.nx);
    w.i32(f.ny);
    w.f32(f.lat0);
    w.f32(f.lon0);
    w.f32(f.dlat);
    w.f32(f.dlon);
    w.i16(o.elementCount >= 0 ? o.elementCount : static_cast<int>(f.elements.size()));
    w.i16(f.dataClass);
    // The 16 identification bytes plus 16 + 16 + 8 + 16 + 4 so far, and these 52, make the 128
    // bytes that the default header length declares; the element table follows at once.
    w.zeros(52);
    for (const auto& e : f.elements)
        for (std::int16_t v : e)
            w.i16(v);
    for (const FixtureRecord& r : f.records) {
        w.i16(r.ft);
        w.i16(r.serial);
        for (std::int16_t v : r.values)
            w.i16(v);
    }
    return w.bytes;
}

// The older layout: the first record is the header (int16 fields, hundredths of degrees).
inline std::vector<std::uint8_t> writeHeaderless(const Fixture& f) {
    Writer w(f.big);
    const int recordLength = 4 + 2 * f.nx * f.ny;
    w.i16(recordLength);
    // The count includes the header record itself, so three data records are declared as 4.
    w.i16(static_cast<int>(f.records.size()) + 1);
    for (int v : {f.year, f.month, f.day, f.hour, f.steps, f.firstForecast, f.interval})
        w.i16(v);
    w.i16(f.nx);
    w.i16(f.ny);
    w.i16(f.gridSystem);
    for (float v : {f.lat0, f.lon0, f.dlat, f.dlon})
        w.i16(static_cast<int>(v * 100 + (v < 0 ? -0.5f : 0.5f)));
    w.i16(static_cast<int>(f.elements.size()));
    for (const auto& e : f.elements)
        for (std::int16_t v : e)
            w.i16(v);
    // Pads the header out to recordLength bytes, so the first data record starts at offset
    // recordLength like every later record.
    w.zeros(static_cast<std::size_t>(recordLength) - w.bytes.size());
    for (const FixtureRecord& r : f.records) {
        w.i16(r.ft);
        w.i16(r.serial);
        for (std::int16_t v : r.values)
            w.i16(v);
    }
    return w.bytes;
}

inline void writeFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace nephow::gpv::testing
