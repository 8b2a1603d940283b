// Difference images in the main window: the demo day's infrared, split-window and 3.7 micrometre images
// registered with "Dif" ON give "差分" and "差分2" a frame for every time; "差分" shows its own image (not
// the no-data report) and its frames step with the panel, each frame the difference image of its time.
#include "Program.h"

#include "display/Animation.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayWindows.h"
#include "imagedata/DifferenceImages.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/ui/Registrar.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/Workbench.h"

#include <QAbstractButton>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using namespace nephow;

class DerivedGuiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<app::Program> program_;
    workbench::Workbench* wb_ = nullptr;
    display::ui::DisplayWindows* display_ = nullptr;
    int times_ = 0;

    display::ui::ControlPanel& panel() { return display_->controlPanel(); }
    const display::Animation& anim() const { return wb_->animation; }
    // The start time of the image at store index `i`, as "HH:MM".
    QString startOf(int i) const {
        const imagedata::ImageHeader h = wb_->images.store.at(i).header();
        return QString::asprintf("%02d:%02d", h.start.hour, h.start.minute);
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
        shell::ui::MainWindow& window = *program_->mainWindow();
        window.move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Six hours of the night, when fog shows in "差分2": the three sources of each time, in name order
        // (so the infrared image of a time comes before its split-window and 3.7 micrometre images).
        std::vector<std::string> files;
        const QStringList names =
            QDir(demo).entryList({"IR20261212.z1[5-9]*", "I220261212.z1[5-9]*", "I420261212.z1[5-9]*",
                                  "IR20261212.z20*", "I220261212.z20*", "I420261212.z20*"},
                                 QDir::Files, QDir::Name);
        for (const QString& name : names) {
            files.push_back((demo + "/" + name).toLocal8Bit().toStdString());
            if (name.startsWith("IR")) ++times_;
        }
        QVERIFY(times_ >= 10);
        wb_->settings.orb.dif = true;
        const imagedata::RegistrationResult r =
            program_->registrar().registerList(imagedata::RegistrationMode::FileList, files);
        QVERIFY(!r.interrupted && !r.stopped);
        int differences = 0;
        for (const imagedata::RegisteredImage& g : r.registered)
            differences += g.kind == imagedata::ImageKind::Difference;
        QCOMPARE(differences, 2 * times_);
        QCOMPARE(anim().frames(imagedata::kSP).frameCount(), times_);
        QCOMPARE(anim().frames(imagedata::kS2).frameCount(), times_);
    }

    void differenceShowsAndStepsWithTheAnimation() {
        QAbstractButton* sp = panel().typeButton(imagedata::kSP);
        QVERIFY(sp != nullptr);
        QVERIFY(sp->isEnabled());
        QTest::mouseClick(sp, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(anim().shownType(), static_cast<int>(imagedata::kSP), 10000);
        QVERIFY(sp->isChecked());
        QVERIFY(panel().forwardKey(Qt::Key_Home, Qt::NoModifier));
        QCOMPARE(anim().frames(imagedata::kSP).currentFrame, 1);

        // Each step shows the difference image of the next time: shown, not a placeholder, derived.
        std::vector<QString> seen;
        for (int frame = 1; frame <= times_; ++frame) {
            QCOMPARE(anim().frames(imagedata::kSP).currentFrame, frame);
            const int shown = wb_->display.index;
            QCOMPARE(shown, anim().currentImage());
            QVERIFY(shown >= 0);
            const imagedata::ImageFile& image = wb_->images.store.at(shown);
            QCOMPARE(image.imageType(), static_cast<int>(imagedata::kSP));
            QVERIFY((image.flags() & imagedata::kFlagPlaceholder) == 0);
            QVERIFY((image.flags() & imagedata::kFlagDerived) != 0);
            seen.push_back(startOf(shown));
            if (frame < times_)
                QTest::mouseClick(panel().findChild<QPushButton*>(QStringLiteral("stepForwardButton")),
                                  Qt::LeftButton);
        }
        // Every time once, in time order.
        for (std::size_t i = 1; i < seen.size(); ++i)
            QVERIFY2(seen[i - 1] < seen[i], qPrintable(seen[i - 1] + " then " + seen[i]));
    }

    void cleanupTestCase() { program_.reset(); }
};

QTEST_MAIN(DerivedGuiTest)
#include "derived_guitest.moc"
