// The drawing store in the real program: a drawing not yet saved forces the exit question even with "Cnf"
// off, and by the time the question shows, the drawing's text (CP932 turned into the clipboard's text) is
// on the clipboard.
#include "Program.h"
#include "platform/BatchUserInterface.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {} // namespace

class DrawingGuiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<nephow::app::Program> program_;

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        nephow::testsupport::enterTemporaryHome(home_.path());
        QVERIFY(nephow::testsupport::startInProcess(program_)); // "-cnf-": no exit question of its own
    }

    void cleanupTestCase() { program_.reset(); }

    void unsavedDrawingForcesTheExitQuestionWithItsTextOnTheClipboard() {
        nephow::shell::ui::MainWindow& window = *program_->mainWindow();
        nephow::workbench::Workbench& wb = program_->workbench();
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        QVERIFY(window.confirmClose()); // nothing drawn: no question
        QCOMPARE(clipboard->text(), QStringLiteral("before"));

        nephow::platform::BatchUserInterface quiet;
        // "表示": the trail byte of the first character is a backslash in CP932.
        QCOMPARE(wb.drawing.addObject("//STRING \"\x95\x5C\x8E\xA6\" 35 135", &quiet), 1);
        QString asked, clipboardAtQuestion;
        nephow::testsupport::whenModal<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            clipboardAtQuestion = QGuiApplication::clipboard()->text();
            box->reject(); // the close box: "no"
        });
        QVERIFY(!window.confirmClose());
        QVERIFY2(asked.endsWith(QStringLiteral(" を終了しますか")), qPrintable(asked));
        QCOMPARE(clipboardAtQuestion, QStringLiteral("//STRING \"表示\" 35 135\r\n"));
        QVERIFY(window.isVisible());

        wb.drawing.undo(); // the drawing empty again: closing needs no question
        QVERIFY(window.confirmClose());
    }
};

QTEST_MAIN(DrawingGuiTest)
#include "drawing_guitest.moc"
