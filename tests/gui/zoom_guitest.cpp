// The zoom of the image view in the real program over the demo day: a dragged area zooms the view with
// the coastline still on the land of the picture, the control panel is locked while the area is being
// set, Ctrl+Shift clicks zoom in and out, and a stored area recalled with Ctrl+"拡大" puts its grid lines
// on the view's edges. The screenshot of the zoomed window is kept in the build folder.
#include "Program.h"

#include "display/ViewGeometry.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayWindows.h"
#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/ui/Registrar.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

using namespace nephow;

namespace {

const QRgb kMapCol = qRgb(0, 192, 0);
const QRgb kGrdCol = qRgb(0, 0, 192);

// The demo region's land mask: nodes at 1/16 degree from 100E and 60N, 1276 x 960.
constexpr int kMaskWidth = 1276, kMaskHeight = 960;
constexpr double kWest = 100.0, kNorth = 60.0, kStep = 0.0625;

QByteArray landMask() {
    QProcess gz;
    gz.start("gzip", {"-dc", NEPHOW_SOURCE_DIR "/data/demo-sources/landmask.u8.gz"});
    if (!gz.waitForFinished(30000)) return {};
    return gz.readAllStandardOutput();
}

} // namespace

class ZoomGuiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<app::Program> program_;
    workbench::Workbench* wb_ = nullptr;
    display::ui::DisplayWindows* display_ = nullptr;

    display::ui::ControlPanel& panel() { return display_->controlPanel(); }
    shell::ui::MainWindow& window() { return *program_->mainWindow(); }
    QWidget* view() { return window().imageView(); }
    QCheckBox* zoomBox() { return panel().findChild<QCheckBox*>(QStringLiteral("zoomBox")); }
    display::ViewGeometry& geometry() { return wb_->geometry; }
    geo::ImageFrame shownFrame() {
        return imagedata::frameOf(wb_->images.store.at(wb_->display.index).header());
    }
    // The full view's pixel of a position.
    QPoint fullViewAt(double lat, double lon) {
        geo::DisplayView full;
        full.width = geometry().width();
        full.height = geometry().height();
        const geo::IntXY p = geo::geoToDisplay(shownFrame(), full, {lat, lon});
        return {p.x, p.y};
    }
    static void clickBox(QCheckBox* b, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(b, Qt::LeftButton, keys, QPoint(6, b->height() / 2));
    }
    void zoomOff() {
        if (zoomBox()->isChecked()) clickBox(zoomBox());
        QVERIFY(!zoomBox()->isChecked());
        QCOMPARE(geometry().state(), display::ZoomState::Unzoomed);
    }

private slots:
    void initTestCase() {
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/jp12");
        QVERIFY2(QDir(demo).exists(), "the demo volume is written by the test set-up");
        QVERIFY(home_.isValid());
        nephow::testsupport::enterTemporaryHome(home_.path());
        QVERIFY(QDir().mkpath(home_.path() + "/nephow"));
        {
            QFile f(home_.path() + "/nephow/NEPHOW.INI");
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Coastlines and other map lines, the grid every 5 degrees; no date stamp over the corner.
            f.write("[ORB_SETUP]\r\nLogo=OFF\r\nMap=ON\r\nGrid=ON\r\nElem=61\r\nIntv=2\r\nDtm=-1\r\n"
                    "Width=640\r\nHeight=480\r\n");
        }
        QVERIFY(nephow::testsupport::startInProcess(program_));
        wb_ = &program_->workbench();
        display_ = program_->displayWindows();
        QVERIFY(display_ != nullptr);
        window().move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        std::vector<std::string> files;
        for (const QString& name : QDir(demo).entryList({"IR20261212.z0*"}, QDir::Files, QDir::Name))
            files.push_back((demo + "/" + name).toLocal8Bit().toStdString());
        QVERIFY(!files.empty());
        const imagedata::RegistrationResult r =
            program_->registrar().registerList(imagedata::RegistrationMode::FileList, files);
        QCOMPARE(static_cast<int>(r.registered.size()), static_cast<int>(files.size()));
        QVERIFY(panel().forwardKey(Qt::Key_F5, Qt::NoModifier));
        QCOMPARE(wb_->animation.shownType(), static_cast<int>(imagedata::kIR));
        QVERIFY(shownFrame().transformed);
        QTRY_VERIFY_WITH_TIMEOUT(!display_->controller().frame().isNull(), 10000);
        QCOMPARE(geometry().width(), view()->width());
    }

    void aDraggedAreaZoomsWithTheCoastOnTheLand() {
        const QByteArray land = landMask();
        QCOMPARE(land.size(), kMaskWidth * kMaskHeight);
        wb_->settings.orb.rate = true;
        clickBox(zoomBox());
        QVERIFY(geometry().setting());
        QVERIFY(window().zoomAreaSetting());
        // The other controls of the panel wait for the area.
        auto* typeButton = panel().findChild<QRadioButton*>();
        QVERIFY(typeButton != nullptr);
        QVERIFY(!typeButton->isEnabled());
        QVERIFY(zoomBox()->isEnabled());

        // A drag of a few pixels (even with "Rate"'s proportion narrower than a character): refused with
        // -11's message, the setting goes on.
        const QPoint a = fullViewAt(45, 125), b = fullViewAt(28, 150);
        QStringList messages;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, [&messages] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                messages << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        answer.start();
        QTest::mousePress(view(), Qt::LeftButton, {}, a);
        QTest::mouseMove(view(), a + QPoint(2, 2));
        QTest::mouseRelease(view(), Qt::LeftButton, {}, a + QPoint(2, 2));
        answer.stop();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("不適当な指定のため、実行できません")),
                 qPrintable(messages.first()));
        QVERIFY(geometry().setting());

        // Japan and its seas, dragged from north-west to south-east.
        QTest::mousePress(view(), Qt::LeftButton, {}, a);
        QTest::mouseMove(view(), (a + b) / 2);
        QTest::mouseMove(view(), b);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, b);
        QCOMPARE(geometry().state(), display::ZoomState::Zoomed);
        QVERIFY(zoomBox()->isChecked());
        QVERIFY(!window().zoomAreaSetting());
        QVERIFY(typeButton->isEnabled());
        const display::ZoomRect r = geometry().rect();
        QCOMPARE(r.x0, a.x());
        QCOMPARE(r.y0, a.y());
        // "Rate": the view's proportions.
        QVERIFY(std::abs(r.width() * view()->height() - r.height() * view()->width()) <= view()->width());
        QVERIFY(geometry().magnification() > 150);

        QTRY_VERIFY_WITH_TIMEOUT(!display_->controller().frame().isNull(), 10000);
        const QImage grab = display_->controller().frame().convertToFormat(QImage::Format_RGB32);
        window().grab().save(QStringLiteral(NEPHOW_BINARY_DIR "/zoom_guitest.png"));

        // Coast nodes of the mask inside the zoomed area have a map pixel within two pixels of where the
        // zoomed view puts them; the same nodes half a degree off meet far fewer.
        const geo::ImageFrame frame = shownFrame();
        const geo::DisplayView zoomed = geometry().view();
        const auto mapNear = [&](double lat, double lon) {
            const geo::IntXY p = geo::geoToDisplay(frame, zoomed, {lat, lon});
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int u = p.x + dx, v = p.y + dy;
                    if (u >= 0 && v >= 0 && u < grab.width() && v < grab.height() &&
                        grab.pixel(u, v) == kMapCol)
                        return true;
                }
            return false;
        };
        const display::StoredZoomArea shown = geometry().currentArea(frame);
        const auto isLand = [&](int i, int j) { return land[j * kMaskWidth + i] != 0; };
        int coast = 0, matched = 0, east = 0, south = 0;
        for (int j = 1; j + 1 < kMaskHeight; ++j)
            for (int i = 1; i + 1 < kMaskWidth; ++i) {
                const double lon = kWest + i * kStep, lat = kNorth - j * kStep;
                if (lon < geo::fromGeoE4(shown.west) + 0.5 || lon > geo::fromGeoE4(shown.east) - 0.5 ||
                    lat > geo::fromGeoE4(shown.north) - 0.5 || lat < geo::fromGeoE4(shown.south) + 0.5 ||
                    !isLand(i, j))
                    continue;
                if (isLand(i - 1, j) && isLand(i + 1, j) && isLand(i, j - 1) && isLand(i, j + 1)) continue;
                ++coast;
                matched += mapNear(lat, lon);
                east += mapNear(lat, lon + 0.5);
                south += mapNear(lat - 0.5, lon);
            }
        const QString counts = QString("%1 coast nodes: %2 on a map line, %3 shifted east, %4 shifted south")
                                   .arg(coast)
                                   .arg(matched)
                                   .arg(east)
                                   .arg(south);
        qInfo("%s", qPrintable(counts));
        QVERIFY2(coast > 500, qPrintable(counts));
        QVERIFY2(matched >= coast * 3 / 4, qPrintable(counts));
        QVERIFY2(east * 3 / 2 < matched && south * 3 / 2 < matched, qPrintable(counts));

        // Panning by a drag: the area moves against the mouse.
        const int x0 = geometry().rect().x0;
        QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(view(), QPoint(340, 200));
        QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(340, 200));
        QVERIFY2(geometry().rect().x0 < x0,
                 qPrintable(QString("x0 %1 -> %2").arg(x0).arg(geometry().rect().x0)));
        zoomOff();
    }

    void ctrlShiftClicksZoomInAndOut() {
        const QPoint at(view()->width() / 3, view()->height() / 3);
        QTest::mouseClick(view(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, at);
        QCOMPARE(geometry().state(), display::ZoomState::Zoomed);
        QVERIFY(zoomBox()->isChecked());
        const display::ZoomRect in = geometry().rect();
        QVERIFY(std::abs(in.width() - view()->width() / 2) <= 2);
        QVERIFY(in.x0 <= at.x() && at.x() <= in.x1 && in.y0 <= at.y() && at.y() <= in.y1);
        // Again in: a quarter of the view.
        QTest::mouseClick(view(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, at);
        QVERIFY(std::abs(geometry().rect().width() - view()->width() / 4) <= 2);
        QVERIFY(geometry().magnification() > 350);
        // Out: back to half, then (more than half the view) off.
        QTest::mouseClick(view(), Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, at);
        QCOMPARE(geometry().state(), display::ZoomState::Zoomed);
        // w + 1 either side of the point: a little more than half.
        QVERIFY2(
            std::abs(geometry().rect().width() - view()->width() / 2) <= 6,
            qPrintable(
                QString("%1 wide in a view %2 wide").arg(geometry().rect().width()).arg(view()->width())));
        QTest::mouseClick(view(), Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, at);
        QCOMPARE(geometry().state(), display::ZoomState::Unzoomed);
        QVERIFY(!zoomBox()->isChecked());
    }

    void theStoredAreaShowsItsEdges() {
        wb_->settings.orb.rate = false;
        wb_->settings.cst.zoom = "35.000,130.000,30.000,140.000";
        clickBox(zoomBox(), Qt::ControlModifier);
        QCOMPARE(geometry().state(), display::ZoomState::Zoomed);
        QVERIFY(zoomBox()->isChecked());
        const display::StoredZoomArea got = geometry().currentArea(shownFrame());
        // Within one pixel of the full view.
        const double tol = 80.0 / (geometry().width() - 1) + 1e-6;
        QVERIFY(std::fabs(geo::fromGeoE4(got.north) - 35) <= tol);
        QVERIFY(std::fabs(geo::fromGeoE4(got.south) - 30) <= tol);
        QVERIFY(std::fabs(geo::fromGeoE4(got.west) - 130) <= tol);
        QVERIFY(std::fabs(geo::fromGeoE4(got.east) - 140) <= tol);
        // The area's edges are the view's edges: the navigation puts 35N on the top row and 140E on the
        // last column within one full-view pixel enlarged by the zoom, and the grid draws those lines (and
        // 135E inside) where the navigation puts them, whenever they fall inside the view.
        QTRY_VERIFY_WITH_TIMEOUT(!display_->controller().frame().isNull(), 10000);
        const QImage g = display_->controller().frame().convertToFormat(QImage::Format_RGB32);
        const geo::ImageFrame frame = shownFrame();
        const geo::DisplayView zoomed = geometry().view();
        const int slack = geometry().magnification() / 100 + 1;
        const int top = geo::geoToDisplay(frame, zoomed, {35, 135}).y;
        const int right = geo::geoToDisplay(frame, zoomed, {32, 140}).x;
        const int middle = geo::geoToDisplay(frame, zoomed, {32, 135}).x;
        QVERIFY2(std::abs(top) <= slack, qPrintable(QString("35N at row %1").arg(top)));
        QVERIFY2(std::abs(right - (g.width() - 1)) <= slack,
                 qPrintable(QString("140E at column %1").arg(right)));
        const auto rowIsGrid = [&](int y) {
            int n = 0;
            for (int x = 0; x < g.width(); ++x)
                n += g.pixel(x, y) == kGrdCol;
            return n > g.width() * 7 / 10;
        };
        const auto columnIsGrid = [&](int x) {
            int n = 0;
            for (int y = 0; y < g.height(); ++y)
                n += g.pixel(x, y) == kGrdCol;
            return n > g.height() * 7 / 10;
        };
        const auto lineNear = [&](int at, int size, const auto& isGrid) {
            for (int k = std::max(at - 1, 0); k <= std::min(at + 1, size - 1); ++k)
                if (isGrid(k)) return true;
            return false;
        };
        if (top >= 0) QVERIFY2(lineNear(top, g.height(), rowIsGrid), "no 35N line along the top");
        if (right < g.width() - 1)
            QVERIFY2(lineNear(right, g.width(), columnIsGrid), "no 140E line down the right edge");
        QVERIFY2(lineNear(middle, g.width(), columnIsGrid), "no 135E line down the middle");
        g.save(QStringLiteral(NEPHOW_BINARY_DIR "/zoom_guitest_stored.png"));
        zoomOff();
    }

    void cleanupTestCase() { program_.reset(); }
};

QTEST_MAIN(ZoomGuiTest)
#include "zoom_guitest.moc"
