/*
 * Checks the fixed table that messageSpec returns for each MessageKind (title, buttons with their
 * answers, the answer given when the box is closed, beep and icon), and the helpers built on it:
 * mnemonicLabel and plainLabel turn a button's marked label into shown text, messageText picks a
 * box's text, and gaugeText and gaugeBarWidth give a progress gauge's figure and bar length.
 */
#include "platform/MessageKinds.h"

#include <gtest/gtest.h>

using nephow::platform::Answer;
using namespace nephow::platform;

TEST(MessageKinds, TitlesButtonsCloseAnswersAndBeeps) {
    // One expected row per kind; buttons are listed in the order messageSpec stores them, each as
    // its plain label and the answer it returns.
    struct Case {
        MessageKind kind;
        const char* title;
        std::vector<std::pair<std::string, Answer>> buttons;
        Answer close;
        bool beep;
        MessageIcon icon;
    };
    const Case cases[] = {
        {MessageKind::Error, "警告メッセージ", {{"OK", Answer::Ok}}, Answer::Ok, true, MessageIcon::Warning},
        {MessageKind::YesNo,
         "確認メッセージ",
         {{"はい(Yﾊ)", Answer::Yes}, {"いいえ(Nｲ)", Answer::No}},
         Answer::No,
         false,
         MessageIcon::Question},
        {MessageKind::YesNoCancel,
         "確認メッセージ",
         {{"はい(Yﾊ)", Answer::Yes}, {"いいえ(Nｲ)", Answer::No}, {"ｷｬﾝｾﾙ", Answer::Cancel}},
         Answer::No,
         false,
         MessageIcon::Question},
        {MessageKind::OkCancel,
         "通知メッセージ",
         {{"OK", Answer::Ok}, {"ｷｬﾝｾﾙ", Answer::Cancel}},
         Answer::Ok,
         true,
         MessageIcon::Question},
        {MessageKind::AbortRetryIgnore,
         "状態メッセージ",
         {{"中止(Cﾁ)", Answer::Abort}, {"再試行(Rｻ)", Answer::Retry}, {"無視(Iﾑ)", Answer::Ignore}},
         Answer::Retry,
         true,
         MessageIcon::Question},
    };
    // SCOPED_TRACE puts the title in each failure message, so a failing row can be told apart from
    // the others.
    for (const auto& c : cases) {
        const MessageSpec& s = messageSpec(c.kind);
        SCOPED_TRACE(c.title);
        EXPECT_STREQ(s.title, c.title);
        // ASSERT rather than EXPECT, so a count mismatch stops the row before the loop indexes
        // past c.buttons.
        ASSERT_EQ(s.buttonCount, static_cast<int>(c.buttons.size()));
        for (int i = 0; i < s.buttonCount; ++i) {
            // plainLabel drops the access-letter marks, which is why the expected labels show no
            // '&'.
            EXPECT_EQ(plainLabel(s.buttons[i].label), c.buttons[i].first);
            EXPECT_EQ(s.buttons[i].answer, c.buttons[i].second);
        }
        EXPECT_EQ(s.closeAnswer, c.close);
        EXPECT_EQ(s.beep, c.beep);
        EXPECT_EQ(s.icon, c.icon);
    }
}

// In a stored label the letter after \x1E becomes a mnemonic, so mnemonicLabel puts '&' before it
// and drops the \x1F that closes the mark.
TEST(MessageKinds, AccessLettersBecomeMnemonics) {
    EXPECT_EQ(mnemonicLabel(messageSpec(MessageKind::YesNo).buttons[0].label), "はい(&Yﾊ)");
    EXPECT_EQ(mnemonicLabel(messageSpec(MessageKind::YesNo).buttons[1].label), "いいえ(&Nｲ)");
    EXPECT_EQ(mnemonicLabel(messageSpec(MessageKind::AbortRetryIgnore).buttons[0].label), "中止(&Cﾁ)");
    EXPECT_EQ(mnemonicLabel(messageSpec(MessageKind::AbortRetryIgnore).buttons[1].label), "再試行(&Rｻ)");
    EXPECT_EQ(mnemonicLabel(messageSpec(MessageKind::AbortRetryIgnore).buttons[2].label), "無視(&Iﾑ)");
    // A literal ampersand must not turn into a mnemonic; a label without marks is unchanged.
    EXPECT_EQ(mnemonicLabel("A&B(\x1E"
                            "C\x1F)"),
              "A&&B(&C)");
    EXPECT_EQ(mnemonicLabel("ｷｬﾝｾﾙ"), "ｷｬﾝｾﾙ");
}

// Error, AbortRetryIgnore and OkCancel look the code up in the error table and ignore the given
// text, with a general text for an unknown code such as -99; YesNo shows the given text as is.
TEST(MessageKinds, TextsComeFromTheErrorTableExceptForQuestions) {
    EXPECT_EQ(messageText(MessageKind::Error, -2, "ignored"), "ファイルが見つかりません");
    EXPECT_EQ(messageText(MessageKind::Error, -99, ""), "エラーが発生しました");
    EXPECT_EQ(messageText(MessageKind::AbortRetryIgnore, -10, ""), "データ保存ができません");
    EXPECT_EQ(messageText(MessageKind::OkCancel, -3, ""), "同時刻の画像データがありません");
    EXPECT_EQ(messageText(MessageKind::YesNo, -3, "終了しますか"), "終了しますか");
}

// gaugeText right-aligns the percent in three columns before '%'.
TEST(MessageKinds, Gauge) {
    EXPECT_EQ(gaugeText(0), "  0%");
    EXPECT_EQ(gaugeText(7), "  7%");
    EXPECT_EQ(gaugeText(100), "100%");
    // The bar is percent of the inner width, rounded half up and never negative: 50% of 137 is
    // 68.5, giving 69; 1% of 49 is 0.49, giving 0; 1% of 50 is 0.5, giving 1; -5% gives 0.
    struct Case {
        int percent, inner, bar;
    } cases[] = {{0, 200, 0}, {100, 200, 200}, {100, 137, 137}, {50, 137, 69},
                 {1, 49, 0},  {1, 50, 1},      {-5, 100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(gaugeBarWidth(c.percent, c.inner), c.bar) << c.percent << "% of " << c.inner;
}
