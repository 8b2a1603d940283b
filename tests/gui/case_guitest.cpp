// The demo's case study opened in the main window: its images and model runs registered from its IMAGE
// folders, infrared shown at 06 UTC inside the animation range 00-12 UTC, the view zoomed on the typhoon,
// and the case marks drawn: the typhoon mark where the case puts the centre (the screenshot
// "case-autoorb.png" is written to the build folder).
#include "Program.h"

#include "display/ui/DisplayController.h"
#include "display/ui/DisplayWindows.h"
#include "drawing/ui/ViewDrawing.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageTypes.h"
#include "shell/ui/Application.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/CaseOpening.h"
#include "workbench/Startup.h"
#include "workbench/Workbench.h"

#include <QDir>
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
};

QTEST_MAIN(CaseGuiTest)
#include "case_guitest.moc"
