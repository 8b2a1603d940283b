// The picture converters, called by name with a bitmap built here byte by byte: each writes a file that
// PIL reads back as the bitmap's pixels (JPEG within its loss); a header they cannot take makes them fail
// without a file and without reading past what they were given.
#include "platform/PictureConverters.h"

#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

using namespace nephow;
using nephow::testing::runTool;
using nephow::testing::TempFolder;
using nephow::testing::ToolRun;

void put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A bottom-up bitmap: the info header, its colour table and the padded rows, and the pixels it shows as
// 0xRRGGBB rows from the top.
struct HandBitmap {
    std::vector<std::uint8_t> info, rows;
    std::vector<std::uint32_t> shows;
};

HandBitmap makeBitmap(int w, int h, int bits) {
    HandBitmap b;
    const int colours = bits == 8 ? 6 : 0;
    b.info.assign(40 + 4 * static_cast<std::size_t>(colours), 0);
    put(b.info, 0, 40, 4);
    put(b.info, 4, static_cast<std::uint32_t>(w), 4);
    put(b.info, 8, static_cast<std::uint32_t>(h), 4);
    put(b.info, 12, 1, 2);
    put(b.info, 14, static_cast<std::uint32_t>(bits), 2);
    put(b.info, 32, static_cast<std::uint32_t>(colours), 4);
    const std::uint32_t table[6] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0xFFFFFF};
    for (int k = 0; k < colours; ++k) {
        b.info[40 + 4 * k] = static_cast<std::uint8_t>(table[k]);
        b.info[41 + 4 * k] = static_cast<std::uint8_t>(table[k] >> 8);
        b.info[42 + 4 * k] = static_cast<std::uint8_t>(table[k] >> 16);
    }
    const std::size_t stride = (static_cast<std::size_t>(bits * w) + 31) / 32 * 4;
    b.rows.assign(stride * static_cast<std::size_t>(h), 0xEE); // padding bytes must not matter
    b.shows.resize(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b.rows.data() + stride * static_cast<std::size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t c;
            if (bits == 8) {
                const int i = (x + 2 * y) % colours;
                row[x] = static_cast<std::uint8_t>(i);
                c = table[i];
            } else {
                c = static_cast<std::uint32_t>((x * 20) & 255) << 16 |
                    static_cast<std::uint32_t>((y * 30) & 255) << 8 |
                    static_cast<std::uint32_t>((x * y) & 255);
                row[3 * x] = static_cast<std::uint8_t>(c);
                row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
                row[3 * x + 2] = static_cast<std::uint8_t>(c >> 16);
            }
            b.shows[static_cast<std::size_t>(y * w + x)] = c;
        }
    }
    return b;
}

// PIL's pixels of `file` as 0xRRGGBB, with its size; empty when it cannot read it.
std::vector<std::uint32_t> pilPixels(const std::string& file, int& w, int& h) {
    const ToolRun run =
        runTool("/usr/bin/python3",
                {"-c",
                 "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
                 "print(im.size[0], im.size[1], im.tobytes().hex())\n",
                 file});
    std::vector<std::uint32_t> px;
    if (run.status != 0) return px;
    std::istringstream in(run.output);
    std::string hex;
    in >> w >> h >> hex;
    for (std::size_t i = 0; i + 6 <= hex.size(); i += 6)
        px.push_back(static_cast<std::uint32_t>(std::stoul(hex.substr(i, 6), nullptr, 16)));
    return px;
}

TEST(PictureConverters, EachNamedConverterWritesTheBitmap) {
    const platform::PictureConverters& table = platform::PictureConverters::installed();
    struct Case {
        const char* name;
        const char* file;
        bool lossless;
    };
    const Case cases[] = {
        {"CnvBmpPng", "x.png", true}, {"CnvBmpGif", "x.gif", true},   {"CnvBmpTif", "x.tif", true},
        {"CnvBmpJ2k", "x.jp2", true}, {"CnvBmpJpeg", "x.jpg", false},
    };
    TempFolder dir;
    for (const int bits : {8, 24}) {
        const HandBitmap b = makeBitmap(13, 7, bits);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(bits));
            const platform::PictureConverter convert = table.find(c.name);
            ASSERT_NE(convert, nullptr);
            const std::string file = dir.file(std::to_string(bits) + c.file);
            ASSERT_NE(convert(file.c_str(), b.info.data(), b.rows.data()), 0);
            int w = 0, h = 0;
            const std::vector<std::uint32_t> px = pilPixels(file, w, h);
            EXPECT_EQ(w, 13);
            EXPECT_EQ(h, 7);
            ASSERT_EQ(px.size(), b.shows.size());
            if (c.lossless) {
                EXPECT_TRUE(px == b.shows);
                continue;
            }
            double sum = 0;
            for (std::size_t i = 0; i < px.size(); ++i)
                for (int s = 0; s < 24; s += 8)
                    sum += std::abs(static_cast<int>(px[i] >> s & 255) -
                                    static_cast<int>(b.shows[i] >> s & 255));
            EXPECT_LT(sum / (3.0 * static_cast<double>(px.size())), 24.0); // tiny, sharp-edged picture
        }
    }
}

TEST(PictureConverters, TableLooksUpByExactNameAndCanLackAny) {
    platform::PictureConverters table;
    EXPECT_EQ(table.find("CnvBmpPng"), nullptr);
    const platform::PictureConverter png = platform::PictureConverters::installed().find("CnvBmpPng");
    ASSERT_NE(png, nullptr);
    table.set("CnvBmpPng", png);
    EXPECT_EQ(table.find("CnvBmpPng"), png);
    EXPECT_EQ(table.find("cnvbmppng"), nullptr);
    EXPECT_EQ(table.find("CnvBmpJpeg"), nullptr);
    table.set("CnvBmpPng", nullptr);
    EXPECT_EQ(table.find("CnvBmpPng"), nullptr);
    for (const char* name : {"CnvBmpJpeg", "CnvBmpPng", "CnvBmpGif", "CnvBmpJ2k", "CnvBmpTif"})
        EXPECT_NE(platform::PictureConverters::installed().find(name), nullptr) << name;
}

TEST(PictureConverters, HeaderTheyCannotTakeFailsWithoutAFile) {
    // Each corruption of a good 8-bit header; the rows stay those of the good one, so a converter that
    // believed a larger size would read past them (AddressSanitizer watches).
    struct Corruption {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int bytes;
    };
    const Corruption corruptions[] = {
        {"header size", 0, 12, 4},
        {"zero width", 4, 0, 4},
        {"negative width", 4, 0xFFFFFFF0u, 4},
        {"top-down rows", 8, 0xFFFFFFF9u, 4},
        {"huge height", 8, 0x7FFFFFFF, 4},
        {"planes", 12, 2, 2},
        {"16 bits", 14, 16, 2},
        {"4 bits", 14, 4, 2},
        {"RLE8", 16, 1, 4},
        {"bitfields", 16, 3, 4},
        {"300 colours", 32, 300, 4},
    };
    const HandBitmap good = makeBitmap(5, 3, 8);
    TempFolder dir;
    for (const char* name : {"CnvBmpJpeg", "CnvBmpPng", "CnvBmpGif", "CnvBmpJ2k", "CnvBmpTif"}) {
        const platform::PictureConverter convert = platform::PictureConverters::installed().find(name);
        ASSERT_NE(convert, nullptr);
        for (const Corruption& c : corruptions) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            std::vector<std::uint8_t> info = good.info;
            put(info, c.at, c.value, c.bytes);
            const std::string file = dir.file("bad");
            EXPECT_EQ(convert(file.c_str(), info.data(), good.rows.data()), 0);
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        EXPECT_EQ(convert(dir.file("bad").c_str(), nullptr, good.rows.data()), 0);
        EXPECT_EQ(convert(dir.file("bad").c_str(), good.info.data(), nullptr), 0);
        // A folder that does not exist: no file, no crash.
        EXPECT_EQ(convert(dir.file("no/such/x").c_str(), good.info.data(), good.rows.data()), 0);
    }
    // Indices beyond an 8-bit table are shown as its first colour, not read from beyond it.
    HandBitmap odd = makeBitmap(5, 3, 8);
    odd.rows[0] = 200;
    const std::string file = dir.file("odd.png");
    ASSERT_NE(platform::PictureConverters::installed().find("CnvBmpPng")(file.c_str(), odd.info.data(),
                                                                         odd.rows.data()),
              0);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> px = pilPixels(file, w, h);
    ASSERT_EQ(px.size(), 15u);
    EXPECT_EQ(px[10], 0x000000u); // bottom-left pixel
}

} // namespace
