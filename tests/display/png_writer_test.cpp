// The PNG writer read back by an outside decoder (ImageMagick), byte for byte.
#include "display/PngWriter.h"

#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nephow::display {
namespace {

// Runs ImageMagick's convert on the file and takes raw 8-bit RGB from its standard output, three
// bytes per pixel in row order; a non-zero exit status fails the test with the tool's error text,
// but whatever output did arrive is still returned.
std::vector<std::uint8_t> decodeRgb(const std::string& png) {
    const testing::ToolRun run = testing::runTool("convert", {png, "-depth", "8", "rgb:-"});
    EXPECT_EQ(run.status, 0) << run.errors;
    return {run.output.begin(), run.output.end()};
}

TEST(PngWriter, ReadsBackExactlyThroughImageMagick) {
    testing::TempFolder folder;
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
        // The length is checked first, so the per-pixel reads below stay inside the decoded bytes.
        ASSERT_EQ(rgbBytes.size(), static_cast<std::size_t>(w * h * 3)) << w << "x" << h;
        // Pixels are compared in the order the raster stores them, y * w + x, which is the order
        // convert writes them.
        for (int i = 0; i < w * h; ++i) {
            const Colour c = r.pixels[static_cast<std::size_t>(i)];
            ASSERT_EQ(rgbBytes[static_cast<std::size_t>(3 * i)], redOf(c)) << i;
            ASSERT_EQ(rgbBytes[static_cast<std::size_t>(3 * i + 1)], greenOf(c)) << i;
            ASSERT_EQ(rgbBytes[static_cast<std::size_t>(3 * i + 2)], blueOf(c)) << i;
        }
    }
}

// A default-constructed Raster has no pixels, so encoding gives no bytes and writePng returns
// false without leaving a file behind.
TEST(PngWriter, EmptyRasterWritesNothing) {
    testing::TempFolder folder;
    const Raster empty;
    EXPECT_TRUE(encodePng(empty).empty());
    EXPECT_FALSE(writePng(empty, folder.file("e.png")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("e.png")));
}

} // namespace
} // namespace nephow::display
