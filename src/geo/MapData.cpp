/*
 * Turns map and place-name files into checked in-memory tables, loads them through the file table
 * as shared read-only buffers, and picks the map level for a view. parseMapFile sends files that
 * start with the map magic to parseElementCoded and every other file to parsePlain. Both fill one
 * flat points vector, and each record indexes into it by first and count. loadMapsAtStartup fills
 * the three levels, with each level falling back to the one above it, and caches every file name's
 * load so that levels sharing a file share one buffer. Replacing a level swaps one pointer and
 * bumps generation.
 */
#include "geo/MapData.h"

#include "platform/ErrorCodes.h"
#include "shell/files/WholeFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace nephow::geo {

namespace {

constexpr char kMapMagic[] = "KARTO_MAP";    // with its NUL: 10 bytes
constexpr char kPlaceMagic[] = "MAP_STRING"; // with its NUL: 11 bytes
// Element-coded header size: byte 14 chooses 32-bit (float) records, byte 15 chooses big-endian
// order, and the first record follows at this offset.
constexpr std::size_t kMapHeader = 16;
// Coordinates beyond this (degrees) are not map data and would not survive the integer conversions.
constexpr double kSaneDegrees = 1000.0;

// Reads integers and floats of one byte order out of a byte span; the caller checks the bounds.
class Reader {
public:
    Reader(std::span<const std::uint8_t> b, bool bigEndian) : b_(b), big_(bigEndian) {}
    std::uint16_t u16(std::size_t at) const {
        const unsigned a = b_[at], c = b_[at + 1];
        return static_cast<std::uint16_t>(big_ ? (a << 8) | c : (c << 8) | a);
    }
    std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const {
        // For either byte order the high half is taken from where that order keeps it.
        // Little-endian bytes 01 02 03 04 give lo 0x0201 and hi 0x0403, so the result is
        // 0x04030201.
        const std::uint32_t hi = u16(big_ ? at : at + 2), lo = u16(big_ ? at + 2 : at);
        return (hi << 16) | lo;
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    // The 32 bits are reinterpreted as a float, so NaN and infinities can come out; sane() rejects
    // them.
    float f32(std::size_t at) const { return std::bit_cast<float>(u32(at)); }

private:
    std::span<const std::uint8_t> b_;
    bool big_;
};

bool sane(double v) {
    return std::isfinite(v) && std::fabs(v) <= kSaneDegrees;
}

// The cast comes before the multiply. 12345 hundredths (123.45°) become 1234500 in 1/10 000
// degree.
GeoE4 hundredthsToE4(int v) {
    return static_cast<GeoE4>(v) * 100;
}

std::optional<MapData> parseElementCoded(std::span<const std::uint8_t> bytes) {
    // The file must hold at least the header and a two-byte terminator word.
    if (bytes.size() < kMapHeader + 2) return std::nullopt;
    const bool wide = bytes[14] != 0;
    const Reader rd(bytes, bytes[15] != 0);
    // A record header is tag, kind, four bounds and a count: 2+2+4×2+2 = 14 bytes narrow,
    // 2+2+4×4+4 = 24 wide. A point is two i16 or two f32.
    const std::size_t head = wide ? 24 : 14, pointSize = wide ? 8 : 4;
    MapData map;
    map.elementCoded = true;
    std::size_t at = kMapHeader;
    // One record per pass. A zero tag word ends the map; any other value only marks a record.
    for (;;) {
        if (at + 2 > bytes.size()) return std::nullopt; // no terminator
        if (rd.u16(at) == 0) break;
        if (at + head > bytes.size()) return std::nullopt;
        MapRecord r;
        r.kind = rd.i16(at + 2);
        std::uint64_t n = 0;
        if (wide) {
            r.minLon = rd.f32(at + 4);
            r.maxLon = rd.f32(at + 8);
            r.minLat = rd.f32(at + 12);
            r.maxLat = rd.f32(at + 16);
            const std::int32_t count = rd.i32(at + 20);
            // Only the wide count can be negative; the narrow count is read unsigned.
            if (count < 0) return std::nullopt;
            n = static_cast<std::uint64_t>(count);
        } else {
            r.minLon = rd.i16(at + 4) / 100.0;
            r.maxLon = rd.i16(at + 6) / 100.0;
            r.minLat = rd.i16(at + 8) / 100.0;
            r.maxLat = rd.i16(at + 10) / 100.0;
            n = rd.u16(at + 12);
        }
        if (!sane(r.minLon) || !sane(r.maxLon) || !sane(r.minLat) || !sane(r.maxLat)) return std::nullopt;
        // The record and the terminator after it must fit (sizes in 64 bits: n x 8 cannot wrap).
        if (n * pointSize > bytes.size() || at + head + n * pointSize + 2 > bytes.size()) return std::nullopt;
        // first and count are 32-bit, so the total number of points must fit in them.
        if (map.points.size() + n > UINT32_MAX) return std::nullopt;
        // Records index the shared points vector in file order.
        r.first = static_cast<std::uint32_t>(map.points.size());
        r.count = static_cast<std::uint32_t>(n);
        const std::size_t p0 = at + head;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t p = p0 + i * pointSize;
            if (wide) {
                const double lon = rd.f32(p), lat = rd.f32(p + 4);
                if (!sane(lon) || !sane(lat)) return std::nullopt;
                map.points.push_back({toGeoE4(lon), toGeoE4(lat)});
            } else {
                // Narrow points need no sanity check, since an i16 in hundredths stays within
                // ±327.67°.
                map.points.push_back({hundredthsToE4(rd.i16(p)), hundredthsToE4(rd.i16(p + 2))});
            }
        }
        map.records.push_back(r);
        // The next record starts right after the points, a range the bounds check above has
        // already covered.
        at = p0 + n * pointSize;
    }
    return map;
}

// Little-endian words: record number (1, 2, ...; 0 ends), count, count x (latitude, longitude) x 100.
std::optional<MapData> parsePlain(std::span<const std::uint8_t> bytes) {
    const Reader rd(bytes, false);
    MapData map;
    // converted is the size this map would take in the narrow element-coded layout: the header and
    // terminator, then 14 bytes plus 4 per point for each record. One record of 10 points gives 18
    // + 14 + 40 = 72.
    std::size_t at = 0, converted = kMapHeader + 2;
    // Records must be numbered 1, 2, 3, … without gaps; any other number rejects the file.
    for (int expected = 1;; ++expected) {
        if (at + 2 > bytes.size()) return std::nullopt;
        const int number = rd.u16(at);
        if (number == 0) break;
        if (number != expected || at + 4 > bytes.size()) return std::nullopt;
        const std::size_t n = rd.u16(at + 2);
        at += 4;
        // n is at most 65535, so 4 × n cannot wrap.
        if (at + 4 * n > bytes.size()) return std::nullopt;
        converted += 14 + 4 * n;
        if (converted > kMaxConvertedPlainMap) return std::nullopt;
        MapRecord r;
        // The first point replaces these start values. A record with no points keeps them, which
        // gives an inverted box (for example minLat 99.99 above maxLat -99.99).
        int minLat = 9999, maxLat = -9999, minLon = 29999, maxLon = -29999;
        r.first = static_cast<std::uint32_t>(map.points.size());
        r.count = static_cast<std::uint32_t>(n);
        for (std::size_t i = 0; i < n; ++i, at += 4) {
            // The plain file stores latitude before longitude, but points are kept as (longitude,
            // latitude).
            const int lat = rd.i16(at), lon = rd.i16(at + 2);
            minLat = std::min(minLat, lat);
            maxLat = std::max(maxLat, lat);
            minLon = std::min(minLon, lon);
            maxLon = std::max(maxLon, lon);
            map.points.push_back({hundredthsToE4(lon), hundredthsToE4(lat)});
        }
        r.minLon = minLon / 100.0;
        r.maxLon = maxLon / 100.0;
        r.minLat = minLat / 100.0;
        r.maxLat = maxLat / 100.0;
        map.records.push_back(r);
    }
    return map;
}

// The folder with a closing separator, so that a native folder joins with '/' rather than the data
// paths' '\\'.
std::string folderOf(std::string_view folder) {
    // An empty folder stays empty rather than becoming "/".
    std::string f(folder);
    if (!f.empty() && f.back() != '/' && f.back() != '\\') f.push_back('/');
    return f;
}

} // namespace

// A file without the magic is not rejected here; it is tried as a plain map.
std::optional<MapData> parseMapFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= sizeof kMapMagic && std::memcmp(bytes.data(), kMapMagic, sizeof kMapMagic) == 0)
        return parseElementCoded(bytes);
    return parsePlain(bytes);
}

// The header holds the magic, a wide flag at byte 12, big-endian at byte 13 and an i16 count at
// 14. Records are id, kind, latitude, longitude and an i32 text offset, taking 12 bytes narrow
// (i16 coordinates) or 16 wide (f32).
std::optional<PlaceNames> parsePlaceFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 16 || std::memcmp(bytes.data(), kPlaceMagic, sizeof kPlaceMagic) != 0)
        return std::nullopt;
    const bool wide = bytes[12] != 0;
    const Reader rd(bytes, bytes[13] != 0);
    const int n = rd.i16(14);
    const std::size_t size = wide ? 16 : 12;
    // All n records must fit in the file, even when an id ≤ 0 ends the list earlier.
    if (n < 1 || 16 + static_cast<std::size_t>(n) * size > bytes.size()) return std::nullopt;
    PlaceNames places;
    for (int i = 0; i < n; ++i) {
        const std::size_t at = 16 + static_cast<std::size_t>(i) * size;
        Place p;
        p.id = rd.i16(at);
        if (p.id <= 0) break;
        p.kind = rd.i16(at + 2);
        if (wide) {
            p.latitude = rd.f32(at + 4);
            p.longitude = rd.f32(at + 8);
        } else {
            p.latitude = rd.i16(at + 4) / 100.0;
            p.longitude = rd.i16(at + 6) / 100.0;
        }
        const std::int32_t offset = rd.i32(at + (wide ? 12 : 8));
        // A bad place drops only itself; the rest of the file is still read.
        if (!sane(p.latitude) || !sane(p.longitude)) continue;
        if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) continue;
        const auto* text = bytes.data() + offset;
        // The search is limited to the bytes after offset. An offset that points straight at a NUL
        // gives an empty name.
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(text, 0, bytes.size() - offset));
        if (end == nullptr) continue;
        p.name.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(end - text));
        places.push_back(std::move(p));
    }
    return places;
}

std::shared_ptr<const MapData> loadMapFile(shell::files::FileTable& files, std::string_view folder,
                                           std::string_view name) {
    const auto bytes = shell::files::loadWholeFile(files, name, folderOf(folder));
    if (!bytes) return nullptr;
    auto map = parseMapFile(*bytes);
    if (!map) return nullptr;
    // The buffers are shared and const, so several levels can hold the same map.
    return std::make_shared<const MapData>(std::move(*map));
}

std::shared_ptr<const PlaceNames> loadPlaceFile(shell::files::FileTable& files, std::string_view folder,
                                                std::string_view name) {
    const auto bytes = shell::files::loadWholeFile(files, name, folderOf(folder));
    if (!bytes) return nullptr;
    auto places = parsePlaceFile(*bytes);
    if (!places) return nullptr;
    return std::make_shared<const PlaceNames>(std::move(*places));
}

int loadMapsAtStartup(MapFiles& out, shell::files::FileTable& files, std::string_view folder) {
    // One read per file name, whichever levels it serves.
    std::map<std::string, std::shared_ptr<const MapData>, std::less<>> cache;
    // A name's result is cached even when the load fails, so a missing file is tried only once.
    // The lambda returns the first name that loads.
    const auto tryNames = [&](std::initializer_list<const char*> names) -> std::shared_ptr<const MapData> {
        for (const char* name : names) {
            auto it = cache.find(name);
            if (it == cache.end()) it = cache.emplace(name, loadMapFile(files, folder, name)).first;
            if (it->second) return it->second;
        }
        return nullptr;
    };
    out.levels = {};
    // Only level 0 is required; if none of its names load, the whole call fails.
    out.levels[0] = tryNames({"qzMap2.dat", "qzMap9.dat", "qzMap30.dat", "qzMap.dat", "BINMAP.DAT"});
    // This return comes before the place names load and before the generation bump, leaving every
    // level empty.
    if (!out.levels[0]) return platform::kErrMapData;
    out.levels[1] = tryNames({"qzMap9.dat", "qzMap30.dat"});
    // A level with no file of its own shares the level above it. If only qzMap.dat loads, all
    // three levels hold that one buffer.
    if (!out.levels[1]) out.levels[1] = out.levels[0];
    out.levels[2] = tryNames({"qzMap30.dat"});
    if (!out.levels[2]) out.levels[2] = out.levels[1];
    out.places = loadPlaceFile(files, folder, kPlaceFileName);
    ++out.generation;
    return 1;
}

bool replaceMapLevel(MapFiles& maps, int level, shell::files::FileTable& files, std::string_view folder,
                     std::string_view name) {
    if (level < 0 || level >= kMapLevels) return false;
    auto map = loadMapFile(files, folder, name);
    if (!map) return false;
    maps.levels[static_cast<std::size_t>(level)] = std::move(map);
    ++maps.generation;
    return true;
}

bool replacePlaceNames(MapFiles& maps, shell::files::FileTable& files, std::string_view folder,
                       std::string_view name) {
    auto places = loadPlaceFile(files, folder, name);
    if (!places) return false;
    // generation is left unchanged here, since it counts map buffer replacements.
    maps.places = std::move(places);
    return true;
}

bool anyElementCoded(const MapFiles& maps) {
    return std::any_of(maps.levels.begin(), maps.levels.end(),
                       [](const auto& m) { return m && m->elementCoded; });
}

int chooseMapLevel(int mapDat, const GeoCorners& corners, int width, int height) {
    if (mapDat >= 0 && mapDat < kMapLevels) return mapDat;
    const GeoE4 left = toGeoE4(corners.ul.longitude);
    const GeoE4 right = toGeoE4(eastwardRight(corners.ul.longitude, corners.lr.longitude));
    const GeoE4 top = toGeoE4(corners.ul.latitude), bottom = toGeoE4(corners.lr.latitude);
    // The divisors are clamped to 1 so a view one pixel wide or high cannot divide by zero.
    const int w1 = std::max(width - 1, 1), h1 = std::max(height - 1, 1);
    // s is the mean of horizontal and vertical degrees per pixel in 1/10 000°. 10° over 1001
    // pixels both ways gives 100000/1000 = 100, so level 0; 60° over 601 pixels gives 1000, so
    // level 2.
    const long long s =
        ((static_cast<long long>(right) - left) / w1 + (static_cast<long long>(top) - bottom) / h1) / 2;
    if (s < 200) return 0;
    if (s < 1000) return 1;
    return 2;
}

} // namespace nephow::geo
