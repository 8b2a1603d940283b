// The marks of the MARK drawing command: the built-in artwork, the bitmap file reader (against hand-built
// files that ImageMagick reads as the reference), the drawing rule (ink in the object's colour, white
// transparent, colours ANDed, stretching, mirroring, clipping) and the search for named mark files.
#include "drawing/BmpReader.h"
#include "drawing/DrawingMarks.h"
#include "platform/Canvas.h"
#include "platform/ErrorCodes.h"
#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace nephow::drawing {
namespace {

using platform::Colour;
using platform::Point;
using platform::RasterOp;

// ---- a surface of real pixels that combines blits and masks by the raster operation ----

class PixelCanvas : public platform::Canvas {
public:
    // Holds w by h pixels in row-major order (pixel x, y at index y * w + x), all starting at the
    // background, so a test can compare every pixel after a mark is drawn.
    PixelCanvas(int w, int h, Colour background)
        : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), background) {}
    // No bounds check: callers pass coordinates inside the surface, which the loops in the tests
    // always do.
    Colour at(int x, int y) const { return px_[static_cast<std::size_t>(y * w_ + x)]; }
    // Counts the pixels that differ from the given background; the tests use it to compare how
    // many pixels a mark touched with the ink they expect, e.g. 81 for a 9 x 9 box.
    int changedFrom(Colour background) const {
        int n = 0;
        for (const Colour& c : px_)
            n += c != background;
        return n;
    }
    // Incremented by drawRgb32 and fillMask, the only two ways a mark may reach this surface, so a
    // test can confirm that an out-of-view mark sent nothing at all.
    int blits = 0;

    platform::Rect bounds() const override { return {0, 0, w_, h_}; }
    // Every vector and text override records a failure: a mark must arrive only as an RGB block or
    // a mask, and any other call would show up as a failed test.
    void line(Point, Point) override { ADD_FAILURE() << "marks draw no lines"; }
    void polyline(std::span<const Point>) override { ADD_FAILURE(); }
    void polygon(std::span<const Point>) override { ADD_FAILURE(); }
    void rectangle(const platform::Rect&) override { ADD_FAILURE(); }
    void fillRect(const platform::Rect&, const platform::Brush&) override { ADD_FAILURE(); }
    void ellipse(const platform::Rect&) override { ADD_FAILURE(); }
    void arc(const platform::Rect&, Point, Point) override { ADD_FAILURE(); }
    void pie(const platform::Rect&, Point, Point) override { ADD_FAILURE(); }
    void chord(const platform::Rect&, Point, Point) override { ADD_FAILURE(); }
    void setPixel(Point, Colour) override { ADD_FAILURE(); }
    // Reads straight from the pixel store through at, so a point outside the surface is not
    // checked here.
    std::optional<Colour> pixel(Point p) const override { return at(p.x, p.y); }
    void drawText(Point, std::string_view, platform::TextAlign) override { ADD_FAILURE(); }
    platform::Size textExtent(std::string_view) override { return {}; }
    platform::TextMetrics textMetrics() override { return {}; }
    // Each 32-bit value is read as red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, with
    // the top byte ignored; stride counts values, not bytes. Example: 0x00112233 becomes red 0x11,
    // green 0x22, blue 0x33.
    void drawRgb32(Point tl, int width, int height, const std::uint32_t* pixels, int stride) override {
        ++blits;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t v = pixels[y * stride + x];
                put(tl.x + x, tl.y + y,
                    {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v)});
            }
    }
    // The indexed path is not expected from mark drawing, so reaching it fails the test.
    void drawIndexed(Point, int, int, const std::uint8_t*, int, const std::array<Colour, 256>&) override {
        ADD_FAILURE();
    }
    // A nonzero mask byte paints the colour through put under the current raster operation; a zero
    // byte leaves the pixel as it was.
    void fillMask(Point tl, int width, int height, const std::uint8_t* mask, int stride,
                  Colour colour) override {
        ++blits;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (mask[y * stride + x]) put(tl.x + x, tl.y + y, colour);
    }

private:
    // Refuses and reports any write outside the surface or outside the current clip, so a mark
    // that ignores clipping fails the test instead of writing past the vector.
    void put(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) {
            ADD_FAILURE() << "drawn outside the surface at " << x << "," << y;
            return;
        }
        // The clip and raster operation come from the Canvas base state, which setClipRect and
        // setRasterOp change.
        if (const auto& clip = state().clip; clip && !clip->contains({x, y})) {
            ADD_FAILURE() << "drawn outside the clip at " << x << "," << y;
            return;
        }
        Colour& d = px_[static_cast<std::size_t>(y * w_ + x)];
        // Combines destination a with source b channel by channel; any operation other than And,
        // Or, Xor and Copy fails, which is how the test that leaves NotXor set proves the mark
        // chooses its own operations.
        auto op = [&](std::uint8_t a, std::uint8_t b) -> std::uint8_t {
            switch (state().rasterOp) {
            case RasterOp::And:
                return a & b;
            case RasterOp::Or:
                return a | b;
            case RasterOp::Xor:
                return a ^ b;
            case RasterOp::Copy:
                return b;
            default:
                ADD_FAILURE() << "unexpected raster operation";
                return b;
            }
        };
        // Example under And: the background 0x40, 0x90, 0xC6 with source 0x80, 0xFF, 0x0F gives
        // 0x00, 0x90, 0x06.
        d = {op(d.r, c.r), op(d.g, c.g), op(d.b, c.b)};
    }
    int w_, h_;
    std::vector<Colour> px_;
};

// Magenta is the usual ink; the background is neither black nor white, so transparency, ink and an
// ANDed colour each leave a different pixel.
constexpr Colour kBlack{0, 0, 0}, kWhite{255, 255, 255}, kMagenta{255, 0, 255};
constexpr Colour kBackground{0x40, 0x90, 0xC6};

// ---- bitmap files built byte by byte ----

void le16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Writes a 32-bit value low byte first into four bytes starting at at.
void le32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Describes one test bitmap: its size and depth, whether rows are stored top first, whether the
// 12-byte header is used, and the pixels as table indexes or direct colours; expected gives the
// colour the reader should report for x, y.
struct Fixture {
    std::string name;
    int width, height, bits;
    bool topDown = false;
    // The 12-byte header stores width and height in 16 bits and colour table entries in 3 bytes
    // instead of 4.
    bool coreHeader = false;
    std::vector<Colour> table;  // colour table (bits <= 8)
    std::vector<int> indexes;   // width x height, top row first (bits <= 8)
    std::vector<Colour> direct; // width x height, top row first (24 bits)
    Colour expected(int x, int y) const {
        const std::size_t i = static_cast<std::size_t>(y * width + x);
        // For depths up to 8 every index must lie inside table, or the lookup runs past it.
        return bits == 24 ? direct[i] : table[static_cast<std::size_t>(indexes[i])];
    }
};

// The file: header, colour table (4 bytes an entry, 3 for the old header), rows padded to 4 bytes.
std::vector<std::uint8_t> bytesOf(const Fixture& f) {
    // The info header is 40 bytes, or 12 for the old kind; table entries take 4 bytes, or 3.
    const std::size_t header = f.coreHeader ? 12 : 40, entry = f.coreHeader ? 3 : 4;
    // The old header has no count of colours: its table always holds one entry for every index.
    std::vector<Colour> table = f.table;
    // Padding adds default-constructed Colours up to 2 to the power bits, e.g. 256 entries for the
    // 8-bit old-header fixture.
    if (f.coreHeader) table.resize(std::size_t{1} << f.bits);
    const std::size_t tableBytes = table.size() * entry;
    // Bits per row rounded up to a multiple of 32, in bytes. Example: 11 pixels at 1 bit give (11
    // + 31) / 32 * 4 = 4 bytes; 5 pixels at 24 bits give 151 / 32 * 4 = 16 bytes, of which 15 are
    // used.
    const std::size_t stride = (static_cast<std::size_t>(f.width) * f.bits + 31) / 32 * 4;
    // Pixel data follows the 14-byte file header, the info header and the table.
    const std::size_t offset = 14 + header + tableBytes;
    std::vector<std::uint8_t> b(offset + stride * static_cast<std::size_t>(f.height), 0);
    b[0] = 'B';
    b[1] = 'M';
    // Bytes 2 to 5 hold the file size and bytes 10 to 13 the offset of the pixel data.
    le32(b, 2, static_cast<std::uint32_t>(b.size()));
    le32(b, 10, static_cast<std::uint32_t>(offset));
    // The header size at byte 14 is what tells a reader which header layout follows.
    le32(b, 14, static_cast<std::uint32_t>(header));
    if (f.coreHeader) {
        le16(b, 18, static_cast<unsigned>(f.width));
        le16(b, 20, static_cast<unsigned>(f.height));
        le16(b, 22, 1);
        le16(b, 24, static_cast<unsigned>(f.bits));
    } else {
        le32(b, 18, static_cast<std::uint32_t>(f.width));
        // A negative height marks rows stored top first; the cast keeps the two's complement bits
        // of the negative value.
        le32(b, 22, static_cast<std::uint32_t>(f.topDown ? -f.height : f.height));
        le16(b, 26, 1);
        le16(b, 28, static_cast<unsigned>(f.bits));
        // Byte 46 is the count of colours used; the compression field at byte 30 stays zero,
        // meaning uncompressed.
        le32(b, 46, static_cast<std::uint32_t>(f.bits <= 8 ? f.table.size() : 0));
    }
    // Entries are stored blue, green, red; the fourth byte of a 40-byte-header entry stays zero.
    for (std::size_t i = 0; i < table.size(); ++i) {
        b[14 + header + i * entry] = table[i].b;
        b[14 + header + i * entry + 1] = table[i].g;
        b[14 + header + i * entry + 2] = table[i].r;
    }
    for (int y = 0; y < f.height; ++y) {
        // Bottom-up files store the last image row first, so image row y lands in file row height
        // - 1 - y.
        const int fileRow = f.topDown ? y : f.height - 1 - y;
        std::uint8_t* row = b.data() + offset + static_cast<std::size_t>(fileRow) * stride;
        for (int x = 0; x < f.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * f.width + x);
            switch (f.bits) {
            case 1:
                // The leftmost pixel takes the high bit. Example: x = 9 goes into byte 1 with a
                // shift of 6.
                row[x / 8] |= static_cast<std::uint8_t>(f.indexes[i] << (7 - x % 8));
                break;
            case 4:
                // Even x fills the high nibble and odd x the low one.
                row[x / 2] |= static_cast<std::uint8_t>(f.indexes[i] << (x % 2 ? 0 : 4));
                break;
            case 8:
                row[x] = static_cast<std::uint8_t>(f.indexes[i]);
                break;
            default:
                // Direct pixels are stored blue, green, red, three bytes each.
                row[3 * x] = f.direct[i].b;
                row[3 * x + 1] = f.direct[i].g;
                row[3 * x + 2] = f.direct[i].r;
            }
        }
    }
    return b;
}

// Sizes chosen so that rows need padding (and 1- and 4-bit rows end in the middle of a byte).
std::vector<Fixture> fixtures() {
    std::vector<Fixture> out;
    // i / w is the row, so each row's sequence is shifted by one against the previous row. Example
    // for 11 wide and 2 colours: row 0 starts 0, 1; row 1 starts at i = 11 with (77 + 1) % 2 = 0.
    auto pattern = [](int w, int h, int colours) {
        std::vector<int> v(static_cast<std::size_t>(w * h));
        for (int i = 0; i < w * h; ++i)
            v[static_cast<std::size_t>(i)] = (i * 7 + i / w) % colours;
        return v;
    };
    // Index 0 is white and 1 black; 11 pixels make a 1-bit row that ends inside its second byte of
    // a 4-byte stride.
    out.push_back({"mono", 11, 5, 1, false, false, {{255, 255, 255}, {0, 0, 0}}, pattern(11, 5, 2), {}});
    // Top-down, with the table order reversed so index 1 is the light colour.
    out.push_back(
        {"mono-top-down", 9, 3, 1, true, false, {{0, 0, 0}, {250, 250, 250}}, pattern(9, 3, 2), {}});
    out.push_back({"sixteen",
                   7,
                   4,
                   4,
                   false,
                   false,
                   {{0, 0, 0},
                    {128, 0, 0},
                    {0, 128, 0},
                    {128, 128, 0},
                    {0, 0, 128},
                    {128, 0, 128},
                    {0, 128, 128},
                    {192, 192, 192},
                    {128, 128, 128},
                    {255, 0, 0},
                    {0, 255, 0},
                    {255, 255, 0},
                    {0, 0, 255},
                    {255, 0, 255},
                    {0, 255, 255},
                    {255, 255, 255}},
                   pattern(7, 4, 16),
                   {}});
    // An 8-bit file whose table lists only 3 entries; the header-lie test takes this fixture as
    // fixtures()[3].
    out.push_back({"eight-bit-short-table",
                   5,
                   6,
                   8,
                   false,
                   false,
                   {{10, 20, 30}, {200, 100, 50}, {0, 255, 128}},
                   pattern(5, 6, 3),
                   {}});
    // Uses the 12-byte header, so its table is padded to 256 three-byte entries.
    out.push_back({"old-header", 6, 3, 8, false, true, {{1, 2, 3}, {250, 128, 7}}, pattern(6, 3, 2), {}});
    // The 24-bit colours come from the pixel index and wrap modulo 256. Example i = 7: red 259
    // becomes 3, green 255 - 77 = 178, blue 630 becomes 118.
    Fixture direct{"direct", 5, 3, 24, false, false, {}, {}, {}};
    Fixture directTop{"direct-top-down", 3, 4, 24, true, false, {}, {}, {}};
    for (Fixture* f : {&direct, &directTop})
        for (int i = 0; i < f->width * f->height; ++i)
            f->direct.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i * 11),
                                 static_cast<std::uint8_t>(i * 90)});
    out.push_back(direct);
    out.push_back(directTop);
    return out;
}

// Creates the parent folders; the stream is written and closed within the statement, and no write
// error is checked.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns readBmp's code, which the tests expect to be 1 on success.
int read(const std::vector<std::uint8_t>& bytes, BmpImage& out) {
    return readBmp(std::span<const std::uint8_t>(bytes.data(), bytes.size()), out);
}

// ---- the built-in marks ----

TEST(BuiltinMarks, NamesFindTheirArtworkWhichFitsItsCellAndDiffers) {
    // Listed in index order: the test expects builtinMarkIndex of names[i] to be i.
    const std::array<const char*, 14> names = {"CI", "CM", "CU", "CG", "CB", "SC", "ST",
                                               "LV", "HV", "TY", "TX", "WV", "BV", "XM"};
    std::set<std::vector<bool>> seen;
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(names[static_cast<std::size_t>(i)]);
        std::string lower = names[static_cast<std::size_t>(i)];
        // Shifting by 'a' - 'A' lowercases only upper-case ASCII letters, which all these names
        // are.
        for (char& ch : lower)
            ch = static_cast<char>(ch - 'A' + 'a');
        EXPECT_EQ(builtinMarkIndex(names[static_cast<std::size_t>(i)]), i);
        EXPECT_EQ(builtinMarkIndex(lower), i);
        // Mixed case, lower first letter and upper second, must also match.
        EXPECT_EQ(builtinMarkIndex(std::string(1, lower[0]) + names[static_cast<std::size_t>(i)][1]), i);
        const BmpImage& m = builtinMark(i);
        ASSERT_EQ(m.width, 16);
        ASSERT_EQ(m.height, 16);
        EXPECT_EQ(builtinMarkClippedPixels(i), 0);
        std::vector<bool> ink;
        int inked = 0;
        for (const Colour& c : m.pixels) {
            EXPECT_TRUE(c == kBlack || c == kWhite);
            ink.push_back(c == kBlack);
            inked += c == kBlack;
        }
        // Enough ink to read, never a flooded cell.
        EXPECT_GE(inked, 20);
        EXPECT_LE(inked, 140);
        // The set rejects a second identical ink mask, so insert returning false means two names
        // share artwork.
        EXPECT_TRUE(seen.insert(ink).second) << "two marks share their artwork";

        // Drawn at its own size, centred: exactly its ink, all inside the 16 x 16 cell around the point.
        PixelCanvas canvas(60, 60, kBackground);
        // At size 1 a 16 x 16 mark is centred: left 30 - 8 = 22, top 20 - 8 = 12, which the cell
        // test below uses.
        EXPECT_EQ(drawMark(canvas, m, 1, {30, 20}, kMagenta), 1);
        EXPECT_EQ(canvas.changedFrom(kBackground), inked);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool inCell = x >= 22 && x < 38 && y >= 12 && y < 28;
                const Colour want = inCell && m.at(x - 22, y - 12) == kBlack ? kMagenta : kBackground;
                ASSERT_EQ(canvas.at(x, y), want) << x << "," << y;
            }
    }
    // Only an exact two-letter name matches: extra characters, spaces, a single letter or a file
    // name all give -1.
    for (const char* other : {"", "C", "CIX", "XX", "EXTMARK1.BMP", "ci ", " CI"})
        EXPECT_EQ(builtinMarkIndex(other), -1) << other;
    // An index outside 0 to 13 yields an empty image rather than failing.
    EXPECT_TRUE(builtinMark(-1).pixels.empty());
    EXPECT_TRUE(builtinMark(14).pixels.empty());
}

// ---- size, anchor, stretching and mirroring ----

TEST(MarkBox, SizesAndAnchors) {
    struct Case {
        int w, h, k;
        long long left, top, width, height;
    };
    // All boxes are for the point (100, 200). Size 0 puts the lower-left pixel on the point: top
    // 200 - 16 + 1 = 185. Sizes 1 and -1 give the natural size centred, left 100 - 8. Size 2
    // scales by 1.5, 3 by 2, 4 by 3; 11 x 7 at size 2 gives 16 x 10 from 100 - 8, 200 - 5. Sizes
    // of 5 or more give an n x n box, e.g. 5 from 100 - 2.
    const Case cases[] = {
        {16, 16, 0, 100, 185, 16, 16}, // lower-left pixel on the point
        {16, 16, 1, 92, 192, 16, 16},  {16, 16, -1, 92, 192, 16, 16},  {16, 16, 2, 88, 188, 24, 24},
        {16, 16, 3, 84, 184, 32, 32},  {16, 16, 4, 76, 176, 48, 48},   {16, 16, 5, 98, 198, 5, 5},
        {16, 16, 72, 64, 164, 72, 72}, {16, 16, -40, 80, 180, 40, 40}, {11, 7, 2, 92, 195, 16, 10},
        {11, 7, 0, 100, 194, 11, 7},   {11, 7, 4, 84, 190, 33, 21},
    };
    for (const Case& c : cases) {
        const MarkBox b = markBox(c.w, c.h, c.k, {100, 200});
        EXPECT_EQ(b.left, c.left) << c.w << "x" << c.h << " k " << c.k;
        EXPECT_EQ(b.top, c.top) << c.w << "x" << c.h << " k " << c.k;
        EXPECT_EQ(b.width, c.width) << c.w << "x" << c.h << " k " << c.k;
        EXPECT_EQ(b.height, c.height) << c.w << "x" << c.h << " k " << c.k;
    }
}

// A 3 x 2 colour mark: white, black, a colour / black, white, a colour.
BmpImage colourMark() {
    BmpImage m;
    m.width = 3;
    m.height = 2;
    m.bitsPerPixel = 24;
    m.pixels = {kWhite, kBlack, {0x80, 0xFF, 0x0F}, kBlack, kWhite, {0xF0, 0x10, 0xFF}};
    return m;
}

Colour andOf(Colour a, Colour b) {
    return {static_cast<std::uint8_t>(a.r & b.r), static_cast<std::uint8_t>(a.g & b.g),
            static_cast<std::uint8_t>(a.b & b.b)};
}

TEST(DrawMark, WhiteIsTransparentInkTakesTheColourAndColoursAreAnded) {
    const BmpImage m = colourMark();
    for (const Colour ink : {kMagenta, kBlack, Colour{0x12, 0x34, 0x56}}) {
        PixelCanvas canvas(20, 20, kBackground);
        // put fails on NotXor, so the mark must set its own raster operations, and the check after
        // the call expects the caller's operation back.
        canvas.setRasterOp(RasterOp::NotXor); // whatever the caller left set, the mark combines its own way
        // Size 3 doubles 3 x 2 to 6 x 4, centred at (10, 10): left 10 - 3 = 7, top 10 - 2 = 8.
        ASSERT_EQ(drawMark(canvas, m, 3, {10, 10}, ink), 1); // twice the size: 6 x 4 from (7, 8)
        EXPECT_EQ(canvas.state().rasterOp, RasterOp::NotXor);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                Colour want = kBackground;
                if (x >= 7 && x < 13 && y >= 8 && y < 12) {
                    // At double size each source pixel covers a 2 x 2 block, hence the halved
                    // offsets.
                    const Colour src = m.at((x - 7) / 2, (y - 8) / 2);
                    // White leaves the background, black becomes the ink, and any other colour is
                    // ANDed with what is already there.
                    want = src == kWhite ? kBackground : src == kBlack ? ink : andOf(kBackground, src);
                }
                ASSERT_EQ(canvas.at(x, y), want) << x << "," << y;
            }
    }
}

TEST(DrawMark, NegativeSizeMirrorsAndOddStretchesPickTheNearestPixel) {
    BmpImage m; // 4 x 1: black, white, black, white
    m.width = 4;
    m.height = 1;
    m.pixels = {kBlack, kWhite, kBlack, kWhite};
    PixelCanvas plain(40, 10, kWhite), mirrored(40, 10, kWhite);
    // 6 x 1 from x = 17: the pixel nearest each centre is source 0, 1, 1, 2, 3, 3.
    drawMark(plain, m, 2, {20, 5}, kBlack);
    drawMark(mirrored, m, -2, {20, 5}, kBlack);
    std::string a, b;
    for (int x = 14; x < 26; ++x) {
        a += plain.at(x, 5) == kBlack ? '#' : '.';
        b += mirrored.at(x, 5) == kBlack ? '#' : '.';
    }
    // Black source pixels 0 and 2 land in columns 0 and 3 of the box, x = 17 and 20.
    EXPECT_EQ(a, "...#..#.....");
    // The mirrored drawing is the plain one reversed inside the same box: black in box columns 5
    // and 2, x = 22 and 19.
    EXPECT_EQ(b, ".....#..#...");

    // n >= 5: n x n whatever the mark's shape.
    PixelCanvas square(40, 40, kWhite);
    BmpImage full;
    full.width = 3;
    full.height = 1;
    full.pixels.assign(3, kBlack);
    // Size 9 gives a 9 x 9 box from 20 - 4 = 16 to 24, so the 3 x 1 mark fills all 81 pixels.
    drawMark(square, full, 9, {20, 20}, kMagenta);
    EXPECT_EQ(square.changedFrom(kWhite), 81);
    EXPECT_EQ(square.at(16, 16), kMagenta);
    EXPECT_EQ(square.at(24, 24), kMagenta);
    EXPECT_EQ(square.at(25, 24), kWhite);
}

TEST(DrawMark, XorPreviewTwiceRestoresThePicture) {
    const BmpImage& ty = builtinMark(builtinMarkIndex("TY"));
    for (const Colour ink : {kMagenta, kBlack}) {
        PixelCanvas canvas(40, 40, kBackground);
        drawMark(canvas, ty, 3, {20, 20}, ink, MarkBlend::Xor);
        // A black ink must still change pixels under Xor, so the preview shows whatever the ink.
        EXPECT_GT(canvas.changedFrom(kBackground), 0) << "a black preview must still show";
        drawMark(canvas, ty, 3, {20, 20}, ink, MarkBlend::Xor);
        EXPECT_EQ(canvas.changedFrom(kBackground), 0);
    }
}

TEST(DrawMark, OnlyTheVisiblePartIsWorkedOn) {
    const BmpImage& xm = builtinMark(builtinMarkIndex("XM"));
    BmpImage solid;
    solid.width = solid.height = 2;
    solid.pixels.assign(4, kBlack);
    struct Case {
        int k;
        Point p;
        // drawn is the return value of drawMark; when it is 0 the surface must also have received
        // no blit.
        int drawn; // 1 when some of it is in view
    };
    // At size 1 the 16 x 16 box spans x - 8 to x + 7. At (-7, 5) it covers x = -15 to 0, so one
    // column shows; at y = 47 its top row is 39, the last row of a 40-high surface, while y = 48
    // starts at 40 and shows nothing. Extreme points and sizes must not overflow.
    const Case cases[] = {
        {1, {INT_MAX, INT_MAX}, 0},
        {1, {INT_MIN, INT_MIN}, 0},
        {-4, {INT_MIN, 10}, 0},
        {0, {10, INT_MIN}, 0},
        {1, {-7, 5}, 1},
        {INT_MAX, {0, 0}, 1},
        {INT_MIN, {0, 0}, 1},
        {1, {8, 40 + 7}, 1},
        {1, {8, 40 + 8}, 0},
    };
    for (const Case& c : cases) {
        PixelCanvas canvas(30, 40, kBackground);
        EXPECT_EQ(drawMark(canvas, xm, c.k, c.p, kMagenta), c.drawn)
            << c.k << " at " << c.p.x << "," << c.p.y;
        if (!c.drawn) {
            EXPECT_EQ(canvas.blits, 0);
        }
    }
    // A huge box fills exactly the surface, and a clip limits it.
    PixelCanvas canvas(30, 40, kBackground);
    // The expected count 7 * 3 and the corners (5, 6) and (11, 8) treat this as left, top, right,
    // bottom with the right and bottom edges excluded.
    canvas.setClipRect({5, 6, 12, 9});
    EXPECT_EQ(drawMark(canvas, solid, 1'000'000, {15, 20}, kMagenta), 1);
    EXPECT_EQ(canvas.changedFrom(kBackground), 7 * 3);
    EXPECT_EQ(canvas.at(5, 6), kMagenta);
    EXPECT_EQ(canvas.at(11, 8), kMagenta);
    // An empty or inconsistent mark draws nothing.
    BmpImage broken;
    // Width and height without pixels: the sizes disagree with the pixel store, so nothing is
    // drawn.
    broken.width = broken.height = 4;
    EXPECT_EQ(drawMark(canvas, broken, 1, {15, 20}, kMagenta), 0);
    EXPECT_EQ(drawMark(canvas, BmpImage{}, 1, {15, 20}, kMagenta), 0);
}

// ---- the bitmap reader ----

TEST(BmpReader, ReadsWhatImageMagickReads) {
    // identify and convert are ImageMagick tools, run as outside programs to give a reference
    // reading of each file.
    testing::TempFolder dir;
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        const auto bytes = bytesOf(f);
        const std::string path = dir.file(f.name + ".bmp");
        writeFile(path, bytes);

        // ImageMagick takes the hand-built file for a bitmap of that size...
        const auto id = testing::runTool("identify", {"-format", "%m %w %h", path});
        ASSERT_EQ(id.status, 0) << id.errors;
        EXPECT_EQ(id.output.substr(0, 3), "BMP") << id.output;
        // The output after the first space must be exactly the fixture's width and height.
        EXPECT_EQ(id.output.substr(id.output.find(' ')),
                  " " + std::to_string(f.width) + " " + std::to_string(f.height));
        // ...with these pixels, which the fixture says too and the reader must give.
        const auto raw = testing::runTool("convert", {path, "-depth", "8", "rgb:-"});
        ASSERT_EQ(raw.status, 0) << raw.errors;
        ASSERT_EQ(raw.output.size(), static_cast<std::size_t>(3 * f.width * f.height));

        BmpImage img;
        ASSERT_EQ(read(bytes, img), 1);
        ASSERT_EQ(img.width, f.width);
        ASSERT_EQ(img.height, f.height);
        EXPECT_EQ(img.bitsPerPixel, f.bits);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const std::size_t i = static_cast<std::size_t>(3 * (y * f.width + x));
                const Colour magick{static_cast<std::uint8_t>(raw.output[i]),
                                    static_cast<std::uint8_t>(raw.output[i + 1]),
                                    static_cast<std::uint8_t>(raw.output[i + 2])};
                // Three sources must agree: the fixture's intended colour, ImageMagick's reading
                // and the reader's.
                ASSERT_EQ(magick, f.expected(x, y)) << "fixture at " << x << "," << y;
                ASSERT_EQ(img.at(x, y), magick) << x << "," << y;
            }
    }
}

TEST(BmpReader, EveryTruncationIsRefused) {
    for (const Fixture& f : fixtures()) {
        const auto bytes = bytesOf(f);
        // Every prefix shorter than the whole file, from empty up to one byte short (even when
        // only row padding is lost), must be refused with no pixels left behind.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const std::vector<std::uint8_t> cut(bytes.begin(),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(n));
            BmpImage img;
            ASSERT_EQ(read(cut, img), platform::kErrUnsuitable) << f.name << " cut to " << n;
            ASSERT_TRUE(img.pixels.empty());
        }
    }
}

TEST(BmpReader, LyingHeadersAreRefusedWithoutReadingOrAllocatingBeyondTheFile) {
    // This fixture is 5 x 6 with a 12-byte table: data at 14 + 40 + 12 = 66, rows of 8 bytes, 114
    // bytes in all.
    const Fixture base = fixtures()[3]; // 8 bits, a 3-entry table
    const auto good = bytesOf(base);
    struct Lie {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        bool twoBytes;
        int expected;
    };
    // Fields by offset: 0 magic, 10 data offset, 14 header size, 18 width, 22 height, 26 planes,
    // 28 bits, 30 compression, 46 colours used. Size and offset lies give kErrUnsuitable; valid
    // but unhandled formats give kErrNotSupported.
    const Lie lies[] = {
        {"magic", 0, 'X', true, platform::kErrUnsuitable},
        {"data offset past the end", 10, 0xFFFFFFF0u, false, platform::kErrUnsuitable},
        {"data offset inside the header", 10, 20, false, platform::kErrUnsuitable},
        {"data offset leaving too few rows", 10, static_cast<std::uint32_t>(good.size() - 20), false,
         platform::kErrUnsuitable},
        {"header size huge", 14, 0x7FFFFFFFu, false, platform::kErrUnsuitable},
        {"header size unknown", 14, 20, false, platform::kErrUnsuitable},
        {"width huge", 18, 0x7FFFFFFFu, false, platform::kErrUnsuitable},
        {"width just over the limit", 18, 4097, false, platform::kErrUnsuitable},
        {"width zero", 18, 0, false, platform::kErrUnsuitable},
        {"width negative", 18, 0xFFFFFFFFu, false, platform::kErrUnsuitable},
        {"height huge", 22, 0x7FFFFFFFu, false, platform::kErrUnsuitable},
        {"height most negative", 22, 0x80000000u, false, platform::kErrUnsuitable},
        {"height zero", 22, 0, false, platform::kErrUnsuitable},
        {"rows more than there are", 22, 4000, false, platform::kErrUnsuitable},
        {"planes", 26, 3, true, platform::kErrUnsuitable},
        {"colour table longer than the depth allows", 46, 257, false, platform::kErrUnsuitable},
        {"colour table past the end", 46, 0x40000000u, false, platform::kErrUnsuitable},
        {"run-length compressed", 30, 1, false, platform::kErrNotSupported},
        {"16 bits", 28, 16, true, platform::kErrNotSupported},
        {"32 bits", 28, 32, true, platform::kErrNotSupported},
        {"no depth", 28, 0, true, platform::kErrNotSupported},
    };
    for (const Lie& lie : lies) {
        auto bytes = good;
        if (lie.twoBytes)
            le16(bytes, lie.at, lie.value);
        else
            le32(bytes, lie.at, lie.value);
        BmpImage img;
        EXPECT_EQ(read(bytes, img), lie.expected) << lie.what;
        EXPECT_TRUE(img.pixels.empty()) << lie.what;
    }
    // A table shorter than the depth: the missing entries read as black.
    auto bytes = good;
    // The last 8 bytes are the last file row, which in a bottom-up file is image row 0; byte 4 of
    // it is x = 4.
    bytes[bytes.size() - 8 + 4] = 200; // the last pixel of the top row (stored last): index 200
    BmpImage img;
    ASSERT_EQ(read(bytes, img), 1);
    // Index 200 lies past the 3-entry table, so it reads as black while its neighbour keeps its
    // table colour.
    EXPECT_EQ(img.at(4, 0), kBlack);
    EXPECT_EQ(img.at(3, 0), base.expected(3, 0));
}

TEST(BmpReader, AnyDamagedHeaderByteGivesACodeOrAConsistentPicture) {
    // Every byte of the headers and colour tables set to values that break sizes, counts and offsets; under
    // AddressSanitizer a read beyond the file fails the test by itself.
    for (const Fixture& f : fixtures()) {
        const auto good = bytesOf(f);
        // Covers the file header, the 40-byte info header and up to 16 four-byte table entries,
        // cut to the file's length.
        const std::size_t headers = std::min<std::size_t>(good.size(), 14 + 40 + 16 * 4);
        for (std::size_t at = 0; at < headers; ++at)
            for (const std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                auto bytes = good;
                bytes[at] = value;
                BmpImage img;
                const int result = read(bytes, img);
                // A success must still describe a picture within the side limit whose pixel count
                // is width times height.
                if (result == 1) {
                    ASSERT_GT(img.width, 0);
                    ASSERT_GT(img.height, 0);
                    ASSERT_LE(img.width, kMaxBmpSide);
                    ASSERT_LE(img.height, kMaxBmpSide);
                    ASSERT_EQ(img.pixels.size(), static_cast<std::size_t>(img.width) * img.height);
                } else {
                    // Any failure must be one of the two codes, with no pixels left behind.
                    ASSERT_TRUE(result == platform::kErrUnsuitable || result == platform::kErrNotSupported)
                        << f.name << " byte " << at << " = " << int{value} << ": " << result;
                    ASSERT_TRUE(img.pixels.empty());
                }
            }
    }
}

// ---- mark files and where they are found ----

Fixture monoMark(int w, int h, Colour zero, Colour one, int seed) {
    // Indexes follow (i * seed / 3) % 2; for seed 5 the first five are 0, 1, 1, 1, 0.
    Fixture f{"mark", w, h, 1, false, false, {zero, one}, {}, {}};
    for (int i = 0; i < w * h; ++i)
        f.indexes.push_back((i * seed / 3) % 2);
    return f;
}

TEST(MarkFiles, TwoColourFilesBecomeInkOnWhiteByBrightness) {
    testing::TempFolder dir;
    // The dark colour is ink whichever index holds it.
    const Fixture f = monoMark(8, 8, {230, 240, 200}, {0, 0, 90}, 5);
    writeFile(dir.file("m.bmp"), bytesOf(f));
    BmpImage m;
    ASSERT_EQ(loadMarkFile(dir.file("m.bmp"), m), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(m.at(x, y), f.indexes[static_cast<std::size_t>(y * 8 + x)] ? kBlack : kWhite);
    EXPECT_EQ(loadMarkFile(dir.file("missing.bmp"), m), platform::kErrFileNotFound);
    // Only five bytes: too short for any header, so the file is unsuitable and the output is
    // emptied.
    writeFile(dir.file("bad.bmp"), {'B', 'M', 1, 2, 3});
    EXPECT_EQ(loadMarkFile(dir.file("bad.bmp"), m), platform::kErrUnsuitable);
    EXPECT_TRUE(m.pixels.empty());
}

TEST(MarkFiles, UserMarksLoadFromTheDataDirectoryAndMissingOrBrokenOnesLeaveTheirSlotEmpty) {
    testing::TempFolder dir;
    writeFile(dir.file("EXTMARK1.BMP"), bytesOf(monoMark(16, 16, kWhite, kBlack, 1)));
    // The lower-case name is still found, and its 20 x 12 size shows in slot 3.
    writeFile(dir.file("extmark3.bmp"), bytesOf(monoMark(20, 12, kWhite, kBlack, 2)));
    auto broken = bytesOf(monoMark(16, 16, kWhite, kBlack, 1));
    // One byte short, so the file for slot 5 is refused and its slot stays empty.
    broken.resize(broken.size() - 1);
    writeFile(dir.file("EXTMARK5.BMP"), broken);
    writeFile(dir.file("EXTMARK9.BMP"), bytesOf(monoMark(16, 16, kWhite, kBlack, 1)));
    MarkLibrary library;
    // The count returned is the number of slots filled; only slots 1 and 3 are expected to hold
    // marks.
    EXPECT_EQ(library.loadUserMarks(dir.path()), 2);
    for (int slot = 0; slot <= 9; ++slot)
        EXPECT_EQ(library.userMark(slot) != nullptr, slot == 1 || slot == 3) << slot;
    EXPECT_EQ(library.userMark(3)->width, 20);
    // Loading again from elsewhere replaces the slots.
    testing::TempFolder empty;
    // Loading from a folder with no mark files returns 0 and empties the slots filled before.
    EXPECT_EQ(library.loadUserMarks(empty.path()), 0);
    EXPECT_EQ(library.userMark(1), nullptr);
}

TEST(MarkFiles, NamedFilesAreSearchedInTheCaseDataFoldersInOrderThenTheDataDirectory) {
    testing::TempFolder root;
    const std::string data = root.file("data");
    // Maps a case folder number to case/DATA<n>; MarkFolders takes this function together with the
    // data directory.
    auto caseFolder = [&](int n) { return root.file("case/DATA" + std::to_string(n)); };
    std::filesystem::create_directories(data);
    for (int n : {0, 1, 3})
        std::filesystem::create_directories(caseFolder(n)); // DATA2 is missing
    auto mark = [](int w) { return bytesOf(monoMark(w, 4, kWhite, kBlack, 1)); };
    writeFile(caseFolder(0) + "/BOTH.BMP", mark(10));
    writeFile(caseFolder(1) + "/BOTH.BMP", mark(11));
    writeFile(caseFolder(1) + "/second.bmp", mark(12));
    writeFile(data + "/SECOND.BMP", mark(13));
    // The search stops at the first missing case folder, so DATA3 is never reached once DATA2 is
    // absent.
    writeFile(caseFolder(3) + "/BEYOND.BMP", mark(14)); // after the gap: never searched
    writeFile(data + "/LATE.BMP", mark(15));
    writeFile(caseFolder(3) + "/LATE.BMP", mark(16));
    // A file named like a built-in mark, which find must never return in place of the artwork.
    writeFile(data + "/CI", mark(17));
    // CP932 names: "ソ" and "表" end in the byte of '\', "マ" in '}' and "ボ" in '{'.
    writeFile(data + "/ソ表マボ.BMP", mark(18));
    std::filesystem::create_directories(data + "/sub");
    writeFile(data + "/sub/IN.BMP", mark(19));

    const MarkFolders folders{caseFolder, data};
    struct Case {
        std::string name;
        int width; // 0: not found
    };
    // Widths show which copy was found: BOTH from DATA0 before DATA1, SECOND from DATA1 before the
    // data directory, LATE from the data directory since DATA3 lies past the gap. Case is ignored,
    // a relative path with backslashes reaches a subfolder, and a leading backslash or drive
    // prefix is not found.
    const Case cases[] = {
        {"BOTH.BMP", 10},    {"both.bmp", 10},
        {"SECOND.BMP", 12},  {"Second.Bmp", 12},
        {"BEYOND.BMP", 0},   {"LATE.BMP", 15},
        {"NOWHERE.BMP", 0},  {"\x83\x5C\x95\x5C\x83\x7D\x83\x7B.BMP", 18},
        {"sub\\IN.BMP", 19}, {"\\sub\\IN.BMP", 0},
        {"C:IN.BMP", 0},     {"", 0},
    };
    MarkLibrary library;
    for (const Case& c : cases) {
        // find returns a handle that is empty when nothing is found, compared by address below.
        const auto found = library.find(c.name, folders);
        EXPECT_EQ(found ? found->width : 0, c.width) << c.name;
    }
    // A built-in name wins over a file of that name; a file is read once and kept.
    EXPECT_EQ(library.find("ci", folders).get(), &builtinMark(0));
    const auto first = library.find("LATE.BMP", folders);
    writeFile(data + "/LATE.BMP", mark(20));
    // The file was rewritten, yet the same handle and its old width come back: the first reading
    // is kept.
    EXPECT_EQ(library.find("LATE.BMP", folders), first);
    EXPECT_EQ(first->width, 15);
    std::filesystem::remove(data + "/LATE.BMP"); // a file that has gone is no longer found
    // Once the file is removed, find returns nothing even for a name read before.
    EXPECT_EQ(library.find("LATE.BMP", folders), nullptr);
    // Without a case only the data directory counts.
    EXPECT_EQ(library.find("SECOND.BMP", MarkFolders{{}, data})->width, 13);
    // A function giving empty strings finds no case folders, and BOTH exists only there.
    EXPECT_EQ(library.find("BOTH.BMP", MarkFolders{[](int) { return std::string(); }, data}), nullptr);
}

} // namespace
} // namespace nephow::drawing
