// "事例目次設定" as a person uses it: candidates selected and inserted before an entry or on the blank
// last line, an entry moved with the arrows, retitled in "項目編集", deleted, and OK writing the index,
// which is read back with the index reader; ｷｬﾝｾﾙ writes nothing.
#include "cases/ui/CaseIndexEditor.h"
#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nephow::cases::ui {
namespace {

namespace fs = std::filesystem;

// Converts to CP932, the encoding of the case files and the index that the editor reads and
// writes.
std::string cp(const std::string& utf8) {
    return platform::utf8ToCp932(utf8);
}

// Creates the parent folders, then writes in binary so that CR LF stays as given.
void writeBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Reads the whole file as raw bytes, so that a comparison sees every CR LF and every CP932 byte.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Three candidate case files. JET's title line is empty, and the list shows "JET.ATC  JET.ATC", so
// an empty title falls back to the file name. ORB.IDX starts with one entry, OLD.ATC, whose file
// does not exist; the editor still keeps it.
fs::path makeFolder(const char* name) {
    const fs::path dir = fs::path(NEPHOW_BINARY_DIR) / "case_index_editor" / name;
    fs::remove_all(dir);
    writeBytes(dir / "FRONT.ATC", cp("[TITLE]\r\n寒冷前線の通過\r\n"));
    writeBytes(dir / "JET.ATC", cp("[TITLE]\r\n\r\n"));
    writeBytes(dir / "TYPHOON.ATC", cp("[TITLE]\r\n台風ソ表の眼\r\n"));
    writeBytes(dir / "ORB.IDX", cp("NUMBER=1\r\n[ARTICLS]\r\n\"OLD.ATC\"  古い事例\r\n"));
    return dir;
}

// The selection is cleared first, so that rows chosen by an earlier call are not inserted again.
void selectCandidates(CaseIndexEditor& e, std::initializer_list<int> rows) {
    e.candidateList()->clearSelection();
    for (int r : rows)
        e.candidateList()->item(r)->setSelected(true);
}

// Answers the next "項目編集" with `text` once it is open.
void answerItemEdit(const QString& text) {
    // Polls every 10 ms because the change click opens a modal dialog and blocks until it closes.
    // While no ItemEditDialog is active, the tick returns and tries again. Once it answers, the
    // timer stops and deletes itself so that it cannot act on a later dialog.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text] {
        auto* d = qobject_cast<ItemEditDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        d->field()->setText(text);
        d->accept();
    });
    timer->start(10);
}

TEST(CaseIndexEditor, EditsAndWritesTheIndex) {
    const fs::path dir = makeFolder("edit");
    platform::BatchUserInterface ui;
    IndexEditing ed(ui);
    ASSERT_EQ(ed.open((dir / "ORB.IDX").string()), 1);
    CaseIndexEditor e(ed);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    EXPECT_EQ(e.windowTitle(), QStringLiteral("事例目次設定"));
    EXPECT_EQ(e.insertButton()->text(), QStringLiteral("挿入"));
    EXPECT_EQ(e.deleteButton()->text(), QStringLiteral("削除"));
    EXPECT_EQ(e.changeButton()->text(), QStringLiteral("変更"));
    ASSERT_EQ(e.candidateList()->count(), 3);
    EXPECT_EQ(e.candidateList()->item(1)->text(), QStringLiteral("JET.ATC  JET.ATC"));
    EXPECT_EQ(e.candidateList()->item(2)->text(), QStringLiteral("TYPHOON.ATC  台風ソ表の眼"));
    // The list ends in a blank line, which gives an insertion point after the last entry.
    ASSERT_EQ(e.entryList()->count(), 2) << "the entry and the blank last line";
    EXPECT_EQ(e.entryList()->item(1)->text(), QString());

    // Two candidates before the old entry, then one on the blank line.
    e.entryList()->setCurrentRow(0);
    // Candidates 2 and 0 go in list order, FRONT then TYPHOON, not in the order given here.
    selectCandidates(e, {2, 0});
    QTest::mouseClick(e.insertButton(), Qt::LeftButton);
    ASSERT_EQ(e.entryList()->count(), 4);
    // The current row moves with the old entry: after two rows are inserted above it, it sits at
    // row 2.
    EXPECT_EQ(e.entryList()->currentRow(), 2) << "still on the old entry";
    // Row 3 is the blank line. Inserting there appends JET, and the blank line stays last.
    e.entryList()->setCurrentRow(3);
    selectCandidates(e, {1});
    QTest::mouseClick(e.insertButton(), Qt::LeftButton);
    ASSERT_EQ(e.entryList()->count(), 5);
    EXPECT_EQ(e.entryList()->item(3)->text(), QStringLiteral("JET.ATC  JET.ATC"));
    EXPECT_EQ(e.entryList()->item(4)->text(), QString());

    // FRONT TYPHOON OLD JET: move OLD to the top, retitle it, delete TYPHOON.
    e.entryList()->setCurrentRow(2);
    // Three clicks raise OLD from row 2 to row 0. The third click, already at the top, must leave
    // it there.
    QTest::mouseClick(e.upButton(), Qt::LeftButton);
    QTest::mouseClick(e.upButton(), Qt::LeftButton);
    QTest::mouseClick(e.upButton(), Qt::LeftButton); // already at the top
    EXPECT_EQ(e.entryList()->currentRow(), 0);
    // The answer is armed before the click, since the click does not return until the dialog is
    // closed.
    answerItemEdit(QStringLiteral("二〇二六年の古い事例"));
    QTest::mouseClick(e.changeButton(), Qt::LeftButton);
    EXPECT_EQ(e.entryList()->item(0)->text(), QStringLiteral("OLD.ATC  二〇二六年の古い事例"));
    // After TYPHOON at row 2 is deleted, JET takes row 2. The row is set again before moving it.
    e.entryList()->setCurrentRow(2);
    QTest::mouseClick(e.deleteButton(), Qt::LeftButton);
    e.entryList()->setCurrentRow(2);
    QTest::mouseClick(e.downButton(), Qt::LeftButton); // JET is last: stays
    EXPECT_EQ(e.entryList()->currentRow(), 2);

    // The window may close after the click returns, so the test waits until it is hidden.
    QTest::mouseClick(e.okButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !e.isVisible(); }));
    EXPECT_EQ(e.result(), QDialog::Accepted);
    // The written file is read back with the index reader. The blank line is not written, and
    // JET's title is stored as its file name.
    const std::optional<CaseIndex> back = parseCaseIndex(readBytes(dir / "ORB.IDX"));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->entries.size(), 3u);
    EXPECT_EQ(back->entries[0].file, "OLD.ATC");
    EXPECT_EQ(back->entries[0].title, cp("二〇二六年の古い事例"));
    EXPECT_EQ(back->entries[1].file, "FRONT.ATC");
    EXPECT_EQ(back->entries[1].title, cp("寒冷前線の通過"));
    EXPECT_EQ(back->entries[2].file, "JET.ATC");
    EXPECT_EQ(back->entries[2].title, "JET.ATC");
    EXPECT_TRUE(ui.reportedCodes().empty());
}

// The editor also takes a function that supplies the new title in place of the dialog; here it
// always answers "x".
TEST(CaseIndexEditor, CancelWritesNothing) {
    const fs::path dir = makeFolder("cancel");
    const std::string before = readBytes(dir / "ORB.IDX");
    platform::BatchUserInterface ui;
    IndexEditing ed(ui);
    ASSERT_EQ(ed.open((dir / "ORB.IDX").string()), 1);
    CaseIndexEditor e(ed, [](const QString&) { return std::optional<QString>(QStringLiteral("x")); });
    e.show();
    e.entryList()->setCurrentRow(0);
    QTest::mouseClick(e.changeButton(), Qt::LeftButton);
    // The change shows in the list, yet ｷｬﾝｾﾙ must leave the file byte for byte as it was.
    EXPECT_EQ(e.entryList()->item(0)->text(), QStringLiteral("OLD.ATC  x"));
    QTest::mouseClick(e.cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !e.isVisible(); }));
    EXPECT_EQ(readBytes(dir / "ORB.IDX"), before);
}

// The index does not exist yet, so the editor opens with no entries. The timer drives the modal
// editor: all three candidates go in, then OK.
TEST(CaseIndexEditor, EditCaseIndexStartsANewIndex) {
    const fs::path dir = makeFolder("entry");
    platform::BatchUserInterface ui;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto* e = qobject_cast<CaseIndexEditor*>(QApplication::activeModalWidget());
        if (!e) return;
        timer->stop();
        timer->deleteLater();
        selectCandidates(*e, {0, 1, 2});
        e->insertButton()->click();
        e->okButton()->click();
    });
    timer->start(10);
    // editCaseIndex answers 1 after OK. The file gets NUMBER equal to the entry count, the entries
    // in candidate order, two spaces after each quoted name, and CR LF endings.
    ASSERT_EQ(editCaseIndex((dir / "NEW.IDX").string(), ui), 1);
    EXPECT_EQ(readBytes(dir / "NEW.IDX"), cp("NUMBER=3\r\n[ARTICLS]\r\n\"FRONT.ATC\"  寒冷前線の通過\r\n"
                                             "\"JET.ATC\"  JET.ATC\r\n\"TYPHOON.ATC\"  台風ソ表の眼\r\n"));
    EXPECT_TRUE(ui.reportedCodes().empty());
}

} // namespace
} // namespace nephow::cases::ui
