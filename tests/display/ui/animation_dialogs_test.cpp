// The animation's two windows driven as a person would: "動画設定" (the reference hour in the zone of the
// time label, "+30&min", the interval list, "初期", OK and Cancel) and "動画リスト" (its lines, the buttons,
// erasing after the question, the hold on AUTO while it is open).
#include "support/ImageFileBytes.h"

#include "display/Animation.h"
#include "display/ui/AnimationListWindow.h"
#include "display/ui/AnimationSettingsDialog.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/qt/Text.h"
#include "workbench/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace nephow::display::ui {
namespace {

using imagedata::kIR;
using imagedata::kVS;

// One image to register: the identification written into its header and the nominal hour it should
// carry.
struct Shot {
    const char* ident;
    int hour; // nominal hour on 12 December 2026
};

// A workbench with fixture images registered through the ordinary registration.
struct Desk {
    // Holds the image files that add() writes; their names come from dir.file().
    testing::TempFolder dir;
    workbench::Workbench wb;
    // Answers questions from scripted answers and records the questions and reported codes, so
    // registering and erasing run without a person.
    platform::BatchUserInterface ui;
    // Counts files over all add() calls, so a later call names its files from F(n+1).DAT onward
    // and does not overwrite earlier ones.
    int written = 0;

    // An offset of 540 minutes labelled "JST"; the tests show local times only while
    // settings.orb.jst is 1.
    Desk() { wb.animation.zone = {540, "JST"}; }

    // Writes one file per shot, registers them all in one call and lets the animation rebuild its
    // frame lists; a registration that takes fewer files than given fails the test here.
    void add(const std::vector<Shot>& shots) {
        std::vector<std::string> names;
        for (const Shot& s : shots) {
            testing::ImageSpec spec;
            spec.identification = s.ident;
            // A start 28 minutes before the hour has that hour as its nominal time ("Amin" 50).
            const int minutes = s.hour * 60 - 28 + 24 * 60;
            // Index 3 takes the day, 4 the hour and 5 the minute, for start and end alike. The
            // added day keeps minutes positive for hour 0: -28 + 1440 = 1412 gives day 11 at
            // 23:32, while hour 5 gives 1712, so day 12 at 04:32.
            spec.start[3] = spec.end[3] = 11 + minutes / (24 * 60);
            spec.start[4] = spec.end[4] = minutes % (24 * 60) / 60;
            spec.start[5] = spec.end[5] = minutes % 60;
            names.push_back(dir.file("F" + std::to_string(++written) + ".DAT"));
            testing::writeBytes(names.back(), testing::buildImageFile(spec));
        }
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, names, result);
        ASSERT_EQ(result.registered.size(), shots.size());
        // Without this call the animation's frame lists would not contain the new images.
        wb.animation.imagesChanged(ui);
    }
    // Nominal hour of a store image, from its header start (28 minutes before the hour).
    int hourOf(int storeIndex) const {
        const imagedata::HeaderTime t = wb.images.store.at(storeIndex).header().start;
        // Worked: 23:32 gives (1380 + 32 + 28) / 60 = 24, and % 24 turns it into 0.
        return (t.hour * 60 + t.minute + 28) / 60 % 24;
    }
    // The infrared frame list, whose marks and current frame most tests check.
    const FrameList& ir() const { return wb.animation.frames(kIR); }
};

// Both ends are inclusive: hourly(x, 0, 5) gives six shots, hours 0 to 5.
std::vector<Shot> hourly(const char* ident, int from, int to) {
    std::vector<Shot> out;
    for (int h = from; h <= to; ++h)
        out.push_back({ident, h});
    return out;
}

// A real mouse click, so the button's signals and slots run as they would for a person; a null
// button fails the test.
void click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

// ---------------------------------------------------------------- "動画設定"

struct ZoneCase {
    const char* what;
    // Value of settings.orb.jst while the dialog is open; it chooses whether the fields show UTC
    // or the case's zone.
    bool jst;
    LocalZone zone;
    GridDialogValues utc;     // stored beforehand, in UTC
    GridDialogValues shown;   // what the fields must show
    const char* zoneLabel;    // beside the hour
    GridDialogValues entered; // typed in the zone shown
    int expectedReference;    // tenths of hours, UTC, after OK
};

TEST(AnimationSettingsDialog, TheHourIsShownInTheLabelsZoneAndStoredInUtc) {
    // Worked "JST past midnight": 20:00 UTC plus 9 hours is 05:00, shown as 5 without +30; 03:30
    // typed in JST is 18:30 UTC, stored as 185 tenths. "half-hour zone": 00:00 UTC plus 5:30 shows
    // 5 with +30, and 06:00 IST is 00:30 UTC, stored as 5.
    const ZoneCase cases[] = {
        {"UTC", false, {540, "JST"}, {1, true, 10}, {1, true, 10}, "UTC", {22, false, 10}, 220},
        {"JST", true, {540, "JST"}, {1, true, 10}, {10, true, 10}, "JST", {9, false, 10}, 0},
        {"JST past midnight", true, {540, "JST"}, {20, false, 20}, {5, false, 20}, "JST", {3, true, 20}, 185},
        {"half-hour zone", true, {330, "IST"}, {0, false, 30}, {5, true, 30}, "IST", {6, false, 30}, 5},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.wb.animation.zone = c.zone;
        // jst is cleared while the values are applied, so applyGridDialog reads c.utc as UTC; only
        // after that is the case's setting put in place for the dialog.
        d.wb.settings.orb.jst = 0;
        ASSERT_TRUE(d.wb.animation.applyGridDialog(c.utc));
        d.wb.settings.orb.jst = c.jst ? 1 : 0;

        // The dialog reads its fields from the animation when it is made, so it is built after the
        // setting is in place.
        AnimationSettingsDialog dialog(d.wb.animation);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("動画設定"));
        EXPECT_EQ(dialog.hourField()->value(), c.shown.hour);
        EXPECT_EQ(dialog.plus30Box()->isChecked(), c.shown.plus30);
        EXPECT_EQ(dialog.intervalList()->currentData().toInt(), c.shown.interval);
        EXPECT_EQ(dialog.zoneLabel()->text(), QString::fromLatin1(c.zoneLabel));

        dialog.hourField()->setValue(c.entered.hour);
        dialog.plus30Box()->setChecked(c.entered.plus30);
        click(dialog.okButton());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // reference() counts tenths of hours in UTC, so 22:00 UTC is 220.
        EXPECT_EQ(d.wb.animation.reference(), c.expectedReference);
        EXPECT_EQ(d.wb.animation.interval(), c.entered.interval);
    }
}

TEST(AnimationSettingsDialog, HourFieldCoversTheDayAndWrapsAroundIt) {
    Desk d;
    AnimationSettingsDialog dialog(d.wb.animation);
    dialog.hourField()->setValue(23);
    // Past 23 the spin box wraps to 0, and back again, so any hour can be reached from either
    // side.
    dialog.hourField()->stepUp();
    EXPECT_EQ(dialog.hourField()->value(), 0);
    dialog.hourField()->stepDown();
    EXPECT_EQ(dialog.hourField()->value(), 23);
}

TEST(AnimationSettingsDialog, IntervalListOffersTheChoicesInHours) {
    Desk d;
    AnimationSettingsDialog dialog(d.wb.animation);
    QStringList texts;
    for (int i = 0; i < dialog.intervalList()->count(); ++i)
        texts << dialog.intervalList()->itemText(i);
    // The texts are hours with one decimal, while the item data is in tenths of hours: "12.0"
    // stores 120, and findData(20) elsewhere picks " 2.0".
    EXPECT_EQ(texts, (QStringList{" 0.5", " 1.0", " 2.0", " 3.0", " 4.0", " 6.0", "12.0", "24.0"}));
    EXPECT_EQ(dialog.intervalList()->currentText(), QStringLiteral(" 0.5"));

    // The text chosen is the interval stored.
    dialog.intervalList()->setCurrentIndex(dialog.intervalList()->findText(QStringLiteral("12.0")));
    click(dialog.okButton());
    EXPECT_EQ(d.wb.animation.interval(), 120);
}

TEST(AnimationSettingsDialog, InitialFillsTheDefaultsAndOnlyOkStoresThem) {
    struct Case {
        bool jst;
        int defaultHour; // 00 UTC in the zone shown
    };
    for (const Case c : {Case{false, 0}, Case{true, 9}}) {
        SCOPED_TRACE(c.jst ? "JST" : "UTC");
        Desk d;
        d.wb.settings.orb.jst = c.jst ? 1 : 0;
        // 12:30 JST and 03:30 UTC are the same instant, so the reference is 35 in both cases and
        // differs from the default 0.
        const GridDialogValues before{c.jst ? 12 : 3, true, 30};
        ASSERT_TRUE(d.wb.animation.applyGridDialog(before));
        const int reference = d.wb.animation.reference();
        ASSERT_NE(reference, 0);

        {
            // The inner scope destroys the cancelled dialog before the stored values are read, so
            // nothing it held can reach the animation afterwards.
            AnimationSettingsDialog dialog(d.wb.animation);
            // The fields start from the stored values, converted back into the zone shown.
            EXPECT_EQ(dialog.values(), before);
            click(dialog.initialButton());
            EXPECT_EQ(dialog.hourField()->value(), c.defaultHour);
            EXPECT_FALSE(dialog.plus30Box()->isChecked());
            EXPECT_EQ(dialog.intervalList()->currentText(), QStringLiteral(" 0.5"));
            click(dialog.cancelButton());
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        }
        EXPECT_EQ(d.wb.animation.reference(), reference);
        EXPECT_EQ(d.wb.animation.interval(), 30);

        AnimationSettingsDialog dialog(d.wb.animation);
        click(dialog.initialButton());
        click(dialog.okButton());
        EXPECT_EQ(d.wb.animation.reference(), 0);
        // Initial stores 00 UTC without +30 and the interval 5, that is 0.5 hours.
        EXPECT_EQ(d.wb.animation.interval(), 5);
    }
}

TEST(AnimationSettingsDialog, OkResetsTheMarksOntoTheNewGridAndCancelKeepsThem) {
    Desk d;
    d.add(hourly("MTS-IR1", 0, 5));
    // showType gives 1 when the type is shown; frames count from 1, so hours 00..05 are frames
    // 1..6.
    ASSERT_EQ(d.wb.animation.showType(kIR, true, d.ui), 1);
    // Marks on frames 3 and 4, the images of 02:00 and 03:00.
    d.wb.animation.dragMark(Mark::Start, 3);
    d.wb.animation.dragMark(Mark::End, 4);
    ASSERT_EQ(d.ir().startMark, 3);
    ASSERT_EQ(d.ir().endMark, 4);

    {
        AnimationSettingsDialog dialog(d.wb.animation);
        dialog.hourField()->setValue(1);
        dialog.intervalList()->setCurrentIndex(dialog.intervalList()->findData(20));
        // Cancel with the same entries as the OK below, so any change of the marks can only come
        // from OK.
        click(dialog.cancelButton());
    }
    EXPECT_EQ(d.ir().startMark, 3);
    EXPECT_EQ(d.ir().endMark, 4);

    // Every 2 hours from 01 UTC: of 00..05 the frames at 01, 03 and 05 remain, so the whole list
    // shrinks inwards to frames 2..6.
    AnimationSettingsDialog dialog(d.wb.animation);
    dialog.hourField()->setValue(1);
    // Item data 20 is the 2.0-hour interval.
    dialog.intervalList()->setCurrentIndex(dialog.intervalList()->findData(20));
    click(dialog.okButton());
    EXPECT_EQ(d.ir().startMark, 2);
    EXPECT_EQ(d.ir().endMark, 6);
}

// Runs `act` on the settings dialog once run() has it open; returns what run() returned.
bool runSettingsDialog(workbench::Workbench& wb, const std::function<void(AnimationSettingsDialog&)>& act) {
    // run() blocks in the dialog's own event loop. A 5 ms timer, started beforehand, therefore
    // polls the top-level widgets for the visible dialog and acts from inside that loop; acted
    // makes it act only once, even if several widgets match in one pass.
    bool acted = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<AnimationSettingsDialog*>(w);
            if (dialog == nullptr || !dialog->isVisible() || acted) continue;
            acted = true;
            poll.stop();
            act(*dialog);
        }
    });
    poll.start();
    // No parent; the result tells whether OK stored the values.
    const bool stored = AnimationSettingsDialog::run(wb.animation, nullptr);
    // Fails when the dialog never became visible, because act would then not have run.
    EXPECT_TRUE(acted);
    return stored;
}

TEST(AnimationSettingsDialog, RunHoldsAutoWhileOpenAndTellsWhetherOkStored) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Desk d;
        d.add(hourly("MTS-IR1", 0, 3));
        ASSERT_EQ(d.wb.animation.showType(kIR, true, d.ui), 1);
        // startAuto needs a shown type; the timer is running before the dialog opens.
        ASSERT_TRUE(d.wb.animation.startAuto());
        ASSERT_TRUE(d.wb.animation.timerActive());

        // The start values are the opposite of the expected ones, so a callback that never ran
        // fails the checks below.
        int depthInside = -1;
        bool timerInside = true;
        const bool stored = runSettingsDialog(d.wb, [&](AnimationSettingsDialog& dialog) {
            depthInside = d.wb.animation.pauseDepth();
            timerInside = d.wb.animation.timerActive();
            // Data 60 is the 6.0-hour interval; after Cancel the default 5 must remain.
            dialog.intervalList()->setCurrentIndex(dialog.intervalList()->findData(60));
            click(ok ? dialog.okButton() : dialog.cancelButton());
        });
        EXPECT_EQ(stored, ok);
        EXPECT_EQ(depthInside, 1);
        EXPECT_FALSE(timerInside);
        // The hold is counted as a depth: run() adds one while the dialog is open and removes it
        // on either outcome, and that restarts the timer.
        EXPECT_EQ(d.wb.animation.pauseDepth(), 0);
        EXPECT_TRUE(d.wb.animation.timerActive()); // AUTO runs on afterwards
        EXPECT_EQ(d.wb.animation.interval(), ok ? 60 : 5);
    }
}

// ---------------------------------------------------------------- "動画リスト"

// Selects rows as a person does: a click on the first, Ctrl + click on the others.
void selectRows(QListWidget* list, const std::vector<int>& rows) {
    // Clicks go to the viewport at the item's centre; under extended selection a plain click
    // replaces the selection and Ctrl + click adds to it.
    bool first = true;
    for (int row : rows) {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                          r.center());
        first = false;
    }
}

// The texts as the window shows them, row by row.
QStringList shownLines(const QListWidget* list) {
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out << list->item(row)->text();
    return out;
}

// The controller's lines converted from CP932, so they compare with the window's QString lines.
QStringList controllerLines(const Animation& a) {
    QStringList out;
    for (const Animation::ListEntry& e : a.listLines())
        out << platform::fromCp932(e.text);
    return out;
}

// Store index of each line, in the controller's order.
std::vector<int> controllerImages(const Animation& a) {
    std::vector<int> out;
    for (const Animation::ListEntry& e : a.listLines())
        out.push_back(e.storeIndex);
    return out;
}

// The row of a store image in the window; -1 when not listed.
int rowOf(const AnimationListWindow& w, int storeIndex) {
    // A linear search of the window's own line order, which changes with sorting and erasing.
    const std::vector<int> images = w.lineImages();
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i] == storeIndex) return static_cast<int>(i);
    return -1;
}

// IR at 00..04 (store 0..4), VS at 00 and 01 (store 5, 6); IR shown with marks 2..4 on frame 3.
struct ListDesk : Desk {
    ListDesk() {
        add(hourly("MTS-IR1", 0, 4));
        add({{"MTS-VS1", 0}, {"MTS-VS1", 1}});
        EXPECT_EQ(wb.animation.showType(kIR, true, ui), 1);
        // Frames 1..5 are stores 0..4, so marks 2..4 span 01:00 to 03:00.
        wb.animation.dragMark(Mark::Start, 2);
        wb.animation.dragMark(Mark::End, 4);
        // Frame 3 is store 2, the 02:00 image.
        wb.animation.selectFrame(3);
    }
};

TEST(AnimationListWindow, ShowsTheControllersLinesInAFixedPitchMultiSelectionList) {
    ListDesk d;
    AnimationListWindow w(d.wb.animation, d.ui);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("動画リスト"));
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(shownLines(w.list()), controllerLines(d.wb.animation));
    EXPECT_EQ(w.lineImages(), controllerImages(d.wb.animation));
    // Five infrared lines and two visible ones.
    EXPECT_EQ(w.list()->count(), 7);
    // The marks of IR show in the lines: store 1 is the start, store 3 the end.
    EXPECT_TRUE(w.list()->item(1)->text().startsWith(QStringLiteral("  2 s ")));
    EXPECT_TRUE(w.list()->item(3)->text().startsWith(QStringLiteral("  4 e ")));
    // Columns line up: every half-width character has one width, a full-width one twice that.
    const QFontMetrics fm(w.list()->font());
    // Width of one half-width cell, taken from the digit 0.
    const int cell = fm.horizontalAdvance(QLatin1Char('0'));
    for (const QChar c : QStringLiteral(" iW.-%N"))
        EXPECT_EQ(fm.horizontalAdvance(c), cell) << static_cast<int>(c.unicode());
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("漢")), 2 * cell);
    EXPECT_EQ(w.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The caret starts on the image shown.
    EXPECT_EQ(w.list()->currentRow(), rowOf(w, d.wb.animation.currentImage()));

    // refill() follows changes made elsewhere: local times with "Jst", a mark moved by the panel.
    d.wb.settings.orb.jst = 1;
    // The start mark moves from frame 2 to frame 1 outside the window; the lines change only after
    // refill().
    d.wb.animation.dragMark(Mark::Start, 1);
    w.refill();
    EXPECT_EQ(shownLines(w.list()), controllerLines(d.wb.animation));
    // Store 0 starts at 23:32 UTC on the 11th; plus 9 hours gives 08:32 on the 12th, and frame 1
    // now carries the start mark "s".
    EXPECT_TRUE(w.list()->item(0)->text().startsWith(QStringLiteral("  1 s 26-12-12 08:32")));
}

TEST(AnimationListWindow, MarkAndViewButtonsActOnTheImageAtTheCaret) {
    ListDesk d;
    AnimationListWindow w(d.wb.animation, d.ui);
    QSignalSpy frames(&w, &AnimationListWindow::framesChanged);
    QSignalSpy store(&w, &AnimationListWindow::storeChanged);

    struct Step {
        const char* what;
        QPushButton* button;
        int storeIndex;       // at the caret
        bool changes;         // framesChanged expected
        int start, end;       // IR marks afterwards
        int shownType, shown; // afterwards
    };
    // Trace: store 0 is frame 1, outside marks 2..4, so view leaves store 2 shown. "start onto the
    // end" puts the start on frame 5, and the shown image moves into the loop 5..5, which is store
    // 4. "initial" returns the marks to frames 1 and 5. Viewing store 6 switches to the visible
    // type.
    const Step steps[] = {
        {"view outside the marks", w.viewButton(), 0, false, 2, 4, kIR, 2},
        {"view inside the marks", w.viewButton(), 3, true, 2, 4, kIR, 3},
        {"start at the first frame", w.startButton(), 0, true, 1, 4, kIR, 3},
        {"end at the last frame", w.endButton(), 4, true, 1, 5, kIR, 3},
        {"start onto the end", w.startButton(), 4, true, 5, 5, kIR, 4},
        {"end before the start is refused", w.endButton(), 0, false, 5, 5, kIR, 4},
        {"initial", w.initialButton(), 0, true, 1, 5, kIR, 4},
        {"view of the other type", w.viewButton(), 6, true, 1, 5, kVS, 6},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        frames.clear();
        // The caret is set by store index, because an image's row depends on the window's order.
        w.list()->setCurrentRow(rowOf(w, s.storeIndex));
        click(s.button);
        EXPECT_EQ(frames.count(), s.changes ? 1 : 0);
        EXPECT_EQ(d.ir().startMark, s.start);
        EXPECT_EQ(d.ir().endMark, s.end);
        EXPECT_EQ(d.wb.animation.shownType(), s.shownType);
        EXPECT_EQ(d.wb.animation.currentImage(), s.shown);
        // The lines show the marks as they are now, and the caret stays on its image.
        EXPECT_EQ(shownLines(w.list()), controllerLines(d.wb.animation));
        EXPECT_EQ(w.list()->currentRow(), rowOf(w, s.storeIndex));
    }
    // None of these buttons adds or erases images.
    EXPECT_EQ(store.count(), 0);
}

TEST(AnimationListWindow, SortButtonSwitchesTheOrderAndShowsTheSwitch) {
    Desk d;
    // Registered 02, 00, 01: by start time store 1, 2, 0.
    d.add({{"MTS-IR1", 2}, {"MTS-IR1", 0}, {"MTS-IR1", 1}});
    // Sorting starts off, so the lines come in store order.
    ASSERT_FALSE(d.wb.settings.lst.sort);
    AnimationListWindow w(d.wb.animation, d.ui);
    EXPECT_EQ(w.lineImages(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(w.sortButton()->isChecked());
    // The caret is on store 0, the 02:00 image, so its move after sorting can be checked.
    w.list()->setCurrentRow(0);

    click(w.sortButton());
    EXPECT_TRUE(d.wb.settings.lst.sort);
    EXPECT_TRUE(w.sortButton()->isChecked());
    EXPECT_EQ(w.lineImages(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(shownLines(w.list()), controllerLines(d.wb.animation));
    EXPECT_EQ(w.list()->currentRow(), 2); // the caret follows its image

    click(w.sortButton());
    EXPECT_FALSE(d.wb.settings.lst.sort);
    EXPECT_FALSE(w.sortButton()->isChecked());
    EXPECT_EQ(w.lineImages(), (std::vector<int>{0, 1, 2}));

    // A window opened with the switch on shows it.
    d.wb.settings.lst.sort = true;
    // A new window reads settings.lst.sort when it is made.
    AnimationListWindow again(d.wb.animation, d.ui);
    EXPECT_TRUE(again.sortButton()->isChecked());
    EXPECT_EQ(again.lineImages(), (std::vector<int>{1, 2, 0}));
}

TEST(AnimationListWindow, DelErasesTheSelectedImagesOnlyAfterYes) {
    ListDesk d;
    AnimationListWindow w(d.wb.animation, d.ui);
    // Shown and exposed, so the clicks in selectRows land on visible items.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QSignalSpy frames(&w, &AnimationListWindow::framesChanged);
    QSignalSpy store(&w, &AnimationListWindow::storeChanged);

    // IR 01:00 and VS 00:00.
    selectRows(w.list(), {rowOf(w, 1), rowOf(w, 5)});
    ASSERT_EQ(w.list()->selectedItems().size(), 2);

    // The scripted No answers the erase question, so nothing may change.
    d.ui.scriptAnswers({platform::Answer::No});
    click(w.delButton());
    ASSERT_EQ(d.ui.questions().size(), 1u);
    // The question asked must be exactly kEraseQuestion.
    EXPECT_EQ(d.ui.questions().back(), kEraseQuestion);
    EXPECT_EQ(d.wb.images.store.count(), 7);
    EXPECT_EQ(w.list()->count(), 7);
    EXPECT_EQ(frames.count(), 0);
    EXPECT_EQ(store.count(), 0);

    d.ui.scriptAnswers({platform::Answer::Yes});
    click(w.delButton());
    EXPECT_EQ(d.ui.questions().size(), 2u);
    // 7 - 2 = 5 images, with one storeChanged and one framesChanged for the whole erase.
    ASSERT_EQ(d.wb.images.store.count(), 5);
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(frames.count(), 1);
    EXPECT_EQ(shownLines(w.list()), controllerLines(d.wb.animation));
    EXPECT_TRUE(w.list()->selectedItems().isEmpty());
    // What remains: IR 00, 02, 03, 04 and VS 01.
    std::vector<std::pair<int, int>> left;
    // Hours are read from the headers because store indices shift after erasing.
    for (int i = 0; i < d.wb.images.store.count(); ++i)
        left.emplace_back(d.wb.images.store.at(i).imageType(), d.hourOf(i));
    EXPECT_EQ(left, (std::vector<std::pair<int, int>>{{kIR, 0}, {kIR, 2}, {kIR, 3}, {kIR, 4}, {kVS, 1}}));
    // With 01:00 gone, infrared keeps four frames.
    EXPECT_EQ(d.ir().frameCount(), 4);

    // Nothing selected: no question, nothing erased.
    click(w.delButton());
    // The erase cleared the selection, so this third click asks nothing.
    EXPECT_EQ(d.ui.questions().size(), 2u);
    EXPECT_EQ(d.wb.images.store.count(), 5);
}

TEST(AnimationListWindow, HoldsAutoPausedWhileOpen) {
    struct Case {
        const char* what;
        std::function<void(AnimationListWindow&)> close;
    };
    // Three ways to hide the window; each must release the hold.
    const Case cases[] = {
        {"OK", [](AnimationListWindow& w) { click(w.okButton()); }},
        {"closed by the window manager", [](AnimationListWindow& w) { w.close(); }},
        {"Escape", [](AnimationListWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListDesk d;
        ASSERT_TRUE(d.wb.animation.startAuto());
        AnimationListWindow w(d.wb.animation, d.ui);
        QSignalSpy hold(&w, &AnimationListWindow::autoHoldChanged);
        EXPECT_EQ(d.wb.animation.pauseDepth(), 0); // made, not yet open

        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(d.wb.animation.pauseDepth(), 1);
        EXPECT_FALSE(d.wb.animation.timerActive());
        EXPECT_TRUE(d.wb.animation.autoRunning()); // held, not stopped
        // autoHoldChanged is emitted on show and again on hide.
        EXPECT_EQ(hold.count(), 1);

        c.close(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(d.wb.animation.pauseDepth(), 0);
        EXPECT_TRUE(d.wb.animation.timerActive());
        EXPECT_EQ(hold.count(), 2);

        // Opened again it holds again, and a window destroyed while open lets go.
        w.show();
        // w is destroyed at the end of this pass while still shown, together with its desk.
        EXPECT_EQ(d.wb.animation.pauseDepth(), 1);
    }
    // The desk outlives the inner scope, so the depth can be read after the window is destroyed
    // while shown.
    ListDesk d;
    {
        AnimationListWindow w(d.wb.animation, d.ui);
        w.show();
        EXPECT_EQ(d.wb.animation.pauseDepth(), 1);
    }
    EXPECT_EQ(d.wb.animation.pauseDepth(), 0);
}

TEST(AnimationListWindow, ReopenedWindowShowsWhatChangedMeanwhile) {
    ListDesk d;
    AnimationListWindow w(d.wb.animation, d.ui);
    w.show();
    // OK only hides the window; the changes below are made while it is hidden.
    click(w.okButton());
    d.add({{"MTS-VS1", 2}});
    d.wb.animation.dragMark(Mark::End, 3);
    // Showing it again refills the list: the new visible image adds an eighth line and the moved
    // end mark shows.
    w.show();
    EXPECT_EQ(w.list()->count(), 8);
    EXPECT_EQ(shownLines(w.list()), controllerLines(d.wb.animation));
}

TEST(AnimationListWindow, RadarItemIsACheckItemOfTheWindowsMenu) {
    ListDesk d;
    AnimationListWindow w(d.wb.animation, d.ui);
    ASSERT_NE(w.radarAction(), nullptr);
    EXPECT_EQ(w.radarAction()->text(), QStringLiteral("&Radar"));
    EXPECT_TRUE(w.radarAction()->isCheckable());
    EXPECT_TRUE(w.actions().contains(w.radarAction()));
    // The radar item is reached by right click, because the window's actions make up its context
    // menu.
    EXPECT_EQ(w.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_FALSE(w.radarShown());
    w.radarAction()->trigger();
    EXPECT_TRUE(w.radarShown());
    // No radar images are registered: the satellite images stay as they were.
    EXPECT_EQ(shownLines(w.list()), controllerLines(d.wb.animation));
    w.radarAction()->trigger();
    EXPECT_FALSE(w.radarShown());
}

} // namespace
} // namespace nephow::display::ui
