// The view's pictures by kind, the save dialog's name rule, "ﾋﾞｯﾄﾏｯﾌﾟ出力" of the view and "画像コピー",
// over an image registered from a fixture file and the view's own controller.
#include "support/ImageFileBytes.h"

#include "display/ViewSize.h"
#include "display/output/PictureKinds.h"
#include "display/ui/DisplayController.h"
#include "display/ui/PictureOutput.h"
#include "geo/MapData.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/FileDialogKinds.h"
#include "workbench/Workbench.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nephow::display::ui {
namespace {

using testing::TempFolder;

// Gives each pixel a count from 0 to 255 that varies with position, so rendered pictures are not
// uniform; for example x 1, y 2 gives 3 + 4 + 2 + 3 = 12.
std::uint32_t cloudCount(int x, int y) {
    return static_cast<std::uint32_t>((3 * x + 2 * y + (x * y) % 23 + ((x ^ y) & 15)) % 256);
}

// One infrared image (180 x 120 pixels over 100E..180, 60N..0) shown in a view of `w` x `h` with the map
// and the grid drawn over it.
struct Shown {
    TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface batch;
    // Members are built in declaration order, so the workbench exists before this initializer
    // reads its display stores.
    DisplayController view{wb.displayStores(), nullptr};

    // Turns map and grid on before sizing the view, so the view's picture includes both overlays.
    Shown(int w, int h) {
        testing::ImageSpec s;
        s.width = 180;
        s.height = 120;
        s.pixel = cloudCount;
        testing::writeBytes(dir.file("IR.DAT"), testing::buildImageFile(s));
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, batch, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        // Exactly one image must end up in the store for the tests' at(0) to be valid.
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, {dir.file("IR.DAT")}, result);
        EXPECT_EQ(wb.images.store.count(), 1);
        // Maps are read from the source tree's data folder; 1 means they loaded.
        EXPECT_EQ(geo::loadMapsAtStartup(wb.maps.files, wb.files, NEPHOW_SOURCE_DIR "/data/"), 1);
        wb.settings.orb.map = 1;
        wb.settings.orb.grid = 1;
        view.setViewSize(w, h);
        // storeChanged makes the view pick up the newly registered image, which is shown as
        // infrared.
        view.storeChanged();
        EXPECT_EQ(view.shownType(), imagedata::kIR);
    }
    // The view size derived from the image's header alone, independent of any window.
    shell::ViewExtent natural() const { return naturalViewSize(wb.images.store.at(0).header()); }
};

// Wraps the picture's pixel buffer as rows of width × 4 bytes; copy() gives the image its own
// data, since a QImage built on a buffer only points at it.
QImage imageOf(const output::Picture& p) {
    return QImage(reinterpret_cast<const uchar*>(p.rgb.pixels.data()), p.width(), p.height(), p.width() * 4,
                  QImage::Format_RGB32)
        .copy();
}

TEST(PictureOutput, TheViewKindIsTheViewsPaintedPictureAndTheNaturalKindIgnoresTheViewsSizeAndZoom) {
    Shown s(333, 222);
    output::Picture view;
    ASSERT_EQ(renderPicture(output::kKindView, s.wb.displayStores(), nullptr, 333, 222, false, view), 1);
    EXPECT_TRUE(imageOf(view) == s.view.frame()) << "kind 1 is what the window shows";

    const shell::ViewExtent n = s.natural();
    // If the natural size equalled the view's, the comparisons below could not tell the two kinds
    // apart.
    ASSERT_NE(n, (shell::ViewExtent{333, 222}));
    output::Picture natural;
    ASSERT_EQ(renderPicture(output::kKindNatural, s.wb.displayStores(), nullptr, 333, 222, false, natural),
              1);
    EXPECT_EQ(natural.width(), n.width);
    EXPECT_EQ(natural.height(), n.height);

    // The natural picture is the view's picture of a view that has the natural size ...
    Shown same(n.width, n.height);
    EXPECT_TRUE(imageOf(natural) == same.view.frame());

    // ... and stays so while that view is zoomed, which changes the view's own picture.
    const StoredZoomArea area = readZoomArea("40,120,20,150");
    // Applies a stored zoom area to the second view's geometry, relative to the image's frame; 1
    // means it was accepted.
    ASSERT_EQ(same.wb.geometry.applyStoredArea(imagedata::frameOf(same.wb.images.store.at(0).header()), area,
                                               false, {}),
              1);
    // refreshView redraws the view under the new zoom so that frame() can be compared with the
    // zoomed picture.
    same.view.refreshView();
    output::Picture zoomedView, zoomedNatural;
    ASSERT_EQ(renderPicture(output::kKindView, same.wb.displayStores(), nullptr, n.width, n.height, false,
                            zoomedView),
              1);
    ASSERT_EQ(renderPicture(output::kKindNatural, same.wb.displayStores(), nullptr, n.width, n.height, false,
                            zoomedNatural),
              1);
    EXPECT_TRUE(imageOf(zoomedView) == same.view.frame());
    EXPECT_FALSE(imageOf(zoomedView) == imageOf(natural)) << "the zoom shows in the view's picture";
    EXPECT_TRUE(imageOf(zoomedNatural) == imageOf(natural)) << "the natural picture is never zoomed";
    // Rendering the natural kind must not reset the zoom that it ignores.
    EXPECT_TRUE(same.wb.geometry.zoomed()) << "rendering leaves the view's zoom alone";
}

TEST(PictureOutput, ShiftAddsTheBlackFrameAndLeavesTheInside) {
    Shown s(120, 90);
    output::Picture plain, framed;
    ASSERT_EQ(renderPicture(output::kKindView, s.wb.displayStores(), nullptr, 120, 90, false, plain), 1);
    // The last argument stands for a held Shift.
    ASSERT_EQ(renderPicture(output::kKindView, s.wb.displayStores(), nullptr, 120, 90, true, framed), 1);
    int nonBlackEdge = 0;
    // Counts top-row pixels that are not opaque black; if there were none, the frame check on that
    // row would prove nothing.
    for (int x = 0; x < 120; ++x)
        nonBlackEdge += plain.rgb.at(x, 0) != 0xFF000000u;
    ASSERT_GT(nonBlackEdge, 0) << "the fixture's top row is not black by itself";
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool edge = x == 0 || y == 0 || x == 119 || y == 89;
            if (edge)
                ASSERT_EQ(framed.rgb.at(x, y) & 0xFFFFFFu, 0u) << x << "," << y;
            else
                ASSERT_EQ(framed.rgb.at(x, y), plain.rgb.at(x, y)) << x << "," << y;
        }
}

TEST(PictureOutput, KindsWithoutPictureOrWindow) {
    Shown s(100, 80);
    output::Picture p;
    // Kind 3 has no picture and is refused as not supported; the window kind with no owner widget
    // gives 0.
    EXPECT_EQ(renderPicture(3, s.wb.displayStores(), nullptr, 100, 80, false, p), platform::kErrNotSupported);
    EXPECT_EQ(renderPicture(output::kKindWindow, s.wb.displayStores(), nullptr, 100, 80, false, p), 0);
    // With no type and no index nothing is shown, so the view kind gives 0 and leaves the picture
    // empty.
    s.wb.display.type = -1;
    s.wb.display.index = -1;
    EXPECT_EQ(renderPicture(output::kKindView, s.wb.displayStores(), nullptr, 100, 80, false, p), 0);
    EXPECT_EQ(p.width(), 0);
    // Kind -1: the owner window's client area as it is.
    QWidget owner;
    owner.resize(210, 130);
    owner.setStyleSheet("background: rgb(10, 200, 30)");
    owner.setAutoFillBackground(true);
    ASSERT_EQ(renderPicture(output::kKindWindow, s.wb.displayStores(), &owner, 100, 80, false, p), 1);
    EXPECT_EQ(p.width(), 210);
    EXPECT_EQ(p.height(), 130);
    // The centre pixel has the stylesheet's colour: 0x0A, 0xC8 and 0x1E are 10, 200 and 30, with
    // full alpha.
    EXPECT_EQ(p.rgb.at(105, 65), 0xFF0AC81Eu);
}

TEST(PictureOutput, TheSaveNameGetsTheFiltersExtensionOrAFinalDot) {
    shell::FileDialogKind kind;
    ASSERT_TRUE(shell::fileDialogKind(kPictureSaveDialog, kind));
    // Of the nine filters, 0 is BMP, 3 is PNG and 8 accepts every file.
    ASSERT_EQ(kind.filters.size(), 9u);
    const shell::FileFilter& bmp = kind.filters[0];
    const shell::FileFilter& png = kind.filters[3];
    const shell::FileFilter& all = kind.filters[8];
    struct Case {
        const char* chosen;
        const shell::FileFilter* filter;
        const char* expected;
    };
    // A missing extension takes the filter's, in capitals, while an existing extension is kept
    // even under another filter; with the all-files filter a final dot is added instead, a dot in
    // a folder name does not count, and a name already ending in a dot gets no second.
    const Case cases[] = {
        {"/d/view", &bmp, "/d/view.BMP"},     {"/d/view", &png, "/d/view.PNG"},
        {"/d/view.rle", &bmp, "/d/view.rle"}, {"/d/view", &all, "/d/view."},
        {"/d.x/view", &all, "/d.x/view."},    {"/d/view.", &all, "/d/view."},
        {"/d/view.jpg", &all, "/d/view.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureSavePath(c.chosen, *c.filter), c.expected) << c.chosen;

    // The dialog offers the picture filters and the default name.
    std::unique_ptr<QFileDialog> dialog(makePictureSaveDialog(nullptr, "IR20261212.z0300", nullptr));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters().size(), 9);
    EXPECT_TRUE(dialog->nameFilters().first().contains("*.BMP"))
        << dialog->nameFilters().first().toStdString();
    // fileNameEdit is the object name of the name field in Qt's own widget file dialog.
    const auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("IR20261212.z0300"));
}

TEST(PictureOutput, BitmapOutputOffersTheImagesNameWithTheAnimationPausedAndWritesTheView) {
    Shown s(160, 100);
    platform::QtUserInterface ui;
    PictureOutput out(s.wb.displayStores(), ui, nullptr, nullptr);
    std::string offered;
    int pauseInDialog = -1;
    // The hook stands in for the dialog: it records the name offered and the animation's pause
    // depth at that moment.
    out.chooseSavePath = [&](const std::string& name) {
        offered = name;
        pauseInDialog = s.wb.animation.pauseDepth();
        return s.dir.file("view.BMP");
    };
    // No Shift, so no black frame is added.
    out.shiftHeld = [] { return false; };
    std::vector<std::string> paths;
    QImage written;
    // The writer hook records each path and picture instead of writing a file.
    out.writer = [&](const std::string& path, const output::Picture& p) {
        paths.push_back(path);
        written = imageOf(p);
        return 1;
    };
    EXPECT_EQ(out.saveView(), 1);
    EXPECT_EQ(offered, "IR.DAT") << "the name the image was registered from";
    // The animation is paused exactly once during the dialog and resumed afterwards.
    EXPECT_EQ(pauseInDialog, 1);
    EXPECT_EQ(s.wb.animation.pauseDepth(), 0);
    EXPECT_EQ(paths, std::vector<std::string>{s.dir.file("view.BMP")});
    EXPECT_TRUE(written == s.view.frame());

    // A cancelled dialog writes nothing.
    out.chooseSavePath = [](const std::string&) { return std::string(); };
    EXPECT_EQ(out.saveView(), 0);
    EXPECT_EQ(paths.size(), 1u);
}

TEST(PictureOutput, TheClipboardHoldsThePictureOfTheView) {
    Shown s(173, 111);
    platform::QtUserInterface ui;
    QWidget window;
    window.resize(300, 250);
    PictureOutput out(s.wb.displayStores(), ui, &window, nullptr);
    out.shiftHeld = [] { return false; };
    // Clearing first keeps an image left over from elsewhere from passing the check.
    QGuiApplication::clipboard()->clear();
    ASSERT_EQ(out.copyToClipboard(false), 1);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(173, 111));
    // The clipboard may hand the image back in another format, so it is converted before
    // comparing.
    EXPECT_TRUE(copied.convertToFormat(QImage::Format_RGB32) == s.view.frame());
    // With Shift the window's client area.
    ASSERT_EQ(out.copyToClipboard(true), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(300, 250));
}

} // namespace
} // namespace nephow::display::ui
