/*
 * Turns a registered image and its uncompressed rows into the bytes of an image data file and
 * writes them. buildImageFileBytes copies the in-memory header, resets its memory-only fields,
 * copies the calibration part as it stands and writes one fixed-length record per line, top line
 * first. buildSzddBytes can then wrap those bytes in an SZDD stream. saveImageFile runs the two in
 * that order and passes the result to the atomic save, and defaultSaveName picks the name offered.
 */
#include "imagedata/ImageFileWriter.h"

#include "imagedata/DifferenceImages.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/PeriodList.h"
#include "platform/ErrorCodes.h"
#include "shell/codec/Lzss.h"
#include "shell/codec/Szdd.h"
#include "shell/files/AtomicWrite.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace nephow::imagedata {

namespace {

// The flags word of a written file. Non-zero makes a reader take the data as corrected already, which is
// right for a corrected visible image (it must not be normalised twice), but would make the 3.7 µm table
// of a KESTR I4 image, already corrected in memory, be corrected a second time.
std::int32_t writtenFlagsWord(const ImageFile& image, const ImageHeader& h) {
    // An image not marked corrected always gets a zero flags word.
    if ((image.flags() & kFlagCorrected) == 0) return 0;
    const std::string satellite = fieldText(h.satelliteName);
    // `a & ~0x20` clears the lowercase bit of a letter, so 'k' (0x6B) compares equal to 'K'
    // (0x4B); the literal is all capitals.
    const bool kestrI4 = image.imageType() == kI4 && satellite.size() >= 5 &&
                         std::equal(satellite.begin(), satellite.begin() + 5, "KESTR",
                                    [](char a, char b) { return (a & ~0x20) == b; });
    return kestrI4 ? 0 : 1;
}

} // namespace

std::int32_t writtenRecordsPerLine(std::int64_t width, int bytesPerPixel) {
    // The +8 makes room for the two 4-byte length words. For example, width 1000 at 2 bytes gives
    // (2000 + 8 + 255) / 256 = 8 records of 256 bytes each.
    return static_cast<std::int32_t>((width * bytesPerPixel + 8 + 255) / 256);
}

int buildImageFileBytes(const ImageFile& image, const std::uint8_t* rows, std::vector<std::uint8_t>& out) {
    const ImageHeader inMemory = image.header();
    const std::int64_t width = image.width(), height = image.height();
    const int bytes = image.bytesPerPixel();
    const std::int64_t rowBytes = image.rowBytes();
    const std::int64_t lc = image.calibrationBytes();
    const std::int32_t records = writtenRecordsPerLine(width, bytes);
    const std::int64_t record = std::int64_t{records} * 256;
    try {
        // The whole file is zero-filled, so the unused tail of every record stays zero. On
        // bad_alloc, `out` is left empty.
        out.assign(static_cast<std::size_t>(256 + lc + height * record), 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        return platform::kErrNoMemory;
    }

    // The raw header is copied first so that bytes serialiseHeader never writes (20..23) carry
    // over from memory.
    std::memcpy(out.data(), image.data(), kHeaderSize);
    ImageHeader h = inMemory;
    // Offset 0 holds the ImageType in memory, and the file needs 256 there.
    h.headerLength = 256;
    h.recordsPerLine = records;
    h.fileFlags = writtenFlagsWord(image, inMemory);
    h.blockSize = 0;
    h.fileName.fill(0);
    serialiseHeader(h, out.data());
    // Clears 172..191, which covers the block size and the reserved words where the fine shifts
    // are kept.
    std::fill(out.begin() + kOffBlockSize, out.begin() + kOffReservedEnd, std::uint8_t{0}); // incl. shifts
    std::memcpy(out.data() + 256, image.data() + 256, static_cast<std::size_t>(lc));

    const std::int32_t level1 = inMemory.level1, level2 = inMemory.level2;
    // A 1-byte count of 255 is left unclamped only for version "1.1" or derived images; in any
    // other image it is clamped like every other count.
    const bool allOnesMissing = (image.flags() & (kFlagVersion11 | kFlagDerived)) != 0;
    for (std::int64_t line = 0; line < height; ++line) {
        std::uint8_t* rec = out.data() + 256 + lc + line * record;
        storeInt(rec, static_cast<std::int32_t>(record));
        storeInt(rec + record - 4, static_cast<std::int32_t>(record));
        const std::uint8_t* row = rows + (height - 1 - line) * rowBytes; // the top line is the last row
        // The pixels follow the leading length word.
        std::uint8_t* px = rec + 4;
        if (bytes == 1) {
            for (std::int64_t x = 0; x < width; ++x) {
                const std::int32_t v = row[x];
                px[x] = (allOnesMissing && v == 255)
                            ? 255
                            : static_cast<std::uint8_t>(std::clamp(v, level1, level2));
            }
        } else {
            for (std::int64_t x = 0; x < width; ++x) {
                std::int32_t v = row[2 * x] | row[2 * x + 1] << 8;
                // A 2-byte count of 0xFFFF is the no-data value and is written unchanged.
                if (v != 0xFFFF) v = std::clamp(v, level1, level2);
                px[2 * x] = static_cast<std::uint8_t>(v);
                px[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
            }
        }
    }
    return 1;
}

int buildSzddBytes(const std::vector<std::uint8_t>& plain, std::vector<std::uint8_t>& out) {
    // Worst case is all literals plus one flag byte per 8 of them, with 16 bytes of slack. For
    // example, 1000 plain bytes give a limit of 1000 + 125 + 16 = 1141.
    const std::size_t limit = plain.size() + plain.size() / 8 + 16; // every byte a literal, with flags
    try {
        out.assign(shell::codec::kSzddHeaderSize + limit, 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        return platform::kErrNoMemory;
    }
    static constexpr std::uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    out[8] = 'A';
    out[9] = 0; // the last character of the file name is not kept
    // The uncompressed length goes at bytes 10..13, little-endian.
    storeInt(out.data() + 10, static_cast<std::int32_t>(plain.size()));
    const auto n =
        shell::codec::lzssCompress(plain.data(), plain.size(), out.data() + shell::codec::kSzddHeaderSize,
                                   limit, shell::codec::LzssEffort::Thorough);
    // A failed compression, including output that would exceed `limit`, is reported as out of
    // memory.
    if (!n) {
        out.clear();
        return platform::kErrNoMemory;
    }
    // Trims the buffer to the stream's actual length.
    out.resize(shell::codec::kSzddHeaderSize + *n);
    return 1;
}

std::string defaultSaveName(const ImageFile& image, const std::string& typeName, int amin, bool halfHours) {
    // Order of preference: the whole name, then the 32-byte name kept in the header, then a name
    // built from the nominal time.
    if (!image.fullName.empty()) return image.fullName;
    const std::string kept = fieldText(reinterpret_cast<const char*>(image.data() + kOffFileName), 32);
    if (!kept.empty()) return kept;
    const HeaderTime t = nominalTime(image.header().start, amin, halfHours);
    // Century c and year y are combined into the full year c * 100 + y.
    return longCandidateName(typeName, {t.century * 100 + t.year, t.month, t.day, t.hour, t.minute});
}

int saveImageFile(const ImageFile& image, const std::uint8_t* rows, const std::string& path, bool szdd,
                  platform::UserInterface* ui) {
    std::vector<std::uint8_t> plain, packed;
    // Any failure code from building is returned unchanged.
    if (const int r = buildImageFileBytes(image, rows, plain); r != 1) return r;
    if (szdd) {
        if (const int r = buildSzddBytes(plain, packed); r != 1) return r;
        // After the swap, `plain` holds the bytes to be written.
        plain.swap(packed);
    }
    const std::string_view bytes(reinterpret_cast<const char*>(plain.data()), plain.size());
    return shell::files::saveWithRetry(path, bytes, ui) ? 1 : platform::kErrCannotSave;
}

} // namespace nephow::imagedata
