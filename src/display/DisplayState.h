// What the image view shows: one ImageType and one image of it. The control panel that changes it
// comes later; for now a registration shows the first image of the first type that has images.
#pragma once

#include "display/CountScale.h"
#include "display/ViewPaint.h"

#include <vector>

namespace nephow::imagedata {
struct ImageData;
struct ImageFile;
} // namespace nephow::imagedata

namespace nephow::display {

struct Enhancement;

struct DisplayState {
    int type = -1;                    // the ImageType shown, -1: nothing
    int index = -1;                   // the store index of the image shown
    std::vector<StretchCache> caches; // per layer of the last paint (base first)

    bool shows() const { return type >= 0 && index >= 0; }
};

// After images were added or removed: the first image of the first type that has images, or nothing.
void showFirstImage(DisplayState& state, const imagedata::ImageData& data);

// The image shown, or nullptr (also when the state no longer matches the store).
const imagedata::ImageFile* shownImage(const DisplayState& state, const imagedata::ImageData& data);

// The count scale of the image shown; false when nothing is shown.
bool shownScale(const DisplayState& state, const imagedata::ImageData& data, CountScale& scale);

// Paints store image `index` of slot `type` into `out` (already at the view's size) as the view shows it:
// the palette of `type` is built when it must be (needsBuild), the Mix partner and the third component of
// the same time are ORed over it through palettes of their own, and `caches` keeps one stretch cache per
// layer (base first) from paint to paint. The view and nephow-cli render both paint through here. Returns
// 1 when every pixel of `out` was painted, or a negative error code with `out` untouched:
// platform::kErrNoSuchImage when `index` is no image of `type`, platform::kErrUnsuitable when the palette
// cannot be built, platform::kErrImageData when the image's rows cannot be read, platform::kErrNoMemory
// when `out` is empty.
// `view` places every layer (zoomed or whole, see placementOf); its size is out's.
int paintImage(imagedata::ImageData& data, Enhancement& en, int type, int index, bool blue, int amin,
               Raster& out, std::vector<StretchCache>& caches, const geo::DisplayView& view = {});

// paintImage for the image the state shows, into the state's caches. Returns 1 when painted, 0 when
// nothing is shown (the raster is black), or a negative error code (the raster is black).
int paintShown(DisplayState& state, imagedata::ImageData& data, Enhancement& en, bool blue, int amin,
               Raster& out);

} // namespace nephow::display
