// The steps of a long operation, driven through the scripted interface: what the person sees (lines,
// gauge, questions, outcome) and what the workers are told.
#include "shell/LongOperation.h"

#include "platform/BatchUserInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using nephow::platform::Answer;
using nephow::platform::BatchUserInterface;
using nephow::platform::percentOf;
using nephow::shell::LongOperation;
using Outcome = BatchUserInterface::Outcome;

namespace {

constexpr const char* kQuestion = "データ登録を中断しますか";
constexpr const char* kOutcome = "データ登録を%sしました.";

// Runs `items` steps named "item0", "item1", ... and stops at the first refused step.
int runItems(LongOperation& op, int items) {
    int done = 0;
    for (; done < items; ++done)
        if (!op.step(done, items, "item" + std::to_string(done))) break;
    return done;
}

// Remembers the worker flags as they stood while the question was open.
class WatchingInterface : public BatchUserInterface {
public:
    std::atomic<bool>* pause = nullptr;
    std::atomic<bool>* stop = nullptr;
    std::vector<std::pair<bool, bool>> flagsAtQuestion; // pause, stop

    Answer askYesNo(const std::string& text) override {
        flagsAtQuestion.emplace_back(pause->load(), stop->load());
        return BatchUserInterface::askYesNo(text);
    }
};

} // namespace

TEST(GaugePercent, RoundedAndNeverDividingByZero) {
    struct Case {
        long long done, total;
        int percent;
    } const cases[] = {
        {0, 0, 100},   {7, 0, 100},
        {0, 10, 0},    {1, 3, 33},
        {2, 3, 67},    {1, 200, 1},
        {1, 201, 0},   {199, 200, 100},
        {99, 100, 99}, {10, 10, 100},
        {11, 10, 100}, {-1, 10, 0},
        {3, -4, 100},  {5'000'000'000LL, 10'000'000'000LL, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentOf(c.done, c.total), c.percent) << c.done << " of " << c.total;
}

TEST(LongOperation, RunsToTheEndAndShowsTheOutcome) {
    BatchUserInterface ui;
    {
        LongOperation op(ui, kQuestion);
        op.begin("登録準備");
        EXPECT_EQ(runItems(op, 3), 3);
        EXPECT_FALSE(op.interrupted());
        op.finish(kOutcome, nephow::shell::kOutcomeCloseDelayMs);
    }
    EXPECT_EQ(ui.progressTexts(), (std::vector<std::string>{"登録準備", "item0", "item1", "item2", ""}));
    EXPECT_EQ(ui.percents(), (std::vector<int>{0, 0, 33, 67}));
    EXPECT_EQ(ui.pumps(), 3);
    EXPECT_TRUE(ui.questions().empty());
    EXPECT_EQ(ui.outcomes(), (std::vector<Outcome>{{"データ登録を完了しました.", 2000}}));
}

TEST(LongOperation, AnEmptyPassShowsAFullGauge) {
    BatchUserInterface ui;
    LongOperation op(ui, kQuestion);
    op.begin("ソート中");
    EXPECT_TRUE(op.step(0, 0));
    EXPECT_EQ(ui.lastPercent(), 100);
    // No text keeps the line.
    EXPECT_EQ(ui.progressTexts(), std::vector<std::string>{"ソート中"});
}

TEST(LongOperation, AnsweringNoClearsTheRequestAndGoesOn) {
    WatchingInterface ui;
    std::atomic<bool> pause{false}, stop{false};
    ui.pause = &pause;
    ui.stop = &stop;
    ui.interruptAfterPolls(1); // the second step sees the request
    ui.scriptAnswers({Answer::No});
    LongOperation op(ui, kQuestion);
    op.setWorkerFlags(pause, &stop);
    op.begin("登録準備");
    EXPECT_EQ(runItems(op, 4), 4);
    EXPECT_EQ(ui.questions(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(ui.flagsAtQuestion, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_FALSE(pause.load());
    EXPECT_FALSE(stop.load());
    EXPECT_FALSE(ui.interruptRequested());
    op.finish(kOutcome, 0);
    EXPECT_EQ(ui.outcomes(), (std::vector<Outcome>{{"データ登録を完了しました.", 0}}));
}

TEST(LongOperation, AnsweringYesEndsAsInterrupted) {
    WatchingInterface ui;
    std::atomic<bool> pause{false}, stop{false};
    ui.pause = &pause;
    ui.stop = &stop;
    ui.interruptAfterPolls(2);
    ui.scriptAnswers({Answer::Yes});
    LongOperation op(ui, "ﾋﾞｯﾄﾏｯﾌﾟ出力を中断しますか");
    op.setWorkerFlags(pause, &stop);
    op.begin("出力準備");
    EXPECT_EQ(runItems(op, 5), 2);
    EXPECT_TRUE(op.interrupted());
    EXPECT_EQ(ui.flagsAtQuestion, (std::vector<std::pair<bool, bool>>{{true, false}}));
    // The workers are told to stop and let go.
    EXPECT_TRUE(stop.load());
    EXPECT_FALSE(pause.load());
    // Once ended, further steps refuse without asking again.
    EXPECT_FALSE(op.step(3, 5));
    EXPECT_FALSE(op.poll());
    EXPECT_EQ(ui.questions().size(), 1u);
    op.finish("ﾋﾞｯﾄﾏｯﾌﾟ出力を%sしました.", nephow::shell::kOutcomeCloseDelayMs);
    EXPECT_EQ(ui.outcomes(), (std::vector<Outcome>{{"ﾋﾞｯﾄﾏｯﾌﾟ出力を中断しました.", 2000}}));
}

TEST(LongOperation, PauseHookIsCalledAroundTheQuestion) {
    BatchUserInterface ui;
    std::vector<bool> calls;
    ui.scriptAnswers({Answer::No, Answer::Yes});
    LongOperation op(ui, "ソートを中断しますか");
    op.setPauseHook([&](bool paused) { calls.push_back(paused); });
    op.begin("ソート中");
    ui.interruptAfterPolls(0);
    EXPECT_TRUE(op.poll());
    ui.interruptAfterPolls(0);
    EXPECT_FALSE(op.poll());
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(ui.questions().size(), 2u);
}

TEST(LongOperation, BeginClearsARequestLeftFromBefore) {
    BatchUserInterface ui;
    ui.showProgress("前の処理"); // a window still open, its interrupt button pressed
    ui.interruptAfterPolls(0);
    ASSERT_TRUE(ui.interruptRequested());
    LongOperation op(ui, kQuestion);
    op.begin("登録準備");
    EXPECT_TRUE(op.step(0, 1));
    EXPECT_TRUE(ui.questions().empty());
}

TEST(LongOperation, TheWindowClosesOnEveryWayOut) {
    BatchUserInterface ui;
    {
        LongOperation op(ui, kQuestion);
        op.begin("読込中");
        op.step(0, 2);
        // An early return on an error: no finish.
    }
    EXPECT_EQ(ui.progressTexts(), (std::vector<std::string>{"読込中", ""}));
    {
        LongOperation op(ui, kQuestion);
        op.begin("読込中");
        op.finish(); // no outcome line: just closed, once
    }
    EXPECT_EQ(ui.progressTexts(), (std::vector<std::string>{"読込中", "", "読込中", ""}));
    EXPECT_TRUE(ui.outcomes().empty());
}

TEST(LongOperation, OutcomeText) {
    EXPECT_EQ(LongOperation::outcomeText("データ登録を%sしました.", false), "データ登録を完了しました.");
    EXPECT_EQ(LongOperation::outcomeText("データ登録を%sしました.", true), "データ登録を中断しました.");
    // Only the first "%s" is a slot; other percent signs stay as they are.
    EXPECT_EQ(LongOperation::outcomeText("100%: %s %s", true), "100%: 中断 %s");
    EXPECT_EQ(LongOperation::outcomeText("終了", true), "終了");
}
