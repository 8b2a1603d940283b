// "事例選択" as a person uses it: the titles of an index, the list growing to 16 rows, the title of the
// selection, "&GO" marking the cases that hold the words with the "%d 件" counter, "概要", "参照", "目次"
// and OK with its messages.
#include "cases/ui/CaseSelectDialog.h"
#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace nephow::cases::ui {
namespace {

namespace fs = std::filesystem;

// Converts to CP932, the bytes that the index and the case files hold.
std::string cp(const std::string& utf8) {
    return platform::utf8ToCp932(utf8);
}

// Creates the parent folders, then writes in binary so that CR LF is kept.
void writeBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Unlike a per-part conversion, the whole case text goes through CP932 in one call. The result is
// the same because the fixed lines are ASCII.
std::string caseText(const std::string& title, const std::string& text) {
    return cp("[TITLE]\r\n" + title + "\r\n[IMAGE]\r\n1 IR\r\n2026.12.12.00Z IR00.IR\r\n[TEXT]\r\n" + text +
              "\r\n<<TEXT_END>>\r\n");
}

// The titles in ORB.IDX differ from the files' own titles (index "ジェット気流" against file "ジェット"), so
// the rows shown prove that the list takes its titles from the index. GONE.ATC has no file.
fs::path makeCases(const char* name) {
    const fs::path dir = fs::path(NEPHOW_BINARY_DIR) / "case_select_dialog" / name;
    fs::remove_all(dir);
    writeBytes(dir / "TYPHOON.ATC", caseText("台風の眼", "台風第１８号（タイフー）の眼"));
    writeBytes(dir / "FRONT.ATC", caseText("前線", "寒冷前線"));
    writeBytes(dir / "JET.ATC", caseText("ジェット", "ジェット気流とタイフー"));
    writeBytes(dir / "ORB.IDX", cp("NUMBER=4\r\n[ARTICLS]\r\n\"TYPHOON.ATC\"  台風の眼\r\n"
                                   "\"FRONT.ATC\"  寒冷前線\r\n\"JET.ATC\"  ジェット気流\r\n"
                                   "\"GONE.ATC\"  消えた事例\r\n"));
    // NUMBER=20 matches the twenty lines written below. None of those case files exist; the index
    // serves only to fill more rows than fit.
    std::string many = "NUMBER=20\r\n[ARTICLS]\r\n";
    for (int i = 0; i < 20; ++i)
        many += "\"C" + std::to_string(i) + ".ATC\"  " + cp("事例") + std::to_string(i) + "\r\n";
    writeBytes(dir / "MANY.IDX", many);
    return dir;
}

// A double click as the window system delivers it: press, release, double click, release.
void doubleClick(QWidget* w, QPoint at) {
    // Events go straight to the widget with sendEvent, so each is handled before the next is
    // built. Press and double click carry the left button as held; releases carry none.
    const QPointF local(at), global(w->mapToGlobal(at));
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        const bool down = t != QEvent::MouseButtonRelease;
        QMouseEvent e(t, local, local, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

int visibleRows(const QListWidget* list) {
    // Integer division of the viewport height by the first row's height. This assumes rows of one
    // height: four rows sized for four entries give exactly 4.
    return list->viewport()->height() / list->sizeHintForRow(0);
}

// The list is sized to its entries up to kMaxVisibleRows. Four entries show four rows; twenty show
// the maximum, and the rest scroll.
TEST(CaseSelectDialog, ShowsTheIndexAndGrowsToSixteenRows) {
    const fs::path dir = makeCases("rows");
    platform::BatchUserInterface ui;
    CaseSelection sel(ui);
    ASSERT_EQ(sel.loadIndex((dir / "ORB.IDX").string()), 1);
    CaseSelectDialog d(sel);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("事例選択"));
    EXPECT_EQ(d.cancelButton()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(d.summaryButton()->text(), QStringLiteral("概要"));
    EXPECT_EQ(d.indexButton()->text(), QStringLiteral("目次"));
    EXPECT_EQ(d.goButton()->text(), QStringLiteral("&GO"));
    EXPECT_EQ(d.browseButton()->text(), QStringLiteral("参照"));
    ASSERT_EQ(d.list()->count(), 4);
    EXPECT_EQ(d.list()->item(2)->text(), QStringLiteral("ジェット気流"));
    EXPECT_EQ(visibleRows(d.list()), 4);
    // The path field shows the search path, which right after loading is the index folder alone.
    EXPECT_EQ(d.pathField()->text(), QString::fromStdString(dir.string()));
    d.list()->setCurrentRow(1);
    // The title field follows the current row and shows the index title, not the file's title.
    EXPECT_EQ(d.titleField()->text(), QStringLiteral("寒冷前線"));

    CaseSelection many(ui);
    ASSERT_EQ(many.loadIndex((dir / "MANY.IDX").string()), 1);
    CaseSelectDialog m(many);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    EXPECT_EQ(visibleRows(m.list()), CaseSelectDialog::kMaxVisibleRows);
    EXPECT_GT(m.list()->verticalScrollBar()->maximum(), 0) << "the rest scrolls";
    EXPECT_TRUE(ui.reportedCodes().empty());
}

// Rows start unmarked. "&GO" marks the rows whose case text holds every word, and the counter
// shows how many.
TEST(CaseSelectDialog, GoMarksTheHitsAndCountsThem) {
    const fs::path dir = makeCases("go");
    platform::BatchUserInterface ui;
    CaseSelection sel(ui);
    ASSERT_EQ(sel.loadIndex((dir / "ORB.IDX").string()), 1);
    CaseSelectDialog d(sel);
    d.show();
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(d.rowMarked(row)) << row;
    d.searchField()->setText(QStringLiteral("ﾀｲﾌｰ"));
    QTest::mouseClick(d.goButton(), Qt::LeftButton);
    // The typhoon and jet cases both hold "タイフー" in full width, so the half-width query gives 2.
    EXPECT_EQ(d.counter()->text(), QStringLiteral("2 件"));
    EXPECT_TRUE(d.rowMarked(0));
    EXPECT_FALSE(d.rowMarked(1));
    EXPECT_TRUE(d.rowMarked(2));
    EXPECT_FALSE(d.rowMarked(3));
    // A new search takes the old marks away.
    d.searchField()->setText(QStringLiteral("ｼﾞｪｯﾄ"));
    QTest::mouseClick(d.goButton(), Qt::LeftButton);
    EXPECT_EQ(d.counter()->text(), QStringLiteral("1 件"));
    EXPECT_FALSE(d.rowMarked(0));
    EXPECT_TRUE(d.rowMarked(2));
}

// chooseFolder stands in for the folder dialog and always gives "/data/画像". The two spies record
// previews asked for and the dialog's closing.
TEST(CaseSelectDialog, OkSummaryAndBrowse) {
    const fs::path dir = makeCases("ok");
    platform::BatchUserInterface ui;
    CaseSelection sel(ui);
    ASSERT_EQ(sel.loadIndex((dir / "ORB.IDX").string()), 1);
    CaseSelectHooks hooks;
    hooks.chooseFolder = [] { return QStringLiteral("/data/画像"); };
    CaseSelectDialog d(sel, hooks);
    QSignalSpy summaries(&d, &CaseSelectDialog::summaryRequested);
    QSignalSpy closing(&d, &CaseSelectDialog::closing);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));

    // With no row current, both "概要" and OK report a missing selection. The dialog stays open, and
    // no preview is asked for.
    QTest::mouseClick(d.summaryButton(), Qt::LeftButton);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_EQ(ui.reportedCodes(), (std::vector<int>{platform::kErrNoCase, platform::kErrNoCase}));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(summaries.count(), 0);

    // OK on an entry without a file reports it and keeps the dialog open, so another row can still
    // be chosen.
    d.list()->setCurrentRow(3); // its file is missing
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_EQ(ui.reportedCodes().back(), platform::kErrFileNotFound);
    EXPECT_TRUE(d.isVisible());

    // "概要" only emits the chosen case's path for a preview. The selection still has nothing
    // chosen.
    d.list()->setCurrentRow(0);
    QTest::mouseClick(d.summaryButton(), Qt::LeftButton);
    ASSERT_EQ(summaries.count(), 1);
    EXPECT_EQ(summaries.at(0).at(0).toString(), QString::fromStdString((dir / "TYPHOON.ATC").string()));
    EXPECT_TRUE(sel.chosenPath().empty()) << "a preview chooses nothing";

    // "参照" appends the folder it gets to the search path, joined with ";".
    QTest::mouseClick(d.browseButton(), Qt::LeftButton);
    EXPECT_EQ(d.pathField()->text(), QString::fromStdString(dir.string()) + QStringLiteral(";/data/画像"));

    d.list()->setCurrentRow(2);
    const QRect rect = d.list()->visualItemRect(d.list()->item(2));
    // A double click on a row acts as OK. The choice carries the search path that includes the
    // browsed folder.
    doubleClick(d.list()->viewport(), rect.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(sel.chosenPath(), (dir / "JET.ATC").string());
    EXPECT_EQ(sel.chosenText(), caseText("ジェット", "ジェット気流とタイフー"));
    EXPECT_EQ(sel.chosenSearchPath(), dir.string() + ";/data/画像");
    EXPECT_GE(closing.count(), 1);
}

// chooseFile stands in for the file dialog and returns whatever picked holds at each click.
TEST(CaseSelectDialog, IndexButtonReloadsOrOpensACaseFile) {
    const fs::path dir = makeCases("index");
    platform::BatchUserInterface ui;
    CaseSelection sel(ui);
    ASSERT_EQ(sel.loadIndex((dir / "ORB.IDX").string()), 1);
    QString picked;
    CaseSelectHooks hooks;
    hooks.chooseFile = [&picked] { return picked; };
    CaseSelectDialog d(sel, hooks);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));

    picked = QString::fromStdString((dir / "MANY.IDX").string());
    // An index replaces the list and keeps the dialog open.
    QTest::mouseClick(d.indexButton(), Qt::LeftButton);
    ASSERT_EQ(d.list()->count(), 20);
    EXPECT_EQ(d.list()->item(19)->text(), QStringLiteral("事例19"));
    EXPECT_TRUE(d.isVisible());

    // An empty answer counts as cancelled and changes nothing.
    picked.clear(); // cancelled
    QTest::mouseClick(d.indexButton(), Qt::LeftButton);
    EXPECT_EQ(d.list()->count(), 20);

    // A case file is chosen at once and closes the dialog as accepted, with no message.
    picked = QString::fromStdString((dir / "FRONT.ATC").string());
    QTest::mouseClick(d.indexButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(sel.chosenPath(), (dir / "FRONT.ATC").string());
    EXPECT_TRUE(ui.reportedCodes().empty());
}

TEST(CaseSelectDialog, SelectCaseWaitsForTheChoice) {
    const fs::path dir = makeCases("entry");
    platform::BatchUserInterface ui;
    CaseSelection sel(ui);
    // The index is missing, so selectCase answers false and reports it without waiting on a
    // dialog; no timer is armed yet to close one.
    EXPECT_FALSE(selectCase(sel, (dir / "NONE.IDX").string()));
    EXPECT_EQ(ui.reportedCodes(), std::vector<int>{platform::kErrFileNotFound});

    // Once the dialog is up: "概要" on the second case, then OK on it.
    QStringList previews;
    int closings = 0;
    auto* timer = new QTimer;
    // Drives the modal dialog once it is active: a preview of row 1, then OK.
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto* d = qobject_cast<CaseSelectDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        d->list()->setCurrentRow(1);
        d->summaryButton()->click();
        d->okButton()->click();
    });
    timer->start(10);
    // The callbacks receive each preview path and each closing. One "概要" gives one preview, and OK
    // closes the dialog once.
    ASSERT_TRUE(selectCase(
        sel, (dir / "ORB.IDX").string(), nullptr, [&previews](const QString& p) { previews << p; },
        [&closings] { ++closings; }));
    EXPECT_EQ(previews, QStringList{QString::fromStdString((dir / "FRONT.ATC").string())});
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(sel.chosenPath(), (dir / "FRONT.ATC").string());
    EXPECT_EQ(sel.chosenText(), caseText("前線", "寒冷前線"));
}

} // namespace
} // namespace nephow::cases::ui
