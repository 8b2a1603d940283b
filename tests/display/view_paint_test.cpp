// The view paint: the stretched image agrees pixel for pixel with the navigation's image-to-display
// conversion, Mix partners are ORed, 2-byte images go through their index table, the lookups are
// cached per size.
#include "display/ViewPaint.h"
#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace nephow::display {
namespace {

// An image kept as an ImageFile keeps it: rows bottom row first, padded to 4 pixels.
struct Image {
    int width = 0, height = 0, bpp = 1;
    std::int64_t rowBytes = 0;
    std::vector<std::uint8_t> rows;

    Image(int w, int h, int bytesPerPixel) : width(w), height(h), bpp(bytesPerPixel) {
        rowBytes = ((w + 3) / 4 * 4) * bytesPerPixel;
        rows.assign(static_cast<std::size_t>(rowBytes * h), 0xEE);
    }
    // Count of pixel i on line j (line 0 at the top).
    void set(int i, int j, unsigned count) {
        std::uint8_t* p = rows.data() + (height - 1 - j) * rowBytes + i * bpp;
        p[0] = static_cast<std::uint8_t>(count);
        if (bpp == 2) p[1] = static_cast<std::uint8_t>(count >> 8);
    }
    PaintLayer layer(const Palette& pal) const {
        PaintLayer l;
        l.rows = rows.data();
        l.width = width;
        l.height = height;
        l.rowBytes = rowBytes;
        l.bytesPerPixel = bpp;
        l.palette = &pal;
        l.placement = wholeImage(width, height);
        return l;
    }
};

unsigned countOf(int i, int j) {
    return static_cast<unsigned>(i * 7 + j * 31) % 256;
}

// Every count its own colour.
Palette distinctPalette() {
    Palette p{};
    for (int k = 0; k < 256; ++k)
        p[static_cast<std::size_t>(k)] = rgb(k, 255 - k, (k * 37) & 0xFF);
    return p;
}

imagedata::ImageHeader gridHeader(int np, int nl) {
    imagedata::ImageHeader h;
    h.transformed = 1;
    h.pixelsGrid = np;
    h.linesGrid = nl;
    const float top = 50, bottom = 20.5f, left = 110, right = 149.25f;
    h.cutOut = {top, left, top, right, bottom, left, bottom, right};
    return h;
}

TEST(ViewPaint, PixelsAgreeWithImageToDisplayAtEveryMagnification) {
    const int np = 40, nl = 30;
    Image img(np, nl, 1);
    for (int j = 0; j < nl; ++j)
        for (int i = 0; i < np; ++i)
            img.set(i, j, countOf(i, j));
    const Palette pal = distinctPalette();
    const geo::ImageFrame frame = imagedata::frameOf(gridHeader(np, nl));
    // Below, at and above 1 (view sizes with odd W - 1 and H - 1, so no position falls on a half).
    const std::pair<int, int> sizes[] = {{26, 20}, {40, 30}, {100, 72}, {122, 30}};
    for (const auto& [w, hgt] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        geo::DisplayView view; // zoom off: the whole image
        view.width = w;
        view.height = hgt;
        Raster r;
        ASSERT_TRUE(r.resize(w, hgt));
        StretchCache cache[1];
        const PaintLayer base = img.layer(pal);
        paintView(r, base, {}, cache);

        // Every image pixel: the view pixel it lands on shows its colour (when shrinking, one of the
        // pixels landing there).
        std::map<std::pair<int, int>, std::set<Colour>> landing;
        for (int j = 0; j < nl; ++j)
            for (int i = 0; i < np; ++i) {
                const geo::IntXY d = geo::imageToDisplay(frame, view, i, j);
                ASSERT_TRUE(d.x >= 0 && d.x < w && d.y >= 0 && d.y < hgt);
                landing[{d.x, d.y}].insert(pal[countOf(i, j)]);
            }
        for (const auto& [xy, colours] : landing) {
            if (w >= np && hgt >= nl) {
                ASSERT_EQ(colours.size(), 1u);
            }
            EXPECT_TRUE(colours.count(r.at(xy.first, xy.second))) << xy.first << "," << xy.second;
        }
        // Every view pixel shows the image pixel the navigation finds under it.
        for (int y = 0; y < hgt; ++y)
            for (int x = 0; x < w; ++x) {
                const geo::IntXY p = geo::displayToImage(frame, view, x, y);
                ASSERT_EQ(r.at(x, y), pal[countOf(p.x, p.y)]) << x << "," << y;
            }
    }
}

TEST(ViewPaint, MixPartnerIsOredAndOutsideIsBlack) {
    Image a(8, 6, 1), b(4, 3, 1);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i)
            a.set(i, j, static_cast<unsigned>(i * 6 + j));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            b.set(i, j, static_cast<unsigned>(100 + i + 4 * j));
    Palette cyan{}, magenta{};
    for (int k = 0; k < 256; ++k) {
        cyan[static_cast<std::size_t>(k)] = rgb(0, k, k);
        magenta[static_cast<std::size_t>(k)] = rgb(k, 0, k ^ 0x0F);
    }
    Raster r;
    ASSERT_TRUE(r.resize(16, 12));
    StretchCache caches[2];
    const PaintLayer over[] = {b.layer(magenta)};
    paintView(r, a.layer(cyan), over, caches);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // 16 columns over 8 (and 4) pixels: column x shows pixel floor(0.5 + x x 7 / 15).
            const int ia = (15 + 2 * x * 7) / 30, ja = (11 + 2 * y * 5) / 22;
            const int ib = (15 + 2 * x * 3) / 30, jb = (11 + 2 * y * 2) / 22;
            const Colour want = cyan[static_cast<std::size_t>(ia * 6 + ja)] |
                                magenta[static_cast<std::size_t>(100 + ib + 4 * jb)];
            ASSERT_EQ(r.at(x, y), want) << x << "," << y;
        }

    // A placement reaching past the image (a zoom beyond its edge): those view pixels are black.
    PaintLayer shifted = a.layer(cyan);
    shifted.placement = {-3.5, 4.5, 0.5, 5.5}; // columns 0..? land left of pixel 0
    r.fill(rgb(9, 9, 9));
    paintView(r, shifted, {}, caches);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            const double s = -3.5 + x * 8.0 / 15;
            if (s < 0) {
                ASSERT_EQ(r.at(x, y), rgb(0, 0, 0)) << x;
            } else {
                ASSERT_EQ(r.at(x, y),
                          cyan[static_cast<std::size_t>(static_cast<int>(s) * 6 + (11 + 10 * y) / 22)])
                    << x << "," << y;
            }
        }
}

TEST(ViewPaint, TwoByteCountsThroughTheIndexTableAndNoData) {
    Image img(5, 2, 2);
    const unsigned counts[2][5] = {{0, 300, 65534, 65535, 1000}, {65535, 12, 40000, 7, 65533}};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 5; ++i)
            img.set(i, j, counts[j][i]);
    std::vector<std::uint8_t> cti(kCountTableSize);
    for (std::size_t k = 0; k < kCountTableSize; ++k)
        cti[k] = static_cast<std::uint8_t>((k * 13) >> 8);
    const Palette pal = distinctPalette();
    PaintLayer l = img.layer(pal);
    l.countToIndex = cti.data();
    l.noDataIndex = 255;
    Raster r;
    ASSERT_TRUE(r.resize(5, 2));
    StretchCache cache[1];
    paintView(r, l, {}, cache);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 5; ++i) {
            const unsigned c = counts[j][i];
            const int index = c == 65535 ? 255 : cti[c];
            EXPECT_EQ(r.at(i, j), pal[static_cast<std::size_t>(index)]) << i << "," << j;
        }
    std::uint8_t row[5];
    const std::uint8_t* top = img.rows.data() + img.rowBytes; // line 0 is the second stored row
    indicesOf2ByteRow(top, 5, cti.data(), 0, row);
    EXPECT_EQ(row[3], 0);
    EXPECT_EQ(row[2], cti[65534]);
}

TEST(ViewPaint, LookupsAreComputedOncePerSize) {
    Image img(10, 10, 1);
    const Palette pal = distinctPalette();
    StretchCache cache[1];
    Raster r;
    ASSERT_TRUE(r.resize(30, 20));
    paintView(r, img.layer(pal), {}, cache);
    paintView(r, img.layer(pal), {}, cache);
    EXPECT_EQ(cache[0].rebuilds(), 1);
    ASSERT_TRUE(r.resize(31, 20));
    paintView(r, img.layer(pal), {}, cache);
    EXPECT_EQ(cache[0].rebuilds(), 2);
}

TEST(ViewPaint, NothingShownIsBlackAndBadSizesAreRefused) {
    Raster r;
    ASSERT_TRUE(r.resize(3, 2));
    r.fill(rgb(1, 2, 3));
    paintEmpty(r);
    for (std::uint32_t p : r.pixels)
        EXPECT_EQ(p, rgb(0, 0, 0));
    r.fill(rgb(1, 2, 3));
    StretchCache cache[1];
    paintView(r, PaintLayer{}, {}, cache); // no image: black
    EXPECT_EQ(r.at(2, 1), rgb(0, 0, 0));
    EXPECT_FALSE(r.resize(0, 5));
    EXPECT_FALSE(r.resize(100000, 100000));
    EXPECT_TRUE(r.pixels.empty());
}

TEST(AxisLookupTest, WholeImageEndsLandOnTheEdges) {
    const auto up = axisLookup(9, 0.5, 3.5, 4);                            // 4 pixels over 9 columns
    EXPECT_EQ(up, (std::vector<std::int32_t>{0, 0, 1, 1, 2, 2, 2, 3, 3})); // 0.5 + x x 3 / 8
    const auto down = axisLookup(3, 0.5, 8.5, 9);
    EXPECT_EQ(down, (std::vector<std::int32_t>{0, 4, 8}));
}

} // namespace
} // namespace nephow::display
