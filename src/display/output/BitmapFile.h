// The device-independent bitmap of a picture and the BMP file that holds it (uncompressed or run-length
// encoded), the layout every converter is handed and ".BMP"/".RLE" write.
#pragma once

#include "display/output/Picture.h"

#include <cstdint>
#include <vector>

namespace nephow::display::output {

inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;

// The 40-byte info header with its colour table (`info`) and the pixel rows (`bits`, bottom row first,
// each padded to 4 bytes; or the RLE8 stream).
struct Dib {
    std::vector<std::uint8_t> info;
    std::vector<std::uint8_t> bits;
};

// True when the picture's indices can stand for it in an 8-bit bitmap: one per pixel, each inside a colour
// table of 1 to 256 entries.
bool usablePalette(const Picture& picture);

// The bitmap of `picture`: 8 bits with its colour table when `usePalette` and the picture has a usable
// palette, else 24 bits without one. Throws std::bad_alloc without memory.
Dib makeDib(const Picture& picture, bool usePalette);

// The RLE8 stream of `width` x `height` indices (rows top first): encoded runs for repeats, absolute runs
// for stretches of differing pixels, an end of line after every row but the last, the end of bitmap. Grows
// as it needs: it may be larger than the indices themselves (up to about twice for pictures without runs).
std::vector<std::uint8_t> encodeRle8(const std::uint8_t* indices, int width, int height);

enum class BmpCompression {
    None,          // BI_RGB
    Rle8IfSmaller, // BI_RLE8 for a palette picture when the stream is smaller than the rows, else BI_RGB
    Rle8,          // BI_RLE8 for a palette picture whatever its size
};

// The whole BMP file: "BM", total size, two reserved words, the offset of the pixels (14 + 40 + 4 per
// colour), the info header, the colour table, the pixels. A picture without a usable palette is written in
// 24 bits and uncompressed whatever `compression` says. Throws std::bad_alloc without memory.
std::vector<std::uint8_t> bmpFileBytes(const Picture& picture, BmpCompression compression);

// The enhanced metafile of `picture`: its header, one stretched 24-bit bitmap at the picture's size and the
// end record. Its reference device has 4 pixels per millimetre. Throws std::bad_alloc without memory;
// empty when the picture is too large for the format's 32-bit sizes.
std::vector<std::uint8_t> emfFileBytes(const Picture& picture);

} // namespace nephow::display::output
