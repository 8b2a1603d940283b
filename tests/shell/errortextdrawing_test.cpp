// Error texts written into a window: which lines land where, in which colour, and nothing past the edges.
#include "shell/ErrorTextDrawing.h"

#include "platform/Encoding.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nephow::platform;
using nephow::shell::drawErrorText;
using nephow::shell::kEmphasisTextColour;
using nephow::shell::wrapText;

namespace {

std::vector<std::string> utf8Lines(const std::vector<std::string>& cp932) {
    std::vector<std::string> out;
    for (const auto& l : cp932)
        out.push_back(cp932ToUtf8(l));
    return out;
}

// The recording canvas's model at the default 12-pixel font: a double-byte character is 12 pixels wide,
// a single-byte one 6, a line 12 high.
constexpr int kWide = 12;
constexpr int kNarrow = 6;

} // namespace

TEST(WrapText, BreaksAtBlanksElseBetweenCharacters) {
    RecordingCanvas canvas;
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } const cases[] = {
        {"ファイルが見つかりません", 7 * kWide, {"ファイルが見つ", "かりません"}},
        {"ファイルが見つかりません", 7 * kWide - 1, {"ファイルが見", "つかりません"}},
        {"ファイルが見つかりません", 12 * kWide, {"ファイルが見つかりません"}},
        // Too narrow for one character: still one character a line.
        {"見つかりません", 5, {"見", "つ", "か", "り", "ま", "せ", "ん"}},
        {"data cannot be saved", 11 * kNarrow, {"data cannot", "be saved"}},
        {"data cannot be saved", 8 * kNarrow, {"data", "cannot", "be saved"}},
        {"datacannotbesaved", 8 * kNarrow, {"datacann", "otbesave", "d"}},
        {"一行目\n二行目", 20 * kWide, {"一行目", "二行目"}},
        {"一行目\n\n三", 20 * kWide, {"一行目", "", "三"}},
        // A double-byte character whose trail byte is '\' (0x5C) stays whole.
        {"表示表示", 3 * kWide, {"表示表", "示"}},
        {"", 100, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        EXPECT_EQ(utf8Lines(wrapText(canvas, utf8ToCp932(c.text), c.width)), c.lines);
    }
}

TEST(DrawErrorText, LinesFromThePointToTheEdgesInTheEmphasisColour) {
    RecordingCanvas canvas({0, 0, 200, 200});
    canvas.setTextColour({1, 2, 3});
    const CanvasState before = canvas.state();
    const Rect client{0, 0, 94, 150};
    drawErrorText(-2, canvas, client, 10, 20); // 84 pixels: seven characters a line

    const auto texts = canvas.callsOf<call::DrawText>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(cp932ToUtf8(texts[0].text), "ファイルが見つ");
    EXPECT_EQ(texts[0].reference, (Point{10, 20}));
    EXPECT_EQ(cp932ToUtf8(texts[1].text), "かりません");
    EXPECT_EQ(texts[1].reference, (Point{10, 20 + kWide}));
    for (std::size_t i = 0; i < canvas.calls().size(); ++i) {
        if (!std::holds_alternative<call::DrawText>(canvas.calls()[i])) continue;
        const CanvasState& s = canvas.stateAt(i);
        EXPECT_EQ(s.textColour, kEmphasisTextColour);
        EXPECT_EQ(s.backgroundMode, BackgroundMode::Transparent);
        EXPECT_EQ(s.clip, (Rect{10, 20, 94, 150}));
    }
    EXPECT_EQ(canvas.state(), before);
}

TEST(DrawErrorText, StopsAtTheBottomEdgeAndKnowsUnknownCodes) {
    RecordingCanvas canvas;
    // Three-character column, 30 pixels down to the bottom: the third line starts below the edge.
    drawErrorText(-77, canvas, {0, 0, 3 * kWide + 5, 30}, 5, 0);
    const auto texts = canvas.callsOf<call::DrawText>();
    std::vector<std::string> lines;
    for (const auto& t : texts)
        lines.push_back(cp932ToUtf8(t.text));
    // "エラーが発生しました": the first three lines start above y = 30 (0, 12, 24).
    EXPECT_EQ(lines, (std::vector<std::string>{"エラー", "が発生", "しまし"}));

    // Nothing at all when the point is at or past an edge.
    RecordingCanvas empty;
    drawErrorText(-2, empty, {0, 0, 50, 50}, 50, 0);
    drawErrorText(-2, empty, {0, 0, 50, 50}, 0, 50);
    EXPECT_TRUE(empty.calls().empty());
}
