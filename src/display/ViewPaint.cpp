/*
 * Builds the view's RGB32 picture by nearest-neighbour stretching. placementOf decides which
 * source span lands on the first and last display column and row. axisLookup turns that span into
 * one source index per display column or row, and StretchCache keeps those two vectors per layer
 * until the view size, source size or placement changes. paintView paints the base layer with
 * black outside the image and ORs each overlay onto it, reading 1-byte pixels straight through the
 * palette and 2-byte counts through countToIndex first.
 */
#include "display/ViewPaint.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace nephow::display {

bool Raster::resize(int w, int h) {
    // More than 2^28 pixels is refused before allocating; every failure leaves a 0 x 0 raster with
    // no pixels.
    if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > (std::int64_t{1} << 28)) {
        width = height = 0;
        pixels.clear();
        return false;
    }
    try {
        // New pixels start opaque black.
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000u);
    } catch (const std::bad_alloc&) {
        width = height = 0;
        pixels.clear();
        return false;
    }
    width = w;
    height = h;
    return true;
}

void Raster::fill(std::uint32_t colour) {
    std::fill(pixels.begin(), pixels.end(), colour);
}

Placement wholeImage(int pixels, int lines) {
    // For 100 pixels the first display column gets 0.5 and the last gets 99.5, the first and last
    // pixel centres.
    return {0.5, pixels - 0.5, 0.5, lines - 0.5};
}

Placement placementOf(const geo::ImageFrame& frame, const geo::DisplayView& view) {
    const int np = static_cast<int>(frame.width), nl = static_cast<int>(frame.height);
    const Placement whole = wholeImage(np, nl);
    // Unzoomed views, images or views under two pixels a side, and empty zoom rectangles all show
    // the whole image.
    if (!view.zoom || np < 2 || nl < 2 || view.width < 2 || view.height < 2 || view.x1 <= view.x0 ||
        view.y1 <= view.y0)
        return whole;
    Placement p;
    if (frame.transformed) {
        if (frame.corners.ul.latitude == frame.corners.ll.latitude) return whole;
        const geo::GeoCorners e = geo::effectiveCorners(frame, view);
        const geo::RealXY tl = geo::geoToImage(frame, {e.ul.latitude, e.ul.longitude});
        const geo::RealXY br = geo::geoToImage(frame, {e.lr.latitude, e.lr.longitude});
        p = {tl.x + 0.5, br.x + 0.5, tl.y + 0.5, br.y + 0.5};
    } else {
        const double sx = static_cast<double>(np - 1) / (view.width - 1);
        const double sy = static_cast<double>(nl - 1) / (view.height - 1);
        // Example: Np 1001 on a 501-wide full view gives sx 2, so zoom columns 100..200 become
        // source 200.5..400.5.
        p = {view.x0 * sx + 0.5, view.x1 * sx + 0.5, view.y0 * sy + 0.5, view.y1 * sy + 0.5};
    }
    // Any non-finite edge falls back to the whole image rather than reaching axisLookup.
    if (!std::isfinite(p.left) || !std::isfinite(p.right) || !std::isfinite(p.top) ||
        !std::isfinite(p.bottom))
        return whole;
    return p;
}

std::vector<std::int32_t> axisLookup(int displayCount, double first, double last, int sourceCount) {
    std::vector<std::int32_t> out(static_cast<std::size_t>(std::max(displayCount, 0)), -1);
    const double span = last - first;
    for (int d = 0; d < displayCount; ++d) {
        // Multiplying before dividing keeps whole-image positions exact, halves included.
        const double s = displayCount > 1 ? first + d * span / (displayCount - 1) : first;
        const double f = std::floor(s);
        // Positions left of 0 or at or past sourceCount keep -1; e.g. -0.3 floors to -1 and stays
        // outside.
        if (f >= 0 && f < sourceCount) out[static_cast<std::size_t>(d)] = static_cast<std::int32_t>(f);
    }
    return out;
}

const StretchCache::Lookup& StretchCache::lookup(int viewWidth, int viewHeight, int sourceWidth,
                                                 int sourceHeight, const Placement& p) {
    // A change in any of the five inputs rebuilds both vectors and counts a rebuild; the returned
    // reference holds until the next rebuild.
    if (viewWidth != w_ || viewHeight != h_ || sourceWidth != sw_ || sourceHeight != sh_ || !(p == p_)) {
        lookup_.columns = axisLookup(viewWidth, p.left, p.right, sourceWidth);
        lookup_.rows = axisLookup(viewHeight, p.top, p.bottom, sourceHeight);
        w_ = viewWidth;
        h_ = viewHeight;
        sw_ = sourceWidth;
        sh_ = sourceHeight;
        p_ = p;
        ++rebuilds_;
    }
    return lookup_;
}

namespace {

// The stored row of image line j (line 0 at the top; rows are kept bottom row first).
const std::uint8_t* rowOfLine(const PaintLayer& l, std::int32_t line) {
    return l.rows + static_cast<std::int64_t>(l.height - 1 - line) * l.rowBytes;
}

template <bool Or> void paintLayer(Raster& out, const PaintLayer& l, const StretchCache::Lookup& lk) {
    const Palette& pal = *l.palette;
    const std::int32_t* cols = lk.columns.data();
    const int w = out.width;
    // The columns inside the image form one run (the lookup is monotonic).
    int x0 = 0, x1 = w;
    // After the trim every column from x0 up to x1 has a source index, so the loops below test
    // nothing per pixel.
    while (x0 < w && cols[x0] < 0)
        ++x0;
    while (x1 > x0 && cols[x1 - 1] < 0)
        --x1;
    for (int y = 0; y < out.height; ++y) {
        std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        const std::int32_t line = lk.rows[static_cast<std::size_t>(y)];
        if (line < 0) {
            // The base blacks out display rows outside the image; overlays leave them as the base
            // painted them.
            if (!Or) std::fill(dst, dst + w, 0xFF000000u);
            continue;
        }
        if (!Or) {
            std::fill(dst, dst + x0, 0xFF000000u);
            std::fill(dst + x1, dst + w, 0xFF000000u);
        }
        // Rows repeated by the stretch are copied rather than looked up again.
        if (!Or && y > 0 && lk.rows[static_cast<std::size_t>(y) - 1] == line) {
            std::copy(dst - w + x0, dst - w + x1, dst + x0);
            continue;
        }
        const std::uint8_t* src = rowOfLine(l, line);
        if (l.bytesPerPixel == 1) {
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t c = pal[src[cols[x]]];
                dst[x] = Or ? (dst[x] | c) : c;
            }
        } else {
            const std::uint8_t* cti = l.countToIndex;
            const auto nd = static_cast<std::uint8_t>(l.noDataIndex);
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p = src + 2 * static_cast<std::ptrdiff_t>(cols[x]);
                // Counts are little-endian; the all-ones count 0xFFFF bypasses countToIndex and
                // takes noDataIndex.
                const unsigned count = p[0] | static_cast<unsigned>(p[1]) << 8;
                const std::uint32_t c = pal[count == 0xFFFF ? nd : cti[count]];
                dst[x] = Or ? (dst[x] | c) : c;
            }
        }
    }
}

bool usable(const PaintLayer& l) {
    // Rows must hold at least width pixels each, and a 2-byte layer needs its count table.
    return l.rows && l.palette && l.width > 0 && l.height > 0 &&
           (l.bytesPerPixel == 1 || l.bytesPerPixel == 2) &&
           l.rowBytes >= static_cast<std::int64_t>(l.width) * l.bytesPerPixel &&
           (l.bytesPerPixel == 1 || l.countToIndex);
}

} // namespace

void paintView(Raster& out, const PaintLayer& base, std::span<const PaintLayer> over,
               std::span<StretchCache> caches) {
    // An empty raster, as a failed resize leaves it, is not touched.
    if (out.pixels.empty()) return;
    // An unusable base or too few caches paints the whole view black.
    if (!usable(base) || caches.size() < 1 + over.size()) {
        paintEmpty(out);
        return;
    }
    paintLayer<false>(out, base,
                      caches[0].lookup(out.width, out.height, base.width, base.height, base.placement));
    for (std::size_t i = 0; i < over.size(); ++i) {
        const PaintLayer& l = over[i];
        // A skipped overlay leaves its cache unused, so cache i + 1 always belongs to overlay i.
        if (!usable(l)) continue;
        paintLayer<true>(out, l, caches[i + 1].lookup(out.width, out.height, l.width, l.height, l.placement));
    }
}

void paintEmpty(Raster& out) {
    out.fill(0xFF000000u);
}

void indicesOf2ByteRow(const std::uint8_t* counts, std::size_t count, const std::uint8_t* countToIndex,
                       int noDataIndex, std::uint8_t* indices) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned c = counts[2 * i] | static_cast<unsigned>(counts[2 * i + 1]) << 8;
        // Same decoding as the 2-byte painting loop, giving palette indices instead of colours.
        indices[i] = c == 0xFFFF ? static_cast<std::uint8_t>(noDataIndex) : countToIndex[c];
    }
}

} // namespace nephow::display
