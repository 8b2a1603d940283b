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

struct Seen {
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onTop = false;
};

// Waits for the next message box, records what it shows and then acts on it.
void whenBoxShows(Seen& seen, std::function<void(QMessageBox*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        seen.icon = box->icon();
        seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        act(box);
    });
    timer->start(5);
}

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

void closeBox(QMessageBox* box) {
    box->close();
}

} // namespace

TEST(MessageDialogs, ButtonsTitlesAndAnswers) {
    QWidget owner;
    QtUserInterface ui(&owner);
    struct Case {
        std::function<Answer()> ask;
        QString title;
        QStringList buttons;
        QString press; // empty: close box
        Answer expected;
    };
    const QStringList yesNo{"はい(&Yﾊ)", "いいえ(&Nｲ)"};
    const QStringList yesNoCancel{"はい(&Yﾊ)", "いいえ(&Nｲ)", "ｷｬﾝｾﾙ"};
    const QStringList okCancel{"OK", "ｷｬﾝｾﾙ"};
    const QStringList ari{"中止(&Cﾁ)", "再試行(&Rｻ)", "無視(&Iﾑ)"};
    const Case cases[] = {
        {[&] { return ui.askYesNo("続けますか"); }, "確認メッセージ", yesNo, "いいえ(&Nｲ)", Answer::No},
        {[&] { return ui.askYesNo("続けますか"); }, "確認メッセージ", yesNo, "はい(&Yﾊ)", Answer::Yes},
        {[&] { return ui.askYesNo("続けますか"); }, "確認メッセージ", yesNo, "", Answer::No},
        {[&] { return ui.askYesNoCancel("保存しますか"); }, "確認メッセージ", yesNoCancel, "ｷｬﾝｾﾙ",
         Answer::Cancel},
        {[&] { return ui.askYesNoCancel("保存しますか"); }, "確認メッセージ", yesNoCancel, "", Answer::No},
        {[&] { return ui.askOkCancel(); }, "通知メッセージ", okCancel, "ｷｬﾝｾﾙ", Answer::Cancel},
        {[&] { return ui.askOkCancel(); }, "通知メッセージ", okCancel, "", Answer::Ok},
        {[&] { return ui.askAbortRetryIgnore(-10); }, "状態メッセージ", ari, "無視(&Iﾑ)", Answer::Ignore},
        {[&] { return ui.askAbortRetryIgnore(-10); }, "状態メッセージ", ari, "中止(&Cﾁ)", Answer::Abort},
        {[&] { return ui.askAbortRetryIgnore(-10); }, "状態メッセージ", ari, "", Answer::Retry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " " + c.press.toStdString());
        Seen seen;
        whenBoxShows(seen, c.press.isEmpty() ? std::function<void(QMessageBox*)>(closeBox) : click(c.press));
        EXPECT_EQ(c.ask(), c.expected);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_FALSE(seen.onTop);
    }
}

TEST(MessageDialogs, TextsOfCodesAndQuestions) {
    QWidget owner;
    QtUserInterface ui(&owner);
    Seen seen;
    whenBoxShows(seen, click("OK"));
    ui.reportError(-2);
    EXPECT_EQ(seen.title, "警告メッセージ");
    EXPECT_EQ(seen.text, "ファイルが見つかりません");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});

    whenBoxShows(seen, closeBox);
    ui.reportError(-77);
    EXPECT_EQ(seen.text, "エラーが発生しました");

    whenBoxShows(seen, closeBox);
    ui.askOkCancel();
    EXPECT_EQ(seen.text, "同時刻の画像データがありません");

    whenBoxShows(seen, closeBox);
    ui.askYesNo("一行目\n二行目");
    EXPECT_EQ(seen.text, "一行目\n二行目");
}

TEST(MessageDialogs, WithoutOwnerTheBoxStaysOnTop) {
    QtUserInterface ui;
    Seen seen;
    whenBoxShows(seen, closeBox);
    EXPECT_EQ(ui.askYesNo("?"), Answer::No);
    EXPECT_TRUE(seen.onTop);
    whenBoxShows(seen, closeBox);
    ui.reportError(-1);
    EXPECT_TRUE(seen.onTop);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

TEST(ProgressWindow, InterruptButtonAndGauge) {
    QWidget owner;
    QtUserInterface ui(&owner);
    ui.showProgress("ファイル読込中");
    auto* window = ui.progressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "進行状況");
    EXPECT_EQ(window->textLabel()->text(), "ファイル読込中");
    EXPECT_EQ(window->interruptButton()->text(), "中断");
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->minimumSize(), window->maximumSize()); // cannot be resized

    ui.setProgress(42);
    EXPECT_EQ(window->gauge()->percent(), 42);
    EXPECT_FALSE(ui.interruptRequested());
    QTest::mouseClick(window->interruptButton(), Qt::LeftButton);
    EXPECT_TRUE(ui.interruptRequested());

    // A further text keeps the window and the request; closing and reopening clears it.
    ui.showProgress("次のファイル");
    EXPECT_EQ(ui.progressWindow(), window);
    EXPECT_TRUE(ui.interruptRequested());
    ui.showProgress("");
    EXPECT_EQ(ui.progressWindow(), nullptr);
    ui.showProgress("再開");
    EXPECT_FALSE(ui.interruptRequested());
    ui.showProgress("");
}

TEST(ProgressWindow, GaugePaintsFigureAndBar) {
    nephow::platform::Gauge gauge(nullptr, Qt::blue);
    gauge.resize(200, 20);
    const auto inkColumns = [&](int percent) {
        gauge.setPercent(percent);
        const QImage img = gauge.grab().toImage();
        int right = -1;
        // The rightmost column of the inner area that holds bar colour at the bottom inner line.
        for (int x = 1; x < img.width() - 1; ++x)
            if (img.pixelColor(x, img.height() - 3) != QColor(Qt::white)) right = x;
        return right;
    };
    EXPECT_EQ(inkColumns(0), -1);
    EXPECT_GE(inkColumns(100), 197);
    const int half = inkColumns(50);
    EXPECT_GE(half, 95);
    EXPECT_LE(half, 102);
}
