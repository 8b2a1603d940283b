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
    return geo::geoToDisplay(imagedata::frameOf(image.header()), whole, {latitude, longitude});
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

    // Each name is written with its top left at its place: every changed pixel lies in the box of a name
    // that starts at a place's display position (a little left and above for the glyphs' bearing; at most
    // kLine high, and as wide as kLine for each CP932 byte, which is generous for half-width letters).
    constexpr int kLine = 24;
    ASSERT_TRUE(o.wb.maps.files.places);
    struct NameBox {
        int left, top, right, bottom;
    };
    std::vector<NameBox> boxes;
    for (const geo::Place& p : *o.wb.maps.files.places) {
        const geo::IntXY at = displayPositionOf(o.image(), p.latitude, p.longitude);
        boxes.push_back({at.x - 2, at.y - 2, at.x + kLine * static_cast<int>(p.name.size()), at.y + kLine});
    }
    int changed = 0, astray = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (names.pixel(x, y) == kBackground) continue;
            ++changed;
            const bool placed = std::any_of(boxes.begin(), boxes.end(), [&](const NameBox& b) {
                return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
            });
            if (!placed && astray++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " lies under no place";
        }
    EXPECT_GT(changed, 500);
    EXPECT_EQ(astray, 0);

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
