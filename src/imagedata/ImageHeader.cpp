/*
 * Converts between the 256-byte control part and ImageHeader, reading and writing each field as a
 * little-endian word or raw text at a fixed offset. It also derives the image sizes from a header.
 * checkHeader validates those sizes in an order that lets each later product be computed without
 * overflow, so callers can allocate from them afterwards.
 */
#include "imagedata/ImageHeader.h"

#include "platform/ErrorCodes.h"

#include <cstdlib>
#include <cstring>

namespace nephow::imagedata {

std::int32_t loadInt(const std::uint8_t* p) {
    // Building the value byte by byte makes the result independent of host byte order and
    // alignment.
    const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return static_cast<std::int32_t>(u);
}

float loadFloat(const std::uint8_t* p) {
    const std::uint32_t u = static_cast<std::uint32_t>(loadInt(p));
    float f;
    // memcpy reinterprets the bits without breaking aliasing rules.
    std::memcpy(&f, &u, 4);
    return f;
}

void storeInt(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
    p[2] = static_cast<std::uint8_t>(u >> 16);
    p[3] = static_cast<std::uint8_t>(u >> 24);
}

void storeFloat(std::uint8_t* p, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    storeInt(p, static_cast<std::int32_t>(u));
}

namespace {

// The seven words run from century to second, 28 bytes in all; for the start time that is 24..51,
// with the milliseconds at 52.
HeaderTime loadTime(const std::uint8_t* p) {
    return {loadInt(p),      loadInt(p + 4),  loadInt(p + 8), loadInt(p + 12),
            loadInt(p + 16), loadInt(p + 20), loadInt(p + 24)};
}

void storeTime(std::uint8_t* p, const HeaderTime& t) {
    storeInt(p, t.century);
    storeInt(p + 4, t.year);
    storeInt(p + 8, t.month);
    storeInt(p + 12, t.day);
    storeInt(p + 16, t.hour);
    storeInt(p + 20, t.minute);
    storeInt(p + 24, t.second);
}

template <std::size_t N> void loadText(std::array<char, N>& f, const std::uint8_t* p) {
    // Text is copied raw and need not be NUL-terminated; fieldText reads it back.
    std::memcpy(f.data(), p, N);
}
template <std::size_t N> void storeText(std::uint8_t* p, const std::array<char, N>& f) {
    std::memcpy(p, f.data(), N);
}

} // namespace

// The reserved bytes 20..23 and 176..191 are not read.
ImageHeader parseHeader(const std::uint8_t* b) {
    ImageHeader h;
    h.headerLength = loadInt(b);
    loadText(h.fileIdentification, b + 4);
    loadText(h.satelliteName, b + 12);
    h.start = loadTime(b + 24);
    h.startMillisecond = loadInt(b + 52);
    h.end = loadTime(b + 56);
    h.endMillisecond = loadInt(b + 84);
    h.transformed = loadInt(b + 88);
    h.pixelsRaw = loadInt(b + 92);
    h.linesRaw = loadInt(b + 96);
    h.pixelResolution = loadFloat(b + 100);
    h.lineResolution = loadFloat(b + 104);
    h.pixelsGrid = loadInt(b + 108);
    h.linesGrid = loadInt(b + 112);
    h.recordsPerLine = loadInt(b + 116);
    h.bytesPerPixel = loadInt(b + 120);
    for (std::size_t i = 0; i < 8; ++i)
        h.cutOut[i] = loadFloat(b + 124 + 4 * i);
    h.calibrationCount = loadInt(b + 156);
    h.level1 = loadInt(b + 160);
    h.level2 = loadInt(b + 164);
    h.fileFlags = loadInt(b + 168);
    h.blockSize = loadInt(b + 172);
    h.roll = loadFloat(b + 192);
    h.pitch = loadFloat(b + 196);
    h.yaw = loadFloat(b + 200);
    h.subSatelliteLatitude = loadFloat(b + 204);
    h.subSatelliteLongitude = loadFloat(b + 208);
    h.satelliteDistance = loadFloat(b + 212);
    loadText(h.fileName, b + 216);
    loadText(h.version, b + 248);
    return h;
}

void serialiseHeader(const ImageHeader& h, std::uint8_t* b) {
    storeInt(b, h.headerLength);
    storeText(b + 4, h.fileIdentification);
    storeText(b + 12, h.satelliteName);
    storeTime(b + 24, h.start);
    storeInt(b + 52, h.startMillisecond);
    storeTime(b + 56, h.end);
    storeInt(b + 84, h.endMillisecond);
    storeInt(b + 88, h.transformed);
    storeInt(b + 92, h.pixelsRaw);
    storeInt(b + 96, h.linesRaw);
    storeFloat(b + 100, h.pixelResolution);
    storeFloat(b + 104, h.lineResolution);
    storeInt(b + 108, h.pixelsGrid);
    storeInt(b + 112, h.linesGrid);
    storeInt(b + 116, h.recordsPerLine);
    storeInt(b + 120, h.bytesPerPixel);
    for (std::size_t i = 0; i < 8; ++i)
        storeFloat(b + 124 + 4 * i, h.cutOut[i]);
    storeInt(b + 156, h.calibrationCount);
    storeInt(b + 160, h.level1);
    storeInt(b + 164, h.level2);
    storeInt(b + 168, h.fileFlags);
    storeInt(b + 172, h.blockSize);
    storeFloat(b + 192, h.roll);
    storeFloat(b + 196, h.pitch);
    storeFloat(b + 200, h.yaw);
    storeFloat(b + 204, h.subSatelliteLatitude);
    storeFloat(b + 208, h.subSatelliteLongitude);
    storeFloat(b + 212, h.satelliteDistance);
    storeText(b + 216, h.fileName);
    storeText(b + 248, h.version);
}

std::string fieldText(const char* field, std::size_t width) {
    std::size_t n = 0;
    // Stops at the first NUL; a field with no NUL yields all `width` characters.
    while (n < width && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

bool isVersion11(const ImageHeader& h) {
    return fieldText(h.version) == "1.1";
}

std::int64_t imageWidth(const ImageHeader& h) {
    // The sign of a raw count is dropped, so pixelsRaw -500 gives width 500.
    return h.transformed == 0 ? std::abs(std::int64_t{h.pixelsRaw}) : std::int64_t{h.pixelsGrid};
}

std::int64_t imageHeight(const ImageHeader& h) {
    return h.transformed == 0 ? std::abs(std::int64_t{h.linesRaw}) : std::int64_t{h.linesGrid};
}

std::int64_t calibrationSize(std::int64_t calibrationCount) {
    // The +263 is the 8 extra bytes plus 255 for rounding up. For example, count 100 gives 400 +
    // 263 = 663, masked down to 512.
    return (calibrationCount * 4 + 263) & ~std::int64_t{255};
}

std::int64_t rowLength(const ImageHeader& h) {
    // For example, width 1001 at 2 bytes is padded to 1004 pixels, giving 2008 bytes.
    return (imageWidth(h) + 3) / 4 * 4 * h.bytesPerPixel;
}

std::int64_t recordLength(const ImageHeader& h) {
    return std::int64_t{h.recordsPerLine} * 256;
}

// Checks that a later step depends on come first: the pixel size, positive dimensions and record
// length are all checked before any product that uses them.
int checkHeader(const ImageHeader& h, bool checkLength) {
    if (checkLength && h.headerLength != 256) return platform::kErrHeader;
    if (h.bytesPerPixel != 1 && h.bytesPerPixel != 2) return platform::kErrHeader;
    const std::int64_t width = imageWidth(h);
    const std::int64_t height = imageHeight(h);
    if (width <= 0 || height <= 0) return platform::kErrHeader;
    if (h.recordsPerLine <= 0 || recordLength(h) > kMaxRecordBytes) return platform::kErrHeader;
    // The 4 bytes cover the leading length word of a record.
    if (4 + width * h.bytesPerPixel > recordLength(h)) return platform::kErrHeader;
    const std::int32_t top = h.bytesPerPixel == 1 ? 255 : 65535;
    if (h.level1 < 0 || h.level1 > h.level2 || h.level2 > top) return platform::kErrHeader;
    // The sum is computed in 64 bits, and the calibration part must hold one value for every count
    // in level1..level2.
    if (std::int64_t{h.level2} - h.level1 + 1 > h.calibrationCount) return platform::kErrHeader;
    const std::int64_t lc = calibrationSize(h.calibrationCount);
    if (lc > kMaxBlockBytes) return platform::kErrHeader;
    // Dividing first keeps height * rowLength from overflowing. rowLength is positive here because
    // width is positive and the pixel size is 1 or 2.
    if (height > kMaxBlockBytes / rowLength(h)) return platform::kErrHeader;
    if (256 + lc + height * rowLength(h) > kMaxBlockBytes) return platform::kErrHeader;
    return 0;
}

} // namespace nephow::imagedata
