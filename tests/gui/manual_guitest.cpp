// The program as a user first meets it, built in this process under the test's X server: started with the
// logo, the start-up sound and one image file on the command line. The pointer in the view's corner, the
// empty view's picture, the sound requests, Qt's own dialogs in Japanese, the file registered, and F1
// opening the built-in manual with every page and picture it links to.
//
// With NEPHOW_MANUAL_IMAGES=<folder> the run also saves the manual's pictures of the windows there
// (manual/images/ holds the committed ones).
#include "Program.h"
#include "imagedata/ui/Registrar.h"
#include "shell/ui/Application.h"
#include "shell/ui/HelpAndRestart.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SingleInstance.h"
#include "shell/ui/StartupSoundPlayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString kImageFile = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/jp12/IR20261212.z0000");

// The built-in manual's window of the program, if one is open.
nephow::shell::ui::ManualWindow* manualWindow() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* m = qobject_cast<nephow::shell::ui::ManualWindow*>(w); m != nullptr && m->isVisible())
            return m;
    return nullptr;
}

// Runs `act`, which opens a modal dialog, and hands the dialog to `look` before closing it.
void withModalDialog(const std::function<void()>& act, const std::function<void(QWidget*)>& look) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || seen || !modal->isVisible()) return;
        seen = true;
        look(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    poll.start();
    act();
    QVERIFY2(seen, "the dialog did not open");
}

} // namespace

class ManualGuiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<nephow::app::Program> program_;
    QString imagesOut_;
    bool startupDone_ = false;

    nephow::shell::ui::MainWindow& window() { return *program_->mainWindow(); }

    void savePicture(QWidget* widget, const QString& name) {
        if (imagesOut_.isEmpty()) return;
        QVERIFY(widget->grab().save(imagesOut_ + "/" + name));
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        QVERIFY2(QFileInfo::exists(kImageFile), "the demo volume is written by the test set-up");
        imagesOut_ = qEnvironmentVariable("NEPHOW_MANUAL_IMAGES");
        if (!imagesOut_.isEmpty()) QVERIFY(QDir().mkpath(imagesOut_));
        qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home_.path() + "/data").toLocal8Bit());
        qputenv("TMPDIR", home_.path().toLocal8Bit());
        QDir::setCurrent(home_.path());
        program_ = std::make_unique<nephow::app::Program>();
        // The logo and the sound as on a first start; no questions.
        QCOMPARE(program_->start({"-log", "-wav", "-cnf-", kImageFile.toStdString()}), -1);
        QObject::connect(&program_->application(), &nephow::shell::ui::Application::startupCommandDone,
                         [this] { startupDone_ = true; });
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }

    void cleanupTestCase() { program_.reset(); }

    void thePointerStartsInTheViewsCorner() {
        // (3 character widths, 2 character heights) from the client area's corner, below the menu bar.
        const QPoint client = window().centralWidget()->mapToGlobal(QPoint(0, 0));
        const QPoint expected = client + QPoint(3 * window().charWidth(), 2 * window().charHeight());
        QVERIFY(window().charWidth() > 0 && window().charHeight() > 0);
        QCOMPARE(window().pointerStartPoint(), expected);
        QTRY_COMPARE(QCursor::pos(), expected);
        QVERIFY(window().menuBar()->isVisible());
        QVERIFY(window().centralWidget()->geometry().top() >= window().menuBar()->height());
    }

    void theLogoPlaysTheStartupSound() {
        nephow::shell::ui::StartupSoundPlayer* sound = program_->application().startupSound();
        QVERIFY(sound != nullptr);
        QVERIFY2(sound->hasSound(), "data/NEPHOW.WAV is the program folder's sound");
        QCOMPARE(sound->playRequests(), 1);
    }

    void theGivenImageFileIsRegistered() {
        // The logo holds for two seconds and shrinks; the start-up command runs when it has gone.
        QTRY_VERIFY_WITH_TIMEOUT(startupDone_, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(program_->workbench().images.store.count(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 10000);
    }

    void theEmptyViewShowsTheStartupPictureAtItsOwnSize() {
        const QImage startup(QStringLiteral(NEPHOW_SOURCE_DIR "/data/NEPHOW.BMP"));
        QVERIFY(!startup.isNull());
        nephow::shell::ui::ImageView* view = window().imageView();
        QCOMPARE(view->picture().convertToFormat(QImage::Format_RGB32),
                 startup.convertToFormat(QImage::Format_RGB32));
        // With every image erased nothing is shown, and the picture comes back: at its own size in the
        // middle of the view, on black.
        QVERIFY(program_->registrar().eraseAll(true));
        QCOMPARE(program_->workbench().images.store.count(), 0);
        QTRY_VERIFY(view->frame().isNull());
        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint offset((view->width() - startup.width()) / 2, (view->height() - startup.height()) / 2);
        int compared = 0;
        for (const QPoint probe : {QPoint(startup.width() / 2, startup.height() / 2), QPoint(10, 10),
                                   QPoint(startup.width() / 3, startup.height() * 2 / 3),
                                   QPoint(startup.width() - 5, startup.height() - 5)}) {
            if (!view->rect().contains(offset + probe)) continue;
            QCOMPARE(shown.pixelColor(offset + probe), startup.pixelColor(probe));
            ++compared;
        }
        QVERIFY2(compared > 0, "the view shows part of the picture");
        savePicture(&window(), "main-empty.png");
    }

    void toolkitDialogsSpeakJapanese() {
        QCOMPARE(QCoreApplication::translate("QColorDialog", "&Red:"), QString::fromUtf8("赤(&R):"));
        QCOMPARE(QCoreApplication::translate("QColorDialog", "Select Color"), QString::fromUtf8("色を選択"));
        const QString open = QCoreApplication::translate("QFileDialog", "Open");
        QVERIFY2(open != "Open" &&
                     open.contains(QRegularExpression("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]")),
                 qPrintable(open));
        // The standard buttons of every dialog (the version box's among them).
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
        QVERIFY2(cancel.contains(QRegularExpression("[\\x{30a0}-\\x{30ff}]")), qPrintable(cancel));
        // Asking again changes nothing: the program installs them once.
        QVERIFY(nephow::shell::ui::installToolkitTranslations());
        QCOMPARE(QCoreApplication::translate("QColorDialog", "&Red:"), QString::fromUtf8("赤(&R):"));
        // A colour dialog as the program opens it shows its labels in Japanese.
        QColorDialog dialog;
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        QStringList labels;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY2(labels.contains(QString::fromUtf8("赤(&R):")), qPrintable(labels.join('|')));
    }

    void aRaiseWithTheSoundFlagPlaysItAgain() {
        nephow::shell::ui::StartupSoundPlayer* sound = program_->application().startupSound();
        const int before = sound->playRequests();
        emit program_->application().server()->raiseRequested(false);
        QCOMPARE(sound->playRequests(), before);
        emit program_->application().server()->raiseRequested(true);
        QCOMPARE(sound->playRequests(), before + 1);
    }

    void f1OpensTheManualAtItsTableOfContents() {
        QVERIFY(manualWindow() == nullptr);
        window().activateWindow();
        QTest::keyClick(&window(), Qt::Key_F1);
        QTRY_VERIFY(manualWindow() != nullptr);
        nephow::shell::ui::ManualWindow* manual = manualWindow();
        QCOMPARE(manual->browser()->source(), QUrl(QStringLiteral("qrc:/manual/index.html")));
        QCOMPARE(manual->windowTitle(), QString::fromUtf8("NEPHOW 操作説明書"));
        QVERIFY(manual->browser()->toPlainText().contains(QString::fromUtf8("操作パネルとキー操作")));
        QVERIFY(QTest::qWaitForWindowExposed(manual));
        QCOMPARE(manual->parentWidget(), &window());
        // One at a time: "目次" again brings the same one back at its contents.
        manual->browser()->setSource(QUrl(QStringLiteral("qrc:/manual/maps.html")));
        QVERIFY(program_->menu()->execute(nephow::shell::Command::HelpContents, {}));
        QCOMPARE(manualWindow(), manual);
        QCOMPARE(manual->browser()->source(), QUrl(QStringLiteral("qrc:/manual/index.html")));
    }

    void everyPageAndPictureOfTheManualIsThere() {
        // From the table of contents, every page it links to opens with a title, and every picture a page
        // shows is in the program.
        nephow::shell::ui::ManualWindow* manual = manualWindow();
        QVERIFY(manual != nullptr);
        QTextBrowser* browser = manual->browser();
        QFile index(QStringLiteral(":/manual/index.html"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString indexText = QString::fromUtf8(index.readAll());
        QSet<QString> pages{QStringLiteral("index.html")};
        for (const QRegularExpressionMatch& m :
             QRegularExpression(QStringLiteral("href=\"([a-z-]+\\.html)\"")).globalMatch(indexText))
            pages.insert(m.captured(1));
        QVERIFY2(pages.size() >= 8, "the table of contents names the seven chapters");
        int pictures = 0;
        for (const QString& page : pages) {
            browser->setSource(QUrl("qrc:/manual/" + page));
            QVERIFY2(!browser->documentTitle().isEmpty(), qPrintable(page));
            QCOMPARE(manual->windowTitle(), browser->documentTitle());
            QFile file(":/manual/" + page);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& m :
                 QRegularExpression(QStringLiteral("(?:src|href)=\"([^\"#:]+)\"")).globalMatch(html)) {
                QVERIFY2(QFileInfo::exists(":/manual/" + m.captured(1)),
                         qPrintable(page + ": " + m.captured(1)));
                if (m.captured(1).endsWith(".png")) {
                    ++pictures;
                    QVERIFY2(!QImage(":/manual/" + m.captured(1)).isNull(), qPrintable(m.captured(1)));
                }
            }
        }
        QVERIFY2(pictures >= 4, "the manual shows the windows");
        browser->setSource(QUrl(QStringLiteral("qrc:/manual/panel.html")));
        // The key chapter names the keys the panel takes.
        const QString keys = browser->toPlainText();
        for (const char* key :
             {"Space", "Home / End", "F3 / F4", "F11 / F12", "Shift+F11 / Shift+F12", "PgDn"})
            QVERIFY2(keys.contains(QString::fromUtf8(key)), key);
        manual->close();
    }

    void picturesOfTheWindowsAtWork() {
        // The demo day's infrared registered and shown with its map: the pictures the manual shows. Without
        // NEPHOW_MANUAL_IMAGES this still checks that the windows come up.
        const QString demo = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo");
        program_->registrar().registerList(nephow::imagedata::RegistrationMode::FileList,
                                           {demo.toStdString()});
        QTRY_VERIFY_WITH_TIMEOUT(program_->workbench().images.store.count() > 1, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 20000);
        auto* ir = window().findChild<QAbstractButton*>(QStringLiteral("typeIR"));
        QVERIFY(ir != nullptr);
        window().activateWindow();
        QTest::keyClick(&window(), Qt::Key_F5);
        QTRY_VERIFY(ir->isChecked());
        QTRY_VERIFY(!window().imageView()->frame().isNull());
        QTest::keyClick(&window(), Qt::Key_End);
        QTest::qWait(200);
        savePicture(&window(), "main-loop.png");
        savePicture(window().controlPanel(), "control-panel.png");
        withModalDialog(
            [this] { program_->menu()->execute(nephow::shell::Command::DataList, {.ctrl = true}); },
            [this](QWidget* dialog) { savePicture(dialog, "animation-settings.png"); });
        withModalDialog([this] { program_->menu()->execute(nephow::shell::Command::LineColours, {}); },
                        [this](QWidget* dialog) { savePicture(dialog, "line-colours.png"); });
    }
};

QTEST_MAIN(ManualGuiTest)
#include "manual_guitest.moc"
