/*
 * Turns an external grid held in memory into an ExternalGrid of doubles, row by row from the
 * north-west corner. readExternalGrid looks at bytes 11 to 13 after the magic. A BIN header gives
 * the grid and the binary coding of its values, a CSV or SSV first line gives the same as text
 * fields, and any other file is read with the caller's layout. Binary values go through readBinary
 * and text rows through readRows. Both hand every raw value to valueOf, which applies the missing
 * value, the magnitude limit, the scale and the base, and cells that no source value reaches keep
 * the kExternalMissing that allocate put there.
 */
#include "gpv/ExternalGrid.h"

#include "gpv/Bytes.h"
#include "gpv/GpvFile.h"
#include "platform/ErrorCodes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace nephow::gpv {
namespace {

using platform::kErrFileInvalid;
using platform::kErrHeader;
using platform::kErrNoMemory;

// A raw value is missing when it is NaN or infinite, equals the file's missing value or exceeds
// kExternalLargest in magnitude. Otherwise it becomes raw times scale plus base: raw 100, scale
// 0.5 and base 10 give 60, while raw 65535 from a 2-byte field is missing.
double valueOf(double raw, double missing, double base, double scale) {
    if (!std::isfinite(raw) || raw == missing || std::fabs(raw) > kExternalLargest) return kExternalMissing;
    // A header's scale or base may be anything a float holds; a value that leaves the doubles is missing.
    const double v = raw * scale + base;
    return std::isfinite(v) ? v : kExternalMissing;
}

bool gridSane(std::int64_t nx, std::int64_t ny) {
    // Both sizes must be at least 1 and their product at most kMostGridPoints; the product is
    // taken in 64 bits.
    return nx >= 1 && ny >= 1 && nx * ny <= kMostGridPoints;
}

int allocate(ExternalGrid& g) {
    try {
        // Every point starts missing, so short text rows and absent rows keep kExternalMissing.
        // The count is formed in 64 bits before the cast. A failed allocation returns kErrNoMemory
        // and success returns 1.
        g.values.assign(static_cast<std::size_t>(std::int64_t{g.nx} * g.ny), kExternalMissing);
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
    return 1;
}

std::size_t valueBytes(ExternalType t) {
    switch (t) {
    case ExternalType::Float64:
        return 8;
    case ExternalType::UInt16:
        return 2;
    // Float32 and Int32 take this default of 4 bytes.
    default:
        return 4;
    }
}

int readBinary(const std::uint8_t* bytes, std::size_t length, std::int64_t offset, ExternalType type,
               bool big, double missing, double base, double scale, ExternalGrid& g) {
    // The end of the last value. For 10 x 5 Float32 values after a 56-byte header this is 56 + 200
    // = 256, so the data must hold at least 256 bytes; any bytes beyond that are passed over.
    const std::int64_t need =
        offset + std::int64_t{g.nx} * g.ny * static_cast<std::int64_t>(valueBytes(type));
    // Checked before allocate, so a negative offset or short data costs no memory and leaves
    // values empty.
    if (offset < 0 || need > static_cast<std::int64_t>(length)) return kErrFileInvalid;
    if (const int rc = allocate(g); rc != 1) return rc;
    // Order decodes each value in the byte order chosen by the header or the layout.
    const Order o{big};
    const std::uint8_t* p = bytes + offset;
    for (double& v : g.values) {
        double raw = 0;
        switch (type) {
        case ExternalType::Float32:
            raw = o.f32(p);
            break;
        case ExternalType::Float64:
            raw = o.f64(p);
            break;
        case ExternalType::UInt16:
            raw = o.u16(p);
            break;
        default:
            raw = o.i32(p);
            break;
        }
        // Values are packed with no padding: the pointer steps by the width of the type.
        p += valueBytes(type);
        v = valueOf(raw, missing, base, scale);
    }
    return 1;
}

// The fields of a line split at `sep` (',' or runs of blanks when sep is ' ').
std::vector<std::string_view> fields(std::string_view line, char sep) {
    std::vector<std::string_view> out;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    // With a blank separator, runs of blanks collapse and no field is empty: "  1  2 " gives "1"
    // and "2".
    if (sep == ' ') {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && blank(line[i]))
                ++i;
            const std::size_t start = i;
            while (i < line.size() && !blank(line[i]))
                ++i;
            if (i > start) out.push_back(line.substr(start, i - start));
        }
        return out;
    }
    // With a comma every separator splits, each field is trimmed of blanks and empty fields keep
    // their place. "1,,3" gives "1", "" and "3", and a trailing comma adds an empty last field.
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(sep, start);
        std::string_view f =
            line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!f.empty() && blank(f.front()))
            f.remove_prefix(1);
        while (!f.empty() && blank(f.back()))
            f.remove_suffix(1);
        out.push_back(f);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

bool number(std::string_view f, double& v) {
    // Fields over 63 characters are refused, so the copy plus its terminating zero fits in buf.
    if (f.empty() || f.size() > 63) return false;
    char buf[64];
    std::memcpy(buf, f.data(), f.size());
    buf[f.size()] = 0;
    char* end = nullptr;
    v = std::strtod(buf, &end);
    // strtod must consume the whole field, so "1e" or "12a" is not a number. Text such as "nan" or
    // "inf" that strtod accepts is later made missing by valueOf.
    return end == buf + f.size();
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // A last line without a newline is kept, text ending in a newline adds no empty line
            // after it, and empty text gives no lines. A '\r' before the newline stays in the
            // line, where fields and emptyLine treat it as blank.
            if (start < text.size()) out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool emptyLine(std::string_view l) {
    for (const char c : l)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

// The rows of a text grid: one per non-empty line from `first`; extra values and rows are passed over,
// short rows and missing rows stay missing.
void readRows(const std::vector<std::string_view>& all, std::size_t first, char sep, double missing,
              double base, double scale, ExternalGrid& g) {
    std::int32_t row = 0;
    // Rows are counted only on lines holding something other than blanks, and reading stops at ny
    // rows, so any later lines are ignored.
    for (std::size_t i = first; i < all.size() && row < g.ny; ++i) {
        if (emptyLine(all[i])) continue;
        const std::vector<std::string_view> f = fields(all[i], sep);
        // Fields beyond nx are ignored; a row with fewer fields leaves its last columns missing.
        const std::size_t n = std::min(f.size(), static_cast<std::size_t>(g.nx));
        for (std::size_t c = 0; c < n; ++c) {
            double raw = 0;
            // A field that is not a number, such as the empty middle of "1,,3", is stored as
            // missing.
            g.values[static_cast<std::size_t>(row) * static_cast<std::size_t>(g.nx) + c] =
                number(f[c], raw) ? valueOf(raw, missing, base, scale) : kExternalMissing;
        }
        ++row;
    }
}

} // namespace

int readExternalGrid(const std::uint8_t* bytes, std::size_t length, const ExternalLayout* layout,
                     const std::string& name, ExternalGrid& out) {
    // Reset first, so a failed read leaves no sizes, bounds or values from an earlier grid; the
    // name is set even when the read fails.
    out = ExternalGrid{};
    out.fullName = name;
    // At least 14 bytes are needed to reach the tag at bytes 11 to 13. Without the magic the tag
    // is empty and none of the tagged branches match.
    const bool magic = length >= 14 && std::memcmp(bytes, kMagic, kMagicBytes) == 0;
    const std::string_view tag = magic ? std::string_view(reinterpret_cast<const char*>(bytes) + 11, 3) : "";
    if (tag == "BIN") {
        if (length < kBinHeaderBytes) return kErrFileInvalid;
        // Byte 15 is 0 for big-endian data. The header size also serves as the offset of the first
        // value, and it must cover at least the 56 fixed bytes.
        const Order o{bytes[15] == 0};
        const int headerSize = o.i16(bytes + 16);
        const int type = o.i16(bytes + 18);
        const std::int64_t nx = o.i32(bytes + 20), ny = o.i32(bytes + 24);
        // Types 0 to 3 are the four binary members of ExternalType; Text is refused here.
        if (headerSize < static_cast<int>(kBinHeaderBytes) || type < 0 || type > 3 || !gridSane(nx, ny))
            return kErrHeader;
        out.nx = static_cast<std::int32_t>(nx);
        out.ny = static_cast<std::int32_t>(ny);
        out.west = o.f32(bytes + 28);
        out.north = o.f32(bytes + 32);
        out.lonStep = o.f32(bytes + 36);
        out.latStep = o.f32(bytes + 40);
        // The missing value, base and scale come from bytes 44, 48 and 52 of the header.
        return readBinary(bytes, length, headerSize, static_cast<ExternalType>(type), o.big,
                          o.f32(bytes + 44), o.f32(bytes + 48), o.f32(bytes + 52), out);
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes), length);
    if (tag == "CSV" || tag == "SSV") {
        const std::vector<std::string_view> all = lines(text);
        // The first line must hold at least the 14 bytes that end with the tag.
        if (all.empty() || all[0].size() < 14) return kErrHeader;
        const std::vector<std::string_view> f = fields(all[0].substr(14), tag == "CSV" ? ',' : ' ');
        // The fields after the tag: nx, ny, west, north, lon step, lat step, missing, offset, scale.
        std::size_t k = (!f.empty() && f[0].empty()) ? 1 : 0;
        // A tag followed by a comma gives an empty first field, which is skipped. After that, all
        // nine numbers must parse or the header is refused.
        double v[9];
        for (double& x : v) {
            if (k >= f.size() || !number(f[k], x)) return kErrHeader;
            ++k;
        }
        // NaN fails every comparison and is refused, and the 2e9 cap keeps the cast to int64 in
        // range. Fractional sizes are cut down, so 10.7 becomes 10.
        if (!(v[0] >= 1 && v[1] >= 1 && v[0] <= 2e9 && v[1] <= 2e9) ||
            !gridSane(static_cast<std::int64_t>(v[0]), static_cast<std::int64_t>(v[1])))
            return kErrHeader;
        out.nx = static_cast<std::int32_t>(v[0]);
        out.ny = static_cast<std::int32_t>(v[1]);
        out.west = v[2];
        out.north = v[3];
        out.lonStep = v[4];
        out.latStep = v[5];
        if (const int rc = allocate(out); rc != 1) return rc;
        // The values start on the line after the header. A text grid returns 1 however many rows
        // it actually held.
        readRows(all, 1, tag == "CSV" ? ',' : ' ', v[6], v[7], v[8], out);
        return 1;
    }
    // Without a recognised tag, only the caller's layout can describe the file.
    if (!layout) return kErrHeader;
    if (!gridSane(layout->nx, layout->ny)) return kErrHeader;
    out.nx = layout->nx;
    out.ny = layout->ny;
    out.west = layout->west;
    out.north = layout->north;
    out.lonStep = layout->lonStep;
    out.latStep = layout->latStep;
    // Binary layouts use skip as a byte offset; readBinary refuses a negative one with
    // kErrFileInvalid.
    if (layout->type != ExternalType::Text)
        return readBinary(bytes, length, layout->skip, layout->type, layout->bigEndian, layout->missing,
                          layout->base, layout->scale, out);
    // Text layouts use skip as a count of lines, blank ones included, before the first row.
    if (layout->skip < 0) return kErrHeader;
    if (const int rc = allocate(out); rc != 1) return rc;
    const std::vector<std::string_view> all = lines(text);
    readRows(all, static_cast<std::size_t>(layout->skip), layout->comma ? ',' : ' ', layout->missing,
             layout->base, layout->scale, out);
    return 1;
}

} // namespace nephow::gpv
