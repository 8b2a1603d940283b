// The registration windows: "ＯＲＢデータ登録" running a registration as a person would drive it, the
// period dialog "画像登録" and the settings dialog "データ登録設定".
#include "support/ImageFileBytes.h"
#include "workbench/Workbench.h"

#include "imagedata/ui/PeriodDialog.h"
#include "imagedata/ui/Registrar.h"
#include "imagedata/ui/RegistrationDialog.h"
#include "imagedata/ui/RegistrationSettingsDialog.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/LoadBracket.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace nephow::imagedata::ui {
namespace {

using testing::TempFolder;

// An infrared image whose nominal time is 12 December 2026 at `hour`:00.
testing::Bytes infraredAt(int hour) {
    testing::ImageSpec s;
    s.identification = "MTS-IR1";
    s.start[4] = s.end[4] = hour - 1;
    s.start[5] = s.end[5] = 32;
    return testing::buildImageFile(s);
}

// A folder of three images A.DAT, B.DAT, C.DAT.
std::string threeImages(const TempFolder& dir) {
    // Each call takes the next hour, so A.DAT, B.DAT and C.DAT are built for hours 3, 4 and 5 and
    // no two carry the same time.
    int hour = 3;
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"})
        testing::writeBytes(dir.file(name), infraredAt(hour++));
    // An empty name gives the folder itself; passed alone to registerList it registers every file
    // in it, which is why the first test expects three.
    return dir.file("");
}

// Clicks the labelled button of the next message box that opens.
void answerNextBox(const QString& label) {
    // The question opens later, inside a call that blocks the test, so the answer cannot be given
    // directly: a timer ticking every 5 ms runs from the box's own modal loop. It has no parent
    // and removes itself with deleteLater once it has found a box.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, label] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks before a message box is visible do nothing, so the answer goes to the first box
        // that actually shows.
        if (box == nullptr || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        // A matching button is clicked and the lambda returns at once; only when no label matches
        // does the test fail, and the box is then closed so its modal loop ends instead of hanging
        // the test.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == label) return b->click();
        ADD_FAILURE() << "no button " << label.toStdString();
        box->close();
    });
    timer->start(5);
}

// Members are built in declaration order, so the workbench, the Qt interface and the load bracket
// all exist before the registrar that takes references to each of them.
struct Program {
    workbench::Workbench wb;
    platform::QtUserInterface ui;
    shell::LoadBracket loads{wb};
    Registrar registrar{wb, wb.images, wb.satellite, &wb.animation, ui, loads};
    // QPointer becomes null when the dialog is deleted; the tests use isNull to see the window
    // close itself.
    QPointer<RegistrationDialog> window;

    Program() {
        // Every Program starts with the `date` switch at 0; the dialog's date box reads and writes
        // this same switch, as LimitAndIgnoreBoxesChangeTheSwitchesAtOnce shows.
        wb.images.types.switches().date = 0;
        // The signal hands the window over as a QWidget; the cast keeps a typed, guarded pointer
        // so its labels can still be read after registerList returns.
        QObject::connect(&registrar, &Registrar::registrationWindowOpened,
                         [this](QWidget* w) { window = qobject_cast<RegistrationDialog*>(w); });
    }
};

TEST(RegistrationWindow, RegistersAtOnceWithoutConfirmationThenClosesItself) {
    TempFolder dir;
    Program p;
    // With `cnf` at 0 no confirmation is awaited; WithConfirmationItWaitsForContinueOrInterrupt
    // covers `cnf` at 1.
    p.wb.settings.orb.cnf = 0;
    QSignalSpy changed(&p.registrar, &Registrar::storeChanged);
    // registerList returns when the work is done while the window stays open on its outcome, so
    // the labels below are checked before it goes.
    const RegistrationResult r = p.registrar.registerList(RegistrationMode::FileList, {threeImages(dir)});
    EXPECT_EQ(r.registered.size(), 3u);
    EXPECT_EQ(p.wb.images.store.count(), 3);
    // One storeChanged for the whole batch of three, not one per file.
    EXPECT_EQ(changed.count(), 1);
    // The frame lists follow the store; which type to show is the forecaster's choice on the panel.
    EXPECT_EQ(p.wb.animation.frames(kIR).frameCount(), 3);
    // Registering fills the frame lists but leaves the shown type at kNoType.
    EXPECT_EQ(p.wb.animation.shownType(), nephow::display::kNoType);
    ASSERT_FALSE(p.window.isNull());
    EXPECT_EQ(p.window->headline()->text(), "3 件のＯＲＢ画像データを登録します.");
    EXPECT_EQ(p.window->fileLine()->text(), "データ登録を完了しました.");
    // Once finished the gauge is full and the interrupt button is disabled.
    EXPECT_EQ(p.window->gauge()->percent(), 100);
    EXPECT_FALSE(p.window->interruptButton()->isEnabled());
    // The outcome stays for two seconds, then the window goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.window.isNull(); }, 10000));
}

// "ﾌｧｲﾙ" hands over the file dialog's folder followed by the names chosen: with one file chosen the
// window announces that one file, not the folder as well.
TEST(RegistrationWindow, OneFileChosenIsAnnouncedAsOne) {
    // The list here is the folder followed by one name; r.registered must hold just that file.
    TempFolder dir;
    Program p;
    p.wb.settings.orb.cnf = 0;
    // Only the files are needed; the folder path is taken again from dir.file("") below.
    threeImages(dir);
    const RegistrationResult r =
        p.registrar.registerList(RegistrationMode::FileList, {dir.file(""), "B.DAT"});
    EXPECT_EQ(r.registered.size(), 1u);
    ASSERT_FALSE(p.window.isNull());
    EXPECT_EQ(p.window->headline()->text(), "1 件のＯＲＢ画像データを登録します.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.window.isNull(); }, 10000));
}

// Erasing everything puts the display ranges back, from the command "全データ" and from the erase a new
// load makes first when "Edel" is ON.
TEST(RegistrationErase, CommandAndLoadBracketRestoreTheDisplayRanges) {
    // A freshly constructed ImageTypes holds the default display ranges the erase must bring back.
    const ImageTypes defaults;
    // Each pass gets a new folder and Program, so the bracket pass sees none of the command pass's
    // state.
    for (const bool fromBracket : {false, true}) {
        TempFolder dir;
        Program p;
        p.wb.settings.orb.cnf = 0;
        p.registrar.registerList(RegistrationMode::FileList, {threeImages(dir)});
        ASSERT_EQ(p.wb.images.store.count(), 3);
        // The registration window has to be gone before the ranges are changed and the erase
        // starts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.window.isNull(); }, 10000));
        // Three changed ranges, IR minimum and maximum and VS maximum, which the erase must each
        // put back.
        p.wb.images.types.slot(kIR).displayMin = -20;
        p.wb.images.types.slot(kIR).displayMax = 10;
        p.wb.images.types.slot(kVS).displayMax = 0.95f;
        // The spy is made after registering, so only the erase's storeChanged is counted.
        QSignalSpy changed(&p.registrar, &Registrar::storeChanged);
        if (fromBracket) {
            // With `edel` at 1, beginLoad erases everything before the load; endLoad gets an empty
            // list.
            p.wb.settings.orb.edel = 1;
            ASSERT_TRUE(p.loads.beginLoad(false));
            p.loads.endLoad({});
        } else {
            // Armed before eraseAll because eraseAll blocks on its question; the label,
            // accelerator text included, must match the button exactly.
            answerNextBox("はい(&Yﾊ)");
            EXPECT_TRUE(p.registrar.eraseAll(false));
        }
        // Streaming fromBracket into each check tells which of the two paths failed.
        EXPECT_EQ(p.wb.images.store.count(), 0) << fromBracket;
        EXPECT_EQ(changed.count(), 1) << fromBracket;
        EXPECT_EQ(p.wb.images.types.slot(kIR).displayMin, defaults.slot(kIR).displayMin) << fromBracket;
        EXPECT_EQ(p.wb.images.types.slot(kIR).displayMax, defaults.slot(kIR).displayMax) << fromBracket;
        EXPECT_EQ(p.wb.images.types.slot(kVS).displayMax, defaults.slot(kVS).displayMax) << fromBracket;
    }
    // Without "Edel" a load erases nothing and the ranges stay.
    TempFolder dir;
    Program p;
    p.wb.settings.orb.cnf = 0;
    // `edel` set to 0 explicitly, so the same beginLoad and endLoad pair must leave both the store
    // and the changed range untouched.
    p.wb.settings.orb.edel = 0;
    p.registrar.registerList(RegistrationMode::FileList, {threeImages(dir)});
    p.wb.images.types.slot(kIR).displayMin = -20;
    ASSERT_TRUE(p.loads.beginLoad(false));
    p.loads.endLoad({});
    EXPECT_EQ(p.wb.images.store.count(), 3);
    EXPECT_EQ(p.wb.images.types.slot(kIR).displayMin, -20);
}

TEST(RegistrationWindow, WithConfirmationItWaitsForContinueOrInterrupt) {
    TempFolder dir;
    // One folder serves both passes; reading leaves its files in place.
    const std::string folder = threeImages(dir);
    for (const bool go : {false, true}) {
        Program p;
        p.wb.settings.orb.cnf = 1;
        // This connection runs alongside Program's own, which still records the window.
        QObject::connect(&p.registrar, &Registrar::registrationWindowOpened, [go](QWidget* w) {
            auto* d = qobject_cast<RegistrationDialog*>(w);
            // The click is queued 20 ms ahead on the waiting window's event loop; with `d` as
            // context it is dropped if the window is destroyed first.
            QTimer::singleShot(20, d, [d, go] {
                // Nothing has been read while the window waits.
                EXPECT_TRUE(d->fileLine()->text().isEmpty());
                QTest::mouseClick(go ? d->continueButton() : d->interruptButton(), Qt::LeftButton);
            });
        });
        const RegistrationResult r = p.registrar.registerList(RegistrationMode::FileList, {folder});
        // Interrupting at the confirmation registers nothing and sets `interrupted`; continuing
        // registers all three.
        EXPECT_EQ(r.registered.size(), go ? 3u : 0u) << go;
        EXPECT_EQ(r.interrupted, !go);
        EXPECT_EQ(p.wb.images.store.count(), go ? 3 : 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.window.isNull(); }, 10000));
    }
}

TEST(RegistrationWindow, InterruptedFromItsButtonKeepsWhatWasRegistered) {
    TempFolder dir;
    Program p;
    p.wb.settings.orb.cnf = 0;
    // "中断" while the second file is being read, and "はい" to the question.
    auto* watcher = new QTimer;
    QObject::connect(watcher, &QTimer::timeout, [&p, watcher] {
        if (p.window.isNull() || !p.window->fileLine()->text().startsWith("B.DAT")) return;
        watcher->stop();
        watcher->deleteLater();
        QTest::mouseClick(p.window->interruptButton(), Qt::LeftButton);
        answerNextBox("はい(&Yﾊ)");
    });
    // Started before registerList so it fires from the event processing inside that call.
    watcher->start(0);
    const RegistrationResult r = p.registrar.registerList(RegistrationMode::FileList, {threeImages(dir)});
    EXPECT_TRUE(r.interrupted);
    // A.DAT at least is kept, and fewer than all three.
    ASSERT_FALSE(r.registered.empty());
    EXPECT_LT(r.registered.size(), 3u);
    // The store holds exactly what the result lists as registered.
    EXPECT_EQ(p.wb.images.store.count(), static_cast<int>(r.registered.size()));
    // The window stays open on the interrupted message; this test does not wait for it to close.
    ASSERT_FALSE(p.window.isNull());
    EXPECT_EQ(p.window->fileLine()->text(), "データ登録を中断しました.");
}

TEST(RegistrationWindow, LimitAndIgnoreBoxesChangeTheSwitchesAtOnce) {
    workbench::Workbench wb;
    platform::QtUserInterface ui;
    RegistrationSwitches& sw = wb.images.types.switches();
    sw.date = 1;
    sw.ignr = 0;
    // The dialog is built directly for five files, with no registration; `sw` is the workbench's
    // own switches object.
    RegistrationDialog d(ui, sw, 5, nullptr);
    EXPECT_TRUE(d.dateBox()->isChecked());
    EXPECT_FALSE(d.ignoreBox()->isChecked());
    // Clicking toggles each box and writes the switch at once, without accept.
    d.dateBox()->click();
    d.ignoreBox()->click();
    EXPECT_EQ(sw.date, 0);
    EXPECT_EQ(sw.ignr, 1);
    EXPECT_EQ(d.windowTitle(), "ＯＲＢデータ登録");
    EXPECT_EQ(d.headline()->text(), "5 件のＯＲＢ画像データを登録します.");
}

TEST(PeriodWindow, FieldsMakeThePeriodAndAnEmptyIntervalIsRefused) {
    ImageTypes types;
    // Clearing the first extra name and applying it leaves kEXT1 nameless, while kEXT2 keeps its
    // name.
    types.extra(0).name.clear();
    types.applyExtras();
    // The batch interface records reported error codes, so the refusal is checked through
    // reportedCodes.
    platform::BatchUserInterface batch;
    RegistrationPeriod start;
    start.start = {2026, 12, 12, 0, 0};
    start.end = {2026, 12, 12, 23, 0};
    start.imageSlots[kIR] = true;
    PeriodDialog d(start, types, batch, nullptr);
    EXPECT_EQ(d.windowTitle(), "画像登録");
    // Extra slots without a name have nothing to look for.
    EXPECT_FALSE(d.slotBox(kEXT1)->isEnabled());
    EXPECT_TRUE(d.slotBox(kEXT2)->isEnabled());
    EXPECT_EQ(d.slotBox(kEXT2)->text().toStdString(), types.slot(kEXT2).name);
    EXPECT_TRUE(d.slotBox(kIR)->isChecked());

    // field(row, column): row 0 is the start, 1 the end, 2 the interval; in the date rows column 1
    // is the month, 2 the day and 3 the hour.
    d.field(1, 2)->setValue(13); // end day
    d.field(1, 3)->setValue(6);  // end hour
    // With zero interval hours accept reports kErrUnsuitable and leaves the dialog rejected; the
    // fields keep what was typed for the second accept.
    d.field(2, 1)->setValue(0);  // interval 0 hours: nothing left
    d.slotBox(kVS)->setChecked(true);
    d.modelBox(2)->setChecked(true);
    d.pathField()->setText("/data/A;/data/B");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(batch.reportedCodes(), (std::vector<int>{platform::kErrUnsuitable}));

    // A 30-minute interval makes the period acceptable, and everything set before now takes
    // effect.
    d.field(2, 2)->setValue(30);
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const RegistrationPeriod p = d.period();
    // End 13 December at 06:00, from the day and hour typed above.
    EXPECT_EQ(p.end, (PeriodTime{2026, 12, 13, 6, 0}));
    EXPECT_EQ(p.intervalMinutes, 30);
    EXPECT_TRUE(p.imageSlots[kIR] && p.imageSlots[kVS]);
    EXPECT_FALSE(p.imageSlots[kWV]);
    EXPECT_TRUE(p.models[2]);
    EXPECT_EQ(p.path, "/data/A;/data/B");
    // 31 February is the month's last day.
    d.field(0, 1)->setValue(2);
    d.field(0, 2)->setValue(31);
    EXPECT_EQ(d.period().start.day, 28);
}

TEST(RegistrationSettingsWindow, OkStoresCancelKeepsInitialRestoresTheBoxes) {
    ImageTypes types;
    shell::ShellSettings settings;
    {
        // With false as the third argument the Vadj box and the difference-minutes field do not
        // exist; with true both do.
        RegistrationSettingsDialog plain(types, settings, false, nullptr);
        EXPECT_EQ(plain.windowTitle(), "データ登録設定");
        EXPECT_EQ(plain.box("Vadj"), nullptr);
        EXPECT_EQ(plain.differenceMinutes(), nullptr);
        plain.box("Ignr")->setChecked(true);
        // reject stores nothing: `ignr` stays 0 though its box was checked.
        plain.reject();
        EXPECT_EQ(types.switches().ignr, 0);
    }
    RegistrationSettingsDialog d(types, settings, true, nullptr);
    ASSERT_NE(d.box("Vadj"), nullptr);
    ASSERT_NE(d.box("Ctbl"), nullptr);
    // All thirteen boxes are turned off except Ignr and Vadj, so every box restoreDefaults must
    // turn on starts off, and Ignr and Vadj, which it must turn off, start on.
    for (const char* key : {"Date", "Ignr", "Cnf", "Edel", "Dif", "Estt", "Dmy", "Term", "E30m", "Cmpr",
                            "Nchk", "Vadj", "Ctbl"})
        d.box(key)->setChecked(std::string(key) == "Ignr" || std::string(key) == "Vadj");
    // restoreDefaults only sets the boxes; nothing is stored until accept.
    d.restoreDefaults();
    for (const char* key : {"Date", "Cnf", "Edel", "Dif", "Dmy", "E30m", "Nchk"})
        EXPECT_TRUE(d.box(key)->isChecked()) << key;
    for (const char* key : {"Ignr", "Estt", "Term", "Cmpr", "Vadj", "Ctbl"})
        EXPECT_FALSE(d.box(key)->isChecked()) << key;
    d.box("Term")->setChecked(true);
    d.termHours()->setValue(12);
    // The dummy hours are picked by item data, 3, not by position in the list.
    d.dummyHours()->setCurrentIndex(d.dummyHours()->findData(3));
    d.differenceMinutes()->setValue(15);
    d.extraName(0)->setText("B13");
    d.extraLabel(0)->setText("I5");
    d.extraTemperature(0)->setChecked(true);
    d.accept();
    const RegistrationSwitches& sw = types.switches();
    EXPECT_EQ(sw.date, 1);
    EXPECT_EQ(sw.ignr, 0);
    EXPECT_EQ(sw.term, 1);
    EXPECT_EQ(sw.tnum, 12);
    // The 15 minutes typed are stored as seconds: 15 × 60 = 900.
    EXPECT_EQ(sw.tchk, 15 * 60);
    EXPECT_EQ(sw.rstr, 1);
    EXPECT_EQ(settings.orb.dif, 1);
    // The Dmy box gives `dmy` 1, and the combo's data gives `dmit` 3.
    EXPECT_EQ(settings.orb.dmy, 1);
    EXPECT_EQ(settings.orb.dmit, 3);
    // The extra slot is rebuilt from its new settings.
    EXPECT_EQ(types.slot(kEXT1).name, "B13");
    EXPECT_EQ(types.slot(kEXT1).label, "I5");
    EXPECT_TRUE(types.slot(kEXT1).temperature);
}

} // namespace
} // namespace nephow::imagedata::ui
