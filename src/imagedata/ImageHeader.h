// The 256-byte control part of an image data file: every field at its offset, little-endian, and the
// checks that must pass before any size taken from it is used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace nephow::imagedata {

inline constexpr std::size_t kHeaderSize = 256;

// A date and time as the header stores it (century and year within the century).
struct HeaderTime {
    std::int32_t century = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    friend bool operator==(const HeaderTime&, const HeaderTime&) = default;
};

struct ImageHeader {
    std::int32_t headerLength = 256;          // 0 (the ImageType in memory)
    std::array<char, 8> fileIdentification{}; // 4
    std::array<char, 8> satelliteName{};      // 12
    HeaderTime start;                         // 24 .. 48
    std::int32_t startMillisecond = 0;        // 52
    HeaderTime end;                           // 56 .. 80
    std::int32_t endMillisecond = 0;          // 84
    std::int32_t transformed = 0;             // 88
    std::int32_t pixelsRaw = 0;               // 92
    std::int32_t linesRaw = 0;                // 96
    float pixelResolution = 0;                // 100
    float lineResolution = 0;                 // 104
    std::int32_t pixelsGrid = 0;              // 108
    std::int32_t linesGrid = 0;               // 112
    std::int32_t recordsPerLine = 0;          // 116
    std::int32_t bytesPerPixel = 0;           // 120
    std::array<float, 8> cutOut{};            // 124: latitude, longitude of four corners
    std::int32_t calibrationCount = 0;        // 156
    std::int32_t level1 = 0;                  // 160
    std::int32_t level2 = 0;                  // 164
    std::int32_t fileFlags = 0;               // 168 (the ImageFile flags in memory)
    std::int32_t blockSize = 0;               // 172 (in memory only)
    float roll = 0, pitch = 0, yaw = 0;       // 192, 196, 200
    float subSatelliteLatitude = 0;           // 204
    float subSatelliteLongitude = 0;          // 208
    float satelliteDistance = 0;              // 212
    std::array<char, 32> fileName{};          // 216 (in memory only)
    std::array<char, 8> version{};            // 248
};

// Field offsets used where the block is patched in place.
inline constexpr std::size_t kOffImageType = 0;
inline constexpr std::size_t kOffIdentification = 4;
inline constexpr std::size_t kOffSatelliteName = 12;
inline constexpr std::size_t kOffCutOut = 124;
inline constexpr std::size_t kOffFlags = 168;
inline constexpr std::size_t kOffBlockSize = 172;
inline constexpr std::size_t kOffReservedEnd = 192;
inline constexpr std::size_t kOffFileName = 216;
inline constexpr std::size_t kOffVersion = 248;

// Little-endian access to a byte block.
std::int32_t loadInt(const std::uint8_t* p);
float loadFloat(const std::uint8_t* p);
void storeInt(std::uint8_t* p, std::int32_t v);
void storeFloat(std::uint8_t* p, float v);

ImageHeader parseHeader(const std::uint8_t* bytes);
// Writes every named field; the reserved fields (20..23, 176..191) are left as they are in `bytes`.
void serialiseHeader(const ImageHeader& h, std::uint8_t* bytes);

// A fixed-width text field up to its first NUL.
std::string fieldText(const char* field, std::size_t width);
template <std::size_t N> std::string fieldText(const std::array<char, N>& f) {
    return fieldText(f.data(), N);
}

// True when the version text is "1.1" (attitude and position valid, all-ones count means no data).
bool isVersion11(const ImageHeader& h);

// Image size: |pixelsRaw| x |linesRaw| for a raw scan, pixelsGrid x linesGrid for a transformed one.
std::int64_t imageWidth(const ImageHeader& h);
std::int64_t imageHeight(const ImageHeader& h);
// Size of the calibration part: calibrationCount x 4 + 8 rounded up to a multiple of 256.
std::int64_t calibrationSize(std::int64_t calibrationCount);
// One stored row: the width padded to 4 pixels, times bytesPerPixel.
std::int64_t rowLength(const ImageHeader& h);
// One line record in the file.
std::int64_t recordLength(const ImageHeader& h);

// Largest ImageFile block accepted (a 16000 x 16000 2-byte image with room to spare).
inline constexpr std::int64_t kMaxBlockBytes = std::int64_t{1} << 30;
inline constexpr std::int64_t kMaxRecordBytes = std::int64_t{1} << 24;

// The checks made before anything is allocated from the header's sizes: 0 when the sizes are sound,
// -3 otherwise (headerLength must be 256: call it before the ImageType goes into offset 0, or pass
// checkLength false for a header already in memory).
int checkHeader(const ImageHeader& h, bool checkLength = true);

} // namespace nephow::imagedata
