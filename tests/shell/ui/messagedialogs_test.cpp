// The message dialogs and the progress window, driven as a user would: find the open box, read it, click.
#include "platform/qt/QtUserInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using nephow::platform::Answer;
using nephow::platform::QtUserInterface;

namespace {

// Records what the box showed, filled in once it appears. The defaults stay in place if no box is
// ever found.
struct Seen {
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onTop = false;
    Qt::TextFormat format = Qt::AutoText;
};

// Waits for the next message box, records what it shows and then acts on it.
void whenBoxShows(Seen& seen, std::function<void(QMessageBox*)> act) {
    // A QMessageBox call blocks inside its own event loop. This timer fires from that loop every 5
    // ms and looks for the active modal widget.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer keeps polling until a visible message box is the active modal widget.
        if (box == nullptr || !box->isVisible()) return;
        // The timer is stopped and deleted before acting, so the same box is never handled twice.
        timer->stop();
        timer->deleteLater();
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        act(box);
        // A box the action failed to close must not hang the run.
        QTimer::singleShot(10000, box, [box] {
            ADD_FAILURE() << "the box stayed open";
            box->done(-1);
        });
    });
    timer->start(5);
}

// Presses the button whose text equals the label exactly, access marker included. An unknown label
// is reported as a failure, and the box is closed so the run goes on.
std::function<void(QMessageBox*)> click(const QString& label) {
    return [label](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == label) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << label.toStdString();
        box->close();
    };
}

// Closing without a button shows which answer each dialog gives when it is dismissed.
void closeBox(QMessageBox* box) {
    box->close();
}

} // namespace

TEST(MessageDialogs, TheFiveDialogs) {
    const QStringList yesNo{"はい(&Yﾊ)", "いいえ(&Nｲ)"};
    const QStringList yesNoCancel{"はい(&Yﾊ)", "いいえ(&Nｲ)", "ｷｬﾝｾﾙ"};
    const QStringList okCancel{"OK", "ｷｬﾝｾﾙ"};
    const QStringList ari{"中止(&Cﾁ)", "再試行(&Rｻ)", "無視(&Iﾑ)"};
    using Ask = std::function<Answer(QtUserInterface&)>;
    // reportError returns nothing, so its entry returns Ok to fit the table.
    const Ask error = [](QtUserInterface& ui) {
        ui.reportError(-4);
        return Answer::Ok;
    };
    const Ask yn = [](QtUserInterface& ui) { return ui.askYesNo("続けますか"); };
    const Ask ync = [](QtUserInterface& ui) { return ui.askYesNoCancel("保存しますか"); };
    const Ask oc = [](QtUserInterface& ui) { return ui.askOkCancel(); };
    const Ask ar = [](QtUserInterface& ui) { return ui.askAbortRetryIgnore(-10); };
    struct Case {
        Ask ask;
        QString title;
        QString text;
        QStringList buttons;
        QMessageBox::Icon icon;
        bool beep;
        QString press; // empty: close box
        Answer expected;
    };
    const auto W = QMessageBox::Warning;
    const auto Q = QMessageBox::Question;
    // For a closed box, yes/no and yes/no/cancel give No, OK/cancel gives Ok, and
    // abort/retry/ignore gives Retry. The error, OK/cancel and abort/retry/ignore dialogs beep,
    // and the two yes/no ones do not.
    const Case cases[] = {
        {error, "警告メッセージ", "キャリブレーション部が異常です", {"OK"}, W, true, "", Answer::Ok},
        {error, "警告メッセージ", "キャリブレーション部が異常です", {"OK"}, W, true, "OK", Answer::Ok},
        {yn, "確認メッセージ", "続けますか", yesNo, Q, false, "", Answer::No},
        {yn, "確認メッセージ", "続けますか", yesNo, Q, false, "はい(&Yﾊ)", Answer::Yes},
        {yn, "確認メッセージ", "続けますか", yesNo, Q, false, "いいえ(&Nｲ)", Answer::No},
        {ync, "確認メッセージ", "保存しますか", yesNoCancel, Q, false, "", Answer::No},
        {ync, "確認メッセージ", "保存しますか", yesNoCancel, Q, false, "はい(&Yﾊ)", Answer::Yes},
        {ync, "確認メッセージ", "保存しますか", yesNoCancel, Q, false, "ｷｬﾝｾﾙ", Answer::Cancel},
        {oc, "通知メッセージ", "同時刻の画像データがありません", okCancel, Q, true, "", Answer::Ok},
        {oc, "通知メッセージ", "同時刻の画像データがありません", okCancel, Q, true, "ｷｬﾝｾﾙ", Answer::Cancel},
        {ar, "状態メッセージ", "データ保存ができません", ari, Q, true, "", Answer::Retry},
        {ar, "状態メッセージ", "データ保存ができません", ari, Q, true, "中止(&Cﾁ)", Answer::Abort},
        {ar, "状態メッセージ", "データ保存ができません", ari, Q, true, "無視(&Iﾑ)", Answer::Ignore},
    };
    // Every case runs twice: once with an owner widget and once with none.
    for (const bool withOwner : {true, false}) {
        QWidget owner;
        QtUserInterface ui(withOwner ? &owner : nullptr);
        int beeps = 0;
        // The beeper is replaced with a counter, so each sound a dialog makes is counted instead
        // of played.
        ui.setBeeper([&] { ++beeps; });
        for (const auto& c : cases) {
            SCOPED_TRACE(c.title.toStdString() + " [" + c.press.toStdString() + "]" +
                         (withOwner ? " owned" : " on its own"));
            Seen seen;
            whenBoxShows(seen,
                         c.press.isEmpty() ? std::function<void(QMessageBox*)>(closeBox) : click(c.press));
            // Counting from the value before each case shows exactly one beep, or none, for that
            // dialog.
            const int beepsBefore = beeps;
            EXPECT_EQ(c.ask(ui), c.expected);
            EXPECT_EQ(seen.title, c.title);
            EXPECT_EQ(seen.text, c.text);
            EXPECT_EQ(seen.buttons, c.buttons);
            EXPECT_EQ(seen.icon, c.icon);
            EXPECT_EQ(beeps - beepsBefore, c.beep ? 1 : 0);
            // Without an owner window the box must not hide behind another program's window.
            EXPECT_EQ(seen.onTop, !withOwner);
        }
    }
}

TEST(MessageDialogs, AccessLettersPressTheirButtons) {
    QWidget owner;
    QtUserInterface ui(&owner);
    struct Case {
        int key;
        Answer expected;
    } const cases[] = {{Qt::Key_I, Answer::Ignore}, {Qt::Key_C, Answer::Abort}, {Qt::Key_R, Answer::Retry}};
    for (const auto& c : cases) {
        Seen seen;
        whenBoxShows(seen, [&](QMessageBox* box) {
            // Access letters act in the active window only.
            box->activateWindow();
            if (!QTest::qWaitForWindowActive(box)) ADD_FAILURE() << "the box did not become active";
            // Alt with the access letter must press the matching button and end the dialog with
            // that answer.
            QTest::keyClick(box, static_cast<Qt::Key>(c.key), Qt::AltModifier);
        });
        EXPECT_EQ(ui.askAbortRetryIgnore(-10), c.expected);
    }
}

TEST(MessageDialogs, TextsOfCodesAndQuestions) {
    QWidget owner;
    QtUserInterface ui(&owner);
    Seen seen;
    whenBoxShows(seen, click("OK"));
    // Code -2 has its own text under the warning title, with a single OK button.
    ui.reportError(-2);
    EXPECT_EQ(seen.title, "警告メッセージ");
    EXPECT_EQ(seen.text, "ファイルが見つかりません");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});

    whenBoxShows(seen, closeBox);
    // A code without a text of its own, such as -77, falls back to a general message.
    ui.reportError(-77);
    EXPECT_EQ(seen.text, "エラーが発生しました");

    whenBoxShows(seen, closeBox);
    ui.askOkCancel();
    EXPECT_EQ(seen.text, "同時刻の画像データがありません");

    whenBoxShows(seen, closeBox);
    // A newline in the question is kept as it is in the box's text.
    ui.askYesNo("一行目\n二行目");
    EXPECT_EQ(seen.text, "一行目\n二行目");
}

TEST(MessageDialogs, TextIsShownAsItIs) {
    QWidget owner;
    QtUserInterface ui(&owner);
    Seen seen;
    whenBoxShows(seen, closeBox);
    // The markup and the ampersand would otherwise be read as rich text or as an access marker.
    // PlainText keeps them literal.
    ui.askYesNo("<b>A&B</b> を削除しますか");
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, "<b>A&B</b> を削除しますか");
}
