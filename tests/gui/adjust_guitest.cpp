// "位置微調整" from the menu bar of the whole program over two infrared images of the demo day: the
// dialog opens over the shown image, OK moves its frame and the view is drawn again; with Ctrl the
// resampling mode's frame buttons step the control panel; with nothing shown the command opens nothing.
#include "Program.h"

#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayController.h"
#include "display/ui/DisplayWindows.h"
#include "display/ui/FineAdjustmentDialog.h"
#include "imagedata/FineAdjustment.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/ui/Registrar.h"
#include "shell/CommandTable.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace nephow;

class AdjustGuiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<app::Program> program_;
    workbench::Workbench* wb_ = nullptr;
    display::ui::DisplayWindows* display_ = nullptr;

    // Runs `command` and hands the fine-adjustment dialog it opens to `inside` (null: none opened, or it
    // closed by itself before it could be seen).
    bool runWithDialog(bool ctrl, const std::function<void(display::ui::FineAdjustmentDialog*)>& inside) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* d = qobject_cast<display::ui::FineAdjustmentDialog*>(QApplication::activeModalWidget());
            if (!d || seen) return;
            seen = true;
            inside(d);
            if (d->isVisible()) d->reject();
        });
        poll.start();
        program_->menu()->execute(shell::Command::FineAdjust, {ctrl, false});
        return seen;
    }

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
    }

    void greyedWhileNothingIsShown() {
        QCOMPARE(wb_->animation.shownType(), static_cast<int>(display::kNoType));
        QVERIFY(!runWithDialog(false, [](display::ui::FineAdjustmentDialog*) {}));
        QVERIFY(program_->mainWindow()->findChild<display::ui::FineAdjustmentDialog*>() == nullptr);
        // Two frames of the demo day for the cases below (a registration shows the last type read).
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/jp12");
        std::vector<std::string> files;
        for (const char* name : {"IR20261212.z0300", "IR20261212.z0400"})
            files.push_back((demo + "/" + name).toLocal8Bit().toStdString());
        const imagedata::RegistrationResult r =
            program_->registrar().registerList(imagedata::RegistrationMode::FileList, files);
        QCOMPARE(static_cast<int>(r.registered.size()), 2);
    }

    void okMovesTheShownFrameAndRedraws() {
        QVERIFY(display_->controlPanel().forwardKey(Qt::Key_F5, Qt::NoModifier)); // "赤外"
        const int index = wb_->animation.currentImage();
        QVERIFY(index >= 0);
        const float north = wb_->images.store.at(index).header().cutOut[0];
        QSignalSpy redrawn(&display_->controller(), &display::ui::DisplayController::viewRefreshed);
        QVERIFY(runWithDialog(false, [](display::ui::FineAdjustmentDialog* d) {
            QVERIFY(d->usable());
            QVERIFY(d->windowTitle().startsWith(QStringLiteral("地理位置微調整 _ 2026-12-12 ")));
            QCOMPARE(d->previousFrameButton(), nullptr);
            d->field(0)->setValue(0.5);
            d->field(1)->setValue(0.5);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        }));
        QCOMPARE(imagedata::fineShiftsOf(wb_->images.store.at(index)),
                 (imagedata::FineShifts{0.5f, 0.5f, 0, 0}));
        QVERIFY(std::abs(wb_->images.store.at(index).header().cutOut[0] - (north + 0.5f)) < 1e-4f);
        QVERIFY(redrawn.count() >= 1);
    }

    void ctrlOpensTheResamplingModeWhoseButtonsStepTheFrames() {
        const int before = wb_->animation.frames(imagedata::kIR).currentFrame;
        QVERIFY(runWithDialog(true, [](display::ui::FineAdjustmentDialog* d) {
            QVERIFY(d->usable());
            QVERIFY(d->nextFrameButton() != nullptr);
            QTest::mouseClick(d->nextFrameButton(), Qt::LeftButton);
        }));
        QVERIFY(wb_->animation.frames(imagedata::kIR).currentFrame != before);
        QVERIFY(wb_->settings.cst.adjImg);
    }

    void cleanupTestCase() { program_.reset(); }
};

QTEST_MAIN(AdjustGuiTest)
#include "adjust_guitest.moc"
