// Model-grid runs in the windowed program: the demo day's runs registered through the registrar as a
// folder is, the GPV list opened by Shift + "データ一覧" in its deletion mode, one run deleted after the
// question, "全GPV" emptying the store after its own question, the menu greying "全GPV" once nothing
// is left, and "全データ" taking the runs with the images. The program is put together in this process, so
// that the test reads the store.
#include "Program.h"

#include "gpv/GpvStore.h"
#include "gpv/ui/GpvListDialog.h"
#include "imagedata/ui/Registrar.h"
#include "shell/CommandTable.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"
#include "support/InProcessProgram.h"
#include "workbench/Workbench.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

using namespace nephow;
using shell::Command;

class GpvGuiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<app::Program> program_;
    workbench::Workbench* wb_ = nullptr;

    shell::ui::MainMenu& menu() { return *program_->menu(); }
    std::vector<int> initialHours(int slot) const {
        std::vector<int> out;
        for (const gpv::GpvFile& f : wb_->gpv.runs[static_cast<std::size_t>(slot)])
            out.push_back(f.header.initial.hour);
        return out;
    }

private slots:
    void initTestCase() {
        const QString runs = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/gpv");
        QVERIFY2(QDir(runs + "/jp12").exists(), "the demo model runs are written by the test set-up");
        QVERIFY(home_.isValid());
        nephow::testsupport::enterTemporaryHome(home_.path());
        QVERIFY(nephow::testsupport::startInProcess(program_));
        wb_ = &program_->workbench();
        program_->mainWindow()->move(0, 0);

        // Nothing held yet: "全GPV" is greyed.
        QVERIFY(!wb_->gpv.holdsData());
        QVERIFY(!menu().execute(Command::EraseAllGpv, {}));

        // The folder as the registration takes it: its day folder gives both runs of the "GL" slot.
        const imagedata::RegistrationResult r = program_->registrar().registerList(
            imagedata::RegistrationMode::FileList, {runs.toLocal8Bit().toStdString()});
        QVERIFY(r.failed.empty());
        QVERIFY(!r.stopped);
        QCOMPARE(initialHours(2), (std::vector<int>{0, 12}));
        for (int slot : {0, 1, 3})
            QVERIFY(wb_->gpv.runs[static_cast<std::size_t>(slot)].empty());

        // "データ一覧" serves once images are registered: a few of the day's infrared frames.
        const QString day = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/jp12");
        std::vector<std::string> images;
        for (const QString& name : QDir(day).entryList({"IR20261212.z0*"}, QDir::Files, QDir::Name))
            images.push_back((day + "/" + name).toLocal8Bit().toStdString());
        QVERIFY(images.size() >= 4);
        images.resize(4);
        const imagedata::RegistrationResult ri =
            program_->registrar().registerList(imagedata::RegistrationMode::FileList, images);
        QCOMPARE(static_cast<int>(ri.registered.size()), 4);
        QCOMPARE(initialHours(2), (std::vector<int>{0, 12})); // images leave the runs alone
    }

    void shiftDataListDeletesTheSelectedRun() {
        QString asked, title, del;
        bool upEnabled = true, glEnabled = false;
        int lines = 0;
        nephow::testsupport::whenModal<gpv::ui::GpvListDialog>([&](gpv::ui::GpvListDialog* dialog) {
            title = dialog->windowTitle();
            del = dialog->cancelButton()->text();
            upEnabled = dialog->slotButton(0)->isEnabled();
            glEnabled = dialog->slotButton(2)->isEnabled();
            lines = dialog->list()->topLevelItemCount();
            // The 00 UTC run goes; the question is answered "はい".
            dialog->list()->clearSelection();
            dialog->list()->topLevelItem(0)->setSelected(true);
            nephow::testsupport::whenModal<QMessageBox>([&asked, dialog](QMessageBox* box) {
                asked = box->text();
                box->defaultButton()->click(); // "はい"
                // Once the run is gone, the list is closed.
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            });
            dialog->cancelButton()->click();
        });
        QVERIFY(menu().execute(Command::DataList, {false, true}));
        QCOMPARE(title, QStringLiteral("GPVリスト"));
        QCOMPARE(del, QStringLiteral("&Del"));
        QVERIFY(!upEnabled);
        QVERIFY(glEnabled);
        QCOMPARE(lines, 2);
        QCOMPARE(asked, QStringLiteral("GPVデータを消去しますか"));
        QCOMPARE(initialHours(2), std::vector<int>{12});
        QVERIFY(wb_->gpv.holdsData());
    }

    void eraseAllGpvEmptiesTheStoreAfterTheQuestion() {
        // "いいえ" keeps the runs.
        QString asked;
        nephow::testsupport::whenModal<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            box->escapeButton()->click(); // "いいえ"
        });
        QVERIFY(menu().execute(Command::EraseAllGpv, {}));
        QCOMPARE(asked, QStringLiteral("GPVデータを全消去しますか"));
        QCOMPARE(initialHours(2), std::vector<int>{12});

        asked.clear();
        nephow::testsupport::whenModal<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            box->defaultButton()->click(); // "はい"
        });
        QVERIFY(menu().execute(Command::EraseAllGpv, {}));
        QCOMPARE(asked, QStringLiteral("GPVデータを全消去しますか"));
        QVERIFY(!wb_->gpv.holdsData());
        for (const auto& runs : wb_->gpv.runs)
            QVERIFY(runs.empty());
        // Greyed again, and Shift + "データ一覧" opens nothing with no run held.
        QVERIFY(!menu().execute(Command::EraseAllGpv, {}));
        // (An opened list would wait in exec() with no one to close it; one found open is a failure too.)
        bool listOpened = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&listOpened] {
            if (auto* d = qobject_cast<gpv::ui::GpvListDialog*>(QApplication::activeModalWidget())) {
                listOpened = true;
                d->reject();
            }
        });
        watch.start(20);
        QVERIFY(menu().execute(Command::DataList, {false, true}));
        QVERIFY(!listOpened);
    }

    void eraseAllDataTakesTheRunsWithTheImages() {
        const QString runs = QStringLiteral(NEPHOW_SOURCE_DIR "/data/demo/gpv");
        program_->registrar().registerList(imagedata::RegistrationMode::FileList,
                                           {runs.toLocal8Bit().toStdString()});
        QCOMPARE(initialHours(2), (std::vector<int>{0, 12}));
        QVERIFY(wb_->images.store.count() > 0);
        QString asked;
        nephow::testsupport::whenModal<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            box->defaultButton()->click(); // "はい"
        });
        QVERIFY(menu().execute(Command::EraseAll, {}));
        QCOMPARE(asked, QStringLiteral("登録データを全消去しますか"));
        QCOMPARE(wb_->images.store.count(), 0);
        QVERIFY(!wb_->gpv.holdsData());
    }

    void cleanupTestCase() { program_.reset(); }
};

QTEST_MAIN(GpvGuiTest)
#include "gpv_guitest.moc"
