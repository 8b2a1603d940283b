// The picture converters: functions, looked up by name, that turn a device-independent bitmap into a
// picture file of another format ("CnvBmpJpeg", "CnvBmpPng", "CnvBmpGif", "CnvBmpJ2k", "CnvBmpTif").
//
// Each converter is given the output path, the 40-byte bitmap info header followed by its colour table,
// and the pixel rows as a bitmap holds them (bottom row first, each row padded to 4 bytes). It writes the
// whole file itself and returns non-zero on success; on failure it returns 0 and leaves no file. A name
// the table does not hold gives nullptr: the caller then reports "not supported" and writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nephow::platform {

using PictureConverter = int (*)(const char* path, const std::uint8_t* info, const std::uint8_t* rows);

inline constexpr const char* kConverterJpeg = "CnvBmpJpeg";
inline constexpr const char* kConverterPng = "CnvBmpPng";
inline constexpr const char* kConverterGif = "CnvBmpGif";
inline constexpr const char* kConverterJ2k = "CnvBmpJ2k";
inline constexpr const char* kConverterTif = "CnvBmpTif";

class PictureConverters {
public:
    // An empty table: every look-up gives nullptr.
    PictureConverters() = default;
    // The table this build installs: every converter above, written with the codec libraries.
    static const PictureConverters& installed();

    // The function of that name (exact spelling), or nullptr.
    PictureConverter find(std::string_view name) const;
    // Puts `function` under `name` (nullptr removes the name).
    void set(std::string_view name, PictureConverter function);

private:
    std::vector<std::pair<std::string, PictureConverter>> entries_;
};

// What a converter reads from its arguments: the info header's geometry and the rows. Exposed for the
// converters' own tests.
struct BitmapView {
    int width = 0, height = 0;             // height > 0: rows bottom first
    int bits = 0;                          // 8 or 24
    std::size_t stride = 0;                // bytes per row (padded to 4)
    const std::uint8_t* colours = nullptr; // colour table, 4 bytes (B, G, R, 0) per entry
    int colourCount = 0;
    const std::uint8_t* rows = nullptr;

    // Pixel (x, y), y counted from the top, as 0x00RRGGBB.
    std::uint32_t rgbAt(int x, int y) const;
    // Row y counted from the top.
    const std::uint8_t* rowFromTop(int y) const {
        return rows + stride * static_cast<std::size_t>(height - 1 - y);
    }
};

// Reads an uncompressed 8-bit (with colour table) or 24-bit bottom-up bitmap; false for anything else.
bool readBitmapView(const std::uint8_t* info, const std::uint8_t* rows, BitmapView& view);

} // namespace nephow::platform
