// The view's picture: an off-screen RGB32 raster at the view's size, the current image stretched onto
// it (nearest neighbour) through its palette, Mix partners ORed over it.
#pragma once

#include "display/Palette.h"
#include "geo/ImageFrame.h"
#include "geo/Navigation.h"

#include <cstdint>
#include <span>
#include <vector>

namespace nephow::display {

struct Raster {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0xFFRRGGBB, rows top first

    // False (and an empty raster) when the size is unusable or the memory is not there.
    bool resize(int w, int h);
    void fill(std::uint32_t colour);
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Where an image lies on the view: source positions (in pixels from the left or top edge of the first
// pixel, so 0.5 is the centre of the first pixel) that land on the first and last display column and row.
struct Placement {
    double left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const Placement&, const Placement&) = default;
};
// The whole image: the centres of the first and last pixels on the first and last columns.
Placement wholeImage(int pixels, int lines);
// The part of an image a view shows. Unzoomed the whole image. Zoomed, a transformed image's source
// edges are the zoom rectangle's corners taken to latitude/longitude and on to pixel and line; a raw scan
// has no usable corner table, so its edges come from the display-to-image scaling of the rectangle
// (x (Np - 1) / (W - 1) for column x of the full view). A frame that gives no finite edges shows whole.
Placement placementOf(const geo::ImageFrame& frame, const geo::DisplayView& view);

// The source index of every display position of one axis (-1: outside the image).
std::vector<std::int32_t> axisLookup(int displayCount, double first, double last, int sourceCount);

// One image to draw: counts in rows stored bottom row first (as an ImageFile keeps them).
struct PaintLayer {
    const std::uint8_t* rows = nullptr;
    int width = 0, height = 0;
    std::int64_t rowBytes = 0;
    int bytesPerPixel = 1;
    const Palette* palette = nullptr;
    const std::uint8_t* countToIndex = nullptr; // 2-byte images: kCountTableSize entries
    int noDataIndex = 0;                        // 2-byte images: index of the all-ones count
    Placement placement;
};

// The per-column and per-row lookups of a view size and a layer, kept until either changes.
class StretchCache {
public:
    struct Lookup {
        std::vector<std::int32_t> columns, rows;
    };
    const Lookup& lookup(int viewWidth, int viewHeight, int sourceWidth, int sourceHeight,
                         const Placement& p);
    int rebuilds() const { return rebuilds_; }

private:
    int w_ = -1, h_ = -1, sw_ = -1, sh_ = -1;
    Placement p_;
    Lookup lookup_;
    int rebuilds_ = 0;
};

// Paints `base` over the whole raster (outside the image black) and ORs each of `over` onto it.
// `caches` holds one StretchCache per layer (base first); it must have 1 + over.size() entries.
void paintView(Raster& out, const PaintLayer& base, std::span<const PaintLayer> over,
               std::span<StretchCache> caches);

// Nothing shown: the view is black.
void paintEmpty(Raster& out);

// 2-byte counts of `count` pixels to palette indices through `countToIndex`; the all-ones count gets
// `noDataIndex`.
void indicesOf2ByteRow(const std::uint8_t* counts, std::size_t count, const std::uint8_t* countToIndex,
                       int noDataIndex, std::uint8_t* indices);

} // namespace nephow::display
