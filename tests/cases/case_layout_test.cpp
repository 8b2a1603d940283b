// The explanation pane's layout without a window: the wrap units of a line, the spans' styles and hot
// spots, wrapping (a hot span over two lines is hit from both), tabs, a font wider than the pane, and which
// block follows the frame.
#include "cases/CaseLayout.h"
#include "cases/Explanation.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>

namespace nephow::cases {
namespace {

// The units of a line joined by "|", a tab shown as "<T>" and the end of a hot span left out.
std::string joined(std::string_view line) {
    std::string out;
    for (const LayoutUnit& u : lineUnits(line).units) {
        if (u.kind == LayoutUnit::Kind::HotEnd) continue;
        if (!out.empty()) out += '|';
        out += u.kind == LayoutUnit::Kind::Tab ? std::string("<T>") : u.text;
    }
    return out;
}

TEST(CaseLayout, WrapUnits) {
    struct Case {
        const char* line;
        const char* units;
    };
    // "\x83\x5C" (a double-byte character whose trail byte is '\') and "\x83\x7D" (trail '}') stay whole.
    const Case cases[] = {
        {"abc def", "abc| |def"},
        {"(a+b)", "(a|+b)"},
        {"end. x, y", "end.| |x,| |y"},
        {"$100!?", "$100!?"},
        {"a-b", "a|-b"},
        {"%a&b", "%|a|&|b"},
        {"@home <tag> [1]", "@home| |<tag>| |[1]"},
        {")x", ")|x"},
        {"\\{x\\} y", "{x}| |y"},
        {"\\x", "\\x"},
        {"\x83\x5C\x83\x7D"
         "ab",
         "\x83\x5C|\x83\x7D|ab"},
        {"\xB1\xB2", "\xB1|\xB2"}, // half-width katakana: single-byte, each its own unit
        {"a\tb", "a|<T>|b"},
        {"x{-CRED red}y", "x|red|y"},
        {"{-DB ab}cd", "ab|cd"},              // the span's end ends the run
        {"{-G\"f.txt\" see it}", "see| |it"}, // options and the argument are not text
        {"ab{-H}cd", "ab|cd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joined(c.line), c.units) << c.line;
}

TEST(CaseLayout, SpanStylesAndArguments) {
    const LineUnits lu = lineUnits("{-CRED a}{-CRED- b}{-CGREEN c}{-CGREEN+ d}{-DBUTS e}f"
                                   "{-G \"doc.pdf\" g}{-H h\x83\x7D}{-F\"3\" i}");
    std::vector<const LayoutUnit*> text;
    for (const LayoutUnit& u : lu.units)
        if (u.kind == LayoutUnit::Kind::Text) text.push_back(&u);
    ASSERT_EQ(text.size(), 10u);
    EXPECT_EQ(text[0]->style.colour, 2);
    EXPECT_EQ(text[1]->style.colour, 10);
    EXPECT_EQ(text[2]->style.colour, 12); // green without a suffix is the dark one
    EXPECT_EQ(text[3]->style.colour, 4);
    const RunStyle e = text[4]->style;
    EXPECT_TRUE(e.bold && e.underline && e.italic && e.strike);
    EXPECT_EQ(text[5]->style, RunStyle{}); // the span ended at "}"
    EXPECT_EQ(text[6]->style.hot, HotKind::Link);
    EXPECT_EQ(text[6]->style.rgb(), kHotColour);
    EXPECT_TRUE(text[6]->style.underlined());
    EXPECT_EQ(text[7]->style.hot, HotKind::Note);
    EXPECT_EQ(text[9]->style.hot, HotKind::Figure);
    // A note without an argument is named by its visible text (here with a '}' trail byte inside).
    EXPECT_EQ(lu.hotArguments, (std::vector<std::string>{"doc.pdf", "h\x83\x7D", "3"}));
}

TEST(CaseLayout, LinkWrappedOverTwoLinesIsHitFromBothAndNotBeside) {
    FixedMeasure m(6, 12, 0); // line height 14
    // "see the " is 8 characters of 6 px; the link "report of today" wraps in a 110 px pane.
    const TextLayout l = layoutLines({"see the {-G\"REPORT.PDF\" report of today} end"}, 110, m);
    ASSERT_EQ(l.lineHeight, 14);
    ASSERT_EQ(l.hotSpots.size(), 1u);
    const HotSpot& h = l.hotSpots[0];
    EXPECT_EQ(h.kind, HotKind::Link);
    EXPECT_EQ(h.argument, "REPORT.PDF");
    // "see the report of " fits (1 + 18 x 6 = 109 > 100, so "today" starts line 2).
    EXPECT_EQ(h.left, 1 + 8 * 6);
    EXPECT_EQ(h.top, 1);
    EXPECT_EQ(h.bottom, 1 + 2 * 14);
    EXPECT_EQ(h.right, 1 + 5 * 6);
    EXPECT_EQ(hitTest(l, h.left + 2, 5), &h);                // first line, on "report"
    EXPECT_EQ(hitTest(l, 99, 5), &h);                        // first line, out to the pane's edge
    EXPECT_EQ(hitTest(l, 3, 1 + 14 + 5), &h);                // second line, on "today"
    EXPECT_EQ(hitTest(l, h.left - 2, 5), nullptr);           // "the" before it
    EXPECT_EQ(hitTest(l, h.right + 2, 1 + 14 + 5), nullptr); // " end" after it
    EXPECT_EQ(hitTest(l, 10, 1 + 28 + 3), nullptr);          // below
    // The visible text is all there, line by line.
    std::string line0, line1;
    for (const PlacedRun& r : l.runs)
        (r.line == 0 ? line0 : line1) += r.text;
    EXPECT_EQ(line0, "see the report of ");
    EXPECT_EQ(line1, "today end");
}

TEST(CaseLayout, HotSpotsOnOneLineAndInTheMiddleOfThree) {
    FixedMeasure m(10, 10, 2); // line height 14
    const TextLayout l = layoutLines({"ab {-F\"2\" fig} cd", "{-H\"TERM\" aa bb cc dd ee ff}"}, 61, m);
    ASSERT_EQ(l.hotSpots.size(), 2u);
    const HotSpot& fig = l.hotSpots[0];
    EXPECT_EQ(fig.left, 31);
    EXPECT_EQ(fig.right, 61);
    EXPECT_EQ(hitTest(l, 30, 5), nullptr);
    EXPECT_EQ(hitTest(l, 31, 5), &fig);
    EXPECT_EQ(hitTest(l, 60, 14), &fig);
    EXPECT_EQ(hitTest(l, 60, 15), nullptr);
    // "aa bb " (60 px), "cc dd " , "ee ff": three lines from line 2 on; the middle one is hit anywhere.
    const HotSpot& note = l.hotSpots[1];
    EXPECT_EQ(note.top, 1 + 2 * 14);
    EXPECT_EQ(note.bottom, 1 + 5 * 14);
    EXPECT_EQ(hitTest(l, 59, 1 + 3 * 14 + 1), &note);
    EXPECT_EQ(hitTest(l, 0, 1 + 3 * 14 + 1), &note);
    EXPECT_EQ(hitTest(l, 55, 1 + 4 * 14 + 1), nullptr); // after "ee ff" on the last line
}

TEST(CaseLayout, UnitsWiderThanThePaneOverflowOnTheirOwnLines) {
    FixedMeasure m(40, 40, 0);
    const std::string text = "Supercalifragilistic \x93\xFA\x96\x7B ab";
    const TextLayout l = layoutLines({text}, 30, m);
    std::string placed;
    for (const PlacedRun& r : l.runs) {
        placed += r.text;
        EXPECT_EQ(r.x, kTextMargin) << r.text; // every unit starts its own line
    }
    EXPECT_EQ(placed, text);
    EXPECT_EQ(l.lines, 6); // word, blank, two kanji, blank, "ab"
    EXPECT_EQ(l.height, 1 + 6 * 42);
}

TEST(CaseLayout, TabsAdvanceToStopsFromTheLeftMargin) {
    FixedMeasure m(6, 12, 0); // stops every 48 px from x = 1
    const TextLayout l = layoutLines({"a\tb", "abcdefghi\tc", "\t\td"}, 400, m);
    ASSERT_EQ(l.runs.size(), 5u);
    EXPECT_EQ(l.runs[1].x, 49);
    EXPECT_EQ(l.runs[1].text, "b");
    EXPECT_EQ(l.runs[3].x, 97);
    EXPECT_EQ(l.runs[4].x, 97);
    EXPECT_EQ(l.runs[4].line, 2);
}

TEST(CaseLayout, ShownLinesSkipLeadingBlanksAndEveryCommand) {
    const CaseFile c = parseCaseFile("[TEXT]\r\n"
                                     "\r\n"
                                     "//MARK TY 20 130\r\n"
                                     "  \r\n"
                                     "first {-CRED red}\r\n"
                                     "//LINE 30 120 31 121\r\n"
                                     "\r\n"
                                     "last\r\n"
                                     "<<TEXT_END>>\r\n");
    FixedMeasure m(6, 12, 0);
    const TextLayout l = layoutBlock(c.summary, 500, m);
    EXPECT_EQ(l.lines, 3); // "first", the blank line, "last"
    ASSERT_FALSE(l.runs.empty());
    EXPECT_EQ(l.runs.front().y, 1);
    EXPECT_EQ(l.runs.back().text, "last");
    EXPECT_EQ(l.runs.back().y, 1 + 2 * 14);
    EXPECT_EQ(shownStrippedText(c.summary), "first red\r\n\r\nlast\r\n");
}

// The text the pane places is the text the clipboard and speech take (strippedText, a separate reader of
// the same markup), also for broken markup: unterminated quotes and spans, stray braces, a lead byte at
// the end, and random mixes of the markup's pieces.
TEST(CaseLayout, PlacedTextEqualsTheStrippedTextEvenForBrokenMarkup) {
    std::vector<std::string> lines = {"{-G\"unterminated",
                                      "{-C",
                                      "{",
                                      "}",
                                      "\\",
                                      "\x83",
                                      "{-H",
                                      "{-G \"",
                                      "abc\x83",
                                      "{-F\"1\"",
                                      "x{-DBU y{-CRED z}w}v",
                                      "\\{-G\"a\" b\\}c}"};
    static const char* const kPieces[] = {
        "{",        "}",      "\\{",  "\\}", "\\", "-G\"A.TXT\"", "-H",       "-F\"2\"",
        "-CRED",    "-DBUTS", "\"",   " ",   "ab", "(1+2)",       "\x83\x5C", "\x83\x7D",
        "\x83\x7B", "\xB1",   "\x83", "-",   "-x", "$9,"};
    unsigned seed = 12345;
    for (int n = 0; n < 3000; ++n) {
        std::string line;
        const int k = 1 + static_cast<int>((seed >> 4) % 12);
        for (int i = 0; i < k; ++i) {
            seed = seed * 1103515245u + 12345u;
            line += kPieces[(seed >> 8) % std::size(kPieces)];
        }
        lines.push_back(line);
    }
    FixedMeasure m(7, 12, 0);
    for (const std::string& line : lines) {
        TextBlock b;
        TextItem item;
        item.text = line;
        b.items.push_back(item);
        std::string placed;
        for (const PlacedRun& r : layoutLines({line}, 60, m).runs)
            placed += r.text;
        std::string stripped = strippedText(b);
        stripped.resize(stripped.size() - 2); // its CR LF
        EXPECT_EQ(placed, stripped) << line;
    }
}

TEST(Explanation, BlockFollowsTheFrameAndTheSummaryWhileAnimating) {
    const CaseFile c = parseCaseFile("[INIT]\r\nFONT=16\r\nMARK=OFF\r\n"
                                     "[TEXT]\r\nsummary\r\n"
                                     "<<2026.12.12.06.00Z>>\r\nsix\r\n"
                                     "<<2026.12.12.07.00Z>>\r\n//LINE 30 120 31 121\r\n"
                                     "<<TEXT_END>>\r\n");
    Explanation e;
    e.present(c, false);
    EXPECT_EQ(e.fontSize, 16);
    EXPECT_FALSE(e.mark);
    const CaseTime six{2026, 12, 12, 6, 0}, seven{2026, 12, 12, 7, 0};
    EXPECT_TRUE(e.follow(six, false));
    ASSERT_NE(e.block(), nullptr);
    EXPECT_EQ(e.block()->label, "2026.12.12.06.00Z");
    EXPECT_FALSE(e.follow(six, false)); // the same block: nothing to reload
    EXPECT_TRUE(e.follow(six, true));
    EXPECT_EQ(e.block(), &e.caseFile()->summary);
    EXPECT_FALSE(e.follow(seven, true)); // every frame of the animation: still the summary
    EXPECT_TRUE(e.follow(seven, false));
    EXPECT_EQ(e.block(), nullptr); // a block with nothing to show counts as none
    e.summary = true;
    EXPECT_TRUE(e.reselect());
    EXPECT_EQ(e.block(), &e.caseFile()->summary);
    e.figureCount = 3;
    EXPECT_EQ(e.clampFigure(5), 3);
    EXPECT_EQ(explanationPixelSize(96, 12), 13);
    EXPECT_EQ(explanationPixelSize(96, 40), 43);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Links are looked for in the case folder, then its DATA folders; "MLT" lists open each file they name
// (relative to the list's folder), "SAT" lists register theirs, and a file that would run a program is
// refused, a list holding one with it.
TEST(Explanation, LinksResolveListsAndRefuseProgramsInTheCaseAndDataFolders) {
    testing::TempFolder dir;
    writeFile(dir.file("CASE.ATC"),
              "[SUBDIR]\r\nDATA=docs;more\r\n[IMAGE]\r\n1 IR\r\n2026.12.12.06Z IR00.IR\r\n");
    writeFile(dir.file("A.PDF"), "%PDF");
    writeFile(dir.file("docs/A.PDF"), "%PDF"); // the case folder's comes first
    writeFile(dir.file("more/B.PNG"), "\x89PNG");
    writeFile(dir.file("more/DOCS.MLT"), "B.PNG\r\n  \r\nNOWHERE.TXT\r\nsub\\C.TXT\r\n");
    writeFile(dir.file("more/sub/C.TXT"), "text");
    writeFile(dir.file("docs/IMG.SAT"), "IR1.z0000\r\nIR2.z0030\r\n");
    writeFile(dir.file("docs/IR1.z0000"), "x");
    writeFile(dir.file("docs/IR2.z0030"), "x");
    writeFile(dir.file("docs/BAD.MLT"), "../A.PDF\r\nrun.py\r\n");
    writeFile(dir.file("docs/run.py"), "print(1)\n");
    writeFile(dir.file("docs/NOTES"), "#!/bin/sh\nrm -rf ~\n");
    writeFile(dir.file("docs/app.desktop"), "[Desktop Entry]\n");
    CaseSession s;
    ASSERT_EQ(s.open(dir.file("CASE.ATC")), 1);
    using K = LinkAction::Kind;
    struct Case {
        const char* argument;
        K kind;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"A.PDF", K::Open, {dir.file("A.PDF")}},
        {"b.png", K::Open, {dir.file("more/B.PNG")}}, // letter case ignored
        {"DOCS.MLT", K::Open, {dir.file("more/B.PNG"), dir.file("more/sub/C.TXT")}},
        {"IMG.SAT", K::Register, {dir.file("docs/IR1.z0000"), dir.file("docs/IR2.z0030")}},
        {"BAD.MLT", K::Refused, {}},
        {"NOTES", K::Refused, {}},
        {"app.desktop", K::Refused, {}},
        {"MISSING.PDF", K::NotFound, {}},
        {"", K::NotFound, {}},
    };
    for (const Case& c : cases) {
        const LinkAction a = resolveLink(s, c.argument);
        EXPECT_EQ(a.kind, c.kind) << c.argument;
        EXPECT_EQ(a.paths, c.paths) << c.argument;
        if (c.kind == K::Refused) {
            EXPECT_FALSE(a.refused.empty()) << c.argument;
        }
    }
}

} // namespace
} // namespace nephow::cases
