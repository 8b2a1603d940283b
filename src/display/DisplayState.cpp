/*
 * Chooses and paints the image the view shows. showFirstImage picks a default from the store.
 * shownImage and shownScale check that the state still matches the store before using it.
 * paintImage builds the slot's palette when needed, adds the Mix partners taken at the same time
 * as extra layers, borrows each layer's rows from the pixel cache for the paint and releases them
 * afterwards. paintShown applies paintImage to the state and blackens the raster on anything but
 * success.
 */
#include "display/DisplayState.h"

#include "display/Enhancement.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageData.h"
#include "platform/ErrorCodes.h"

namespace nephow::display {

void showFirstImage(DisplayState& state, const imagedata::ImageData& data) {
    // Reset first, so that a store without images leaves nothing shown.
    state.type = -1;
    state.index = -1;
    // Types are tried in ascending order up to the radar slot. The first whose first image can be
    // found wins.
    for (int t = 0; t <= imagedata::kRadarType; ++t) {
        if (data.store.count(t) == 0) continue;
        const int i = data.store.kthImage(t, 1);
        if (i < 0) continue;
        state.type = t;
        state.index = i;
        return;
    }
}

const imagedata::ImageFile* shownImage(const DisplayState& state, const imagedata::ImageData& data) {
    // An index beyond the store, for example after an erase, or one now held by an image of
    // another type, gives nullptr rather than a wrong image.
    if (!state.shows() || state.index >= data.store.count()) return nullptr;
    const imagedata::ImageFile& image = data.store.at(state.index);
    return image.imageType() == state.type ? &image : nullptr;
}

bool shownScale(const DisplayState& state, const imagedata::ImageData& data, CountScale& scale) {
    const imagedata::ImageFile* image = shownImage(state, data);
    if (image == nullptr) return false;
    scale = scaleOf(*image, data.types.slot(state.type).celsius);
    // An image with an unusable table still overwrites `scale` but returns false.
    return scale.valid();
}

namespace {

// One layer of a paint: the image, the slot whose tables it goes through and its palette, and the pixel
// cache slot holding its rows while the paint lasts.
struct Layer {
    const imagedata::ImageFile* image = nullptr;
    int slot = 0;
    Palette palette{};
    int cacheSlot = -1;
    const std::uint8_t* rows = nullptr;
};

PaintLayer paintLayerOf(const Layer& l, const Enhancement& en, const imagedata::ImageTypes& types,
                        const geo::DisplayView& view) {
    PaintLayer p;
    p.rows = l.rows;
    p.width = static_cast<int>(l.image->width());
    p.height = static_cast<int>(l.image->height());
    p.rowBytes = l.image->rowBytes();
    p.bytesPerPixel = l.image->bytesPerPixel();
    p.palette = &l.palette;
    p.countToIndex = en.slot(l.slot).countToIndex.data();
    // The no-data entry depends on the slot being a temperature slot, on the slot's reversal and
    // on the global inversion.
    p.noDataIndex = noDataIndex(types.slot(l.slot).temperature, en.slot(l.slot).rev != 0, en.globalInvert);
    // A zoomed view places the layer by its header's frame, so layers of different images line up.
    // Otherwise each image fills the view.
    p.placement =
        view.zoom ? placementOf(imagedata::frameOf(l.image->header()), view) : wholeImage(p.width, p.height);
    return p;
}

} // namespace

int paintImage(imagedata::ImageData& data, Enhancement& en, int type, int index, bool blue, int amin,
               Raster& out, std::vector<StretchCache>& caches, const geo::DisplayView& view) {
    // Checked before anything is read from the store, so a stale index cannot reach at() with the
    // wrong type.
    if (type < 0 || type > imagedata::kRadarType || index < 0 || index >= data.store.count() ||
        data.store.at(index).imageType() != type)
        return platform::kErrNoSuchImage;
    if (out.width <= 0 || out.height <= 0) return platform::kErrNoMemory;
    const imagedata::ImageFile& image = data.store.at(index);
    imagedata::ImageTypes& types = data.types;
    const CountScale scale = scaleOf(image, types.slot(type).celsius);
    const bool twoByte = image.bytesPerPixel() == 2;
    SlotEnhancement& se = en.slot(type);
    // A needed build that does not return 1 fails the paint. The tablesBuilt check catches a slot
    // whose tables were never built when no build was needed.
    if (needsBuild(en, type, scale) && buildPalette(en, types, type, scale, twoByte, blue, type) != 1)
        return platform::kErrUnsuitable;
    if (!se.tablesBuilt) return platform::kErrUnsuitable;

    std::vector<Layer> layers(1);
    layers[0].image = &image;
    layers[0].slot = type;
    layers[0].palette = se.palette;
    // In Mix mode the partner's slot and channels come from mixWord. The third component is added
    // only when mixWord says there is one.
    if (se.mode == kModeMix) {
        const bool halfHours = types.switches().e30m != 0;
        std::vector<std::pair<int, int>> wanted = {
            {mixPartnerSlot(se.mixWord), mixPartnerChannels(se.mixWord)}};
        if (mixHasThird(se.mixWord)) wanted.push_back({mix3Slot(se.mix3), mix3Channels(se.mix3)});
        for (const auto& [slot, channels] : wanted) {
            if (slot < 0 || slot > imagedata::kRadarType) continue;
            // The partner must have an image at the base image's time under "Amin" and "E30m".
            // Without one the layer is dropped.
            const int at = data.store.imageAtSameTime(slot, image, amin, halfHours);
            if (at < 0) continue;
            const imagedata::ImageFile& partner = data.store.at(at);
            const CountScale ps = scaleOf(partner, types.slot(slot).celsius);
            MixPartner mp;
            // A partner whose palette cannot be built is skipped, and the base still paints.
            if (!buildMixPartner(en, types, slot, channels, ps, partner.bytesPerPixel() == 2, blue, mp))
                continue;
            Layer l;
            l.image = &partner;
            l.slot = slot;
            l.palette = mp.palette;
            layers.push_back(l);
        }
    }

    int code = 1;
    std::vector<PaintLayer> over;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        Layer& l = layers[k];
        // imagePixels records the cache slot it used, and the loop at the end releases that slot.
        l.rows = data.pixels.imagePixels(*l.image, l.cacheSlot);
        if (l.rows == nullptr) {
            if (k == 0) {
                code = platform::kErrImageData;
                // Without the base rows nothing is painted. Breaking here means no partner rows
                // were taken either.
                break;
            }
            continue; // a partner that cannot be read is left out
        }
        // `over` holds only the partners, in the order they were wanted. The base layer goes to
        // paintView separately.
        if (k > 0) over.push_back(paintLayerOf(l, en, types, view));
    }
    if (code == 1) {
        // One stretch cache per layer, base first. Caches already in place carry over to the next
        // paint.
        caches.resize(1 + over.size());
        paintView(out, paintLayerOf(layers[0], en, types, view), over, caches);
    }
    // Every layer whose rows were taken is released, on failure as well as on success.
    for (Layer& l : layers)
        if (l.rows != nullptr) data.pixels.release(l.cacheSlot);
    return code;
}

int paintShown(DisplayState& state, imagedata::ImageData& data, Enhancement& en, bool blue, int amin,
               Raster& out) {
    // The base layer's paint covers the whole raster (black where the image does not reach), so the
    // raster is cleared only when nothing is painted.
    const int code = shownImage(state, data) == nullptr
                         ? 0
                         : paintImage(data, en, state.type, state.index, blue, amin, out, state.caches);
    // Covers both nothing shown (0) and a negative error code, so a failed paint never leaves an
    // old picture behind.
    if (code != 1) out.fill(0xFF000000u);
    return code;
}

} // namespace nephow::display
