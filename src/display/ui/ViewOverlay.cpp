#include "display/ui/ViewOverlay.h"

#include "geo/MapData.h"
#include "geo/MapOverlay.h"
#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageFile.h"
#include "platform/ErrorCodes.h"
#include "platform/qt/QPainterCanvas.h"
#include "shell/Settings.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nephow::display::ui {

namespace {

// The map mask of the view, or null; `code` is 0 when the view shows no map, platform::kErrNoMemory when it
// shows one but the mask could not be allocated.
const std::vector<std::uint8_t>* viewMask(const DisplayStores& stores, const geo::MapView& view,
                                          const geo::MapStyle& style, int w, int h, int& code) {
    const std::vector<std::uint8_t>* mask =
        geo::viewMapMask(stores.maps.maskCache, stores.maps.files, view, style, w, h);
    code = 0;
    if (mask == nullptr && view.map && w >= 2 && h >= 2 &&
        stores.maps.files
            .levels[static_cast<std::size_t>(geo::chooseMapLevel(style.mapDat, view.corners, w, h))])
        code = platform::kErrNoMemory;
    return mask;
}

} // namespace

int drawViewOverlays(const DisplayStores& stores, const imagedata::ImageFile& image, QImage& frame) {
    const geo::ImageFrame imageFrame = imagedata::frameOf(image.header());
    if (!imageFrame.transformed || frame.isNull()) return 0;
    const int w = frame.width(), ht = frame.height();
    // The maps cover what the view shows: the zoom rectangle's corners while zoomed.
    const geo::DisplayView shown = stores.geometry.viewFor(w, ht);
    const geo::MapView view = geo::mainMapView(geo::effectiveCorners(imageFrame, shown), stores.settings);
    if (!view.map && !view.grid) return 0; // no painter for a picture that gets nothing
    const geo::MapStyle style = geo::mapStyleOf(stores.settings, stores.maps);
    const platform::Rect rect{0, 0, w, ht};
    int code = 0;
    const std::vector<std::uint8_t>* mask = viewMask(stores, view, style, w, ht, code);
    // On the view's own RGB32 picture the map's pixels are set directly: what the canvas's mask fill
    // gives, without building and blending a second picture of the view's size on every frame.
    const bool direct = mask != nullptr && frame.format() == QImage::Format_RGB32;
    if (direct) {
        const QRgb ink = qRgb(style.mapCol.r, style.mapCol.g, style.mapCol.b);
        for (int y = 0; y < ht; ++y) {
            const std::uint8_t* m = mask->data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
            int x = 0;
#if defined(__SSE2__)
            // Lines cover a few percent of the view: sixty-four clear mask bytes are skipped at once, the
            // others select the ink four pixels at a time.
            const __m128i inks = _mm_set1_epi32(static_cast<int>(ink));
            const __m128i zero = _mm_setzero_si128();
            for (; x + 16 <= w; x += 16) {
                if (x + 64 <= w) {
                    const auto* q = reinterpret_cast<const __m128i*>(m + x);
                    const __m128i any =
                        _mm_or_si128(_mm_or_si128(_mm_loadu_si128(q), _mm_loadu_si128(q + 1)),
                                     _mm_or_si128(_mm_loadu_si128(q + 2), _mm_loadu_si128(q + 3)));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF) {
                        x += 48; // and 16 more by the loop
                        continue;
                    }
                }
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + x));
                const __m128i clear = _mm_cmpeq_epi8(bytes, zero);
                if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
                const __m128i set = _mm_xor_si128(clear, _mm_cmpeq_epi8(zero, zero)); // 0xFF where a line is
                const __m128i lo = _mm_unpacklo_epi8(set, set), hi = _mm_unpackhi_epi8(set, set);
                const __m128i sel[4] = {_mm_unpacklo_epi16(lo, lo), _mm_unpackhi_epi16(lo, lo),
                                        _mm_unpacklo_epi16(hi, hi), _mm_unpackhi_epi16(hi, hi)};
                for (int q = 0; q < 4; ++q) {
                    auto* p = reinterpret_cast<__m128i*>(row + x + 4 * q);
                    const __m128i old = _mm_loadu_si128(p);
                    _mm_storeu_si128(
                        p, _mm_or_si128(_mm_and_si128(sel[q], inks), _mm_andnot_si128(sel[q], old)));
                }
            }
#endif
            for (; x < w; ++x)
                if (m[x]) row[x] = ink;
        }
    }
    platform::QPainterCanvas canvas(frame);
    if (!canvas.isActive()) return direct ? 1 : code;
    if (mask != nullptr && !direct) canvas.fillMask({0, 0}, w, ht, mask->data(), w, style.mapCol);
    if (view.grid) geo::drawGrid(canvas, rect, view, style);
    if (view.map && stores.maps.files.places)
        geo::drawPlaceNames(canvas, rect, view, style, *stores.maps.files.places);
    return code < 0 ? code : 1;
}

void drawInfoLayer(const DisplayStores& stores, const imagedata::ImageFile& image, QImage& frame,
                   bool symbols, const geo::Place* nearest) {
    const geo::ImageFrame imageFrame = imagedata::frameOf(image.header());
    if (!imageFrame.transformed || frame.isNull() || (!symbols && nearest == nullptr)) return;
    const geo::DisplayView shown = stores.geometry.viewFor(frame.width(), frame.height());
    const geo::MapView view = geo::mainMapView(geo::effectiveCorners(imageFrame, shown), stores.settings);
    const geo::MapStyle style = geo::mapStyleOf(stores.settings, stores.maps);
    const platform::Rect rect{0, 0, shown.width, shown.height};
    platform::QPainterCanvas canvas(frame);
    if (!canvas.isActive()) return;
    if (symbols && stores.maps.files.places)
        geo::drawPlaceSymbols(canvas, rect, view, style, *stores.maps.files.places);
    if (nearest != nullptr) geo::drawNearestPlaceSymbol(canvas, rect, view, style, *nearest);
}

} // namespace nephow::display::ui
