// The control panel in the main window under the X server, over the demo day's infrared and visible
// images registered as the program registers them: AUTO runs and the time label follows the frames in
// UTC and in JST ("Jst"), Shift + "＞" goes to the last frame, marks dragged with the pointer bound the
// loop, F5 shows "赤外", and "階調" brings the grey-scale panel whose trackbar changes the picture.
// The program is put together in this process, so that the test reads the panel's state; the pointer
// moves through the server's input.
#include "Program.h"

#include "display/Animation.h"
#include "display/FrameBarGeometry.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayWindows.h"
#include "display/ui/FrameBar.h"
#include "display/ui/GreyScalePanel.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/ui/Registrar.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using namespace nephow;

class PanelGuiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<app::Program> program_;
    workbench::Workbench* wb_ = nullptr;
    display::ui::DisplayWindows* display_ = nullptr;
    // UTC nominal times of the infrared files, from their names ("IR20261212.z0730"), in time order.
    std::vector<QDateTime> irTimes_;

    display::ui::ControlPanel& panel() { return display_->controlPanel(); }
    const display::Animation& anim() const { return wb_->animation; }
    template <class T> T* child(const char* name) { return panel().findChild<T*>(QString::fromLatin1(name)); }
    QString timeText() { return child<QLabel>("timeLabel")->text(); }
    // What the time label must read for infrared frame `frame`.
    QString expectedTime(int frame, bool jst) const {
        const QDateTime t = irTimes_.at(static_cast<std::size_t>(frame - 1));
        return (jst ? t.addSecs(9 * 3600) : t).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }

    static void xdo(const QStringList& args) { QProcess::execute("xdotool", args); }
    // Moves the server's pointer to `at` in `w`.
    static void pointerTo(QWidget* w, QPoint at) {
        const QPoint g = w->mapToGlobal(at);
        xdo({"mousemove", "--sync", QString::number(g.x()), QString::number(g.y())});
    }
    // Drags with the server's pointer from `from` to `to` in `w`, in steps so that the moves arrive.
    void drag(QWidget* w, QPoint from, QPoint to) {
        pointerTo(w, from);
        xdo({"mousedown", "1"});
        for (int i = 1; i <= 4; ++i) {
            pointerTo(w, from + (to - from) * i / 4);
            QTest::qWait(20);
        }
        xdo({"mouseup", "1"});
    }

    // Frames and labels the panel showed while AUTO ran, one record each time the frame changed, until
    // `changes` were seen; AUTO is stopped again afterwards.
    struct Seen {
        int frame;
        QString label;
    };
    std::vector<Seen> runAuto(int changes) {
        std::vector<Seen> seen;
        QTest::mouseClick(child<QPushButton>("autoButton"), Qt::LeftButton);
        // Ticks come only from the event loop: nothing can be missed before the connection.
        const QMetaObject::Connection c =
            connect(&panel(), &display::ui::ControlPanel::stateChanged, this, [&] {
                seen.push_back({anim().frames(imagedata::kIR).currentFrame, timeText()});
            });
        [&] {
            QVERIFY(anim().autoRunning());
            QCOMPARE(child<QPushButton>("autoButton")->text(), QStringLiteral("STOP"));
            QVERIFY(panel().timer().isActive());
            QCOMPARE(panel().timer().interval(), anim().periodMs());
            QTRY_VERIFY_WITH_TIMEOUT(static_cast<int>(seen.size()) >= changes, 60000);
        }();
        disconnect(c);
        QTest::mouseClick(child<QPushButton>("autoButton"), Qt::LeftButton);
        [&] {
            QVERIFY(!anim().autoRunning());
            QVERIFY(!panel().timer().isActive());
            QCOMPARE(child<QPushButton>("autoButton")->text(), QStringLiteral("AUTO"));
        }();
        return seen;
    }

private slots:
    void initTestCase() {
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/jp12");
        QVERIFY2(QDir(demo).exists(), "the demo volume is written by the test set-up");
        QVERIFY(home_.isValid());
        nephow::testsupport::enterTemporaryHome(home_.path());
        qunsetenv("TZ"); // the local zone is then JST
        QVERIFY(nephow::testsupport::startInProcess(program_));
        wb_ = &program_->workbench();
        display_ = program_->displayWindows();
        QVERIFY(display_ != nullptr);
        shell::ui::MainWindow& window = *program_->mainWindow();
        window.move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        std::vector<std::string> files;
        const QStringList names =
            QDir(demo).entryList({"IR20261212.z*", "VS20261212.z*"}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            files.push_back((demo + "/" + name).toLocal8Bit().toStdString());
            if (!name.startsWith("IR")) continue;
            const QString hhmm = name.section(".z", 1);
            irTimes_.push_back(QDateTime(
                QDate(2026, 12, 12), QTime(hhmm.left(2).toInt(), hhmm.mid(2, 2).toInt()), QTimeZone::utc()));
        }
        QVERIFY(irTimes_.size() >= 24);
        const imagedata::RegistrationResult r =
            program_->registrar().registerList(imagedata::RegistrationMode::FileList, files);
        QCOMPARE(static_cast<int>(r.registered.size()), static_cast<int>(files.size()));
        QCOMPARE(anim().frames(imagedata::kIR).frameCount(), static_cast<int>(irTimes_.size()));
        // The registration shows the type of the last image read (visible, last by name); F5 shows "赤外".
        QCOMPARE(anim().shownType(), r.registered.back().imageType);
        QCOMPARE(anim().shownType(), static_cast<int>(imagedata::kVS));
        QVERIFY(!panel().typeButton(imagedata::kIR)->isChecked());
        QVERIFY(panel().forwardKey(Qt::Key_F5, Qt::NoModifier));
        QCOMPARE(anim().shownType(), static_cast<int>(imagedata::kIR));
        QVERIFY(panel().typeButton(imagedata::kIR)->isChecked());
        QCOMPARE(wb_->display.index, anim().currentImage());
    }

    void autoRunsAndTheTimeLabelFollowsInUtcAndJst() {
        for (const bool jst : {false, true}) {
            wb_->settings.orb.jst = jst ? 1 : 0;
            panel().refresh();
            QVERIFY(panel().forwardKey(Qt::Key_Home, Qt::NoModifier));
            QCOMPARE(anim().frames(imagedata::kIR).currentFrame, 1);
            QCOMPARE(timeText(), expectedTime(1, jst));
            QCOMPARE(child<QLabel>("zoneLabel")->text(), jst ? QStringLiteral("JST") : QStringLiteral("UTC"));

            // Four ticks on the first frame, then one frame a tick.
            const std::vector<Seen> seen = runAuto(8);
            if (QTest::currentTestFailed()) return;
            int expected = 2;
            for (const Seen& s : seen) {
                QCOMPARE(s.frame, expected++);
                QCOMPARE(s.label, expectedTime(s.frame, jst));
            }
            // The view shows the frame the label names.
            QCOMPARE(wb_->display.index, anim().currentImage());
        }
        wb_->settings.orb.jst = 0;
        panel().refresh();
    }

    void shiftStepGoesToTheLastFrame() {
        QVERIFY(panel().forwardKey(Qt::Key_Home, Qt::NoModifier));
        QTest::mouseClick(child<QPushButton>("stepForwardButton"), Qt::LeftButton, Qt::ShiftModifier);
        const int last = static_cast<int>(irTimes_.size());
        QCOMPARE(anim().frames(imagedata::kIR).currentFrame, last);
        QCOMPARE(panel().frameBar()->currentFrame(), last);
        QCOMPARE(timeText(), expectedTime(last, false));
        QCOMPARE(wb_->display.index, anim().currentImage());
        // Shift + "＜" back to the first.
        QTest::mouseClick(child<QPushButton>("stepBackButton"), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(anim().frames(imagedata::kIR).currentFrame, 1);
        QCOMPARE(timeText(), expectedTime(1, false));
    }

    void aDraggedMarkBoundsTheLoop() {
        display::ui::FrameBar* bar = panel().frameBar();
        const display::FrameBarGeometry g = bar->barGeometry();
        const int n = static_cast<int>(irTimes_.size());
        QCOMPARE(g.frameCount, n);
        QVERIFY2(g.xOfFrame(2) - g.xOfFrame(1) >= 2, "the frame bar is wide enough to tell frames apart");
        const int y = (g.markTop() + g.height) / 2;
        const int from = 10, to = 14;

        // Taken by its triangle (left of the frame for the start mark, right for the end mark), a mark
        // goes to the frame under the pointer.
        drag(bar, {g.xOfFrame(1) - 2, y}, {g.xOfFrame(from), y});
        QTRY_COMPARE_WITH_TIMEOUT(anim().frames(imagedata::kIR).startMark, from, 10000);
        drag(bar, {g.xOfFrame(n) + 2, y}, {g.xOfFrame(to), y});
        QTRY_COMPARE_WITH_TIMEOUT(anim().frames(imagedata::kIR).endMark, to, 10000);
        QCOMPARE(bar->startMark(), from);
        QCOMPARE(bar->endMark(), to);
        const int current = anim().frames(imagedata::kIR).currentFrame;
        QVERIFY(current >= from && current <= to);
        QCOMPARE(timeText(), expectedTime(current, false));

        // Two rounds of the loop: every frame seen lies between the marks, each of them comes, and the
        // end mark is followed by the start mark.
        const std::vector<Seen> seen = runAuto(2 * (to - from + 1) + 2);
        if (QTest::currentTestFailed()) return;
        std::vector<bool> visited(static_cast<std::size_t>(n + 1), false);
        bool wrapped = false;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            QVERIFY2(seen[i].frame >= from && seen[i].frame <= to,
                     qPrintable(QString::number(seen[i].frame)));
            QCOMPARE(seen[i].label, expectedTime(seen[i].frame, false));
            visited[static_cast<std::size_t>(seen[i].frame)] = true;
            if (i > 0 && seen[i - 1].frame == to) {
                QCOMPARE(seen[i].frame, from);
                wrapped = true;
            }
        }
        QVERIFY(wrapped);
        for (int f = from; f <= to; ++f)
            QVERIFY2(visited[static_cast<std::size_t>(f)], qPrintable(QString::number(f)));

        // A right click on the marks returns them to the ends.
        pointerTo(bar, {bar->barGeometry().xOfFrame(from) - 2, y});
        xdo({"click", "3"});
        QTRY_COMPARE_WITH_TIMEOUT(anim().frames(imagedata::kIR).startMark, 1, 10000);
        pointerTo(bar, {bar->barGeometry().xOfFrame(to) + 2, y});
        xdo({"click", "3"});
        QTRY_COMPARE_WITH_TIMEOUT(anim().frames(imagedata::kIR).endMark, n, 10000);
    }

    void f5ShowsInfrared() {
        QVERIFY(panel().forwardKey(Qt::Key_Home, Qt::NoModifier));
        QVERIFY(panel().forwardKey(Qt::Key_Right, Qt::NoModifier));
        const QString irLabel = timeText();
        const QImage irPicture = display_->controller().frame();
        // F3 shows "可視" at the same time, F5 "赤外" again.
        QVERIFY(panel().forwardKey(Qt::Key_F3, Qt::NoModifier));
        QCOMPARE(anim().shownType(), static_cast<int>(imagedata::kVS));
        QVERIFY(panel().typeButton(imagedata::kVS)->isChecked());
        QVERIFY(!panel().typeButton(imagedata::kIR)->isChecked());
        QCOMPARE(timeText(), irLabel);
        QVERIFY(display_->controller().frame() != irPicture);
        QVERIFY(panel().forwardKey(Qt::Key_F5, Qt::NoModifier));
        QCOMPARE(anim().shownType(), static_cast<int>(imagedata::kIR));
        QCOMPARE(wb_->display.type, static_cast<int>(imagedata::kIR));
        QVERIFY(panel().typeButton(imagedata::kIR)->isChecked());
        QVERIFY(!panel().typeButton(imagedata::kVS)->isChecked());
        QCOMPARE(timeText(), irLabel);
        QCOMPARE(display_->controller().frame(), irPicture);
    }

    void greyScaleOperationShowsItsPanel() {
        display::ui::GreyScalePanel* grey = panel().greyScalePanel();
        QVERIFY(!grey->isVisible());
        auto* op = child<QRadioButton>("greyScaleOp");
        pointerTo(op, {6, op->height() / 2});
        xdo({"click", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(grey->isVisible(), 10000);
        QCOMPARE(panel().operation(), 0);
        // Its brightness trackbar, moved with the pointer, changes the picture.
        const QImage before = display_->controller().frame();
        QSlider* bar = grey->brightnessBar();
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible() && bar->width() > 20, 10000);
        pointerTo(bar, {bar->width() - 3, bar->height() / 2});
        xdo({"click", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(display_->controller().frame() != before, 10000);
        // "階調" again: no operation, the panel goes.
        pointerTo(op, {6, op->height() / 2});
        xdo({"click", "1"});
        QTRY_VERIFY_WITH_TIMEOUT(!grey->isVisible(), 10000);
        QCOMPARE(panel().operation(), -1);
    }

    void cleanupTestCase() { program_.reset(); }
};

QTEST_MAIN(PanelGuiTest)
#include "panel_guitest.moc"
