// The picture readers: functions, looked up by name, that turn a picture file of another format into the
// image of a bitmap file ("CnvJpegBmp", "CnvPngBmp", "CnvGifBmp", "CnvJ2kBmp", "CnvTifBmp"). They are the
// reverse of the picture converters (PictureConverters.h) and are what case figures are read through.
//
// A reader is given the picture's path and fills `bmp` with a complete bitmap file: the 14-byte file
// header, the 40-byte info header and the 24-bit rows, bottom row first, each padded to 4 bytes. It
// returns true when done; on any failure (missing or damaged file, a picture beyond kMaxReadSide on a
// side, no memory) it returns false with `bmp` empty. A name the table does not hold gives nullptr: the
// caller then reports "not supported".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nephow::platform {

using PictureReader = bool (*)(const char* path, std::vector<std::uint8_t>& bmp);

inline constexpr const char* kReaderJpeg = "CnvJpegBmp";
inline constexpr const char* kReaderPng = "CnvPngBmp";
inline constexpr const char* kReaderGif = "CnvGifBmp";
inline constexpr const char* kReaderJ2k = "CnvJ2kBmp";
inline constexpr const char* kReaderTif = "CnvTifBmp";

// The largest side a reader accepts: figures are shown in a window, and a damaged header must not make a
// reader ask for gigabytes.
inline constexpr int kMaxReadSide = 8192;

class PictureReaders {
public:
    // An empty table: every look-up gives nullptr.
    PictureReaders() = default;
    // The table this build installs: every reader above, written with the codec libraries.
    static const PictureReaders& installed();

    PictureReader find(std::string_view name) const;
    // Puts `function` under `name` (nullptr removes the name).
    void set(std::string_view name, PictureReader function);

private:
    std::vector<std::pair<std::string, PictureReader>> entries_;
};

// A bitmap file image of `width` x `height` 24-bit pixels from rows of R, G, B bytes, top row first
// (`rgb` holds width * height * 3 bytes). Empty when the sizes are out of range or memory is short.
std::vector<std::uint8_t> bitmapFileFromRgb(int width, int height, const std::uint8_t* rgb);

} // namespace nephow::platform
