/*
 * Reads the picture files named by a text block's BMP commands and holds them for the figure
 * window, alongside the window's geometry helpers. readFigureFile picks a path by extension.
 * Bitmap files are read directly; other formats go through a named reader from PictureReaders that
 * converts them to a bitmap. Both end in decodeBitmapFile, which expands RLE8 and RLE4 bitmaps to
 * uncompressed 8-bit ones before drawing::readBmp. CaseFigures::load resolves each name through
 * CaseSession::findData and stamps it with size and modification time. It rereads only when the
 * stamp list differs from the last one, and generation_ changes whenever the held figures do.
 */
#include "cases/CaseFigures.h"

#include "cases/CaseSession.h"
#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "platform/UserInterface.h"
#include "shell/SettingsRegistry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <new>
#include <span>
#include <system_error>

namespace nephow::cases {
namespace {

std::string upperExtension(const std::string& path) {
    // A dot before the last '/' belongs to a folder name, so "dir.v1/pic" gives "" while "a/b.jpg"
    // gives "JPG". Only ASCII letters are uppercased. An empty result maps to the bitmap path in
    // readerFor.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

// The reader of an extension: its name, "" for a bitmap file, nullptr for a format that has none.
const char* readerFor(const std::string& ext) {
    if (ext == "JPG" || ext == "JPE") return platform::kReaderJpeg;
    if (ext == "PNG") return platform::kReaderPng;
    if (ext == "GIF") return platform::kReaderGif;
    if (ext == "JP2" || ext == "J2K") return platform::kReaderJ2k;
    if (ext == "TIF") return platform::kReaderTif;
    if (ext == "EMF") return nullptr;
    return "";
}

// Little-endian, as bitmap headers store their fields; the caller must ensure four readable bytes
// at `p`.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t les32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(le32(p));
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// The bitmap info header's compression values for 8-bit and 4-bit run-length encoding.
constexpr std::uint32_t kRle8 = 1, kRle4 = 2;

// A run-length compressed bitmap file (8 or 4 bits, bottom-up, as ".RLE" files are) expanded into the
// same picture uncompressed at 8 bits with its colour table. Runs beyond a row's end are cut there, a
// delta beyond the picture ends it, and data that stops before its end mark leaves the rest of the
// picture at index 0. Empty when the headers do not fit the file.
std::vector<std::uint8_t> expandRunLength(std::span<const std::uint8_t> in) {
    // 54 is the 14-byte file header plus the 40-byte info header. `h` points at the info header:
    // width at +4, height at +8, bit count at +14, compression at +16, colours used at +32. A
    // negative, top-down height is refused.
    if (in.size() < 54) return {};
    const std::uint8_t* h = in.data() + 14;
    const std::int32_t width = les32(h + 4), height = les32(h + 8);
    const int bits = h[14] | h[15] << 8;
    const std::uint32_t compression = le32(h + 16);
    if (width <= 0 || height <= 0 || width > drawing::kMaxBmpSide || height > drawing::kMaxBmpSide) return {};
    if (!((compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4))) return {};
    std::uint32_t colours = le32(h + 32);
    // A count of zero, or one above 2^bits, means the full table: for 8 bits, 256 colours end the
    // table at 54 + 1024 = 1078.
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    const std::size_t tableEnd = 54 + 4 * std::size_t{colours};
    const std::size_t dataStart = le32(in.data() + 10);
    if (tableEnd > in.size() || dataStart < tableEnd || dataStart > in.size()) return {};

    const std::size_t w = static_cast<std::size_t>(width), rows = static_cast<std::size_t>(height);
    // Rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8.
    const std::size_t stride = (w + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> out(tableEnd + stride * rows, 0);
    std::copy(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(tableEnd), out.begin());
    std::uint8_t* oh = out.data() + 14;
    // The copied headers are rewritten to describe the output: 8 bits, compression 0, the pixel
    // size, the colour count, the file size at offset 2, and the pixel offset at 10. With
    // compression 0, decoding the result takes the uncompressed path.
    oh[14] = 8;
    oh[15] = 0;
    put32(oh + 16, 0);
    put32(oh + 20, static_cast<std::uint32_t>(stride * rows));
    put32(oh + 32, colours);
    put32(out.data() + 2, static_cast<std::uint32_t>(out.size()));
    put32(out.data() + 10, static_cast<std::uint32_t>(tableEnd));
    std::uint8_t* pixels = out.data() + tableEnd;

    std::size_t x = 0, y = 0; // y counts rows from the bottom, as the file stores them
    // Pixels outside the picture are dropped, but x still advances, so a run past a row's end is
    // cut there.
    auto put = [&](std::uint8_t index) {
        if (x < w && y < rows) pixels[y * stride + x] = index;
        ++x;
    };
    std::size_t p = dataStart;
    const std::size_t end = in.size();
    while (p + 1 < end && y < rows) {
        const std::uint8_t count = in[p], value = in[p + 1];
        p += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                put(compression == kRle8 ? value
                                         : static_cast<std::uint8_t>(k % 2 == 0 ? value >> 4 : value & 0x0F));
            continue;
        }
        if (value == 0) { // end of row
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // delta
            if (p + 1 >= end) break;
            // A delta moves right by the first byte and up by the second; going past the last row
            // ends the loop through the `y < rows` test.
            x += in[p];
            y += in[p + 1];
            p += 2;
        } else { // a literal run of `value` pixels, padded to a 16-bit boundary
            // For RLE8 the literal bytes equal the pixel count; for RLE4 they are half of it,
            // rounded up. The step is then padded to an even length: RLE4 with 5 pixels reads 3
            // bytes and advances 4.
            const std::size_t bytes = compression == kRle8 ? value : (value + 1u) / 2u;
            if (p + bytes > end) break;
            for (std::size_t k = 0; k < value; ++k)
                put(compression == kRle8
                        ? in[p + k]
                        : static_cast<std::uint8_t>(k % 2 == 0 ? in[p + k / 2] >> 4 : in[p + k / 2] & 0x0F));
            p += bytes + (bytes & 1u);
        }
    }
    return out;
}

// A bitmap file image: "BM", then the info header, which must be the 40-byte one.
int decodeBitmapFile(std::span<const std::uint8_t> bytes, drawing::BmpImage& out) {
    if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') return platform::kErrBitmapUnusable;
    // Offset 14 is the info header's own size field, and only the 40-byte header is accepted.
    if (le32(bytes.data() + 14) != 40) return platform::kErrBitmapUnusable;
    if (bytes.size() >= 54) {
        const std::uint32_t compression = le32(bytes.data() + 30);
        if (compression == kRle8 || compression == kRle4) {
            const std::vector<std::uint8_t> expanded = expandRunLength(bytes);
            if (expanded.empty()) return platform::kErrBitmapUnusable;
            // This recursion ends after one level, because the expanded copy is marked
            // uncompressed.
            return decodeBitmapFile(expanded, out);
        }
    }
    const int r = drawing::readBmp(bytes, out);
    // Success, out-of-memory and not-supported results pass through; every other readBmp failure
    // becomes kErrBitmapUnusable.
    if (r == 1 || r == platform::kErrNoMemory || r == platform::kErrNotSupported) return r;
    return platform::kErrBitmapUnusable;
}

// A stat that fails leaves its field at 0, so an unreadable file stamps as zero size and time.
struct FileStamp {
    std::uintmax_t size = 0;
    long long modified = 0;
};

FileStamp stampOf(const std::string& path) {
    FileStamp s;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) s.size = size;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (!ec)
        s.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return s;
}

} // namespace

std::vector<std::string> figureNames(const TextBlock& lines, std::size_t limit) {
    std::vector<std::string> names;
    for (const TextItem& item : lines.items) {
        // The limit counts only accepted names. Items that are not commands, that failed to parse,
        // that are not BMP, or that name nothing are skipped.
        if (names.size() >= limit) break;
        if (!item.command || !item.parsed || !item.parsed->ok) continue;
        const drawing::DrawingCommand& c = item.parsed->command;
        if (c.keyword != drawing::Keyword::Bmp || c.text.empty()) continue;
        names.push_back(c.text);
    }
    return names;
}

int readFigureFile(const std::string& path, const platform::PictureReaders& readers, drawing::BmpImage& out) {
    // `out` is cleared first, and cleared again on bad_alloc, so every failure path starts from an
    // empty picture.
    out = {};
    const char* reader = readerFor(upperExtension(path));
    if (!reader) return platform::kErrNotSupported;
    try {
        if (*reader == '\0') {
            std::string bytes;
            if (platform::readFileBytes(path, bytes) != platform::ReadStatus::Ok)
                return platform::kErrFileNotFound;
            return decodeBitmapFile(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), out);
        }
        // A reader name missing from `readers` yields an empty converter, which reports the format
        // as not supported.
        const platform::PictureReader convert = readers.find(reader);
        if (!convert) return platform::kErrNotSupported;
        std::error_code ec;
        // The file's existence is checked here, so a missing file gives kErrFileNotFound rather
        // than the converter's kErrBitmapUnusable.
        if (!std::filesystem::is_regular_file(path, ec)) return platform::kErrFileNotFound;
        std::vector<std::uint8_t> bmp;
        if (!convert(path.c_str(), bmp)) return platform::kErrBitmapUnusable;
        return decodeBitmapFile(bmp, out);
    } catch (const std::bad_alloc&) {
        out = {};
        return platform::kErrNoMemory;
    }
}

// Only a pointer is kept, so the PictureReaders passed in must outlive this object.
CaseFigures::CaseFigures(const platform::PictureReaders& readers) : readers_(&readers) {}

int CaseFigures::load(const CaseSession& session, const TextBlock& block, platform::UserInterface* ui) {
    const std::vector<std::string> names = figureNames(block);
    std::vector<Stamp> stamps;
    stamps.reserve(names.size());
    for (const std::string& name : names) {
        Stamp s;
        s.name = name;
        s.path = session.findData(name);
        if (!s.path.empty()) {
            const FileStamp f = stampOf(s.path);
            s.size = f.size;
            s.modified = f.modified;
        }
        stamps.push_back(std::move(s));
    }
    // Stamps compare name, path, size and time, so a replaced file with a different size or time
    // forces a reread. When nothing differs, the slots and current_ are left untouched.
    if (haveStamps_ && stamps == stamps_) return count();

    clear();
    for (const Stamp& s : stamps) {
        FigureSlot slot;
        slot.name = s.name;
        slot.path = s.path;
        if (s.path.empty()) {
            slot.result = platform::kErrFileNotFound;
        } else {
            // Only actual reads are counted; a name found in no folder adds nothing.
            ++fileReads_;
            slot.result = readFigureFile(s.path, *readers_, slot.image);
        }
        // A failed figure keeps its slot, so later figures keep their numbers.
        if (!slot.loaded() && ui) ui->reportError(slot.result);
        slots_.push_back(std::move(slot));
    }
    stamps_ = std::move(stamps);
    haveStamps_ = true;
    // Together with clear, one reload raises generation_ by one or two; it always changes.
    ++generation_;
    current_ = slots_.empty() ? -1 : 0;
    return count();
}

void CaseFigures::clear() {
    // Clearing an object that holds nothing leaves generation_ unchanged.
    if (haveStamps_ || !slots_.empty()) ++generation_;
    slots_.clear();
    stamps_.clear();
    haveStamps_ = false;
    current_ = -1;
}

int CaseFigures::select(int n) {
    if (slots_.empty()) return current_ = -1;
    // `n` counts from 1 and is clamped: with 3 figures, 0 selects index 0 and 9 selects index 2.
    current_ = std::clamp(n, 1, count()) - 1;
    return current_;
}

int loadEntryPicture(const CaseSession& session, const TextBlock& entry,
                     const platform::PictureReaders& readers, FigureSlot& out, platform::UserInterface* ui) {
    out = {};
    // Only the first BMP name is used. This goes around CaseFigures, so neither its cache nor
    // fileReads changes.
    const std::vector<std::string> names = figureNames(entry, 1);
    if (names.empty()) return 0;
    out.name = names.front();
    out.path = session.findData(out.name);
    out.result = out.path.empty() ? platform::kErrFileNotFound : readFigureFile(out.path, readers, out.image);
    if (!out.loaded() && ui) ui->reportError(out.result);
    return out.result;
}

Box figureRect(int mode, int imageW, int imageH, int clientW, int clientH) {
    // An image without a size draws nothing in any mode.
    if (imageW <= 0 || imageH <= 0) return {};
    switch (mode) {
    case kFigureFit:
        return {0, 0, std::max(0, clientW), std::max(0, clientH)};
    case kFigureFull:
    case kFigureAdjust: {
        if (clientW <= 0 || clientH <= 0) return {};
        // Full size and adjust both use the smaller ratio, rounded to the nearest pixel: 400x300
        // in 200x200 gives a scale of 0.5 and a 200x150 box.
        const double scale =
            std::min(static_cast<double>(clientW) / imageW, static_cast<double>(clientH) / imageH);
        return {0, 0, static_cast<int>(std::floor(imageW * scale + 0.5)),
                static_cast<int>(std::floor(imageH * scale + 0.5))};
    }
    // Standard mode and any unknown mode draw the image at its own size.
    default:
        return {0, 0, imageW, imageH};
    }
}

int toggledFigureMode(int current, int item) {
    return current == item ? kFigureStandard : item;
}

Box keepOnWorkArea(Box box, const Box& workArea) {
    if (workArea.width <= 0 || workArea.height <= 0) return box;
    // Shrinking first keeps each clamp's upper bound at or above its lower bound, which std::clamp
    // requires. With a work area of 0,0,1000x800, a 300-wide box at x 900 moves to x 700.
    box.width = std::min(box.width, workArea.width);
    box.height = std::min(box.height, workArea.height);
    box.x = std::clamp(box.x, workArea.x, workArea.x + workArea.width - box.width);
    box.y = std::clamp(box.y, workArea.y, workArea.y + workArea.height - box.height);
    return box;
}

Box firstFigurePlacement(const Box& mainWindow, const Box& workArea, int charWidth, int charHeight) {
    Box box;
    // Non-positive character sizes count as 1; characters of 8x16 give a 320x320 box.
    box.width = 40 * std::max(1, charWidth);
    box.height = 20 * std::max(1, charHeight);
    box.x = mainWindow.x + mainWindow.width - box.width;
    box.y = mainWindow.y + mainWindow.height - box.height;
    return keepOnWorkArea(box, workArea);
}

} // namespace nephow::cases
