// "GPVリスト" driven as a person would: the slot buttons greyed for empty slots, the run lines of the slot
// chosen, OK choosing the run a slot shows, and in the deletion mode "&Del" asking first, removing the
// selected runs with the animation held, and moving to another slot when one runs empty. Also the store's
// side of it: the chosen run kept on its run while others go, and what "全GPV" leaves.
#include "../GpvFixture.h"

#include "gpv/GpvStore.h"
#include "gpv/ui/GpvListDialog.h"
#include "platform/BatchUserInterface.h"

#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nephow::gpv::ui {
namespace {

using platform::Answer;

// A small upper-air run for `slot` from 12 December 2026 at `hour` UTC, written byte by byte and read back.
GpvFile run(int slot, int hour, int steps = 3, float lat0 = 35.0f) {
    testing::Fixture f;
    f.hour = hour;
    f.steps = steps;
    f.lat0 = lat0;
    f.fillRecords();
    const std::vector<std::uint8_t> bytes = testing::writeVersion10(f);
    GpvFile g;
    EXPECT_EQ(readGpvBytes(bytes.data(), bytes.size(), kSlotTags[slot], g), kGpvRead);
    return g;
}

// Two "UP" runs (00 and 06 UTC), none in "SF", one "GL" run (12 UTC, 5 steps), none in "MD".
GpvStore sampleStore() {
    GpvStore store;
    EXPECT_EQ(store.addFile(0, run(0, 0), false, false), kGpvAdded);
    EXPECT_EQ(store.addFile(0, run(0, 6), false, false), kGpvAdded);
    EXPECT_EQ(store.addFile(2, run(2, 12, 5, 40.0f), false, false), kGpvAdded);
    return store;
}

std::vector<std::string> column(const QTreeWidget* list, int c) {
    std::vector<std::string> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.push_back(list->topLevelItem(i)->text(c).toStdString());
    return out;
}

void select(QTreeWidget* list, const std::vector<int>& rows) {
    list->clearSelection();
    for (int r : rows)
        list->topLevelItem(r)->setSelected(true);
    if (!rows.empty())
        list->setCurrentItem(list->topLevelItem(rows.back()), 0, QItemSelectionModel::NoUpdate);
}

int initialHour(const GpvFile& f) {
    return f.header.initial.hour;
}

TEST(GpvListDialog, SlotsColumnsAndLines) {
    GpvStore store = sampleStore();
    platform::BatchUserInterface ui;
    GpvListDialog dialog(store, ui, GpvListDialog::Mode::Select);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("GPVリスト"));
    const std::vector<std::pair<const char*, bool>> buttons{
        {"RGM&UP", true}, {"RGM&SF", false}, {"&GLM", true}, {"&MDM", false}};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(dialog.slotButton(s)->text().toStdString(), buttons[static_cast<std::size_t>(s)].first);
        EXPECT_EQ(dialog.slotButton(s)->isEnabled(), buttons[static_cast<std::size_t>(s)].second);
    }
    const QTreeWidgetItem* head = dialog.list()->headerItem();
    std::vector<std::string> heads;
    for (int c = 0; c < head->columnCount(); ++c)
        heads.push_back(head->text(c).toStdString());
    EXPECT_EQ(heads, (std::vector<std::string>{"No.", "初期値日時", "間隔", "数", "北西端", "南東端"}));
    // The columns begin at 0, 6, 16, 25, 31 and 37 average characters, the last one 14 wide.
    const int avg = QFontMetrics(dialog.list()->font()).averageCharWidth();
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(dialog.list()->header()->sectionPosition(c), kColumnStops[c] * avg) << c;
    EXPECT_EQ(dialog.list()->header()->sectionSize(5), 14 * avg);

    // The first slot holding runs is listed, its latest run selected.
    EXPECT_EQ(dialog.shownSlot(), 0);
    EXPECT_TRUE(dialog.slotButton(0)->isChecked());
    EXPECT_EQ(column(dialog.list(), 0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(column(dialog.list(), 1), (std::vector<std::string>{"2026-12-12 00", "2026-12-12 06"}));
    EXPECT_EQ(column(dialog.list(), 2), (std::vector<std::string>{"6", "6"}));
    EXPECT_EQ(column(dialog.list(), 3), (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(dialog.selectedRuns(), std::vector<int>{1});

    // The "GL" button lists that slot's run: 5 steps from 12 UTC, north-west corner at 40 N 135 E and
    // the south-east one a row (0.5 degree) south and two columns (0.25 degree each) east of it.
    QTest::mouseClick(dialog.slotButton(2), Qt::LeftButton);
    EXPECT_EQ(dialog.shownSlot(), 2);
    EXPECT_EQ(column(dialog.list(), 1), std::vector<std::string>{"2026-12-12 12"});
    EXPECT_EQ(column(dialog.list(), 3), std::vector<std::string>{"5"});
    const std::string nw = column(dialog.list(), 4).front(), se = column(dialog.list(), 5).front();
    EXPECT_NE(nw.find("40"), std::string::npos) << nw;
    EXPECT_NE(nw.find("135"), std::string::npos) << nw;
    EXPECT_NE(se.find("39.5"), std::string::npos) << se;
    EXPECT_NE(se.find("135.5"), std::string::npos) << se;
    // A greyed slot's button does nothing.
    QTest::mouseClick(dialog.slotButton(1), Qt::LeftButton);
    EXPECT_EQ(dialog.shownSlot(), 2);
}

TEST(GpvListDialog, LocalTimeShowsTheInitialTimeInTheZone) {
    GpvStore store = sampleStore();
    platform::BatchUserInterface ui;
    GpvListDialog dialog(store, ui, GpvListDialog::Mode::Select, TimeDisplay{true, 9 * 60, "JST"});
    EXPECT_EQ(column(dialog.list(), 1).front().substr(0, 13), "2026-12-12 09");
}

TEST(GpvListDialog, OkChoosesTheRunTheSlotShows) {
    GpvStore store = sampleStore();
    platform::BatchUserInterface ui;
    GpvListDialog dialog(store, ui, GpvListDialog::Mode::Select);
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("キャンセル"));
    QSignalSpy chosen(&dialog, &GpvListDialog::runChosen);
    select(dialog.list(), {0});
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 0);
    EXPECT_EQ(chosen.at(0).at(1).toInt(), 0);
    EXPECT_EQ(store.chosenRun[0], 0);
    EXPECT_EQ(store.chosenRun[2], -1);
    EXPECT_EQ(store.runs[0].size(), 2u); // choosing removes nothing

    // Opened again, the chosen run is the one selected; cancel changes no choice.
    GpvListDialog again(store, ui, GpvListDialog::Mode::Select);
    EXPECT_EQ(again.selectedRuns(), std::vector<int>{0});
    select(again.list(), {1});
    QTest::mouseClick(again.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(store.chosenRun[0], 0);
}

TEST(GpvListDialog, DelAsksThenRemovesTheSelectedRunsWithTheAnimationHeld) {
    GpvStore store = sampleStore();
    platform::BatchUserInterface ui;
    GpvListDialog dialog(store, ui, GpvListDialog::Mode::Delete);
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("&Del"));
    std::vector<std::string> events;
    dialog.pauseAnimation = [&] { events.push_back("pause " + std::to_string(store.runs[0].size())); };
    dialog.resumeAnimation = [&] { events.push_back("resume " + std::to_string(store.runs[0].size())); };
    QSignalSpy removed(&dialog, &GpvListDialog::runsRemoved);
    dialog.show();

    // "No": nothing goes, nothing is held.
    ui.scriptAnswers({Answer::No});
    select(dialog.list(), {0});
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(ui.questions(), std::vector<std::string>{"GPVデータを消去しますか"});
    EXPECT_EQ(store.runs[0].size(), 2u);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(removed.count(), 0);
    EXPECT_TRUE(dialog.isVisible()); // "&Del" is no cancel: the dialog stays open

    // "Yes": the 00 UTC run goes while the animation is held; the 06 UTC run stays.
    ui.scriptAnswers({Answer::Yes});
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    ASSERT_EQ(store.runs[0].size(), 1u);
    EXPECT_EQ(initialHour(store.runs[0][0]), 6);
    EXPECT_EQ(events, (std::vector<std::string>{"pause 2", "resume 1"}));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(column(dialog.list(), 1), std::vector<std::string>{"2026-12-12 06"});
    EXPECT_TRUE(dialog.isVisible());

    // The last run of "UP": the slot's button greys and the list moves to "GL".
    ui.scriptAnswers({Answer::Yes});
    select(dialog.list(), {0});
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(store.runs[0].empty());
    EXPECT_FALSE(dialog.slotButton(0)->isEnabled());
    EXPECT_EQ(dialog.shownSlot(), 2);
    EXPECT_TRUE(dialog.slotButton(2)->isChecked());
    EXPECT_EQ(store.runs[2].size(), 1u);

    // Nothing selected: "&Del" asks nothing.
    const std::size_t asked = ui.questions().size();
    dialog.list()->clearSelection();
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(ui.questions().size(), asked);
    EXPECT_EQ(store.runs[2].size(), 1u);

    // The last run of all: no slot, no line, neither button.
    ui.scriptAnswers({Answer::Yes});
    select(dialog.list(), {0});
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(store.holdsData());
    EXPECT_EQ(dialog.shownSlot(), -1);
    EXPECT_EQ(dialog.list()->topLevelItemCount(), 0);
    for (int s = 0; s < 4; ++s) {
        EXPECT_FALSE(dialog.slotButton(s)->isEnabled()) << s;
        EXPECT_FALSE(dialog.slotButton(s)->isChecked()) << s;
    }
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.cancelButton()->isEnabled());
    EXPECT_EQ(removed.count(), 3);
}

TEST(GpvListDialog, DelRemovesSeveralRunsAtOnce) {
    GpvStore store;
    for (int hour : {0, 6, 12, 18})
        ASSERT_EQ(store.addFile(3, run(3, hour), false, false), kGpvAdded);
    platform::BatchUserInterface ui;
    GpvListDialog dialog(store, ui, GpvListDialog::Mode::Delete);
    EXPECT_EQ(dialog.shownSlot(), 3);
    ui.scriptAnswers({Answer::Yes});
    select(dialog.list(), {3, 0, 2});
    EXPECT_EQ(dialog.selectedRuns(), (std::vector<int>{0, 2, 3}));
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    ASSERT_EQ(store.runs[3].size(), 1u);
    EXPECT_EQ(initialHour(store.runs[3][0]), 6);
    EXPECT_EQ(column(dialog.list(), 0), std::vector<std::string>{"1"});
    EXPECT_EQ(ui.questions().size(), 1u); // one question for the lot
}

// The run a slot shows stays on that run while others are removed, and is given up with it.
TEST(GpvStoreChoice, ChosenRunFollowsRemovals) {
    struct Case {
        int chosen, removed, expected;
    };
    for (const Case c :
         {Case{1, 0, 0}, Case{1, 1, -1}, Case{0, 1, 0}, Case{2, 0, 1}, Case{-1, 0, -1}, Case{1, 5, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.chosen << " less " << c.removed);
        GpvStore store;
        for (int hour : {0, 6, 12})
            ASSERT_EQ(store.addFile(0, run(0, hour), false, false), kGpvAdded);
        store.chosenRun[0] = c.chosen;
        EXPECT_EQ(store.removeRun(0, c.removed), c.removed < 3);
        EXPECT_EQ(store.chosenRun[0], c.expected);
        if (c.expected >= 0) {
            EXPECT_EQ(initialHour(store.runs[0][static_cast<std::size_t>(c.expected)]), 6 * c.chosen);
        }
    }
}

TEST(GpvStoreChoice, EraseAllEmptiesEverySlotAndGivesUpTheChoices) {
    GpvStore store = sampleStore();
    EXPECT_TRUE(store.holdsData());
    store.chosenRun = {1, -1, 0, -1};
    EXPECT_EQ(store.eraseAll(), 3);
    EXPECT_FALSE(store.holdsData());
    for (int s = 0; s < kModelSlotCount; ++s) {
        EXPECT_TRUE(store.runs[static_cast<std::size_t>(s)].empty()) << s;
        EXPECT_EQ(store.chosenRun[static_cast<std::size_t>(s)], -1) << s;
    }
    // The external grid alone counts as data held.
    store.external.emplace();
    EXPECT_TRUE(store.holdsData());
    store.eraseAll();
    EXPECT_FALSE(store.holdsData());
}

} // namespace
} // namespace nephow::gpv::ui
