// Writers of map and place-name files for the tests, byte by byte in either order (nothing shared with
// the readers).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace maptest {

// An append-only byte buffer in which `big` sets the order of every multi-byte word. w32 is built
// from two w16 halves, so the order holds at both levels: with big false, w32(0x12345678) gives 78
// 56 34 12, and with big true it gives 12 34 56 78.
struct Bytes {
    bool big = false;
    std::vector<std::uint8_t> b;
    void u8(unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); }
    // The value is cut to 16 bits through uint16_t, so negatives wrap to two's complement (-1
    // gives FF FF) and anything outside 16 bits loses its high part.
    void w16(int v) {
        const auto u = static_cast<std::uint16_t>(v);
        if (big)
            u8(u >> 8), u8(u & 0xFF);
        else
            u8(u & 0xFF), u8(u >> 8);
    }
    // The parameter is 64-bit so that offsets and counts above the int range can be passed in;
    // only their low 32 bits are written.
    void w32(std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        if (big)
            w16(static_cast<int>(u >> 16)), w16(static_cast<int>(u & 0xFFFF));
        else
            w16(static_cast<int>(u & 0xFFFF)), w16(static_cast<int>(u >> 16));
    }
    // Copies the float's bit pattern into an integer with memcpy and writes it as a 32-bit word in
    // the buffer's order.
    void f32(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        w32(u);
    }
    void text(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
};

// `kind` is written as one 16-bit word per record.
struct Line {
    int kind;
    std::vector<std::pair<double, double>> pts; // (longitude, latitude) degrees
};

// An element-coded map: 16- or 32-bit records, either byte order, ids from 1, bounding boxes from the
// points, and the terminating zero word.
inline std::vector<std::uint8_t> karto(const std::vector<Line>& lines, bool wide, bool big) {
    // The header is 16 bytes: the name and its zero byte (10), a zero 32-bit word (4), the width
    // flag and the byte-order flag.
    Bytes o{big, {}};
    o.text(std::string("KARTO_MAP") + '\0');
    o.w32(0);
    o.u8(wide ? 1 : 0);
    o.u8(big ? 1 : 0);
    // Ids are written as 16-bit words starting at 1, so no record carries the zero word that ends
    // the map.
    int id = 0;
    for (const Line& l : lines) {
        // The box starts at ±1e9 so that the first point replaces every bound.
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (auto [x, y] : l.pts)
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        o.w16(++id);
        o.w16(l.kind);
        // Wide records hold the box as floats (lowest and highest longitude, then lowest and
        // highest latitude), a 32-bit point count and float (longitude, latitude) pairs.
        if (wide) {
            for (double v : {x0, x1, y0, y1})
                o.f32(static_cast<float>(v));
            o.w32(static_cast<std::int64_t>(l.pts.size()));
            for (auto [x, y] : l.pts)
                o.f32(static_cast<float>(x)), o.f32(static_cast<float>(y));
        } else {
            // Narrow records hold hundredths of a degree, rounded half away from zero by lround:
            // -10.125 becomes -1013. Values beyond 16 bits wrap.
            for (double v : {x0, x1, y0, y1})
                o.w16(static_cast<int>(std::lround(v * 100)));
            o.w16(static_cast<int>(l.pts.size()));
            for (auto [x, y] : l.pts)
                o.w16(static_cast<int>(std::lround(x * 100))), o.w16(static_cast<int>(std::lround(y * 100)));
        }
    }
    // The terminating zero word sits where the next record's id would be.
    o.w16(0);
    return o.b;
}

// A plain map: little-endian words (number, count, latitude x 100, longitude x 100 ...), then 0.
inline std::vector<std::uint8_t> plain(const std::vector<std::vector<std::pair<int, int>>>& records,
                                       const std::vector<int>& numbers = {}) {
    // A default Bytes is little-endian.
    Bytes o;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A non-empty `numbers` is indexed without a check, so it must have one entry per record.
        o.w16(numbers.empty() ? static_cast<int>(i + 1) : numbers[i]);
        o.w16(static_cast<int>(records[i].size()));
        // Pairs here are (latitude, longitude), already in hundredths, the reverse of Line's
        // order.
        for (auto [lat, lon] : records[i])
            o.w16(lat), o.w16(lon);
    }
    o.w16(0);
    return o.b;
}

struct PlaceIn {
    int id, kind;
    double lat, lon;
    std::string name; // CP932
};

// A place-name file with its names after the records; `offsetOverride` replaces record i's offset.
inline std::vector<std::uint8_t>
mapString(const std::vector<PlaceIn>& places, bool wide, bool big, int declaredCount = -1,
          std::vector<std::pair<std::size_t, std::int64_t>> offsetOverride = {}) {
    // The header is 16 bytes: the name and its zero byte (11), a zero byte, the width flag, the
    // order flag and the 16-bit count.
    Bytes o{big, {}};
    o.text(std::string("MAP_STRING") + '\0');
    o.u8(0);
    o.u8(wide ? 1 : 0);
    o.u8(big ? 1 : 0);
    // A declaredCount of zero or more lets the header disagree with the number of records written.
    o.w16(declaredCount >= 0 ? declaredCount : static_cast<int>(places.size()));
    // Names begin after the header and all the records. A record is id, kind and offset plus two
    // coordinates of 2 or 4 bytes, which makes 12 or 16 bytes. For two narrow places "A" and "BC",
    // the offsets come out as 40 and 42.
    std::size_t textAt = 16 + places.size() * (wide ? 16 : 12);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const PlaceIn& p = places[i];
        o.w16(p.id);
        o.w16(p.kind);
        if (wide)
            o.f32(static_cast<float>(p.lat)), o.f32(static_cast<float>(p.lon));
        else
            o.w16(static_cast<int>(std::lround(p.lat * 100))),
                o.w16(static_cast<int>(std::lround(p.lon * 100)));
        // When several overrides name the same record, the last one wins. textAt still advances by
        // the real name, so the offsets after an override stay true.
        std::int64_t off = static_cast<std::int64_t>(textAt);
        for (auto [idx, v] : offsetOverride)
            if (idx == i) off = v;
        o.w32(off);
        // The +1 is the zero byte each name carries. size() counts the bytes of the CP932 text,
        // not its characters.
        textAt += p.name.size() + 1;
    }
    for (const PlaceIn& p : places)
        o.text(p.name + '\0');
    return o.b;
}

// Creates or truncates the file and reports no write failure.
inline void writeFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

} // namespace maptest
