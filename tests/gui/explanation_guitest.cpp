// "画像解説" in the program over the demo case: it opens below the main window with the case's title and
// the 06 UTC block, shows the summary on every frame while "AUTO" runs and the stopped frame's block
// afterwards, and closing it releases the control panel's "解説", which opens it again; "概要" of the case
// selection dialog previews another case in a window of its own.
#include "Program.h"

#include "cases/CaseFile.h"
#include "cases/ui/CaseSelectDialog.h"
#include "cases/ui/ExplanationWindow.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayController.h"
#include "display/ui/DisplayWindows.h"
#include "platform/Encoding.h"
#include "platform/FileIo.h"
#include "shell/ui/Application.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/CaseOpening.h"
#include "workbench/Startup.h"
#include "workbench/Workbench.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace nephow;

namespace {

// The first line the pane shows.
QString firstLine(const cases::ui::ExplanationPane& pane) {
    std::string line;
    for (const cases::PlacedRun& r : pane.layout().runs)
        if (r.line == 0) line += r.text;
    return QString::fromStdString(platform::cp932ToUtf8(line));
}

} // namespace

// The slots share one program and run in declaration order; the preview slot reads the title of
// the explanation window that the first slot opened.
class ExplanationGuiTest : public QObject {
    Q_OBJECT

private:
    // Declared before program_, so the program is destroyed before the temporary home is removed.
    QTemporaryDir home_;
    std::unique_ptr<app::Program> program_;

    // What the demo case's text holds for the frame on screen: a block every three hours on the hour.
    QString expectedForCurrentFrame() {
        workbench::Workbench& wb = program_->workbench();
        // Takes the case time of the image the animation currently shows; 09:00 gives "09UTC："
        // (hour zero-padded to two digits), while 10:30 or 10:00 gives the no-text message.
        const cases::CaseTime t =
            workbench::nominalCaseTime(wb, wb.images.store.at(wb.animation.currentImage()));
        if (t.minute == 0 && t.hour % 3 == 0) return QStringLiteral("%1UTC：").arg(t.hour, 2, 10, QChar('0'));
        return QStringLiteral("該当の解説文がありません");
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        nephow::testsupport::enterTemporaryHome(home_.path());
        // The program runs in this process, so the test reads the workbench and widgets directly.
        QVERIFY(nephow::testsupport::startInProcess(program_));
        shell::ui::MainWindow& window = *program_->mainWindow();
        // Puts the main window at a known place before the explanation window is placed relative
        // to it.
        window.move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Resetting here destroys the program while home_ still exists.
    void cleanupTestCase() { program_.reset(); }

    void followsTheFramesAndTheAnimation() {
        const std::string path = NEPHOW_SOURCE_DIR "/data/demo/cases/AUTOORB.ATC";
        QVERIFY2(QFile::exists(QString::fromStdString(path)),
                 "the demo volume is written by the test set-up");
        workbench::Workbench& wb = program_->workbench();
        // Opening the case shows the explanation window, checked with a retry because it may
        // appear after the call returns.
        QVERIFY(workbench::openGivenFile(wb, path, &program_->application().userInterface()));
        cases::ui::ExplanationWindow* w = program_->explanationWindow();
        QVERIFY(w);
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("2026年12月12日 台風2612号と寒冷前線"));
        const QRect main = program_->mainWindow()->frameGeometry();
        // The top may be at most one pixel above the main frame's bottom edge, and the left edges
        // must match exactly.
        QVERIFY2(w->frameGeometry().top() > main.bottom() - 2 && w->frameGeometry().left() == main.left(),
                 "the window sits directly below the main window");
        QTRY_VERIFY(firstLine(*w->pane()).startsWith(QStringLiteral("06UTC：")));

        display::ui::ControlPanel& panel = program_->displayWindows()->controlPanel();
        auto* autoButton = panel.findChild<QAbstractButton*>(QStringLiteral("autoButton"));
        QVERIFY(autoButton);
        QStringList whileRunning;
        QList<int> frames;
        // Records only while AUTO runs; frames grows only when the image index changes, so four
        // entries mean at least three steps.
        const QMetaObject::Connection c =
            QObject::connect(&program_->displayWindows()->controller(),
                             &display::ui::DisplayController::viewRefreshed, w, [&] {
                                 if (!wb.animation.autoRunning()) return;
                                 whileRunning << firstLine(*w->pane());
                                 if (frames.isEmpty() || frames.back() != wb.animation.currentImage())
                                     frames << wb.animation.currentImage();
                             });
        autoButton->click();
        QVERIFY(wb.animation.autoRunning());
        // Allows up to 20 seconds for the animation to advance.
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 4, 20000);
        autoButton->click();
        // Disconnected before the locals captured by reference are checked, and before any refresh
        // after stopping can add lines.
        QObject::disconnect(c);
        QVERIFY(!wb.animation.autoRunning());
        // Every line seen during the run must be the summary; frames holding four entries ensures
        // the loop checks at least four lines.
        for (const QString& line : whileRunning)
            QCOMPARE(line, QStringLiteral("概要"));
        QTRY_VERIFY(firstLine(*w->pane()).startsWith(expectedForCurrentFrame()));

        // Closing turns TEXT off; the control panel's "解説" opens the window again.
        auto* commentary = panel.findChild<QCheckBox*>(QStringLiteral("commentaryBox"));
        QVERIFY(commentary);
        QVERIFY(commentary->isEnabled() && commentary->isChecked());
        // Closing the window unchecks "解説", and clicking it shows the window again for the same
        // frame.
        w->close();
        QVERIFY(!w->isVisible());
        QVERIFY(!commentary->isChecked());
        commentary->click();
        QTRY_VERIFY(w->isVisible());
        QVERIFY(firstLine(*w->pane()).startsWith(expectedForCurrentFrame()));
    }
    // "概要" of the selection dialog previews the second case in a window of its own: its title and
    // summary, nothing registered, and the preview goes with the dialog.
    void summaryPreviewRegistersNothing() {
        workbench::Workbench& wb = program_->workbench();
        // Both values are saved so the end can prove the preview registered nothing and left the
        // open case's window alone.
        const int images = wb.images.store.count();
        const QString openTitle = program_->explanationWindow()->windowTitle();
        const std::string dir = NEPHOW_SOURCE_DIR "/data/demo/cases/";
        std::string caseText;
        QVERIFY(platform::readFileBytes(dir + "FRONT.ATC", caseText) == platform::ReadStatus::Ok);
        const cases::CaseFile front = cases::parseCaseFile(caseText);
        const QString summary =
            QString::fromStdString(platform::cp932ToUtf8(cases::strippedText(front.summary))).trimmed();

        // QPointer becomes null if the preview window is deleted, so later uses see null rather
        // than a dead object.
        QPointer<cases::ui::ExplanationWindow> preview;
        QString title, line;
        // chooseFromIndex blocks in the dialog's modal loop, so this timer acts on the dialog from
        // inside that loop.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<cases::ui::CaseSelectDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            // Stopped first, because qWaitFor below runs the event loop and the timer would
            // otherwise fire into this handler again.
            poll.stop();
            d->list()->setCurrentRow(1);
            d->summaryButton()->click();
            // The preview is the top-level ExplanationWindow that is not the program's own.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<cases::ui::ExplanationWindow*>(top);
                    e && e != program_->explanationWindow())
                    preview = e;
            // qWaitFor processes events until the preview shows a non-empty first line, or gives
            // up after its default timeout.
            if (preview && QTest::qWaitFor([&] {
                    return preview->isVisible() && !firstLine(*preview->pane()).isEmpty();
                })) {
                title = preview->windowTitle();
                line = firstLine(*preview->pane());
            }
            // Rejecting closes the dialog, ending the modal loop so chooseFromIndex returns.
            d->reject();
        });
        poll.start();
        std::string searchPath;
        // An empty result means no case was chosen.
        QVERIFY(wb.caseHooks.chooseFromIndex(dir + "ORB.IDX", searchPath).empty());
        QVERIFY2(preview, "a window of its own for the preview");
        QCOMPARE(title, QString::fromStdString(platform::cp932ToUtf8(front.title)));
        // The first line is trimmed and must begin the stripped summary.
        QVERIFY2(!line.isEmpty() && summary.startsWith(line.trimmed()), qPrintable(line + " / " + summary));
        QCOMPARE(wb.images.store.count(), images);
        QCOMPARE(program_->explanationWindow()->windowTitle(), openTitle);
        QTRY_VERIFY(!preview->isVisible());
    }
};

QTEST_MAIN(ExplanationGuiTest)
#include "explanation_guitest.moc"
