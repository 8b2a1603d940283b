// The PNG writer read back by an outside decoder (ImageMagick), byte for byte.
#include "display/PngWriter.h"

#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace nephow::display {
namespace {

std::vector<std::uint8_t> decodeRgb(const std::string& png) {
    const std::string cmd = "convert '" + png + "' -depth 8 rgb:- 2>/dev/null";
    std::vector<std::uint8_t> out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    std::uint8_t buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.insert(out.end(), buf, buf + n);
    ::pclose(p);
    return out;
}

TEST(PngWriter, ReadsBackExactlyThroughImageMagick) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick convert missing";
    shell::testing::TempFolder folder;
    // Odd sizes, so that a stride or filter-byte slip shows.
    const std::pair<int, int> sizes[] = {{1, 1}, {7, 3}, {333, 17}};
    for (const auto& [w, h] : sizes) {
        Raster r;
        ASSERT_TRUE(r.resize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                r.pixels[static_cast<std::size_t>(y * w + x)] = rgb(x * 3 + y, (x * y) & 0xFF, 255 - x);
        const std::string path = folder.file("p" + std::to_string(w) + ".png");
        ASSERT_TRUE(writePng(r, path));
        const std::vector<std::uint8_t> rgbBytes = decodeRgb(path);
        ASSERT_EQ(rgbBytes.size(), static_cast<std::size_t>(w * h * 3)) << w << "x" << h;
        for (int i = 0; i < w * h; ++i) {
            const Colour c = r.pixels[static_cast<std::size_t>(i)];
            ASSERT_EQ(rgbBytes[static_cast<std::size_t>(3 * i)], redOf(c)) << i;
            ASSERT_EQ(rgbBytes[static_cast<std::size_t>(3 * i + 1)], greenOf(c)) << i;
            ASSERT_EQ(rgbBytes[static_cast<std::size_t>(3 * i + 2)], blueOf(c)) << i;
        }
    }
}

TEST(PngWriter, EmptyRasterWritesNothing) {
    shell::testing::TempFolder folder;
    const Raster empty;
    EXPECT_TRUE(encodePng(empty).empty());
    EXPECT_FALSE(writePng(empty, folder.file("e.png")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("e.png")));
}

} // namespace
} // namespace nephow::display
