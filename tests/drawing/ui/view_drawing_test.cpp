// The drawing as a layer of the view's picture: shown while "Line" is on, on its geographic points, over the
// map and grid and under the date/time stamp, and the same picture nephow-cli render --draw writes. Raster
// mode's overlay is stretched like the image with black transparent.
#include "support/ImageFileBytes.h"

#include "display/ui/DisplayController.h"
#include "drawing/ui/DrawingFiles.h"
#include "drawing/ui/ViewDrawing.h"
#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace nephow::drawing::ui {
namespace {

using testing::TempFolder;

// Pixel values for the test image, always from 20 to 219 because of the % 200 and the + 20. For
// example, (10, 5) gives (30 + 10 + 50 % 23) % 200 + 20 = 64.
std::uint32_t cloudCount(int x, int y) {
    return static_cast<std::uint32_t>((3 * x + 2 * y + (x * y) % 23) % 200 + 20);
}

// A workbench showing one infrared image (100E..180, 60N..0, 180 x 120) in a view of `w` x `h`, with the
// drawing layer installed.
struct Shown {
    // Members are built in declaration order, so wb exists before `drawing` and `view` take its
    // stores.
    TempFolder dir;
    std::string image;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    ViewDrawing drawing{wb.drawing, wb, wb.marks};
    display::ui::DisplayController view{wb.displayStores(), nullptr};

    // Writes the image file, registers it, installs the drawing layer and switches the map, grid
    // and stamp off. The stamp test later sets dtm to 0 to show the stamp.
    Shown(int w, int h) {
        testing::ImageSpec s;
        s.identification = "MTS-IR1";
        s.width = 180;
        s.height = 120;
        s.pixel = cloudCount;
        image = dir.file("IR.DAT");
        testing::writeBytes(image, testing::buildImageFile(s));
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        // The result is not checked here; the tests assert the store count instead.
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, {image}, result);
        // The layer is installed before the view is sized and told of the store, so the first
        // frame already includes it.
        drawing.install(wb.pictureLayers);
        wb.settings.orb.map = 0;
        wb.settings.orb.grid = 0;
        wb.settings.orb.dtm = -1;
        view.setViewSize(w, h);
        view.storeChanged();
    }
    // Converts a latitude and longitude to a view pixel through the first image's frame and the
    // current view geometry. It is computed on every call, so after a zoom it gives the zoomed
    // position.
    platform::Point at(double lat, double lon) const {
        const geo::ImageFrame frame = imagedata::frameOf(wb.images.store.at(0).header());
        const geo::IntXY p =
            geo::geoToDisplay(frame, wb.geometry.viewFor(view.viewWidth(), view.viewHeight()), {lat, lon});
        return {p.x, p.y};
    }
};

// Counts exact colour matches over an inclusive QRect. The default null rectangle stands for the
// whole frame.
int pixelsOf(const QImage& f, QRgb c, QRect area = {}) {
    if (area.isNull()) area = f.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += f.pixel(x, y) == c;
    return n;
}

// "-CRED": palette colour 2.
const QRgb kRed = [] {
    // Computed once, before any test runs, from the palette.
    const platform::Colour c = paletteColour(2);
    return qRgb(c.r, c.g, c.b);
}();

TEST(ViewDrawing, TheLineSwitchShowsTheDrawingOnItsGeographicPoints) {
    Shown s(360, 240);
    ASSERT_EQ(s.wb.images.store.count(), 1);
    // addObject answers 1 when the object text is accepted.
    ASSERT_EQ(s.wb.drawing.addObject("//LINE -CRED -B3 30 120 30 160", &s.ui), 1);
    ASSERT_EQ(s.wb.drawing.addObject("//MARK -CRED XM 45 110", &s.ui), 1);

    // With the switch off, nothing red is drawn and no pick shapes are kept.
    s.wb.settings.orb.line = false;
    s.view.refreshView();
    EXPECT_EQ(pixelsOf(s.view.frame(), kRed), 0) << "hidden while the switch is off";
    EXPECT_TRUE(s.drawing.shapes().empty());

    s.wb.settings.orb.line = true;
    s.view.refreshView();
    const QImage& f = s.view.frame();
    EXPECT_GT(pixelsOf(f, kRed), 100);
    // Sample longitudes lie inside the line's 120 to 160 span.
    for (const double lon : {125.0, 140.0, 155.0}) {
        const platform::Point p = s.at(30, lon);
        EXPECT_EQ(f.pixel(p.x, p.y), kRed) << "the line through 30N at " << lon << "E";
    }
    // Nothing red far from the objects: away from 30N and from the mark.
    const platform::Point north = s.at(55, 150);
    // A 40 x 20 box centred on 55N 150E, far from both the line and the mark.
    EXPECT_EQ(pixelsOf(f, kRed, QRect(north.x - 20, north.y - 10, 40, 20)), 0);
    // The shapes of both objects, for picking the one nearest a click.
    ASSERT_EQ(s.drawing.shapes().size(), 2u);
    const platform::Point mark = s.at(45, 110);
    // A click 3 pixels right of the mark picks index 1, the second object added.
    EXPECT_EQ(nearestObject(s.drawing.shapes(), mark.x + 3, mark.y), 1);

    // A zoomed view keeps the line on 30N.
    const geo::ImageFrame frame = imagedata::frameOf(s.wb.images.store.at(0).header());
    // applyStoredArea answers 1 when it has applied the stored area; the view must be refreshed
    // afterwards.
    ASSERT_EQ(s.wb.geometry.applyStoredArea(frame, {400000, 1200000, 200000, 1500000}, false, {}), 1);
    s.view.refreshView();
    // at() now uses the zoomed geometry.
    const platform::Point zoomed = s.at(30, 135);
    EXPECT_EQ(s.view.frame().pixel(zoomed.x, zoomed.y), kRed);
}

TEST(ViewDrawing, TheStampLiesOverTheDrawing) {
    Shown s(360, 240);
    // A filled polygon over the whole image, then the stamp in its corner.
    ASSERT_EQ(s.wb.drawing.addObject("//FILL -CRED -H1 61 99 61 181 -1 181 -1 99", &s.ui), 1);
    s.wb.settings.orb.line = true;
    s.wb.settings.orb.dtm = 0;
    s.view.refreshView();
    const QImage& f = s.view.frame();
    const int red = pixelsOf(f, kRed);
    // More than half the frame is red, but not all of it, because the stamp is drawn on top.
    EXPECT_GT(red, f.width() * f.height() / 2);
    EXPECT_LT(red, f.width() * f.height()) << "the stamp's text is not covered by the fill";
}

TEST(ViewDrawing, TheViewIsThePictureRenderDrawWrites) {
    Shown s(300, 200);
    const std::string file = s.dir.file("DRAWLINE");
    {
        std::ofstream out(file, std::ios::binary);
        // Three objects with CRLF line endings, loaded here and passed to the CLI as the same
        // file.
        out << "//LINE -CRED -B2 30 120 30 160\r\n//CFRONT 40 110 35 130 38 150\r\n//STRING -CGREEN \"TEXT\" "
               "20 130\r\n";
    }
    ASSERT_EQ(s.wb.drawing.loadDrawingFile(file, &s.ui).result, 1);
    s.wb.settings.orb.line = true;
    s.view.refreshView();

    const QString out = QString::fromStdString(s.dir.file("out.png"));
    const std::string ini = s.dir.file("d.ini");
    {
        std::ofstream o(ini, std::ios::binary);
        // The INI repeats the constructor's settings: no grid, no map, and dtm -1.
        o << "[ORB_SETUP]\r\nGrid=OFF\r\nMap=OFF\r\nDtm=-1\r\n";
    }
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the CLI render without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    cli.setProcessEnvironment(env);
    cli.start(NEPHOW_BINARY_DIR "/nephow-cli",
              {"render", QString::fromStdString(s.image), "--ini", QString::fromStdString(ini), "--size",
               "300x200", "--draw", QString::fromStdString(file), "--out", out});
    // Allows the CLI up to two minutes.
    ASSERT_TRUE(cli.waitForFinished(120000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    // The written PNG is converted to RGB32 before the exact comparison with the view's frame.
    const QImage rendered = QImage(out).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(rendered.size(), s.view.frame().size());
    EXPECT_TRUE(rendered == s.view.frame());
    EXPECT_GT(pixelsOf(rendered, kRed), 50);
}

TEST(ViewDrawing, RasterOverlayIsStretchedLikeTheImageWithBlackTransparent) {
    // Zero pixels are black, which the compositor treats as transparent.
    RasterOverlay overlay{4, 3, std::vector<std::uint32_t>(12, 0)};
    overlay.pixels[0] = 0x00FF00;         // top left
    overlay.pixels[1 * 4 + 3] = 0x0000FF; // second line, last pixel
    display::Raster raster;
    // The raster is twice the overlay's size each way, so each overlay pixel covers 2 x 2 raster
    // pixels.
    ASSERT_TRUE(raster.resize(8, 6));
    raster.fill(0xFF808080u);
    compositeOverlay(overlay, display::wholeImage(4, 3), raster);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint32_t want = 0xFF808080u;
            // Overlay pixel (0, 0) covers raster x 0..1, y 0..1, and pixel (3, 1) covers x 6..7, y
            // 2..3. The result is opaque (alpha 0xFF).
            if (x < 2 && y < 2) want = 0xFF00FF00u;
            if (x >= 6 && y >= 2 && y < 4) want = 0xFF0000FFu;
            EXPECT_EQ(raster.at(x, y), want) << x << ',' << y;
        }
    // An overlay whose pixel count does not match its size is left alone.
    RasterOverlay broken{4, 3, std::vector<std::uint32_t>(5, 0xFFFFFF)};
    compositeOverlay(broken, display::wholeImage(4, 3), raster);
    // (3, 3) is a pixel the broken overlay would have covered; it still holds the grey fill.
    EXPECT_EQ(raster.at(3, 3), 0xFF808080u);
}

TEST(ViewDrawing, AClickDeletesTheNearestObjectOnlyWhenThePopUpIsAnswered) {
    Shown s(360, 240);
    ASSERT_EQ(s.wb.drawing.addObject("//LINE -CRED 30 120 30 160", &s.ui), 1);
    ASSERT_EQ(s.wb.drawing.addObject("//MARK -CRED XM 45 110", &s.ui), 1);
    s.wb.settings.orb.line = true;
    s.view.refreshView();
    const platform::Point mark = s.at(45, 110);
    const QPoint click(mark.x + 2, mark.y + 1);

    // Declined: nothing deleted; while asked, the mark was the selected (highlighted) object.
    int redraws = 0;
    // -2 differs from every selection value, so an unchanged -2 would show the asker never ran.
    int selectedWhenAsked = -2;
    QPoint askedAt;
    const auto redraw = [&] {
        ++redraws;
        s.view.refreshView();
    };
    // Declining answers 0. The redraw callback runs twice and the selection is cleared afterwards
    // (checked below).
    EXPECT_EQ(deleteNearestWithPopup(s.wb.drawing, s.drawing.shapes(), nullptr, click, redraw,
                                     [&](QWidget*, QPoint at) {
                                         selectedWhenAsked = s.wb.drawing.selected();
                                         askedAt = at;
                                         return false;
                                     }),
              0);
    EXPECT_EQ(selectedWhenAsked, 1);
    EXPECT_EQ(askedAt, click);
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(s.wb.drawing.selected(), -1);
    EXPECT_EQ(s.wb.drawing.objects().size(), 2u);

    // Far from everything: no question at all.
    bool asked = false;
    // A point with no object near it: the asker is not called and the answer is 0.
    const platform::Point empty = s.at(55, 170);
    EXPECT_EQ(deleteNearestWithPopup(s.wb.drawing, s.drawing.shapes(), nullptr, QPoint(empty.x, empty.y),
                                     redraw, [&](QWidget*, QPoint) { return asked = true; }),
              0);
    EXPECT_FALSE(asked);

    // Confirmed: the mark goes, the line stays, and undo brings the mark back.
    EXPECT_EQ(deleteNearestWithPopup(s.wb.drawing, s.drawing.shapes(), nullptr, click, redraw,
                                     [](QWidget*, QPoint) { return true; }),
              1);
    ASSERT_EQ(s.wb.drawing.objects().size(), 1u);
    EXPECT_EQ(s.wb.drawing.objects()[0], "//LINE -CRED 30 120 30 160");
    // The deletion goes through the drawing's undo history.
    s.wb.drawing.undo();
    EXPECT_EQ(s.wb.drawing.objects().size(), 2u);
}

TEST(ViewDrawing, ThePopUpOffersDeleteAtTheClick) {
    // A shown widget, so mapToGlobal gives real screen positions.
    QWidget view;
    view.resize(200, 150);
    view.show();
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose);
        QString offered;
        QPoint shownAt;
        // askDeleteAt blocks while its menu is open, so a timer finds the visible "deletePopup"
        // menu among the top-level widgets and answers it by key. The guard on `offered` makes it
        // act only once per run.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMenu* menu = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(w);
                    m && m->isVisible() && m->objectName() == "deletePopup")
                    menu = m;
            if (!menu || !offered.isEmpty()) return;
            // The first action's text, or "?" when the menu has no actions.
            offered = menu->actions().value(0) ? menu->actions().value(0)->text() : QString("?");
            shownAt = menu->pos();
            if (choose) {
                menu->setActiveAction(menu->actions().value(0));
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        poll.start();
        const bool answered = askDeleteAt(&view, QPoint(40, 30));
        poll.stop();
        EXPECT_EQ(answered, choose);
        EXPECT_EQ(offered, QString::fromUtf8("削除"));
        // The menu opens at the click, in screen coordinates.
        EXPECT_EQ(shownAt, view.mapToGlobal(QPoint(40, 30)));
    }
}

TEST(ViewDrawing, RejectedLinesAreNamed) {
    // No rejected lines gives empty text; otherwise the text names the file and lists the line
    // numbers separated by ", ".
    EXPECT_TRUE(rejectedLinesText("/x/DRAWLINE", {}).isEmpty());
    const QString text = rejectedLinesText("/x/DRAWLINE", {3, 17});
    EXPECT_TRUE(text.contains("DRAWLINE"));
    EXPECT_TRUE(text.contains("3, 17"));
}

} // namespace
} // namespace nephow::drawing::ui
