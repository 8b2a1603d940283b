// Printing in the real main window under the test's X server: "ページ設定" from its key refusing a margin
// beyond the limit and storing "初期" in inches, then "画像印刷" through the print dialog onto a PDF file:
// the view's picture at 80 ppi, the document named with the window title, the main window disabled only
// while it prints; "全面印刷" of the screen's work area fitted to the page. With NEPHOW_MANUAL_IMAGES set it
// saves the manual's picture of "ページ設定".
#include "Program.h"
#include "display/ui/PageSetupDialog.h"
#include "imagedata/ui/Registrar.h"
#include "shell/CommandTable.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"

#include "support/ImageFileBytes.h"
#include "support/InProcessProgram.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using nephow::shell::Command;

namespace {

// Answers the print dialog the next command opens: its file printer, named as a person types it.
void answerPrintDialogWithPdf(const QString& pdf) {
    nephow::testsupport::whenModal<QPrintDialog>([pdf](QPrintDialog* d) {
        for (QComboBox* c : d->findChildren<QComboBox*>()) {
            const int pdfEntry = c->findText(QStringLiteral("PDF"), Qt::MatchContains);
            if (pdfEntry >= 0) c->setCurrentIndex(pdfEntry);
        }
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (name != nullptr) name->setText(pdf);
        d->accept();
    });
}

// An outside program's standard output (empty when it fails).
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Records the enabled state of a window at each change of it.
class EnabledWatcher : public QObject {
public:
    explicit EnabledWatcher(QWidget& w) : widget_(w) { w.installEventFilter(this); }
    ~EnabledWatcher() override { widget_.removeEventFilter(this); }
    QList<bool> states;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == &widget_ && e->type() == QEvent::EnabledChange) states << widget_.isEnabled();
        return false;
    }

private:
    QWidget& widget_;
};

} // namespace

class PrintGuiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<nephow::app::Program> program_;

    nephow::shell::ui::MainWindow& window() { return *program_->mainWindow(); }
    nephow::shell::ui::MainMenu& menu() { return *program_->menu(); }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        nephow::testsupport::enterTemporaryHome(home_.path());
        QVERIFY(nephow::testsupport::startInProcess(program_));
    }

    void cleanupTestCase() { program_.reset(); }

    void pageSetupRefusesThenStoresInitialInInches() {
        using Field = nephow::display::output::PageSetupValues::Field;
        nephow::shell::PrnSetup& prn = program_->workbench().settings.prn;
        prn.top = prn.left = prn.right = prn.bottom = 500;
        QStringList messages;
        bool stayedOpen = false;
        bool seen = false;
        nephow::testsupport::whenModal<nephow::display::ui::PageSetupDialog>(
            [&](nephow::display::ui::PageSetupDialog* d) {
                seen = true;
                // The manual's picture of the dialog as it opens (NEPHOW_MANUAL_IMAGES=manual/images).
                const QString images = qEnvironmentVariable("NEPHOW_MANUAL_IMAGES");
                if (!images.isEmpty())
                    QVERIFY(QDir().mkpath(images) &&
                            d->grab().save(images + QStringLiteral("/page-setup.png")));
                auto* right = d->field(Field::Right);
                right->setFocus();
                right->selectAll();
                QTest::keyClicks(right, QStringLiteral("400"));
                nephow::testsupport::whenModal<QMessageBox>([&](QMessageBox* box) {
                    messages << box->text();
                    box->done(QMessageBox::Ok);
                });
                QTest::mouseClick(d->okButton(), Qt::LeftButton);
                stayedOpen = d->isVisible();
                QTest::mouseClick(d->inchButton(), Qt::LeftButton);
                QTest::mouseClick(d->initialButton(), Qt::LeftButton);
                QTest::mouseClick(d->okButton(), Qt::LeftButton);
            });
        window().activateWindow();
        QTest::keyClick(&window(), Qt::Key_U, Qt::ControlModifier);
        QTRY_VERIFY(seen);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(messages, QStringList{QStringLiteral("不適当な指定のため、実行できません")});
        QVERIFY(stayedOpen);
        QCOMPARE(prn.top, 1200);
        QCOMPARE(prn.left, 1200);
        QCOMPARE(prn.right, 1200);
        QCOMPARE(prn.bottom, 1200);
        QCOMPARE(program_->workbench().pageSetupUnit, nephow::display::output::MarginUnit::Inch);
    }

    void printingTheViewWritesItsPictureAt80Ppi() {
        // A 120 x 80 image shown in a view of 120 x 80.
        nephow::testing::ImageSpec spec;
        spec.width = 120;
        spec.height = 80;
        const QString file = home_.filePath(QStringLiteral("IR20261212.z0300"));
        nephow::testing::writeBytes(file.toStdString(), nephow::testing::buildImageFile(spec));
        const nephow::imagedata::RegistrationResult r = program_->registrar().registerList(
            nephow::imagedata::RegistrationMode::FileList, {file.toStdString()});
        QVERIFY(!r.registered.empty());
        window().setViewSize(QSize(120, 80), window().screen()->availableGeometry());
        QTRY_COMPARE(window().imageView()->size(), QSize(120, 80));

        program_->workbench().settings.prn.top = 2540; // one inch: 72 points
        program_->workbench().settings.prn.left = 1200;
        const QString pdf = home_.filePath(QStringLiteral("view.pdf"));
        EnabledWatcher watcher(window());
        answerPrintDialogWithPdf(pdf);
        QVERIFY(menu().execute(Command::PrintImage, {}));
        QTRY_VERIFY(QFileInfo::exists(pdf));
        QVERIFY(window().isEnabled());
        QCOMPARE(watcher.states, (QList<bool>{false, true}));

        const QStringList images =
            run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(images.size(), 3); // two header lines and the picture
        const QStringList fields = images[2].simplified().split(' ');
        QCOMPARE(fields.value(3), QStringLiteral("120"));
        QCOMPARE(fields.value(4), QStringLiteral("80"));
        QCOMPARE(fields.value(12), QStringLiteral("80"));
        QCOMPARE(fields.value(13), QStringLiteral("80"));
        const QString doc = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(doc.contains(QStringLiteral("Title:")) && doc.contains(window().windowTitle()),
                 qPrintable(doc));
    }

    void printingTheScreenFitsItsWorkAreaToThePage() {
        const QString pdf = home_.filePath(QStringLiteral("screen.pdf"));
        answerPrintDialogWithPdf(pdf);
        QVERIFY(menu().execute(Command::PrintWindow, {}));
        QTRY_VERIFY(QFileInfo::exists(pdf));
        const QRect work = window().screen()->availableGeometry();
        const QStringList images =
            run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(images.size(), 3);
        const QStringList fields = images[2].simplified().split(' ');
        QCOMPARE(fields.value(3), QString::number(work.width()));
        QCOMPARE(fields.value(4), QString::number(work.height()));
        // Fitted (the work area at 1/80 inch would be far wider than any paper): shrunk alike both ways.
        QCOMPARE(fields.value(12), fields.value(13));
        QVERIFY2(fields.value(12).toInt() > 100, qPrintable(images[2]));
    }
};

QTEST_MAIN(PrintGuiTest)
#include "print_guitest.moc"
