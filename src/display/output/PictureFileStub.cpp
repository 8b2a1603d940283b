// TEMPORARY: stands in for the picture file writer until it is merged (PNG and a plain 24-bit BMP only).
#include "display/output/Picture.h"

#include "display/PngWriter.h"
#include "platform/ErrorCodes.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace nephow::display::output {

namespace {

// Returns the uppercased text after the last dot, or empty when there is no dot or the dot lies in
// a folder name.
std::string upperExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string e = path.substr(dot + 1);
    for (char& c : e)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}

void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

} // namespace

int writePictureFile(const std::string& path, const Picture& picture) {
    const std::string ext = upperExtension(path);
    // The other named formats give -25 and write nothing. Any other extension, RLE included, is
    // written as a 24-bit uncompressed BMP.
    if (ext == "PNG") return writePng(picture.rgb, path) ? 1 : platform::kErrCannotSave;
    if (ext == "JPG" || ext == "GIF" || ext == "JP2" || ext == "TIF" || ext == "EMF")
        return platform::kErrNotSupported;
    const int w = picture.width(), h = picture.height();
    // Each row is 3 bytes per pixel rounded up to a multiple of 4; for width 5, (15 + 3) & ~3 =
    // 16.
    const std::uint32_t row = static_cast<std::uint32_t>((3 * w + 3) & ~3);
    std::vector<unsigned char> b = {'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header, with no colour table. It is the
    // file size base here and the pixel offset below.
    put32(b, 54 + row * static_cast<std::uint32_t>(h));
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(w));
    put32(b, static_cast<std::uint32_t>(h));
    // Planes 1 and bit count 24 as little-endian words, followed by six zero words: BI_RGB, image
    // size, both resolutions, colours used and colours important.
    b.push_back(1);
    b.push_back(0);
    b.push_back(24);
    b.push_back(0);
    for (int i = 0; i < 6; ++i)
        put32(b, 0);
    // Rows are written bottom first, and each 0xFFRRGGBB pixel becomes the bytes blue, green, red.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = picture.rgb.at(x, y);
            b.push_back(static_cast<unsigned char>(p));
            b.push_back(static_cast<unsigned char>(p >> 8));
            b.push_back(static_cast<unsigned char>(p >> 16));
        }
        for (std::uint32_t k = static_cast<std::uint32_t>(3 * w); k < row; ++k)
            b.push_back(0);
    }
    // The bytes are written straight to the target name; a failed write can leave a partial file
    // there.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return platform::kErrCannotSave;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok ? 1 : platform::kErrCannotSave;
}

// Only the RGB pixels are set; indices and palette are left as they are.
void addBlackFrame(Picture& picture) {
    const int w = picture.width(), h = picture.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                picture.rgb.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                   static_cast<std::size_t>(x)] = 0xFF000000u;
}

} // namespace nephow::display::output
