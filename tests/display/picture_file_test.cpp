// Picture files by extension, each read back by an outside decoder (PIL, ImageMagick, pngcheck, djpeg,
// giftext, tiffinfo, opj_dump, emf2svg-conv with rsvg-convert): the lossless formats give the picture's
// pixels exactly, the BMP layouts carry the right offsets and compression, run-length encoding survives its
// worst case, and a file is complete under its name or absent.
#include "display/output/BitmapFile.h"
#include "display/output/Picture.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "platform/PictureConverters.h"

#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace nephow;
using namespace nephow::display::output;
using nephow::testing::runTool;
using nephow::testing::TempFolder;
using nephow::testing::ToolRun;

// Opaque black in the 0xAARRGGBB layout the pictures use.
constexpr std::uint32_t kBlack = 0xFF000000u;

// Masks each channel to 0..255 so the generators' arithmetic wraps instead of spilling into
// another channel: 255 - 5x + y at x = 36, y = 0 is -75, stored as 181.
std::uint32_t rgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r & 255) << 16 |
           static_cast<std::uint32_t>(g & 255) << 8 | static_cast<std::uint32_t>(b & 255);
}

// Many colours (more than 256), odd width so that rows need padding.
Picture gradient(int w = 37, int h = 23) {
    // Thirty-seven 24-bit pixels make 111 bytes, which a BMP row pads to 112.
    Picture p;
    p.rgb.resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.rgb.pixels[static_cast<std::size_t>(y * w + x)] = rgb(x * 7 + y * 3, x * y, 255 - x * 5 + y);
    return p;
}

// A smooth picture, for the lossy format.
Picture smooth(int w = 64, int h = 48) {
    Picture p;
    p.rgb.resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.rgb.pixels[static_cast<std::size_t>(y * w + x)] = rgb(x * 4, y * 5, 128 + (x - y));
    return p;
}

// A palette picture of `colours` entries with runs along its rows (indices change every five columns).
Picture paletted(int w = 41, int h = 19, int colours = 23) {
    // Index (x / 5 + y / 3) modulo the colour count gives runs of five along each row; rgb is
    // filled from the palette so the index and true-colour views of the picture agree.
    Picture p;
    p.rgb.resize(w, h);
    for (int k = 0; k < colours; ++k)
        p.palette.push_back(rgb(k * 11 + 1, 255 - k * 9, k * 37 + 5));
    p.indices.resize(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = (x / 5 + y / 3) % colours;
            p.indices[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(i);
            p.rgb.pixels[static_cast<std::size_t>(y * w + x)] = p.palette[static_cast<std::size_t>(i)];
        }
    return p;
}

// A 24-bit picture with exactly 200 colours (no palette given).
Picture fewColours(int w = 29, int h = 17) {
    // Red equals k, so two pixels share a colour only when they share k, and there are never more
    // than 200 colours.
    Picture p;
    p.rgb.resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = (x * 13 + y * 7) % 200;
            p.rgb.pixels[static_cast<std::size_t>(y * w + x)] = rgb(k, 3 * k + 1, 255 - k);
        }
    return p;
}

// Rows with runs longer than 255 and stretches of more than 255 differing pixels.
Picture longRuns() {
    // Each row holds one run of 300 index-7 pixels, longer than a single 255-pixel RLE8 count,
    // then 300 pixels whose index changes at every step.
    Picture p = paletted(600, 3, 256);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 600; ++x) {
            const int i = x < 300 ? 7 : (x * 3 + y) % 256;
            p.indices[static_cast<std::size_t>(y * 600 + x)] = static_cast<std::uint8_t>(i);
            p.rgb.pixels[static_cast<std::size_t>(y * 600 + x)] = p.palette[static_cast<std::size_t>(i)];
        }
    return p;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Little-endian 32-bit read at a byte offset; callers check the file's size first.
std::uint32_t le32At(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Names only; directory order is unspecified, so callers compare sorted lists or lists of one
// name.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

struct Decoded {
    bool ok = false;
    std::string mode, compression;
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb; // 0xFFRRGGBB
    std::string errors;
};

// The file as PIL reads it: mode, size, the BMP compression (or "-"), every pixel as RGB.
Decoded decodeWithPil(const std::string& file) {
    const char* script = "import sys\n"
                         "from PIL import Image\n"
                         "im = Image.open(sys.argv[1])\n"
                         "im.load()\n"
                         "print(im.mode, im.size[0], im.size[1], im.info.get('compression', '-'))\n"
                         "print(im.convert('RGB').tobytes().hex())\n";
    const ToolRun run = runTool("/usr/bin/python3", {"-c", script, file});
    Decoded d;
    d.errors = run.errors;
    if (run.status != 0) return d;
    std::istringstream in(run.output);
    std::string hex;
    in >> d.mode >> d.width >> d.height >> d.compression >> hex;
    if (hex.size() != static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height) * 6) return d;
    // Each six hex digits are one RRGGBB pixel, given full alpha so it compares directly with
    // Picture pixels.
    for (std::size_t i = 0; i < hex.size(); i += 6)
        d.rgb.push_back(0xFF000000u | static_cast<std::uint32_t>(std::stoul(hex.substr(i, 6), nullptr, 16)));
    d.ok = true;
    return d;
}

// The picture as a binary PPM, written here without the code under test.
void writePpm(const Picture& p, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width() << ' ' << p.height() << "\n255\n";
    for (const std::uint32_t c : p.rgb.pixels) {
        const char bytes[3] = {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
        out.write(bytes, 3);
    }
}

// ImageMagick's count of differing pixels between two pictures ("compare -metric AE").
std::string differingPixels(const std::string& a, const std::string& b) {
    // compare prints the AE metric on its error stream, which is why errors is returned; "0" means
    // no pixel differs.
    const ToolRun run = runTool("compare", {"-metric", "AE", a, b, "null:"});
    return run.errors;
}

// ---- Lossless formats ----

struct LosslessCase {
    const char* name;
    Picture (*make)();
    const char* pilMode;
    const char* compression;       // PIL's "compression": a BMP's number, a TIFF's name, "-" for the others
    std::vector<std::string> tool; // outside check; "%f" is the file
    const char* toolSays;          // a text its output (or error output) must hold
};

// make points to a function taking no arguments, which a function with default arguments does not
// convert to, hence these wrappers.
Picture gradientDefault() {
    return gradient();
}
Picture palettedDefault() {
    return paletted();
}
Picture fewColoursDefault() {
    return fewColours();
}

// The extension picks the format; PIL must read back exactly the picture's pixels with the listed
// mode and compression, and an outside tool must confirm the file. A palette picture becomes 8-bit
// BMP, or RLE8 under .rle, while a true-colour picture under .rle is written as uncompressed
// 24-bit.
TEST(PictureFile, LosslessFormatsReadBackAsThePicture) {
    const std::vector<LosslessCase> cases = {
        {"a.bmp",
         gradientDefault,
         "RGB",
         "0",
         {"identify", "-format", "%w %h %z %C %r", "%f"},
         "37 23 8 None DirectClass"},
        {"b.bmp",
         palettedDefault,
         "P",
         "0",
         {"identify", "-format", "%w %h %z %C %r", "%f"},
         "41 19 8 None PseudoClass"},
        {"c.rle", palettedDefault, "P", "1", {"identify", "-format", "%w %h %C", "%f"}, "41 19 RLE"},
        {"d.rle", gradientDefault, "RGB", "0", {"identify", "-format", "%w %h %C", "%f"}, "37 23 None"},
        {"e.png", gradientDefault, "RGB", "-", {"pngcheck", "-v", "%f"}, "37 x 23 image, 24-bit RGB"},
        {"f.png", palettedDefault, "P", "-", {"pngcheck", "-v", "%f"}, "41 x 19 image, 8-bit palette"},
        {"g.tif", gradientDefault, "RGB", "tiff_lzw", {"tiffinfo", "%f"}, "Image Width: 37 Image Length: 23"},
        {"h.tif",
         palettedDefault,
         "P",
         "tiff_lzw",
         {"tiffinfo", "%f"},
         "Photometric Interpretation: palette"},
        {"i.gif", fewColoursDefault, "P", "-", {"giftext", "%f"}, "Width = 29, Height = 17"},
        {"j.gif", palettedDefault, "P", "-", {"giftext", "%f"}, "Width = 41, Height = 19"},
        {"k.jp2", gradientDefault, "RGB", "-", {"opj_dump", "-i", "%f"}, "x1=37, y1=23"},
        {"l.rle", longRuns, "P", "1", {"identify", "-format", "%w %h %C", "%f"}, "600 3 RLE"},
    };
    TempFolder dir;
    for (const LosslessCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture p = c.make();
        const std::string file = dir.file(c.name);
        ASSERT_EQ(writePictureFile(file, p), 1);
        const Decoded d = decodeWithPil(file);
        ASSERT_TRUE(d.ok) << d.errors;
        EXPECT_EQ(d.mode, c.pilMode);
        EXPECT_EQ(d.width, p.width());
        EXPECT_EQ(d.height, p.height());
        EXPECT_EQ(d.compression, c.compression);
        EXPECT_TRUE(d.rgb == p.rgb.pixels) << "pixels differ";
        // Tool arguments after the program name, with each "%f" replaced by the file's path.
        std::vector<std::string> args(c.tool.begin() + 1, c.tool.end());
        for (std::string& a : args)
            if (a == "%f") a = file;
        const ToolRun run = runTool(c.tool.front(), args);
        EXPECT_EQ(run.status, 0) << run.errors;
        // Output and error output are searched together since tools differ in which stream they
        // use; runs of blanks are squeezed to one so tiffinfo's spacing matches.
        std::string said = run.output + run.errors;
        // tiffinfo puts width and length on one line with blanks between.
        std::string squeezed;
        for (const char ch : said)
            if (!(ch == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += ch;
        EXPECT_NE(squeezed.find(c.toolSays), std::string::npos) << said;
    }
    // ImageMagick agrees with PIL on the BMP layouts: no pixel differs from the picture.
    writePpm(gradient(), dir.file("a.ppm"));
    writePpm(paletted(), dir.file("b.ppm"));
    writePpm(longRuns(), dir.file("l.ppm"));
    EXPECT_EQ(differingPixels(dir.file("a.bmp"), dir.file("a.ppm")), "0");
    EXPECT_EQ(differingPixels(dir.file("c.rle"), dir.file("b.ppm")), "0");
    EXPECT_EQ(differingPixels(dir.file("l.rle"), dir.file("l.ppm")), "0");
    // The run-length file of a picture with runs is smaller than its uncompressed layout.
    EXPECT_LT(std::filesystem::file_size(dir.file("c.rle")), std::filesystem::file_size(dir.file("b.bmp")));
}

// A gradient with more than 256 colours must be reduced for GIF; two writes give identical bytes,
// and each channel stays within half a level step of 6, 7 and 6 levels (25.5 and 21.25, allowed as
// 26 and 22).
TEST(PictureFile, GifOfManyColoursIsQuantisedTheSameWayEachTime) {
    TempFolder dir;
    const Picture p = gradient();
    ASSERT_EQ(writePictureFile(dir.file("a.gif"), p), 1);
    ASSERT_EQ(writePictureFile(dir.file("b.gif"), p), 1);
    EXPECT_EQ(readFile(dir.file("a.gif")), readFile(dir.file("b.gif")));
    const Decoded d = decodeWithPil(dir.file("a.gif"));
    ASSERT_TRUE(d.ok) << d.errors;
    ASSERT_EQ(d.rgb.size(), p.rgb.pixels.size());
    // Each channel within half a step of the colour cube (6, 7 and 6 levels).
    for (std::size_t i = 0; i < d.rgb.size(); ++i) {
        const std::uint32_t a = d.rgb[i], b = p.rgb.pixels[i];
        EXPECT_LE(std::abs(static_cast<int>(a >> 16 & 255) - static_cast<int>(b >> 16 & 255)), 26) << i;
        EXPECT_LE(std::abs(static_cast<int>(a >> 8 & 255) - static_cast<int>(b >> 8 & 255)), 22) << i;
        EXPECT_LE(std::abs(static_cast<int>(a & 255) - static_cast<int>(b & 255)), 26) << i;
    }
}

// djpeg reports size and components on its error stream; even the four-colour palette picture is
// written with three components. The mean absolute channel error must stay under 3 for the smooth
// picture and under 8 for the palette one, whose sharp colour edges suffer more from lossy coding.
TEST(PictureFile, JpegIsCloseToThePicture) {
    TempFolder dir;
    for (const bool fromPalette : {false, true}) {
        SCOPED_TRACE(fromPalette ? "palette picture" : "true-colour picture");
        const Picture p = fromPalette ? paletted(64, 48, 4) : smooth();
        // The upper-case .JPG checks that the extension match ignores case.
        const std::string file = dir.file(fromPalette ? "p.JPG" : "s.jpg");
        ASSERT_EQ(writePictureFile(file, p), 1);
        const ToolRun run = runTool("djpeg", {"-verbose", "-outfile", dir.file("out.ppm"), file});
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.errors.find("width=64, height=48, components=3"), std::string::npos) << run.errors;
        const Decoded d = decodeWithPil(file);
        ASSERT_TRUE(d.ok) << d.errors;
        ASSERT_EQ(d.rgb.size(), p.rgb.pixels.size());
        double sum = 0;
        for (std::size_t i = 0; i < d.rgb.size(); ++i)
            for (int s = 0; s < 24; s += 8)
                sum += std::abs(static_cast<int>(d.rgb[i] >> s & 255) -
                                static_cast<int>(p.rgb.pixels[i] >> s & 255));
        EXPECT_LT(sum / (3.0 * static_cast<double>(d.rgb.size())), fromPalette ? 8.0 : 3.0);
    }
}

// ---- The BMP layout ----

TEST(PictureFile, BmpHeaderPutsThePixelsAfterTheColourTable) {
    // Pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per palette
    // entry; rows pad to multiples of 4, so 41 indices take 44 bytes and 37 x 3 = 111 bytes take
    // 112.
    TempFolder dir;
    struct Case {
        Picture picture;
        std::uint32_t offset, bits, colours, rowBytes;
    };
    const Case cases[] = {
        {paletted(41, 19, 5), 14 + 40 + 4 * 5, 8, 5, 44},
        {paletted(8, 3, 256), 14 + 40 + 4 * 256, 8, 256, 8},
        {gradient(37, 23), 14 + 40, 24, 0, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        ASSERT_EQ(writePictureFile(dir.file("x.bmp"), c.picture), 1);
        const std::string b = readFile(dir.file("x.bmp"));
        ASSERT_GE(b.size(), 54u);
        // Header fields checked by byte offset: 2 file size, 6 reserved (zero), 10 pixel offset,
        // 14 info header size, 26 planes, 28 bits per pixel, 46 colours used (0 for 24-bit).
        EXPECT_EQ(b.substr(0, 2), "BM");
        EXPECT_EQ(le32At(b, 2), b.size());
        EXPECT_EQ(le32At(b, 6), 0u);
        EXPECT_EQ(le32At(b, 10), c.offset);
        EXPECT_EQ(le32At(b, 14), 40u);
        EXPECT_EQ(le32At(b, 26) & 0xFFFF, 1u); // planes
        EXPECT_EQ(le32At(b, 28) & 0xFFFF, c.bits);
        EXPECT_EQ(le32At(b, 46), c.colours);
        // Total size equals offset plus padded rows times height, which holds only for
        // uncompressed pixel data.
        EXPECT_EQ(b.size(), c.offset + c.rowBytes * static_cast<std::uint32_t>(c.picture.height()));
        // The first pixel stored is the bottom-left one.
        const std::uint32_t bottomLeft = c.picture.rgb.at(0, c.picture.height() - 1);
        // BMP rows run bottom up and 24-bit pixels are stored blue, green, red, so byte 0 is the
        // bottom-left pixel's blue and byte 2 its red.
        if (c.bits == 24) {
            EXPECT_EQ(static_cast<unsigned char>(b[c.offset]), bottomLeft & 255);
            EXPECT_EQ(static_cast<unsigned char>(b[c.offset + 2]), bottomLeft >> 16 & 255);
        } else {
            EXPECT_EQ(
                static_cast<unsigned char>(b[c.offset]),
                c.picture.indices[static_cast<std::size_t>((c.picture.height() - 1) * c.picture.width())]);
        }
    }
}

TEST(PictureFile, RunLengthWorstCaseOutgrowsHalfAgainAndStillDecodes) {
    // Four differing pixels a row: one absolute run of 4 + end of line = 8 bytes for a 4-byte row, twice
    // the rows and more than the 1.5 times a fixed buffer would hold.
    Picture p = paletted(4, 3, 12);
    // Indices 0..11 make every pixel of the 4 x 3 picture differ, so no repeat run can help.
    for (std::size_t i = 0; i < p.indices.size(); ++i) {
        p.indices[i] = static_cast<std::uint8_t>(i);
        p.rgb.pixels[i] = p.palette[i];
    }
    const std::vector<std::uint8_t> stream = encodeRle8(p.indices.data(), 4, 3);
    // For 4 x 3 = 12 pixels, 1.5 times is 18 bytes, and the stream must be larger.
    EXPECT_GT(stream.size(), 4u * 3u * 3u / 2u);
    // The same for 2 x 1 with two different pixels: two runs of one and the end of bitmap.
    const std::uint8_t pair[] = {1, 2};
    // Two single pixels are coded as two runs of one (count 1, index) and the end-of-bitmap pair
    // 0, 1.
    EXPECT_EQ(encodeRle8(pair, 2, 1), (std::vector<std::uint8_t>{1, 1, 1, 2, 0, 1}));

    TempFolder dir;
    // Forced into RLE8 the stream still decodes to the picture.
    const std::vector<std::uint8_t> forced = bmpFileBytes(p, BmpCompression::Rle8);
    {
        std::ofstream out(dir.file("forced.bmp"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(forced.data()), static_cast<std::streamsize>(forced.size()));
    }
    Decoded d = decodeWithPil(dir.file("forced.bmp"));
    ASSERT_TRUE(d.ok) << d.errors;
    EXPECT_EQ(d.compression, "1");
    EXPECT_TRUE(d.rgb == p.rgb.pixels);
    writePpm(p, dir.file("ref.ppm"));
    EXPECT_EQ(differingPixels(dir.file("forced.bmp"), dir.file("ref.ppm")), "0");

    // As ".RLE" the larger stream gives way to the uncompressed 8-bit rows.
    ASSERT_EQ(writePictureFile(dir.file("worst.RLE"), p), 1);
    d = decodeWithPil(dir.file("worst.RLE"));
    ASSERT_TRUE(d.ok) << d.errors;
    EXPECT_EQ(d.mode, "P");
    EXPECT_EQ(d.compression, "0");
    EXPECT_TRUE(d.rgb == p.rgb.pixels);
    ASSERT_EQ(writePictureFile(dir.file("worst.bmp"), p), 1);
    EXPECT_EQ(readFile(dir.file("worst.RLE")), readFile(dir.file("worst.bmp")));
}

// ---- The enhanced metafile ----

TEST(PictureFile, MetafileRecordsAreConsistentAndRenderThePicture) {
    TempFolder dir;
    const Picture p = smooth(64, 48);
    ASSERT_EQ(writePictureFile(dir.file("x.emf"), p), 1);
    const std::string b = readFile(dir.file("x.emf"));
    ASSERT_GE(b.size(), 108u);
    // Header fields by offset: 0 record type 1, the header record; 8..20 inclusive bounds; 24..36
    // frame in hundredths of a millimetre; 40 the " EMF" signature; 48 total bytes; 52 record
    // count; 56 handle count; 72 device size in pixels; 80 device size in millimetres.
    EXPECT_EQ(le32At(b, 0), 1u);
    EXPECT_EQ(b.substr(40, 4), " EMF");
    EXPECT_EQ(le32At(b, 48), b.size());    // nBytes
    EXPECT_EQ(le32At(b, 56) & 0xFFFF, 1u); // nHandles
    EXPECT_EQ(le32At(b, 8), 0u);           // bounds: 0, 0, 63, 47
    EXPECT_EQ(le32At(b, 16), 63u);
    EXPECT_EQ(le32At(b, 20), 47u);
    // The frame in hundredths of a millimetre matches the device's pixels per millimetre.
    const double pxPerMm = static_cast<double>(le32At(b, 72)) / le32At(b, 80);
    // The frame's right edge plus one, in hundredths of a millimetre, times the device's pixels
    // per millimetre must give 64 pixels, and the bottom edge 48.
    EXPECT_NEAR((le32At(b, 32) + 1) / 100.0 * pxPerMm, 64.0, 0.01);
    EXPECT_NEAR((le32At(b, 36) + 1) / 100.0 * pxPerMm, 48.0, 0.01);
    // Walking the records by their sizes ends exactly at the end of the file on EMR_EOF.
    std::size_t at = 0;
    std::uint32_t records = 0, lastType = 0;
    // Each record starts with its type and size; sizes of at least 8 and multiples of 4 keep the
    // walk from stalling or drifting, and type 14 is the end-of-file record.
    while (at + 8 <= b.size()) {
        lastType = le32At(b, at);
        const std::uint32_t size = le32At(b, at + 4);
        ASSERT_GE(size, 8u);
        ASSERT_EQ(size % 4, 0u);
        at += size;
        ++records;
    }
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(lastType, 14u);
    EXPECT_EQ(records, le32At(b, 52));

    // Rendered by emf2svg-conv, then rsvg-convert at 64 x 48, and compared by RMSE with the
    // reference, alpha ignored.
    const ToolRun svg = runTool("emf2svg-conv", {"-i", dir.file("x.emf"), "-o", dir.file("x.svg")});
    ASSERT_EQ(svg.status, 0) << svg.errors;
    const ToolRun png =
        runTool("rsvg-convert", {"-w", "64", "-h", "48", "-o", dir.file("x.png"), dir.file("x.svg")});
    ASSERT_EQ(png.status, 0) << png.errors;
    writePpm(p, dir.file("ref.ppm"));
    const ToolRun cmp = runTool(
        "compare", {"-metric", "RMSE", "-alpha", "off", dir.file("x.png"), dir.file("ref.ppm"), "null:"});
    // "absolute (normalised)": the normalised error below 3 %.
    const std::size_t open = cmp.errors.find('(');
    // compare prints "absolute (normalised)", so the number after the bracket is the normalised
    // error.
    ASSERT_NE(open, std::string::npos) << cmp.errors;
    EXPECT_LT(std::stod(cmp.errors.substr(open + 1)), 0.03) << cmp.errors;
}

// ---- Names, converters and failures ----

TEST(PictureFile, ExtensionChoosesTheFormatWhateverItsCase) {
    // The extension match ignores case and looks only at the last extension; an unknown, empty or
    // missing extension falls back to BMP, which must equal ref.bmp byte for byte, and the other
    // heads are the formats' well-known signatures.
    TempFolder dir;
    const Picture p = gradient(9, 5);
    ASSERT_EQ(writePictureFile(dir.file("ref.bmp"), p), 1);
    const std::string bmp = readFile(dir.file("ref.bmp"));
    // A folder named dir.png checks that only the file's own name decides the format.
    std::filesystem::create_directory(dir.file("dir.png"));
    struct Case {
        const char* name;
        std::string head; // the file's first bytes; "BMP" for the whole BMP file
    };
    const Case cases[] = {
        {"x.PnG", std::string("\x89PNG\r\n\x1A\n", 8)},
        {"x.Jpg", std::string("\xFF\xD8\xFF", 3)},
        {"x.GIF", "GIF8"},
        {"x.jP2", std::string("\0\0\0\x0CjP  ", 8)},
        {"x.tif", std::string("II*\0", 4)},
        {"x.Emf", std::string("\x01\0\0\0", 4)},
        {"x.rle", "BMP"},
        {"x.BMP", "BMP"},
        {"x.", "BMP"},
        {"x.foo", "BMP"},
        {"noext", "BMP"},
        {"dir.png/pic", "BMP"},
        {"x.png.bmp", "BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(c.name);
        ASSERT_EQ(writePictureFile(file, p), 1);
        const std::string b = readFile(file);
        if (c.head == "BMP")
            EXPECT_EQ(b, bmp);
        else
            EXPECT_EQ(b.substr(0, c.head.size()), c.head);
    }
    // A name ending in a bare dot is written under that exact name.
    EXPECT_TRUE(std::filesystem::exists(dir.file("x.")));
}

// Leaves a partial file and returns 0, which the writer must treat as failure.
int failingConverter(const char* path, const std::uint8_t*, const std::uint8_t*) {
    std::FILE* f = std::fopen(path, "wb");
    if (f) {
        std::fputs("half", f);
        std::fclose(f);
    }
    return 0;
}

// With no converters every converted format returns kErrNotSupported and leaves no file, while
// BMP, RLE and EMF need none.
TEST(PictureFile, MissingOrFailingConverterLeavesNoFile) {
    TempFolder dir;
    const Picture p = gradient(9, 5);
    const platform::PictureConverters none;
    for (const char* name : {"x.jpg", "x.png", "x.gif", "x.jp2", "x.tif"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(writePictureFile(dir.file(name), p, none, nullptr), platform::kErrNotSupported);
    }
    EXPECT_TRUE(filesIn(dir.path()).empty());
    // Without a converter the formats of our own still work.
    for (const char* name : {"x.bmp", "x.rle", "x.emf"})
        EXPECT_EQ(writePictureFile(dir.file(name), p, none, nullptr), 1) << name;

    // A removed converter gives kErrNotSupported; the failing one gives kErrCannotSave and its
    // partial y.gif is gone from the listing; the JPEG converter still installed succeeds.
    platform::PictureConverters some = platform::PictureConverters::installed();
    some.set(platform::kConverterPng, nullptr);
    some.set(platform::kConverterGif, failingConverter);
    EXPECT_EQ(writePictureFile(dir.file("y.png"), p, some, nullptr), platform::kErrNotSupported);
    EXPECT_EQ(writePictureFile(dir.file("y.gif"), p, some, nullptr), platform::kErrCannotSave);
    EXPECT_EQ(writePictureFile(dir.file("y.jpg"), p, some, nullptr), 1);
    std::vector<std::string> names = filesIn(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"x.bmp", "x.emf", "x.rle", "y.jpg"}));
}

// Answers the retry question as scripted and, before a yes, makes the missing folder.
class FolderMakingInterface : public platform::BatchUserInterface {
public:
    explicit FolderMakingInterface(std::string folder) : folder_(std::move(folder)) {}
    platform::Answer askYesNo(const std::string& text) override {
        const platform::Answer a = BatchUserInterface::askYesNo(text);
        // Making the folder only on the second yes means the first retry still fails, so the
        // writer must keep asking after a failed retry.
        if (a == platform::Answer::Yes && ++yeses_ == 2) std::filesystem::create_directory(folder_);
        return a;
    }

private:
    std::string folder_;
    int yeses_ = 0;
};

// For each format: a no ends at once with result 0 and nothing made; yes, yes succeeds on the
// third attempt after two questions and writes the same bytes as a direct write; with no interface
// the result is kErrCannotSave.
TEST(PictureFile, FileThatCannotBeMadeAsksWhetherToRetry) {
    TempFolder dir;
    const Picture p = paletted(7, 4, 3);
    const std::string folder = dir.file("later");
    for (const char* name : {"x.bmp", "x.png", "x.emf"}) {
        SCOPED_TRACE(name);
        // remove_all resets the folder between formats so every round starts with it missing.
        std::filesystem::remove_all(folder);
        const std::string file = folder + "/" + name;
        // No: nothing written, the question asked once.
        FolderMakingInterface no(folder);
        no.scriptAnswers({platform::Answer::No});
        EXPECT_EQ(writePictureFile(file, p, platform::PictureConverters::installed(), &no), 0);
        EXPECT_EQ(no.questions(), std::vector<std::string>{platform::kRetrySaveQuestion});
        EXPECT_FALSE(std::filesystem::exists(folder));
        // Yes, yes: the folder appears before the third attempt, which writes the whole file.
        FolderMakingInterface yes(folder);
        yes.scriptAnswers({platform::Answer::Yes, platform::Answer::Yes, platform::Answer::No});
        EXPECT_EQ(writePictureFile(file, p, platform::PictureConverters::installed(), &yes), 1);
        EXPECT_EQ(yes.questions().size(), 2u);
        ASSERT_EQ(writePictureFile(dir.file(name), p), 1);
        EXPECT_EQ(readFile(file), readFile(dir.file(name)));
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{name});
        // Without anyone to ask: cannot save.
        EXPECT_EQ(writePictureFile(dir.file("none/x.bmp"), p), platform::kErrCannotSave);
    }
    // A picture with no pixels is refused with kErrUnsuitable.
    EXPECT_EQ(writePictureFile(dir.file("empty.bmp"), Picture{}), platform::kErrUnsuitable);
}

// A failed write must leave the old file untouched and no leftover file beside it.
TEST(PictureFile, ShortWriteLeavesTheOldFileAndNoPart) {
    TempFolder dir;
    const std::string file = dir.file("x.bmp");
    { std::ofstream(file) << "old"; }
    // The size limit and the ignored signal are set only in the forked child, which ends through
    // _exit without atexit handlers or static destructors; its exit code reports whether the
    // result was kErrCannotSave.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file size limit cuts the write short (EFBIG instead of the signal).
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The 100 x 100 24-bit BMP needs 54 + 300 x 100 = 30054 bytes, far past the 1000-byte
        // limit.
        const int rc = writePictureFile(file, gradient(100, 100));
        ::_exit(rc == platform::kErrCannotSave ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"x.bmp"});
}

// ---- The black frame ----

TEST(PictureFile, BlackFrameCoversEveryEdgePixelAndNothingElse) {
    // The frame turns every edge pixel black and leaves inside pixels alone; a palette keeps its
    // black entry if it has one, gains one if there is room (5 -> 6, 3 -> 4), and is dropped when
    // all 256 entries are taken without black.
    struct Case {
        const char* what;
        Picture picture;
        bool keepsPalette;
        std::size_t paletteSize; // after the frame
    };
    Picture withBlack = paletted(9, 6, 4);
    withBlack.palette[2] = 0xFF000000u;
    for (std::size_t i = 0; i < withBlack.indices.size(); ++i)
        withBlack.rgb.pixels[i] = withBlack.palette[withBlack.indices[i]];
    Picture full = paletted(9, 6, 256);
    const Case cases[] = {
        {"true colour", gradient(9, 6), false, 0},
        {"palette with black", withBlack, true, 4},
        {"palette without black", paletted(9, 6, 5), true, 6},
        {"full palette without black", full, false, 0},
        {"one pixel", gradient(1, 1), false, 0},
        {"two by two", paletted(2, 2, 3), true, 4},
        {"one row", paletted(5, 1, 3), true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture p = c.picture;
        addBlackFrame(p);
        const int w = p.width(), h = p.height();
        ASSERT_EQ(p.rgb.pixels.size(), static_cast<std::size_t>(w * h));
        EXPECT_EQ(p.paletted(), c.keepsPalette);
        EXPECT_EQ(p.palette.size(), c.paletteSize);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * w + x);
                const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                EXPECT_EQ(p.rgb.pixels[i], edge ? kBlack : c.picture.rgb.pixels[i]) << x << "," << y;
                if (c.keepsPalette) {
                    // Alpha is masked when comparing palette entries with pixels, so only the
                    // colour must agree.
                    EXPECT_EQ(p.palette[p.indices[i]] & 0xFFFFFFu, p.rgb.pixels[i] & 0xFFFFFFu)
                        << x << "," << y;
                    if (!edge) {
                        // Inside pixels keep their original indices, so adding black never
                        // renumbers existing entries.
                        EXPECT_EQ(p.indices[i], c.picture.indices[i]);
                    }
                }
            }
    }
    // Written out, the frame is in the file an outside reader sees.
    TempFolder dir;
    // Written as .rle, the framed palette picture reads back pixel for pixel.
    Picture p = paletted(12, 8, 5);
    addBlackFrame(p);
    ASSERT_EQ(writePictureFile(dir.file("f.rle"), p), 1);
    const Decoded d = decodeWithPil(dir.file("f.rle"));
    ASSERT_TRUE(d.ok) << d.errors;
    EXPECT_TRUE(d.rgb == p.rgb.pixels);
}

} // namespace
