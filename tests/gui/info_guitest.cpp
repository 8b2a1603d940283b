// "情報" in the main window under the X server, over the demo day's infrared images registered as the
// program registers them: its panel with "制御" and "較正" appears, a click on the view opens the
// viewing-geometry pop-up whose angles are those nephow-cli satview and sun give for that point and the
// image's start time, the message panel's hint follows the item, and Ctrl + "制御" opens "衛星位置設定".
// The program is put together in this process, so that the test reads the windows' state.
#include "Program.h"

#include "display/Animation.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayWindows.h"
#include "geo/GeoE4.h"
#include "geo/Navigation.h"
#include "geo/ui/SatellitePositionDialog.h"
#include "geo/ui/ViewingGeometryWindow.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageFile.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/ui/Registrar.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MessagePanel.h"
#include "support/InProcessProgram.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

using namespace nephow;

class InfoGuiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<app::Program> program_;
    workbench::Workbench* wb_ = nullptr;
    display::ui::DisplayWindows* display_ = nullptr;

    display::ui::ControlPanel& panel() { return display_->controlPanel(); }
    QWidget* view() { return program_->mainWindow()->imageView(); }
    template <class T> T* child(const char* name) { return panel().findChild<T*>(QString::fromLatin1(name)); }

    // Clicks go through the window system's input of the program's own windows (the server's pointer,
    // moved from outside, does not reach Xvfb on every machine).
    static void clickAt(QWidget* w, QPoint at, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(w, Qt::LeftButton, keys, at);
    }
    static void clickButton(QAbstractButton* b, Qt::KeyboardModifiers keys = {}) {
        clickAt(b, {6, b->height() / 2}, keys);
    }

    // nephow-cli's numbers for `command` with `args`, one line of numbers.
    static std::vector<double> cli(const QString& command, const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(NEPHOW_BINARY_DIR "/nephow-cli"), QStringList{command} + args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
        std::vector<double> out;
        for (const QString& w : QString::fromLatin1(p.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts))
            out.push_back(w.trimmed().toDouble());
        return out;
    }
    // The number after the label of a pop-up line.
    static double valueOf(const QString& line) { return line.section(QChar(u'：'), 1).trimmed().toDouble(); }

private slots:
    void initTestCase() {
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/jp12");
        QVERIFY2(QDir(demo).exists(), "the demo volume is written by the test set-up");
        QVERIFY(home_.isValid());
        nephow::testsupport::enterTemporaryHome(home_.path());
        QVERIFY(nephow::testsupport::startInProcess(program_));
        wb_ = &program_->workbench();
        display_ = program_->displayWindows();
        QVERIFY(display_ != nullptr);
        shell::ui::MainWindow& window = *program_->mainWindow();
        window.move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        std::vector<std::string> files;
        for (const QString& name : QDir(demo).entryList({"IR20261212.z*"}, QDir::Files, QDir::Name))
            files.push_back((demo + "/" + name).toLocal8Bit().toStdString());
        QVERIFY(files.size() >= 24);
        const imagedata::RegistrationResult r =
            program_->registrar().registerList(imagedata::RegistrationMode::FileList, files);
        QCOMPARE(static_cast<int>(r.registered.size()), static_cast<int>(files.size()));
        QVERIFY(panel().forwardKey(Qt::Key_F5, Qt::NoModifier));
        QCOMPARE(wb_->animation.shownType(), static_cast<int>(imagedata::kIR));
        // A daytime frame over the region: the sun stands well above the horizon.
        for (int i = 0; i < 6; ++i)
            QVERIFY(panel().forwardKey(Qt::Key_Right, Qt::NoModifier));
    }

    void theShownImageGivesTheSatellitePosition() {
        const imagedata::ImageFile& image = wb_->images.store.at(wb_->display.index);
        // The demo images are version "1.1" with the satellite a little east of the default 140E.
        QVERIFY(image.flags() & imagedata::kFlagVersion11);
        QVERIFY(image.header().subSatelliteLongitude != 140.0f);
        geo::SatellitePosition expected;
        QVERIFY(imagedata::applyHeaderSatellite(expected, image.header(), image.flags()));
        QCOMPARE(wb_->satellite.latitude, expected.latitude);
        QCOMPARE(wb_->satellite.longitude, expected.longitude);
        QCOMPARE(wb_->satellite.altitude, expected.altitude);
    }

    void controlClickOpensTheViewingGeometryPopup() {
        wb_->satellite.sunGlint = true; // the fifth line, the glint, too
        auto* info = child<QRadioButton>("infoOp");
        clickButton(info);
        QTRY_VERIFY_WITH_TIMEOUT(panel().infoPanel()->isVisible(), 10000);
        QCOMPARE(panel().operation(), static_cast<int>(display::kOpInfo));
        QTRY_COMPARE_WITH_TIMEOUT(program_->mainWindow()->messages()->hint(), 13, 10000);
        auto* control = child<QRadioButton>("infoControlItem");
        clickButton(control);
        QTRY_VERIFY_WITH_TIMEOUT(control->isChecked(), 10000);
        QCOMPARE(panel().operations().infoItem(), static_cast<int>(display::kInfoControl));
        QTRY_COMPARE_WITH_TIMEOUT(program_->mainWindow()->messages()->hint(), 14, 10000);

        // A click in the view: the pop-up of that point.
        const QPoint at(view()->width() / 3, view()->height() / 2);
        const QImage before = display_->controller().frame();
        clickAt(view(), at);
        QTRY_VERIFY_WITH_TIMEOUT(panel().infoPopup() != nullptr && panel().infoPopup()->isVisible(), 10000);
        auto* popup = qobject_cast<geo::ui::ViewingGeometryWindow*>(panel().infoPopup());
        QVERIFY(popup != nullptr);
        // The click took no pointer enhancement with it.
        QCOMPARE(display_->controller().frame(), before);
        const QStringList lines = popup->lines();
        QCOMPARE(lines.size(), 5);

        // The point and the image's start time, as nephow-cli takes them.
        const imagedata::ImageFile& image = wb_->images.store.at(wb_->display.index);
        const geo::ImageFrame frame = imagedata::frameOf(image.header());
        QVERIFY(frame.transformed);
        geo::DisplayView whole;
        whole.width = view()->width();
        whole.height = view()->height();
        const geo::GeoE4XY g = geo::displayToGeo(frame, whole, at.x(), at.y());
        const QString lat = QString::number(geo::fromGeoE4(g.y), 'f', 4);
        const QString lon = QString::number(geo::fromGeoE4(g.x), 'f', 4);
        const geo::UtcTime t = imagedata::startTimeOf(image.header());
        const QString time = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                                               t.hour, t.minute, t.second, t.millisecond);
        const geo::SatellitePosition& sat = wb_->satellite;
        const std::vector<double> satview =
            cli("satview", {"--lat", lat, "--lon", lon, "--satlat", QString::number(sat.latitude, 'g', 17),
                            "--satlon", QString::number(sat.longitude, 'g', 17), "--satalt",
                            QString::number(sat.altitude, 'g', 17), "--time", time});
        const std::vector<double> sun = cli("sun", {"--lat", lat, "--lon", lon, "--time", time});
        QCOMPARE(satview.size(), std::size_t{4});
        QCOMPARE(sun.size(), std::size_t{3});
        QVERIFY2(sun[0] < 80, "a daytime frame");
        const double expected[5] = {satview[0], satview[1], sun[0], sun[1], satview[3]};
        for (int i = 0; i < 5; ++i) {
            // "%6.1f" of the same angle: a tenth of a degree apart at most (rounding of 3.14159).
            QVERIFY2(std::fabs(valueOf(lines[i]) - expected[i]) <= 0.051,
                     qPrintable(lines[i] + " vs " + QString::number(expected[i])));
        }
        QVERIFY(lines[0].startsWith(QStringLiteral("衛星天頂角(度)：")));
        QVERIFY(lines[4].startsWith(QStringLiteral("SunGlint角(度)：")));
        popup->close();
        QTRY_VERIFY_WITH_TIMEOUT(panel().infoPopup() == nullptr, 10000);
    }

    void ctrlControlOpensTheSatellitePositionDialog() {
        auto* control = child<QRadioButton>("infoControlItem");
        QVERIFY(control->isVisible());
        QSignalSpy opened(&panel(), &display::ui::ControlPanel::infoWindowOpened);
        clickButton(control, Qt::ControlModifier);
        QVERIFY(opened.count() > 0 || opened.wait(10000));
        auto* dialog = qobject_cast<geo::ui::SatellitePositionDialog*>(opened.at(0).at(0).value<QWidget*>());
        QVERIFY(dialog != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 10000);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("衛星位置設定"));
        // The item stays chosen.
        QVERIFY(control->isChecked());
        QCOMPARE(panel().operations().infoItem(), static_cast<int>(display::kInfoControl));
        dialog->reject();
    }

    void cleanupTestCase() { program_.reset(); }
};

QTEST_MAIN(InfoGuiTest)
#include "info_guitest.moc"
