// Writing a registered image back as an image data file: the control part, the calibration part as held
// in memory (ascending) and one line record per line from the top down, plain or SZDD-compressed.
#pragma once

#include "imagedata/ImageFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::imagedata {

// Line records of a written file: the length word, the pixels and the length word again at the end, so
// the records are made long enough for both words beside the pixels.
std::int32_t writtenRecordsPerLine(std::int64_t width, int bytesPerPixel);

// The bytes of the image data file for `image` with its uncompressed `rows` (bottom row first, padded,
// as PixelCache::imagePixels gives them). The header gets the length 256, the records per line above
// and its memory work fields cleared (block size, fine shifts, kept file name); the flags word keeps
// only whether the data were corrected. Valid counts are clamped to level1..level2; the no-data counts
// (65535 in 2-byte images, 255 in 1-byte images of version "1.1") are written as they are. Returns 1, or
// -1 when the memory cannot be had.
int buildImageFileBytes(const ImageFile& image, const std::uint8_t* rows, std::vector<std::uint8_t>& out);

// `plain` as an SZDD file: the 14-byte header (file-name byte 0) and the LZSS stream. -1 without memory.
int buildSzddBytes(const std::vector<std::uint8_t>& plain, std::vector<std::uint8_t>& out);

// The file name offered when saving `image`: the name kept in the image, or, when it has none, the
// data-volume name of its type and nominal time (`typeName` the slot's short name, `amin` and
// `halfHours` the settings "Amin" and "E30m").
std::string defaultSaveName(const ImageFile& image, const std::string& typeName, int amin, bool halfHours);

// Writes `image` (rows as above) to `path` through the atomic save, asking "データ保存ができません\n
// 再実行しますか" while it fails (`ui` may be null: no question). Returns 1 when written, -10 when the
// file was not written, -1 without memory. Nothing is reported here.
int saveImageFile(const ImageFile& image, const std::uint8_t* rows, const std::string& path, bool szdd,
                  platform::UserInterface* ui);

} // namespace nephow::imagedata
