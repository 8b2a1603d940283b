/*
 * Tests for RecordingCanvas, which stores each drawing or state-changing call as a CanvasCall
 * value instead of drawing it. calls() returns those values in order, and callsOf<T>() returns
 * only those of type T. state() gives the current pen, brush, font, colours, modes, clip and
 * current position, and save() and restore() keep a stack of such states. stateAt(i) gives the
 * state that was in force at call i. Text is stored as bytes and measured from per-character
 * widths, and text() renders the calls as one readable line each.
 */
#include "platform/RecordingCanvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace nephow::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One call of each setter and several drawings; the expected list shows that setters are recorded
// as calls, that resetClip is recorded as a SetClip holding nullopt, and that pie is recorded as
// an Arc of kind Pie with its rectangle and two end points.
TEST(RecordingCanvas, RecordsStateChangesAndDrawingInOrder) {
    RecordingCanvas c;
    const Pen dashed{{0, 192, 0}, 3, PenStyle::Dash};
    const Brush hatch{{255, 0, 0}, BrushStyle::DiagonalCross};
    c.setPen(dashed);
    c.setBrush(hatch);
    c.setRasterOp(RasterOp::Xor);
    c.setClipRect({1, 2, 30, 40});
    const Point tri[] = {{0, 0}, {10, 0}, {5, 8}};
    c.polygon(tri);
    c.rectangle({2, 3, 9, 7});
    c.pie({0, 0, 20, 10}, {20, 5}, {10, 0});
    c.resetClip();
    c.setPixel({4, 4}, {1, 2, 3});

    EXPECT_THAT(
        c.calls(),
        ElementsAre(
            CanvasCall{call::SetPen{dashed}}, CanvasCall{call::SetBrush{hatch}},
            CanvasCall{call::SetRasterOp{RasterOp::Xor}}, CanvasCall{call::SetClip{Rect{1, 2, 30, 40}}},
            CanvasCall{call::Polygon{{{0, 0}, {10, 0}, {5, 8}}}}, CanvasCall{call::Rectangle{{2, 3, 9, 7}}},
            CanvasCall{call::Arc{call::ArcKind::Pie, {0, 0, 20, 10}, {20, 5}, {10, 0}}},
            CanvasCall{call::SetClip{std::nullopt}}, CanvasCall{call::SetPixel{{4, 4}, {1, 2, 3}}}));
}

// lineTo draws from the current position and then moves it there, but line() leaves it alone. So
// the last lineTo starts at (5,9), the end of the previous lineTo, not at (0,0).
TEST(RecordingCanvas, LineToDrawsFromTheCurrentPositionAndMovesIt) {
    RecordingCanvas c;
    c.moveTo({1, 1});
    c.lineTo({5, 1});
    c.lineTo({5, 9});
    c.line({100, 100}, {0, 0}); // leaves the current position alone
    c.lineTo({0, 9});
    EXPECT_THAT(c.callsOf<call::Line>(),
                ElementsAre(call::Line{{1, 1}, {5, 1}}, call::Line{{5, 1}, {5, 9}},
                            call::Line{{100, 100}, {0, 0}}, call::Line{{5, 9}, {0, 9}}));
    // Positions are not calls of their own.
    EXPECT_EQ(c.calls().size(), 4u);
}

// The saved state is taken after a pen and position are already set. Every setter is then changed,
// so comparing with `before` checks that restore brings back each part, including the current
// position.
TEST(RecordingCanvas, RestoreBringsBackEveryPartOfTheState) {
    RecordingCanvas c;
    c.setPen({{9, 9, 9}, 2, PenStyle::Dot});
    c.moveTo({3, 4});
    const CanvasState before = c.state();

    c.save();
    c.setPen({{1, 1, 1}, 1, PenStyle::Null});
    c.setBrush({{2, 2, 2}, BrushStyle::Horizontal});
    c.setFont({"Arial Narrow", -10, 700, true, 900});
    c.setTextColour({3, 3, 3});
    c.setBackgroundColour({4, 4, 4});
    c.setBackgroundMode(BackgroundMode::Transparent);
    c.setRasterOp(RasterOp::Not);
    c.setFillMode(FillMode::Winding);
    c.setClipRect({0, 0, 5, 5});
    c.moveTo({50, 60});
    EXPECT_NE(c.state(), before);

    EXPECT_TRUE(c.restore());
    EXPECT_EQ(c.state(), before);
    c.lineTo({7, 4});
    // The current position comes back as (3,4), not (50,60), so the line drawn after restore
    // starts there.
    EXPECT_EQ(c.callsOf<call::Line>().back(), (call::Line{{3, 4}, {7, 4}}));

    const std::size_t n = c.calls().size();
    // With the stack empty, restore reports false and records nothing.
    EXPECT_FALSE(c.restore()) << "nothing left to restore";
    EXPECT_EQ(c.calls().size(), n);
}

// Each restore pops only the most recent save: Xor gives way to And, and then And gives way to Or.
TEST(RecordingCanvas, NestedSavesRestoreInReverseOrder) {
    RecordingCanvas c;
    c.setRasterOp(RasterOp::Or);
    c.save();
    c.setRasterOp(RasterOp::And);
    c.save();
    c.setRasterOp(RasterOp::Xor);
    ASSERT_TRUE(c.restore());
    EXPECT_EQ(c.state().rasterOp, RasterOp::And);
    ASSERT_TRUE(c.restore());
    EXPECT_EQ(c.state().rasterOp, RasterOp::Or);
}

// stateAt indexes calls(): 0 is setPen(coast), 1 the first line, 2 setPen(border), 3 the second
// line.
TEST(RecordingCanvas, StateAtGivesThePenADrawingWasMadeWith) {
    RecordingCanvas c;
    const Pen coast{{0, 192, 0}, 1, PenStyle::Solid};
    const Pen border{{0, 192, 0}, 2, PenStyle::Dot};
    c.setPen(coast);
    c.line({0, 0}, {1, 1});
    c.setPen(border);
    c.line({2, 2}, {3, 3});
    ASSERT_EQ(c.calls().size(), 4u);
    EXPECT_EQ(c.stateAt(1).pen, coast);
    EXPECT_EQ(c.stateAt(3).pen, border);
}

// Strides count elements, not bytes. The 32-bit pixels lose their top byte, so 0xFF010203 is
// recorded as 0x010203. The indexed rows skip their two padding bytes, and mask bytes are recorded
// as 0 or 1, with 255 becoming 1.
TEST(RecordingCanvas, BlitsAreCopiedRowByRowHonouringTheStride) {
    RecordingCanvas c;
    // 2 x 2 pixels in rows of 3; the third column is padding and must not be recorded.
    const std::uint32_t rgb[] = {0xFF010203u, 0x00040506u, 0xDEADBEEFu,
                                 0x12070809u, 0x000A0B0Cu, 0xDEADBEEFu};
    c.drawRgb32({5, 6}, 2, 2, rgb, 3);
    const std::uint8_t counts[] = {1, 2, 99, 99, 3, 4, 99, 99};
    std::array<Colour, 256> palette{};
    palette[3] = {7, 7, 7};
    c.drawIndexed({0, 0}, 2, 2, counts, 4, palette);
    const std::uint8_t mask[] = {0, 255, 9, 1, 0, 9};
    c.fillMask({1, 1}, 2, 2, mask, 3, {0, 192, 0});

    const auto rgbCall = c.callsOf<call::DrawRgb32>().at(0);
    EXPECT_THAT(rgbCall.pixels, ElementsAre(0x010203u, 0x040506u, 0x070809u, 0x0A0B0Cu));
    const auto idxCall = c.callsOf<call::DrawIndexed>().at(0);
    EXPECT_THAT(idxCall.counts, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(idxCall.palette[3], (Colour{7, 7, 7}));
    const auto maskCall = c.callsOf<call::FillMask>().at(0);
    EXPECT_THAT(maskCall.mask, ElementsAre(0, 1, 1, 0));
    EXPECT_EQ(maskCall.colour, (Colour{0, 192, 0}));
}

TEST(RecordingCanvas, TextIsKeptAsBytesAndMeasuredByCharacters) {
    RecordingCanvas c;
    c.setFont({"ＭＳ ゴシック", 16, 400, false, 0});
    // "A", half-width katakana 0xB1 (one byte), kanji 0x93 0xFA (two bytes whose trail byte is in the
    // single-byte range), "b".
    const std::string text = "A\xB1\x93\xFA"
                             "b";
    // At a 16-pixel font each narrow character is 8 wide and the double-byte one 16, so the extent
    // is 8+8+16+8 = 40 by 16.
    EXPECT_EQ(c.textExtent(text), (Size{8 + 8 + 16 + 8, 16}));
    // A lone lead byte at the end is one narrow character.
    EXPECT_EQ(c.textExtent("\x93"), (Size{8, 16}));
    c.setFont({"Arial Narrow", -11, 400, false, 0});
    // A negative height of -11 gives a text height of 11, and each narrow character is 6 wide, so
    // "ab" is 12.
    EXPECT_EQ(c.textExtent("ab"), (Size{12, 11}));
    EXPECT_EQ(c.textMetrics(), (TextMetrics{11, 9, 2, 6}));

    c.drawText({3, 4}, text, {HAlign::Right, VAlign::Baseline});
    EXPECT_EQ(c.callsOf<call::DrawText>().at(0),
              (call::DrawText{{3, 4}, text, {HAlign::Right, VAlign::Baseline}}));
    // Nothing is rasterised, so there is no pixel to read even where text was drawn.
    EXPECT_FALSE(c.pixel({3, 4}).has_value());
}

// The listing writes the pen's style, width and hex colour. Text is turned from its stored bytes
// into UTF-8, and rectangles are written with a closing ")". clear() empties both the calls and
// the listing.
TEST(RecordingCanvas, ReadableListingShowsCallsAndUnicodeText) {
    RecordingCanvas c;
    c.setPen({{0, 0, 192}, 1, PenStyle::DashDot});
    c.line({0, 0}, {5, 0});
    c.drawText({1, 2}, "\x93\xFA\x96\x7B", {HAlign::Centre, VAlign::Bottom}); // 日本
    c.ellipse({0, 0, 4, 4});
    EXPECT_EQ(c.text(), "pen dashdot 1 #0000c0\n"
                        "line (0,0)-(5,0)\n"
                        "text (1,2) centre/bottom \"日本\"\n"
                        "ellipse [0,0,4,4)\n");
    c.clear();
    EXPECT_TRUE(c.calls().empty());
    EXPECT_EQ(c.text(), "");
}

} // namespace
} // namespace nephow::platform
