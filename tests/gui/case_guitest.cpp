// The demo's case study opened in the main window: its images and model runs registered from its IMAGE
// folders, infrared shown at 06 UTC inside the animation range 00-12 UTC, the view zoomed on the typhoon,
// and the case marks drawn: the typhoon mark where the case puts the centre (the screenshot
// "case-autoorb.png" is written to the build folder). Then the case commands on the open program: a terms
// entry's ZOOM zooms the view and its bare ZOOM ends the zoom; a WAIT in a time block holds the running
// animation for its seconds, measured between the frames' arrival on screen.
#include "Program.h"

#include "analysis/ui/MeasureTool.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayController.h"
#include "display/ui/DisplayWindows.h"
#include "drawing/ui/ViewDrawing.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageTypes.h"
#include "shell/ui/Application.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/CaseCommands.h"
#include "workbench/CaseOpening.h"
#include "workbench/Startup.h"
#include "workbench/Workbench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace nephow;

namespace {

// Strongly red pixels (the typhoon mark and its label) within `radius` of (x, y); the whole image when
// radius < 0.
int redNear(const QImage& image, int x, int y, int radius) {
    int n = 0;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i) {
            if (radius >= 0 && (std::abs(i - x) > radius || std::abs(j - y) > radius)) continue;
            const QRgb c = image.pixel(i, j);
            n += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
        }
    return n;
}

} // namespace

class CaseGuiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<app::Program> program_;

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        nephow::testsupport::enterTemporaryHome(home_.path());
        QVERIFY(nephow::testsupport::startInProcess(program_));
        shell::ui::MainWindow& window = *program_->mainWindow();
        window.move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    void cleanupTestCase() { program_.reset(); }

    void aWaitHoldsTheAnimation() {
        // A case over four hours of the demo's infrared, whose 01 UTC block waits two seconds (first, while
        // nothing is registered: files already held are passed over by a registration).
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString casePath = dir.filePath("WAIT.ATC");
        QFile f(casePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            "[IMAGE]\r\n4 IR\r\n2026.12.12.00.00Z IR20261212.z0000\r\n2026.12.12.01.00Z IR20261212.z0100\r\n"
            "2026.12.12.02.00Z IR20261212.z0200\r\n2026.12.12.03.00Z IR20261212.z0300\r\n[INIT]\r\n"
            "IMAGE=IR\r\nTIME=2026.12.12.00.00Z\r\nTERM=2026.12.12.00.00Z 2026.12.12.03.00Z\r\n[TEXT]\r\n"
            "<<2026.12.12.01.00Z>>\r\n//WAIT 2\r\n<<TEXT_END>>\r\n");
        f.close();
        workbench::Workbench& wb = program_->workbench();
        const std::string search = NEPHOW_SOURCE_DIR "/data/demo/jp12";
        const workbench::CaseOpening o =
            workbench::openCase(wb, wb.caseSession, casePath.toStdString(),
                                program_->application().userInterface(), wb.caseHooks, &search);
        QCOMPARE(o.code, 1);
        const auto hourOf = [&wb](int index) {
            return workbench::nominalCaseTime(wb, wb.images.store.at(index)).hour;
        };

        // Each image's arrival on screen, with its time.
        QElapsedTimer clock;
        clock.start();
        std::vector<std::pair<int, qint64>> shown; // hour, ms
        display::ui::DisplayController& view = program_->displayWindows()->controller();
        const QMetaObject::Connection c =
            QObject::connect(&view, &display::ui::DisplayController::viewRefreshed, &view, [&] {
                const int index = wb.animation.currentImage();
                if (index < 0) return;
                const int hour = hourOf(index);
                if (shown.empty() || shown.back().first != hour) shown.emplace_back(hour, clock.elapsed());
            });
        wb.settings.orb.spd = 2; // 200 ms a frame
        display::ui::ControlPanel& panel = program_->displayWindows()->controlPanel();
        panel.pressAuto(false);
        QVERIFY(wb.animation.autoRunning());
        // Until 01 UTC has come and gone twice (the second pass measured whole).
        const auto departures = [&shown] {
            int n = 0;
            for (std::size_t i = 1; i < shown.size(); ++i)
                n += shown[i - 1].first == 1;
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(departures() >= 2, 20000);
        QObject::disconnect(c);
        panel.pressAuto(false);
        QTRY_VERIFY(!wb.animation.autoRunning());
        QString trace;
        for (const auto& [hour, ms] : shown)
            trace += QString(" %1h@%2").arg(hour).arg(ms);
        for (std::size_t i = 1; i + 1 < shown.size(); ++i) {
            const qint64 gap = shown[i + 1].second - shown[i].second;
            if (shown[i].first == 1) {
                QVERIFY2(gap >= 1900 && gap < 3500,
                         qPrintable("01 UTC held " + QString::number(gap) + trace));
            } else {
                QVERIFY2(gap < 1500,
                         qPrintable(QString("%1 UTC held %2 ms:").arg(shown[i].first).arg(gap) + trace));
            }
        }
    }

    void theDemoCaseOpensInItsStartState() {
        const std::string path = NEPHOW_SOURCE_DIR "/data/demo/cases/AUTOORB.ATC";
        QVERIFY2(QFile::exists(QString::fromStdString(path)),
                 "the demo volume is written by the test set-up");
        workbench::Workbench& wb = program_->workbench();
        QVERIFY(workbench::openGivenFile(wb, path, &program_->application().userInterface()));
        QVERIFY(wb.caseSession.isOpen());
        QCOMPARE(wb.animation.shownType(), int(imagedata::kIR));
        const display::FrameList& ir = wb.animation.frames(imagedata::kIR);
        QCOMPARE(ir.frameCount(), 48);
        const auto nominalHour = [&wb](int frame) {
            return workbench::nominalCaseTime(
                wb, wb.images.store.at(wb.animation.storeIndexOf(imagedata::kIR, frame)));
        };
        QCOMPARE(nominalHour(ir.currentFrame).hour, 6);
        QCOMPARE(nominalHour(ir.startMark).hour, 0);
        QCOMPARE(nominalHour(ir.endMark).hour, 12);
        QVERIFY(wb.geometry.zoomed());
        QVERIFY(!wb.gpv.runs[2].empty());

        display::ui::DisplayController& view = program_->displayWindows()->controller();
        QTRY_VERIFY(redNear(view.frame(), 0, 0, -1) > 30);
        const QImage frame = view.frame();
        QVERIFY(frame.save(QStringLiteral(NEPHOW_BINARY_DIR "/case-autoorb.png")));
        // The typhoon's centre at 06 UTC, where the demo generator put it: 14.9 N, 132.2 E.
        const imagedata::ImageFile& shown = wb.images.store.at(wb.animation.currentImage());
        const platform::Point centre =
            drawing::ui::placementOnView(imagedata::frameOf(shown.header()), wb.geometry.view())
                .toDisplay(14.9, 132.2);
        QVERIFY2(redNear(frame, centre.x, centre.y, 10) > 10,
                 qPrintable(QString("no mark around %1,%2 (view %3x%4, frame %5x%6)")
                                .arg(centre.x)
                                .arg(centre.y)
                                .arg(wb.geometry.width())
                                .arg(wb.geometry.height())
                                .arg(frame.width())
                                .arg(frame.height())));
    }

    void aTermsEntryZoomDrivesTheView() {
        workbench::Workbench& wb = program_->workbench();
        workbench::CaseCommandRunner* runner = program_->caseCommands();
        QVERIFY(runner);
        display::ui::DisplayController& view = program_->displayWindows()->controller();
        const auto onView = [&wb](double lat, double lon) {
            const imagedata::ImageFile& shown = wb.images.store.at(wb.animation.currentImage());
            return drawing::ui::placementOnView(imagedata::frameOf(shown.header()), wb.geometry.view())
                .toDisplay(lat, lon);
        };
        // A note whose entry holds only the command (as the demo's "眼" does, with other numbers).
        const auto out = runner->run("//ZOOM 30,120,40,140\r\n", workbench::CommandPlace::TermsEntry);
        QCOMPARE(out.size(), std::size_t(1));
        QVERIFY(out.front().acted);
        QTRY_VERIFY(wb.geometry.zoomed());
        // The area is twice as wide as tall, wider than the view: its north-west corner at the view's top
        // left, its width across the view, its south edge inside it.
        const platform::Point nw = onView(40, 120), se = onView(30, 140);
        QVERIFY2(std::abs(nw.x) <= 3 && std::abs(nw.y) <= 3 && std::abs(se.x - (view.viewWidth() - 1)) <= 3 &&
                     se.y > view.viewHeight() / 3 && se.y <= view.viewHeight(),
                 qPrintable(QString("corners at %1,%2 and %3,%4 of %5x%6")
                                .arg(nw.x)
                                .arg(nw.y)
                                .arg(se.x)
                                .arg(se.y)
                                .arg(view.viewWidth())
                                .arg(view.viewHeight())));
        // The same line as explanation text does nothing; a bare ZOOM ends the zoom.
        runner->run("//ZOOM\r\n", workbench::CommandPlace::ExplanationText);
        QVERIFY(wb.geometry.zoomed());
        runner->run("//ZOOM\r\n", workbench::CommandPlace::TermsEntry);
        QTRY_VERIFY(!wb.geometry.zoomed());
    }

    void aTermsEntryMeasurementClicksTheView() {
        // The motion tool chosen and its two points clicked on the view where the command puts them.
        workbench::Workbench& wb = program_->workbench();
        display::ui::ControlPanel& panel = program_->displayWindows()->controlPanel();
        const auto out = program_->caseCommands()->run("//MEASURE MOVE 15 132 16 131\r\n",
                                                       workbench::CommandPlace::TermsEntry);
        QVERIFY(!out.empty() && out.front().acted);
        QTRY_COMPARE(panel.operation(), int(display::kOpMeasure));
        QCOMPARE(program_->measureTool()->operation().mode(), analysis::MeasureMode::Movement);
        const analysis::MeasurementPoints& p = wb.measurement.points;
        QTRY_VERIFY(p.isSet(0) && p.isSet(1));
        const auto near = [](const geo::GeoE4XY& at, double lat, double lon) {
            return std::abs(at.y - lat * 1e4) < 2000 && std::abs(at.x - lon * 1e4) < 2000;
        };
        QVERIFY2(near(p.point[0], 15, 132) && near(p.point[1], 16, 131),
                 qPrintable(QString("points at %1,%2 and %3,%4")
                                .arg(p.point[0].y)
                                .arg(p.point[0].x)
                                .arg(p.point[1].y)
                                .arg(p.point[1].x)));
        program_->caseCommands()->run("//MEASURE QUIT\r\n", workbench::CommandPlace::TermsEntry);
        QTRY_VERIFY(panel.operation() != display::kOpMeasure);
    }
};

QTEST_MAIN(CaseGuiTest)
#include "case_guitest.moc"
