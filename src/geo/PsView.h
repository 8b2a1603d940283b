// The PS view: the rendered main view (image, enhancement and overlays) resampled into the
// polar-stereographic plane. Works on off-screen 32-bit rasters so that the view window only has to blit the
// result.
#pragma once

#include "geo/GeoCorners.h"
#include "geo/PsProjection.h"
#include "geo/PsSettings.h"

#include <cstdint>
#include <vector>

namespace nephow::geo {

// Pixels 0xAARRGGBB, rows top to bottom (the layout of a 32-bit RGB off-screen image).
struct Rgb32Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Rgb32Raster() = default;
    Rgb32Raster(int w, int h, std::uint32_t fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// What a rendering used: the projection (the caller's "last used" copy), the raster frame, the centre's
// raster position and the PS view's corners.
struct PsViewLayout {
    PsProjection proj;
    PsFrame frame;
    RasterPos centre;
    GeoCorners corners;
    bool centreMoved = false; // the centre lay outside the raster and was moved to the view's middle
};

// Resamples `source` (the main view as rendered, `view` its effective corners) into `out`, which has the
// same size and holds the window background; pixels outside the view's rectangle keep it. Untransformed
// images draw nothing and give 0. A centre outside the raster is moved to the middle of `view` and stored
// back into settings.cntLat/cntLon. Returns 1 when drawn, 0 when nothing was drawn (also for an `out` whose
// size differs from the source's).
int renderPsView(bool transformed, const GeoCorners& view, const Rgb32Raster& source, PsSettings& settings,
                 Rgb32Raster& out, PsViewLayout* layout = nullptr);

} // namespace nephow::geo
