// The drawing store in the real program: a drawing not yet saved forces the exit question even with "Cnf"
// off, and by the time the question shows, the drawing's text (CP932 turned into the clipboard's text) is
// on the clipboard. The menu's "描画線" loads a drawing file (naming the lines too long to load), the
// "線画" switch shows it over the view, and save, undo and clear act on it.
#include "Program.h"
#include "display/ui/DisplayController.h"
#include "display/ui/DisplayWindows.h"
#include "drawing/DrawingExecutor.h"
#include "imagedata/ui/Registrar.h"
#include "platform/BatchUserInterface.h"
#include "shell/CommandTable.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Answers the "データファイル" dialog with `path` and then, when one comes, the warning; what the warning
// said.
struct FileDialogAnswer {
    QString warning;
    bool chosen = false;
    QTimer poll;

    explicit FileDialogAnswer(const QString& path) {
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [this, path] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !chosen) {
                chosen = true;
                dialog->selectFile(path);
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                warning = box->text();
                box->accept();
            }
        });
        poll.start();
    }
};

int redPixels(const QImage& f) {
    const nephow::platform::Colour c = nephow::drawing::paletteColour(2);
    int n = 0;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            n += f.pixel(x, y) == qRgb(c.r, c.g, c.b);
    return n;
}

} // namespace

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

    void theMenuLoadsAndSavesTheDrawingAndTheLineSwitchShowsIt() {
        using nephow::shell::Command;
        nephow::workbench::Workbench& wb = program_->workbench();
        nephow::shell::ui::MainMenu& menu = *program_->menu();
        const nephow::display::ui::DisplayController& view = program_->displayWindows()->controller();
        program_->registrar().registerList(nephow::imagedata::RegistrationMode::FileList,
                                           {NEPHOW_SOURCE_DIR "/data/demo/jp12/IR20261212.z0300"});
        QVERIFY(wb.images.store.count() > 0);
        QTRY_VERIFY(!view.frame().isNull());
        QCOMPARE(redPixels(view.frame()), 0);

        // A drawing file with a line too long for a command between two good ones.
        const QString in = home_.filePath("DRAWLINE.IN");
        {
            QFile f(in);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("//LINE -CRED -BB 30 120 30 150\r\n");
            f.write("//LINE " + QByteArray(10300, '1') + "\r\n");
            f.write("  //MARK -CRED XM 35 135\r\n");
        }
        {
            FileDialogAnswer answer(in);
            QVERIFY(menu.execute(Command::DrawingLoad, {}));
            QVERIFY(answer.chosen);
            QVERIFY2(answer.warning.contains(QStringLiteral("DRAWLINE.IN")) && answer.warning.contains("2"),
                     qPrintable(answer.warning));
        }
        QCOMPARE(wb.drawing.objects().size(), std::size_t{2});
        // Hidden until "線画" is switched on.
        QCOMPARE(redPixels(view.frame()), 0);
        auto* line = program_->mainWindow()->findChild<QCheckBox*>(QStringLiteral("lineBox"));
        QVERIFY(line);
        line->click();
        QVERIFY(wb.settings.orb.line);
        QTRY_VERIFY(redPixels(view.frame()) > 50);

        // Saved from the first non-blank character, each with CR LF.
        const QString out = home_.filePath("SAVED");
        {
            FileDialogAnswer answer(out);
            QVERIFY(menu.execute(Command::DrawingSave, {}));
            QVERIFY(answer.chosen);
        }
        QFile saved(out);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("//LINE -CRED -BB 30 120 30 150\r\n//MARK -CRED XM 35 135\r\n"));

        // Undo takes the load back, and the view follows; undo again brings it back.
        QVERIFY(menu.execute(Command::DrawingUndo, {}));
        QVERIFY(wb.drawing.text().empty());
        QTRY_COMPARE(redPixels(view.frame()), 0);
        QVERIFY(menu.execute(Command::DrawingUndo, {}));
        QTRY_VERIFY(redPixels(view.frame()) > 50);

        // "全消去" asks first; yes empties the drawing.
        QString asked;
        nephow::testsupport::whenModal<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            box->defaultButton()->click(); // "はい"
        });
        QVERIFY(menu.execute(Command::DrawingClear, {}));
        QCOMPARE(asked, QString::fromUtf8("描画線を全消去しますか"));
        QVERIFY(wb.drawing.text().empty());
        QTRY_COMPARE(redPixels(view.frame()), 0);
        line->click();
        QVERIFY(!wb.settings.orb.line);
    }
};

QTEST_MAIN(DrawingGuiTest)
#include "drawing_guitest.moc"
