// The overlays the view and nephow-cli render share: the map goes onto the view's RGB32 picture pixel for
// pixel where the view's mask is set, the same as the canvas path gives on other picture formats, with the
// grid and the place names over it; an image without a geographic frame gets nothing.
#include "support/ImageFileBytes.h"

#include "display/ui/ViewOverlay.h"
#include "geo/MapData.h"
#include "geo/MapOverlay.h"
#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace nephow::display::ui {
namespace {

using testing::TempFolder;

constexpr int kW = 640, kH = 480;
const QRgb kBackground = qRgb(90, 90, 90);

// One image registered (the fixture's frame: 100E..180, 60N..0, Japan inside) and the shipped maps.
struct Overlay {
    TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;

    explicit Overlay(bool transformed = true) {
        testing::ImageSpec s;
        s.transformed = transformed;
        testing::writeBytes(dir.file("IR.DAT"), testing::buildImageFile(s));
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, {dir.file("IR.DAT")}, result);
        EXPECT_EQ(wb.images.store.count(), 1);
        EXPECT_EQ(geo::loadMapsAtStartup(wb.maps.files, wb.files, NEPHOW_SOURCE_DIR "/data/"), 1);
    }
    const imagedata::ImageFile& image() const { return wb.images.store.at(0); }
    QImage draw(QImage::Format format, int* result = nullptr) {
        QImage frame(kW, kH, format);
        frame.fill(kBackground);
        const int r = drawViewOverlays(wb.displayStores(), image(), frame);
        if (result) *result = r;
        return frame.convertToFormat(QImage::Format_RGB32);
    }
};

int countOf(const QImage& f, QRgb c) {
    int n = 0;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            n += f.pixel(x, y) == c;
    return n;
}

QRgb rgbOf(platform::Colour c) {
    return qRgb(c.r, c.g, c.b);
}

// Where the image's whole view of kW x kH puts a latitude/longitude, by the navigation functions (the one
// place that calls them with their signatures).
geo::IntXY displayPositionOf(const imagedata::ImageFile& image, double latitude, double longitude) {
    geo::DisplayView whole;
    whole.width = kW;
    whole.height = kH;
    return geo::geoToDisplay(image.header(), whole, false, latitude, longitude);
}

struct Box {
    int left = kW, top = kH, right = -1, bottom = -1;
};

// The boxes of the pixels that differ from the background, one a name: pixels closer than `gap` in a row
// (the glyphs of one name) or touching (a glyph's strokes) are one box.
std::vector<Box> textBoxes(const QImage& f, int gap) {
    std::vector<int> label(static_cast<std::size_t>(kW * kH), -1);
    std::vector<Box> boxes;
    const auto changed = [&](int x, int y) { return f.pixel(x, y) != kBackground; };
    for (int y0 = 0; y0 < kH; ++y0)
        for (int x0 = 0; x0 < kW; ++x0) {
            if (!changed(x0, y0) || label[static_cast<std::size_t>(y0 * kW + x0)] >= 0) continue;
            const int id = static_cast<int>(boxes.size());
            Box b;
            std::vector<std::pair<int, int>> todo{{x0, y0}};
            label[static_cast<std::size_t>(y0 * kW + x0)] = id;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -gap; dx <= gap; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u < 0 || v < 0 || u >= kW || v >= kH || !changed(u, v)) continue;
                        int& l = label[static_cast<std::size_t>(v * kW + u)];
                        if (l < 0) l = id, todo.emplace_back(u, v);
                    }
            }
            boxes.push_back(b);
        }
    return boxes;
}

TEST(ViewOverlay, TheMapGoesWhereTheViewsMaskIsSetAndNowhereElse) {
    Overlay o;
    o.wb.settings.orb.map = 1;
    o.wb.settings.orb.grid = 0;
    int result = 0;
    const QImage f = o.draw(QImage::Format_RGB32, &result);
    EXPECT_EQ(result, 1);

    // The mask drawn afresh for the same view.
    geo::DisplayView whole;
    whole.width = kW;
    whole.height = kH;
    const geo::MapView view =
        geo::mainMapView(geo::effectiveCorners(imagedata::frameOf(o.image().header()), whole), o.wb.settings);
    const geo::MapStyle style = geo::mapStyleOf(o.wb.settings, o.wb.maps);
    geo::MapMaskCache fresh;
    const auto* mask = geo::viewMapMask(fresh, o.wb.maps.files, view, style, kW, kH);
    ASSERT_NE(mask, nullptr);
    int ink = 0, wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool set = (*mask)[static_cast<std::size_t>(y * kW + x)] != 0;
            ink += set;
            wrong += f.pixel(x, y) != (set ? rgbOf(style.mapCol) : kBackground);
        }
    EXPECT_GT(ink, 2000);
    EXPECT_EQ(wrong, 0);
}

TEST(ViewOverlay, ThePicturesFormatDoesNotChangeWhatIsDrawn) {
    struct Case {
        int elem, map, grid;
    };
    const Case cases[] = {{5, 1, 0}, {0x7D, 1, 1}, {0x3D, 1, 1}, {5, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Elem " << c.elem << " Map " << c.map << " Grid " << c.grid);
        Overlay o;
        o.wb.settings.orb.elem = c.elem;
        o.wb.settings.orb.map = c.map;
        o.wb.settings.orb.grid = c.grid;
        const geo::MapStyle style = geo::mapStyleOf(o.wb.settings, o.wb.maps);
        const QImage direct = o.draw(QImage::Format_RGB32);
        const QImage throughCanvas = o.draw(QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(direct == throughCanvas);
        EXPECT_EQ(countOf(direct, rgbOf(style.mapCol)) > 0, c.map != 0);
        EXPECT_EQ(countOf(direct, rgbOf(style.grdCol)) > 0, c.grid != 0);
    }
}

TEST(ViewOverlay, PlaceNamesAreWrittenOnlyWithTheirElement) {
    Overlay o;
    o.wb.settings.orb.map = 1;
    o.wb.settings.orb.grid = 0;
    o.wb.settings.orb.elem = 0x40; // names alone: no lines
    const QImage names = o.draw(QImage::Format_RGB32);
    const geo::MapStyle style = geo::mapStyleOf(o.wb.settings, o.wb.maps);
    EXPECT_EQ(countOf(names, rgbOf(style.mapCol)), 0);
    // Text is smoothed into the background: count the pixels that changed.
    EXPECT_GT(kW * kH - countOf(names, kBackground), 500);

    // Each name is written with its top left at its place: the nearest place to a box's top left corner
    // lies just above and left of it (the glyphs' side bearing and the line's leading).
    ASSERT_TRUE(o.wb.maps.files.places);
    std::vector<geo::IntXY> positions;
    for (const geo::Place& p : *o.wb.maps.files.places)
        positions.push_back(displayPositionOf(o.image(), p.latitude, p.longitude));
    const std::vector<Box> boxes = textBoxes(names, 2);
    EXPECT_GE(boxes.size(), 5u);
    for (const Box& b : boxes) {
        SCOPED_TRACE(::testing::Message()
                     << "box " << b.left << "," << b.top << " .. " << b.right << "," << b.bottom);
        const auto nearest =
            std::min_element(positions.begin(), positions.end(), [&](geo::IntXY a, geo::IntXY c) {
                return std::hypot(a.x - b.left, a.y - b.top) < std::hypot(c.x - b.left, c.y - b.top);
            });
        ASSERT_NE(nearest, positions.end());
        EXPECT_GE(b.left - nearest->x, -1);
        EXPECT_LE(b.left - nearest->x, 3);
        EXPECT_GE(b.top - nearest->y, 0);
        EXPECT_LE(b.top - nearest->y, 8);
    }
    o.wb.settings.orb.elem = 0;
    EXPECT_EQ(countOf(o.draw(QImage::Format_RGB32), kBackground), kW * kH);
}

TEST(ViewOverlay, AnImageWithoutAGeographicFrameGetsNothing) {
    Overlay o(false);
    o.wb.settings.orb.map = 1;
    o.wb.settings.orb.grid = 1;
    int result = -99;
    const QImage f = o.draw(QImage::Format_RGB32, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(countOf(f, kBackground), kW * kH);
}

} // namespace
} // namespace nephow::display::ui
