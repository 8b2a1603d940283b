// "ﾋﾞｯﾄﾏｯﾌﾟ出力" and "画像コピー" in the whole program over three infrared frames of the demo day:
// Shift+Ctrl+O chooses a folder, the series dialog writes one file per frame under the series names and
// shows its outcome line until it closes itself; Backspace puts the view on the X clipboard, where an
// outside program reads a PNG of the view's size while the program still owns the selection.
#include "Program.h"

#include "display/output/SeriesOutput.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayWindows.h"
#include "display/ui/SeriesOutputDialog.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/ui/Registrar.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

using namespace nephow;

// The cases run in declaration order on one in-process program, so later cases depend on earlier
// ones: initTestCase registers three IR frames and shows the IR type, and the second case expects
// the extension the first one picked.
class SeriesGuiTest : public QObject {
    Q_OBJECT

private:
    // Serves as the program's home and as the parent of each case's output folder.
    QTemporaryDir home_;
    // Reset in cleanupTestCase, while home_ still exists.
    std::unique_ptr<app::Program> program_;
    // Points into program_'s workbench and is valid only while program_ lives.
    workbench::Workbench* wb_ = nullptr;

private slots:
    void initTestCase() {
        // The clipboard case pipes xclip into identify, so both tools must be found before the
        // program starts.
        for (const char* tool : {"xclip", "identify"})
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/jp12");
        QVERIFY2(QDir(demo).exists(), "the demo volume is written by the test set-up");
        QVERIFY(home_.isValid());
        // Runs before startInProcess, so the program starts after the home has been switched.
        nephow::testsupport::enterTemporaryHome(home_.path());
        QVERIFY(nephow::testsupport::startInProcess(program_));
        wb_ = &program_->workbench();
        std::vector<std::string> files;
        // The dialog's "3 件" headline and the three output file names below follow from this list.
        for (const char* name : {"IR20261212.z0100", "IR20261212.z0130", "IR20261212.z0200"})
            files.push_back((demo + "/" + name).toLocal8Bit().toStdString());
        const imagedata::RegistrationResult r =
            program_->registrar().registerList(imagedata::RegistrationMode::FileList, files);
        QCOMPARE(static_cast<int>(r.registered.size()), 3);
        // F5 goes through the control panel's key forwarding; the next comparison checks that IR
        // is the type shown.
        QVERIFY(program_->displayWindows()->controlPanel().forwardKey(Qt::Key_F5, Qt::NoModifier)); // "赤外"
        QCOMPARE(wb_->animation.shownType(), static_cast<int>(imagedata::kIR));
        // The registration window keeps its outcome line a while and holds the keys meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
    }

    // The key opens modal dialogs, so a 20 ms timer firing inside their event loops drives them:
    // first it sets the folder, then it sets up the series dialog.
    void shiftCtrlOWritesTheSeriesThroughTheDialog() {
        const QString out = home_.path() + "/series";
        QVERIFY(QDir().mkpath(out));
        // Makes sure the folder dialog is answered only once.
        bool folderChosen = false;
        // QPointer turns null when the dialog is deleted, which is how the final wait sees it
        // close itself.
        QPointer<display::ui::SeriesOutputDialog> dialog;
        QStringList headline;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* folder = qobject_cast<QFileDialog*>(modal); folder && !folderChosen) {
                folderChosen = true;
                folder->setDirectory(out);
                static_cast<QDialog*>(folder)->accept(); // QFileDialog::accept, as "選択" does
                return;
            }
            auto* d = qobject_cast<display::ui::SeriesOutputDialog*>(modal);
            // Once the dialog has been handled, later ticks leave it alone, so Continue is clicked
            // only once.
            if (!d || dialog) return;
            dialog = d;
            // The texts are captured before the click, while they still show the opening state.
            headline << d->windowTitle() << d->headline()->text() << d->overviewBox()->text();
            d->extensionList()->setCurrentIndex(d->extensionList()->findText("PNG"));
            QTest::mouseClick(d->continueButton(), Qt::LeftButton);
        });
        poll.start();
        QTest::keyClick(program_->mainWindow(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        poll.stop();
        QVERIFY(folderChosen);
        QVERIFY(dialog);
        QCOMPARE(headline, (QStringList{QString::fromUtf8("ﾋﾞｯﾄﾏｯﾌﾟ出力"),
                                        QString::fromUtf8("3 件のＯＲＢデータをﾋﾞｯﾄﾏｯﾌﾟ出力します."),
                                        QStringLiteral("&Bird")}));
        // After the run, the file line, a full gauge and a disabled extension list show that the
        // dialog has finished.
        QCOMPARE(dialog->fileLine()->text(), QString::fromUtf8("ﾋﾞｯﾄﾏｯﾌﾟ出力を完了しました."));
        QCOMPARE(dialog->gauge()->percent(), 100);
        QVERIFY(!dialog->extensionList()->isEnabled());
        // Each name is "2", then the source name, then the chosen extension: IR20261212.z0100 with
        // PNG gives 2IR20261212.z0100.PNG.
        QCOMPARE(QDir(out).entryList(QDir::Files),
                 (QStringList{"2IR20261212.z0100.PNG", "2IR20261212.z0130.PNG", "2IR20261212.z0200.PNG"}));
        // The outcome line stays two seconds, then the dialog closes itself.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, 6000);
        // After three frames have been written, the IR frame counter stands at 3.
        QCOMPARE(wb_->animation.frames(imagedata::kIR).currentFrame, 3);
    }

    // Checking the overview box makes the run refuse with a message box, so nothing is written.
    void theLastExtensionIsOfferedAgainAndTheOverviewPictureIsNotSupported() {
        const QString out = home_.path() + "/bird";
        QVERIFY(QDir().mkpath(out));
        bool folderChosen = false;
        QString offered;
        QStringList messages;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Message boxes are tested first; done() closes each box, so its text is recorded
            // once.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                messages << box->text();
                box->done(QMessageBox::Ok);
                return;
            }
            if (auto* folder = qobject_cast<QFileDialog*>(modal); folder && !folderChosen) {
                folderChosen = true;
                folder->setDirectory(out);
                static_cast<QDialog*>(folder)->accept();
                return;
            }
            auto* d = qobject_cast<display::ui::SeriesOutputDialog*>(modal);
            // A non-empty offered marks the series dialog as already handled.
            if (!d || !offered.isEmpty()) return;
            offered = d->extensionList()->currentText();
            d->overviewBox()->setChecked(true);
            QTest::mouseClick(d->continueButton(), Qt::LeftButton);
        });
        poll.start();
        QTest::keyClick(program_->mainWindow(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        // The timer keeps running during this wait, so a late message box is still answered.
        QTRY_VERIFY_WITH_TIMEOUT(
            program_->mainWindow()->findChild<display::ui::SeriesOutputDialog*>() == nullptr, 6000);
        poll.stop();
        QCOMPARE(offered, QStringLiteral("PNG"));
        QCOMPARE(messages, QStringList{QString::fromUtf8("サポートされてません")});
        QVERIFY(QDir(out).entryList(QDir::Files).isEmpty());
    }

    void backspaceCopiesTheViewToTheClipboard() {
        // The size is read before the copy, because the PNG must match it.
        const QSize view = program_->mainWindow()->imageView()->size();
        QTest::keyClick(program_->mainWindow(), Qt::Key_Backspace);
        // Another program reads the selection while this one keeps serving it.
        QProcess reader;
        // identify prints width x height of the PNG that xclip reads; the pipeline's exit code is
        // identify's.
        reader.start("bash",
                     {"-c", "xclip -selection clipboard -t image/png -o | identify -format '%wx%h' -"});
        // QTRY keeps this program's event loop running, so it can answer the selection request
        // while xclip waits.
        QTRY_VERIFY_WITH_TIMEOUT(reader.state() == QProcess::NotRunning, 30000);
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(QString::fromLatin1(reader.readAllStandardOutput()).trimmed(),
                 QStringLiteral("%1x%2").arg(view.width()).arg(view.height()));
    }

    void cleanupTestCase() { program_.reset(); }
};

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need.
QTEST_MAIN(SeriesGuiTest)
#include "series_guitest.moc"
