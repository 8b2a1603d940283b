// nephow-cli render and the view paint through one function: a picture written by the command, read back,
// is the view's picture of the same file with the same settings byte for byte, map and grid included.
#include "support/ImageFileBytes.h"

#include "display/Enhancement.h"
#include "display/ui/DisplayController.h"
#include "display/ui/ViewPicture.h"
#include "geo/MapData.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "workbench/Workbench.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nephow::display::ui {
namespace {

using testing::TempFolder;

// A cloud field over the frame (100E..180, 60N..0): broad bands and finer texture, so every grey of the
// palette and every stretch position shows in the picture.
std::uint32_t cloudCount(int x, int y) {
    return static_cast<std::uint32_t>((3 * x + 2 * y + (x * y) % 23 + ((x ^ y) & 15)) % 256);
}
std::uint32_t sunlitCount(int x, int y) {
    return static_cast<std::uint32_t>((255 - x - y / 2 + (x * 7 + y * 3) % 11 + 512) % 256);
}

std::string writeImage(const TempFolder& dir, const char* name, const char* identification,
                       std::uint32_t (*pixel)(int, int)) {
    testing::ImageSpec s;
    s.identification = identification;
    s.width = 180;
    s.height = 120;
    s.pixel = pixel;
    testing::writeBytes(dir.file(name), testing::buildImageFile(s));
    return dir.file(name);
}

// The command's picture, read back as the view's RGB32; null (and a failure) when the command failed.
QImage cliPicture(const std::vector<std::string>& files, const QStringList& options, const QString& out) {
    QStringList args{"render"};
    for (const std::string& f : files)
        args << QString::fromStdString(f);
    args << options << "--out" << out;
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    cli.setProcessEnvironment(env);
    cli.start(NEPHOW_BINARY_DIR "/nephow-cli", args);
    if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
        ADD_FAILURE() << "nephow-cli " << args.join(' ').toStdString() << ": exit " << cli.exitCode() << ' '
                      << cli.readAllStandardError().toStdString();
        return {};
    }
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

bool hasColour(const QImage& f, QRgb c) {
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if (f.pixel(x, y) == c) return true;
    return false;
}

TEST(ViewPicture, TheRenderedPictureIsTheViewsPictureWithMapAndGrid) {
    ASSERT_TRUE(QFile::exists(NEPHOW_BINARY_DIR "/nephow-cli")) << "nephow-cli is built with this test";
    struct Case {
        const char* what;
        bool mix, names;
        int width, height;
    };
    const Case cases[] = {
        {"grey, enlarged", false, false, 400, 300},
        {"grey, reduced, with place names", false, true, 150, 97},
        {"Mix with the visible image of the same time", true, false, 333, 222},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        std::vector<std::string> files;
        if (c.mix) files.push_back(writeImage(dir, "VS.DAT", "MTS-VIS", sunlitCount));
        files.push_back(writeImage(dir, "IR.DAT", "MTS-IR1", cloudCount));

        QStringList options{"--type", "IR",     "--map",
                            "--grid", "--size", QStringLiteral("%1x%2").arg(c.width).arg(c.height)};
        if (c.mix)
            options << "--mode"
                    << "mix";
        if (c.names) options << "--names";
        const QImage rendered = cliPicture(files, options, QString::fromStdString(dir.file("out.png")));
        ASSERT_FALSE(rendered.isNull());

        // The window: the same files registered, the same settings, a view of the same size.
        workbench::Workbench wb;
        platform::BatchUserInterface ui;
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, files, result);
        ASSERT_EQ(wb.images.store.count(), static_cast<int>(files.size()));
        ASSERT_EQ(geo::loadMapsAtStartup(wb.maps.files, wb.files, NEPHOW_SOURCE_DIR "/data/"), 1);
        wb.settings.orb.map = 1;
        wb.settings.orb.grid = 1;
        if (c.names) wb.settings.orb.elem = geo::effectiveElements(wb.settings.orb.elem) | geo::kElemNames;
        if (c.mix) wb.enhancement.slot(imagedata::kIR).mode = kModeMix;
        DisplayController view(wb.displayStores(), nullptr);
        view.setViewSize(c.width, c.height);
        view.storeChanged();
        ASSERT_EQ(view.shownType(), imagedata::kIR);
        const QImage& shown = view.frame();
        ASSERT_EQ(shown.size(), rendered.size());
        EXPECT_EQ(differingPixels(shown, rendered), 0);
        EXPECT_TRUE(shown == rendered);

        // Both really drew the overlays (and Mix its partner): the map and grid colours are in the picture,
        // and Mix leaves many pixels that are not grey.
        const geo::MapStyle style = geo::mapStyleOf(wb.settings, wb.maps);
        EXPECT_TRUE(hasColour(rendered, qRgb(style.mapCol.r, style.mapCol.g, style.mapCol.b)));
        EXPECT_TRUE(hasColour(rendered, qRgb(style.grdCol.r, style.grdCol.g, style.grdCol.b)));
        if (c.mix) {
            int coloured = 0;
            for (int y = 0; y < rendered.height(); ++y)
                for (int x = 0; x < rendered.width(); ++x) {
                    const QRgb p = rendered.pixel(x, y);
                    coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
                }
            EXPECT_GT(coloured, rendered.width() * rendered.height() / 10);
        }
    }
}

TEST(ViewPicture, APictureThatCannotBePaintedIsBlackAndGetsNoOverlays) {
    TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
    imagedata::RegistrationResult result;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList,
                             {writeImage(dir, "IR.DAT", "MTS-IR1", cloudCount)}, result);
    ASSERT_EQ(wb.images.store.count(), 1);
    ASSERT_EQ(geo::loadMapsAtStartup(wb.maps.files, wb.files, NEPHOW_SOURCE_DIR "/data/"), 1);
    wb.settings.orb.map = 1;
    wb.settings.orb.grid = 1;
    Raster r;
    ASSERT_TRUE(r.resize(64, 48));
    struct Case {
        const char* what;
        int type, index, painted;
    };
    const Case cases[] = {
        {"the image of another type", imagedata::kWV, 0, platform::kErrNoSuchImage},
        {"an index past the store", imagedata::kIR, 1, platform::kErrNoSuchImage},
        {"the image", imagedata::kIR, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.fill(0xFF336699u);
        const ViewPictureResult got = paintViewPicture(wb.displayStores(), c.type, c.index, r);
        EXPECT_EQ(got.painted, c.painted);
        EXPECT_EQ(got.overlays, c.painted == 1 ? 1 : 0);
        const auto black = std::count(r.pixels.begin(), r.pixels.end(), 0xFF000000u);
        if (c.painted == 1)
            EXPECT_LT(black, static_cast<std::ptrdiff_t>(r.pixels.size()));
        else
            EXPECT_EQ(black, static_cast<std::ptrdiff_t>(r.pixels.size()));
    }
}

// The view copies each picture into the pixels of an earlier frame when nobody else holds them: a frame
// someone kept (the window, a caller) must keep its pixels, and the reused pixels must be the new picture.
TEST(ViewPicture, AFrameKeptElsewhereKeepsItsPixelsWhenTheViewPaintsAgain) {
    TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
    imagedata::RegistrationResult result;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList,
                             {writeImage(dir, "IR.DAT", "MTS-IR1", cloudCount)}, result);
    ASSERT_EQ(wb.images.store.count(), 1);
    ASSERT_EQ(geo::loadMapsAtStartup(wb.maps.files, wb.files, NEPHOW_SOURCE_DIR "/data/"), 1);
    wb.settings.orb.map = 1;
    wb.settings.orb.grid = 0;
    DisplayController view(wb.displayStores(), nullptr);
    view.setViewSize(320, 240);
    view.storeChanged();
    const QImage withMap = view.frame().copy();
    ASSERT_FALSE(withMap.isNull());
    const QImage kept = view.frame(); // shares the view's pixels

    wb.settings.orb.map = 0;
    view.refreshView();
    const QImage withoutMap = view.frame().copy();
    EXPECT_TRUE(kept == withMap) << "the kept frame was painted over";
    EXPECT_GT(differingPixels(withoutMap, withMap), 0) << "the map made no difference";

    // Painted again and again into pixels nobody else holds: each time the picture of the moment.
    for (const int map : {1, 0, 1}) {
        SCOPED_TRACE(map);
        wb.settings.orb.map = map;
        view.refreshView();
        EXPECT_EQ(differingPixels(view.frame(), map ? withMap : withoutMap), 0);
    }
    EXPECT_TRUE(kept == withMap);
}

} // namespace
} // namespace nephow::display::ui
