// A picture to be written, copied or printed: what a window shows, as RGB pixels and, for a palette
// picture, the palette index of every pixel with its colour table.
#pragma once

#include "display/ViewPaint.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nephow::platform {
class PictureConverters;
class UserInterface;
} // namespace nephow::platform

namespace nephow::display::output {

struct Picture {
    Raster rgb;                         // always filled: 0xFFRRGGBB, rows top first
    std::vector<std::uint8_t> indices;  // empty, or one palette index per pixel (rows top first)
    std::vector<std::uint32_t> palette; // the colour table of `indices` (at most 256, 0xFFRRGGBB)

    int width() const { return rgb.width; }
    int height() const { return rgb.height; }
    bool paletted() const { return !indices.empty() && !palette.empty(); }
};

// Writes `picture` to `path` in the format its extension names (case-insensitively): "BMP", "RLE", "JPG",
// "PNG", "GIF", "JP2", "TIF", "EMF"; any other extension (or none) in the BMP layout. Returns 1 when
// written, platform::kErrNotSupported (-25) when the converter of that format is missing (nothing is
// written), platform::kErrCannotSave (-10) on a write failure, platform::kErrNoMemory (-1) without memory.
int writePictureFile(const std::string& path, const Picture& picture);

// The same with the converters of `converters` (a table without a format's converter gives -25 and no
// file) and, when `ui` is given, the question "データ保存ができません\n再実行しますか" whenever the file
// cannot be created: asked again until the file can be made or the answer is no, which returns 0 (nothing
// written; the question has told the user). The file appears complete under its name or not at all.
int writePictureFile(const std::string& path, const Picture& picture,
                     const platform::PictureConverters& converters, platform::UserInterface* ui);

// The formats by extension.
enum class PictureFormat { Bmp, Rle, Jpeg, Png, Gif, J2k, Tif, Emf };
// The format the extension of `path` names (case-insensitively); Bmp for any other extension or none.
PictureFormat pictureFormatOf(const std::string& path);

// The one-pixel black frame of a Shift output: every edge pixel black (right and bottom at width - 1 and
// height - 1); palette pictures take the palette's black (added when it has none and there is room).
void addBlackFrame(Picture& picture);

} // namespace nephow::display::output
