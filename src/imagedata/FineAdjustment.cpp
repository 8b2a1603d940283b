/*
 * Moves the geographic frame of a transformed image by north, south, west and east shifts and
 * resamples its rows to match. applyFineAdjustment rewrites a header's corner table, resolutions
 * and stored shifts, applying only the change from the shifts already stored. takeAdjustmentCopy
 * saves the head and rows of an image. resampleFromCopy applies the shifts to that saved header
 * and fills each pixel of the image's current frame from the copied rows, while restoreFromCopy
 * puts the copied rows back. Both write through storeRows, which recompresses when the block was
 * compressed.
 */
#include "imagedata/FineAdjustment.h"

#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/RowCompression.h"
#include "platform/ErrorCodes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nephow::imagedata {

namespace {

double wrapLongitude(double v) {
    // Brings a longitude shifted by less than 360 back into −180..180: 190 gives −170.
    if (v > 180) return v - 360;
    if (v < -180) return v + 360;
    return v;
}

// The eastward span from the western to the eastern edge, as the resolution takes it.
double eastwardSpan(double west, double east) {
    const double span = east - west;
    // A frame crossing 180 still gets a positive span: west 170 and east −170 give 20.
    return span < 0 ? span + 360 : span;
}

bool validLatitude(double v) {
    return v >= -90 && v <= 90;
}

FineShifts shiftsAt(const std::uint8_t* header) {
    const std::uint8_t* p = header + kOffFineShifts;
    return {loadFloat(p), loadFloat(p + 4), loadFloat(p + 8), loadFloat(p + 12)};
}

// The rows of a compressed image packed again by the method its current stream shows; the block then
// holds them compressed, or whole when packing no longer pays.
int storeRows(ImageFile& image, const std::uint8_t* rows, std::size_t size) {
    const auto headSize = static_cast<std::size_t>(image.rowsOffset());
    if ((image.flags() & kFlagCompressed) == 0) {
        std::memcpy(image.data() + headSize, rows, size);
        return 1;
    }
    const std::uint8_t* stream = image.data() + headSize;
    const std::size_t streamSize = image.block.size() - headSize;
    // The current stream's leading bytes choose the method: "RLE" followed by 0, or "RLE2"
    // followed by 0, means run-length; anything else is repacked with Lzss.
    const bool runLength = streamSize >= 4 && std::memcmp(stream, "RLE", 3) == 0 &&
                           (stream[3] == 0 || (streamSize >= 5 && stream[3] == '2' && stream[4] == 0));
    try {
        RowResumePoints resume;
        const auto packed =
            compressRows(rows, size, image.bytesPerPixel(),
                         runLength ? RowCompression::RunLength : RowCompression::Lzss, &resume);
        // When compressRows gives nothing, the rows are stored whole and the compressed flag is
        // cleared.
        const std::uint8_t* body = packed ? packed->data() : rows;
        const std::size_t bodySize = packed ? packed->size() : size;
        image.block.resize(headSize + bodySize);
        std::memcpy(image.data() + headSize, body, bodySize);
        // The block size field follows the block's new length.
        storeInt(image.data() + kOffBlockSize, static_cast<std::int32_t>(image.block.size()));
        if (!packed) image.setFlags(image.flags() & ~kFlagCompressed);
        image.rowResume = std::move(resume);
    } catch (const std::bad_alloc&) {
        return platform::kErrNoMemory;
    }
    return 1;
}

std::uint32_t pixelAt(const std::uint8_t* row, std::int64_t x, int bytes) {
    const std::uint8_t* p = row + x * bytes;
    // Two-byte pixels are little-endian: bytes 0x34, 0x12 give 0x1234.
    return bytes == 1 ? p[0] : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

void putPixel(std::uint8_t* row, std::int64_t x, int bytes, std::uint32_t v) {
    std::uint8_t* p = row + x * bytes;
    p[0] = static_cast<std::uint8_t>(v);
    if (bytes == 2) p[1] = static_cast<std::uint8_t>(v >> 8);
}

} // namespace

FineShifts fineShiftsOf(const ImageFile& image) {
    return shiftsAt(image.data());
}

int applyFineAdjustment(std::uint8_t* header, double north, double south, double west, double east) {
    const ImageHeader h = parseHeader(header);
    const std::int64_t np = imageWidth(h), nl = imageHeight(h);
    // Only transformed images with at least 2 pixels and 2 lines are accepted; the resolutions
    // below divide by np − 1 and nl − 1.
    if (h.transformed == 0 || np < 2 || nl < 2) return platform::kErrUnsuitable;

    // The shifts as they will be stored: a second application of the same values then moves nothing.
    const FineShifts next{static_cast<float>(north), static_cast<float>(south), static_cast<float>(west),
                          static_cast<float>(east)};
    const FineShifts now = shiftsAt(header);
    // Only the change from the stored shifts moves the corners: stored north 0.1 and new north 0.3
    // move the upper corners 0.2 north.
    const double dn = double{next.north} - now.north, ds = double{next.south} - now.south;
    const double dw = double{next.west} - now.west, de = double{next.east} - now.east;

    const auto& c = h.cutOut; // UL, UR, LL, LR as latitude, longitude
    // The north shift moves the upper corners and the south shift the lower ones.
    const double ulLat = c[0] + dn, urLat = c[2] + dn, llLat = c[4] + ds, lrLat = c[6] + ds;
    if (!validLatitude(ulLat) || !validLatitude(urLat) || !validLatitude(llLat) || !validLatitude(lrLat) ||
        ulLat <= llLat || urLat <= lrLat || ulLat <= lrLat)
        return platform::kErrUnsuitable;
    // The west-to-east span after the shifts must stay inside (0, 360). A span of 20 with east
    // shift 1 and west shift −1 gives 22.
    const double span = eastwardSpan(c[1], c[7]) + de - dw;
    if (!(span > 0) || span >= 360) return platform::kErrUnsuitable;

    std::array<float, 8> moved{};
    moved[0] = static_cast<float>(ulLat);
    // The west shift moves the left corners and the east shift the right ones.
    moved[1] = static_cast<float>(wrapLongitude(c[1] + dw));
    moved[2] = static_cast<float>(urLat);
    moved[3] = static_cast<float>(wrapLongitude(c[3] + de));
    moved[4] = static_cast<float>(llLat);
    moved[5] = static_cast<float>(wrapLongitude(c[5] + dw));
    moved[6] = static_cast<float>(lrLat);
    moved[7] = static_cast<float>(wrapLongitude(c[7] + de));
    // Resolutions come from the float-rounded corners as stored: UL to LR longitude and UL to LR
    // latitude.
    const double pixelSpan = eastwardSpan(moved[1], moved[7]);
    const double lineSpan = double{moved[0]} - moved[6];
    if (!(pixelSpan > 0) || !(lineSpan > 0)) return platform::kErrUnsuitable; // lost to float rounding

    // Nothing is written until every check has passed, so an error return leaves the header
    // unchanged.
    for (std::size_t i = 0; i < moved.size(); ++i)
        storeFloat(header + kOffCutOut + 4 * i, moved[i]);
    // Span per pixel step: 20 degrees over 201 pixels gives 0.1.
    storeFloat(header + 100, static_cast<float>(pixelSpan / static_cast<double>(np - 1)));
    storeFloat(header + 104, static_cast<float>(lineSpan / static_cast<double>(nl - 1)));
    std::uint8_t* s = header + kOffFineShifts;
    storeFloat(s, next.north);
    storeFloat(s + 4, next.south);
    storeFloat(s + 8, next.west);
    storeFloat(s + 12, next.east);
    return 1;
}

int applyFineAdjustment(ImageFile& image, double north, double south, double west, double east) {
    if (image.block.size() < kHeaderSize) return platform::kErrUnsuitable;
    return applyFineAdjustment(image.data(), north, south, west, east);
}

int takeAdjustmentCopy(const ImageFile& image, const std::uint8_t* rows, AdjustmentCopy& copy) {
    const auto headSize = static_cast<std::size_t>(image.rowsOffset());
    const auto size = static_cast<std::size_t>(image.height() * image.rowBytes());
    try {
        copy.head.assign(image.data(), image.data() + headSize);
        // The copy holds everything before the rows plus the given uncompressed rows.
        copy.rows.assign(rows, rows + size);
    } catch (const std::bad_alloc&) {
        // On failure the copy is emptied, so no half copy remains.
        copy = {};
        return platform::kErrNoMemory;
    }
    return 1;
}

std::uint32_t resampleFill(const ImageFile& image) {
    if (image.bytesPerPixel() == 2) return 0xFFFF;
    if ((image.flags() & kFlagVersion11) != 0) return 255;
    const ImageHeader h = image.header();
    // Where all ones is not the missing code, the fill is the middle of the level range: levels 1
    // and 254 give 127.
    return static_cast<std::uint32_t>((std::int64_t{h.level1} + h.level2) / 2);
}

int resampleFromCopy(ImageFile& image, const AdjustmentCopy& copy, double north, double south, double west,
                     double east) {
    if ((image.flags() & kFlagGenerated) != 0 || copy.head.size() < kHeaderSize)
        return platform::kErrUnsuitable;
    std::array<std::uint8_t, kHeaderSize> shifted{};
    // The shifts are applied to a copy of the saved header. The copied rows are taken to lie on
    // that moved frame, and the image's current header is the target.
    std::memcpy(shifted.data(), copy.head.data(), kHeaderSize);
    if (const int r = applyFineAdjustment(shifted.data(), north, south, west, east); r != 1) return r;

    const geo::ImageFrame target = frameOf(image.header());
    const geo::ImageFrame source = frameOf(parseHeader(shifted.data()));
    const std::int64_t width = image.width(), height = image.height();
    const std::int64_t rowBytes = image.rowBytes();
    const int bytes = image.bytesPerPixel();
    // The copy must match the image in size, or nothing is resampled.
    if (source.width != width || source.height != height ||
        copy.rows.size() != static_cast<std::size_t>(height * rowBytes))
        return platform::kErrUnsuitable;

    // Both frames are latitude/longitude grids, so a pixel's source column depends on its longitude
    // alone and its source line on its latitude alone: one table each.
    std::vector<std::int64_t> column, line;
    std::vector<std::uint8_t> out;
    try {
        column.resize(static_cast<std::size_t>(width));
        line.resize(static_cast<std::size_t>(height));
        out.assign(copy.rows.size(), 0);
    } catch (const std::bad_alloc&) {
        return platform::kErrNoMemory;
    }
    const geo::RealXY topLeft = geo::imageToGeo(target, 0, 0);
    for (std::int64_t i = 0; i < width; ++i) {
        const geo::RealXY at = geo::imageToGeo(target, static_cast<double>(i), 0);
        // A column comes from the pixel's longitude at the top line's latitude, and a line from
        // its latitude at the left column's longitude. Positions outside the copy get −1 and are
        // filled.
        const int x = geo::geoToImageRounded(source, {topLeft.y, at.x}).x;
        column[static_cast<std::size_t>(i)] = (x >= 0 && x < width) ? x : -1;
    }
    for (std::int64_t j = 0; j < height; ++j) {
        const geo::RealXY at = geo::imageToGeo(target, 0, static_cast<double>(j));
        const int y = geo::geoToImageRounded(source, {at.y, topLeft.x}).y;
        line[static_cast<std::size_t>(j)] = (y >= 0 && y < height) ? y : -1;
    }

    const std::uint32_t fill = resampleFill(image);
    for (std::int64_t j = 0; j < height; ++j) {
        std::uint8_t* dst = out.data() + (height - 1 - j) * rowBytes; // rows are stored bottom-up
        const std::int64_t from = line[static_cast<std::size_t>(j)];
        // Line j counted from the top is read at height − 1 − j in the copy too.
        const std::uint8_t* src = from < 0 ? nullptr : copy.rows.data() + (height - 1 - from) * rowBytes;
        for (std::int64_t i = 0; i < width; ++i) {
            const std::int64_t x = column[static_cast<std::size_t>(i)];
            putPixel(dst, i, bytes, (src && x >= 0) ? pixelAt(src, x, bytes) : fill);
        }
    }
    // The resampled rows go through storeRows, recompressed when the image was compressed.
    return storeRows(image, out.data(), out.size());
}

int restoreFromCopy(ImageFile& image, const AdjustmentCopy& copy) {
    if (copy.rows.size() != static_cast<std::size_t>(image.height() * image.rowBytes()))
        return platform::kErrUnsuitable;
    // Only the rows are restored; the header's corners and shifts are left as they are.
    return storeRows(image, copy.rows.data(), copy.rows.size());
}

} // namespace nephow::imagedata
