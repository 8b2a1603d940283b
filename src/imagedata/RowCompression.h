// In-memory compression of an ImageFile's pixel rows: the LZSS stream of SZDD files (without its header)
// or the run-length form with an "RLE" head, kept only where it pays (at most 80 % of the rows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "shell/codec/Lzss.h"

namespace nephow::imagedata {

// Rows compressed by LZSS can be expanded afresh every this many bytes of rows, so that a tool reading one
// pixel of many frames (a time series) expands a few kilobytes of each, not every row before the pixel.
inline constexpr std::size_t kRowResumeInterval = 16 * 1024;
using RowResumePoints = std::vector<shell::codec::LzssResumePoint>;

enum class RowCompression {
    Lzss,      // "LZcm" ON
    RunLength, // "LZcm" OFF
};

// Compresses `size` bytes of pixel rows (1 or 2 bytes per pixel). Returns the compressed stream (with the
// "RLE\0" / "RLE2\0" head for run-length) when it is at most size * 8 / 10 bytes; nothing otherwise. The
// encoder stops as soon as its output passes that limit, so incompressible rows cost little. With
// `resume`, an LZSS stream's resume points every kRowResumeInterval bytes of rows go there (none for
// run-length, whose runs are walked quickly without them).
std::optional<std::vector<std::uint8_t>> compressRows(const std::uint8_t* rows, std::size_t size,
                                                      int bytesPerPixel, RowCompression method,
                                                      RowResumePoints* resume = nullptr);
// The same into `out`, whose storage is kept from call to call (a worker compressing image after image
// touches no fresh memory). Returns the stream's length, or nothing with `out` left unspecified.
std::optional<std::size_t> compressRowsInto(const std::uint8_t* rows, std::size_t size, int bytesPerPixel,
                                            RowCompression method, std::vector<std::uint8_t>& out,
                                            RowResumePoints* resume = nullptr);

// Expands a stream made by compressRows into exactly `outSize` bytes, choosing the method by the stream's
// head ("RLE\0", "RLE2\0", otherwise LZSS). False when the stream is damaged or does not fill `out`.
bool expandRows(const std::uint8_t* stream, std::size_t streamSize, std::uint8_t* out, std::size_t outSize);

} // namespace nephow::imagedata
