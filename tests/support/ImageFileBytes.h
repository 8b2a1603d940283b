// Image data files built byte by byte from the file layout, for the reader tests. Shares nothing with
// the reader: its own little-endian writer and offsets.
#pragma once

#include "support/FileFixtures.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace nephow::testing {

// Stores `v` little-endian, low byte first, through its unsigned bit pattern, so 256 becomes 00 01
// 00 00 and -1 becomes FF FF FF FF.
inline void putInt(Bytes& b, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}
// Copies the float's bit pattern into an integer with memcpy and writes it with putInt, so reals
// sit in the file as their raw four bytes, low byte first.
inline void putReal(Bytes& b, std::size_t at, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    putInt(b, at, static_cast<std::int32_t>(u));
}
// Fills exactly `width` bytes: a shorter text is padded with zero bytes and a longer one is cut at
// `width`.
inline void putText(Bytes& b, std::size_t at, const std::string& s, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        b[at + i] = i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0;
}
// Reverses putInt: four bytes read low byte first, so getInt on what putInt(…, -1) wrote gives -1
// again.
inline std::int32_t getInt(const std::uint8_t* p) {
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                     std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
}
// Reverses putReal by passing the integer's bit pattern back into a float.
inline float getReal(const std::uint8_t* p) {
    const auto u = static_cast<std::uint32_t>(getInt(p));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// What goes into one fixture file.
struct ImageSpec {
    std::string identification = "MTS-IR1";
    std::string satellite = "KESTR1";
    std::string version = "1.1";
    int bytesPerPixel = 1;
    int width = 5, height = 4;
    bool transformed = true;
    int linesRawSign = 1;
    int recordsPerLine = 1;
    int level1 = 0, level2 = 255;
    int calibrationCount = 256;
    bool descending = false;
    std::int32_t fileFlags = 0;
    int start[7] = {20, 26, 12, 12, 3, 0, 0};
    int end[7] = {20, 26, 12, 12, 3, 10, 0};
    float cutOut[8] = {60, 100, 60, 180, 0, 100, 0, 180};
    // Pixel value of file line y (first record = 0), column x.
    std::uint32_t (*pixel)(int x, int y) = [](int x, int y) {
        return static_cast<std::uint32_t>(10 * y + x);
    };
    int linesWritten = -1;                 // -1: all
    int badRecordLine = -1;                // this line's length word is wrong
    std::int32_t calibrationWordDelta = 0; // added to the size word
    float (*table)(int k) = nullptr;       // value of count k; nullptr: tableValue below
};

// Rounds count*4+8 up to a multiple of 256: the default 256 counts need 1032 bytes, which rounds
// to 1280, and a count of 0 still gives 256.
inline std::size_t calibrationBytesOf(int count) {
    return static_cast<std::size_t>((count * 4 + 263) & ~255);
}

// Value of count k in the file's table: ascending k, or descending.
inline float tableValue(const ImageSpec& s, int k) {
    if (s.table) return s.table(k);
    return s.descending ? 400.0f - 0.5f * static_cast<float>(k) : 100.0f + 0.5f * static_cast<float>(k);
}

// Lays out a 256-byte header, then the calibration block of calibrationBytesOf bytes, then one
// record of recordsPerLine*256 bytes per written line.
inline Bytes buildImageFile(const ImageSpec& s) {
    const std::size_t lc = calibrationBytesOf(s.calibrationCount);
    const std::size_t record = static_cast<std::size_t>(s.recordsPerLine) * 256;
    // With linesWritten below height the file is cut short, while the header still gives the full
    // height.
    const int lines = s.linesWritten < 0 ? s.height : s.linesWritten;
    // Each record needs its four-byte length word plus width*bytesPerPixel pixel bytes; the
    // default 4+5 easily fits 256.
    if (4 + static_cast<std::size_t>(s.width * s.bytesPerPixel) > record)
        throw std::logic_error("fixture: the pixels do not fit the line record");
    // Starts from zeros, so every header field, table entry and padding byte not written below
    // reads as 0.
    Bytes b(256 + lc + record * static_cast<std::size_t>(lines), 0);
    putInt(b, 0, 256);
    putText(b, 4, s.identification, 8);
    putText(b, 12, s.satellite, 8);
    for (int i = 0; i < 7; ++i) {
        putInt(b, 24 + 4 * static_cast<std::size_t>(i), s.start[i]);
        putInt(b, 56 + 4 * static_cast<std::size_t>(i), s.end[i]);
    }
    putInt(b, 52, 123);
    putInt(b, 88, s.transformed ? 1 : 0);
    // An untransformed file carries the width and the signed height at 92 and 96 and zeros at 108
    // and 112; a transformed one puts 9999 at 92 and 96 and the size at 108 and 112.
    putInt(b, 92, s.transformed ? 9999 : s.width);
    putInt(b, 96, s.transformed ? 9999 : s.linesRawSign * s.height);
    putReal(b, 100, 0.05f);
    putReal(b, 104, 0.05f);
    putInt(b, 108, s.transformed ? s.width : 0);
    putInt(b, 112, s.transformed ? s.height : 0);
    putInt(b, 116, s.recordsPerLine);
    putInt(b, 120, s.bytesPerPixel);
    for (std::size_t i = 0; i < 8; ++i)
        putReal(b, 124 + 4 * i, s.cutOut[i]);
    putInt(b, 156, s.calibrationCount);
    putInt(b, 160, s.level1);
    putInt(b, 164, s.level2);
    putInt(b, 168, s.fileFlags);
    putReal(b, 192, 0.25f);
    putReal(b, 204, 0.5f);
    putReal(b, 208, 140.0f);
    putReal(b, 212, 42164000.0f);
    putText(b, 248, s.version, 8);
    // The block's first word is its own size; calibrationWordDelta lets a test make it disagree
    // with the real size.
    putInt(b, 256, static_cast<std::int32_t>(lc) + s.calibrationWordDelta);
    // Entries follow the size word, the one for level1 at offset 260, one real per count up to
    // level2.
    for (int k = s.level1; k <= s.level2; ++k)
        putReal(b, 256 + 4 * static_cast<std::size_t>(k - s.level1 + 1), tableValue(s, k));
    for (int y = 0; y < lines; ++y) {
        const std::size_t at = 256 + lc + record * static_cast<std::size_t>(y);
        // The length word normally equals the record size; on badRecordLine it is one larger.
        putInt(b, at, static_cast<std::int32_t>(record) + (y == s.badRecordLine ? 1 : 0));
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t v = s.pixel(x, y);
            const std::size_t p = at + 4 + static_cast<std::size_t>(x * s.bytesPerPixel);
            // Pixels go low byte first; a one-byte pixel keeps only the low 8 bits of `v`.
            b[p] = static_cast<std::uint8_t>(v);
            if (s.bytesPerPixel == 2) b[p + 1] = static_cast<std::uint8_t>(v >> 8);
        }
    }
    return b;
}

} // namespace nephow::testing
