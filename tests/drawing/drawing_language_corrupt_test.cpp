// The drawing command parser on damaged input (run under AddressSanitizer in the test build): random
// bytes, every truncation of valid commands, lone lead bytes at the end, numbers that claim more than the
// limits. Whatever the bytes, the parse stays within its limits and refuses with a reason.
#include "drawing/DrawingLanguage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace nephow::drawing;

// The limits every parse keeps, whatever the input.
void expectWithinLimits(const std::string& line) {
    const ParsedLine p = parseCommandLine(line);
    if (!p.ok) {
        EXPECT_FALSE(p.reason.empty());
        return;
    }
    const DrawingCommand& c = p.command;
    EXPECT_LE(c.points.size(), kMaxPoints);
    EXPECT_LE(c.groups.size(), kMaxPoints);
    if (c.keyword == Keyword::String) {
        EXPECT_LE(c.text.size(), kMaxStringBytes);
    }
    if (c.keyword == Keyword::Letter) {
        EXPECT_LE(c.text.size(), 2u);
    }
    EXPECT_GE(c.colour, -1);
    EXPECT_LE(c.colour, 15);
    EXPECT_GE(c.width, -1);
    EXPECT_LE(c.width, 10);
    EXPECT_GE(c.hatch, -1);
    EXPECT_LE(c.hatch, 7);
    EXPECT_GE(c.mode, 0);
    EXPECT_GE(c.waitSeconds, 1);
    EXPECT_LE(c.waitSeconds, 30);
    std::size_t runBytes = 0;
    for (const TextRun& r : c.runs) {
        runBytes += r.text.size();
        EXPECT_GE(r.colour, -1);
        EXPECT_LE(r.colour, 15);
    }
    EXPECT_LE(runBytes, c.text.size());
    for (const CommandPoint& pt : c.points) {
        // Relative axes convert within a bounded pixel range.
        for (const double v : {pt.lat, pt.lon}) {
            const RelativeAxis a = relativeAxis(v);
            EXPECT_LE(a.pixels, 1000000000) << v;
            EXPECT_GE(a.pixels, -1000000000) << v;
        }
    }
}

const std::vector<std::string> kValid = {
    "//LINE -BS -CRED- -M1 35.000 135.000 36.000 136.000 37.000 135.500",
    "//STRING -CBLUE -SL \"a{-CRED -DBUT \x83\x5C\x95\x5C}\\{\x83\x7B\x83\x7D\\}\" 35 135",
    "//LETTER -S30 \x83\x7D 35 135",
    "//MARK -SH -M \"EXTMARK1.BMP\" -35 905",
    "//WIND -S20 270 55 -35 135",
    "//TRAJ -P -M -B2 0 500 35 135 3 450 36 136 6 400 -905 910",
    "//CIRCLE -M2 -H4 35 135 2.5",
    "//FILL -M4 -H1 30 130 31 131 30 132 29 131",
    "//ZOOM 30,120,40,350",
    "//MEASURE HIST-3 35 135 36 136 37 137",
    "//BMP \"fig 1.png\"",
};

TEST(DrawingLanguageCorrupt, EveryTruncationOfValidCommands) {
    for (const std::string& line : kValid)
        for (std::size_t n = 0; n <= line.size(); ++n)
            expectWithinLimits(line.substr(0, n));
}

TEST(DrawingLanguageCorrupt, RandomBytesAndMutations) {
    std::mt19937 rng(20);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 4000; ++round) {
        std::string line;
        if (round % 2 == 0) {
            line = "//";
            const int n = static_cast<int>(rng() % 200);
            for (int i = 0; i < n; ++i)
                line += static_cast<char>(byte(rng));
        } else {
            line = kValid[rng() % kValid.size()];
            const int edits = 1 + static_cast<int>(rng() % 6);
            for (int e = 0; e < edits && !line.empty(); ++e)
                line[rng() % line.size()] = static_cast<char>(byte(rng));
        }
        expectWithinLimits(line);
        // The same line as a whole file, with a lone lead byte at its very end.
        const auto lines = parseDrawingText(line + "\r\n" + line + "\x83");
        for (const NumberedLine& l : lines)
            EXPECT_GE(l.line, 1);
    }
}

TEST(DrawingLanguageCorrupt, NumbersThatClaimTooMuch) {
    const char* lines[] = {
        "//LINE 1e308 1e308 -1e308 -1e308",
        "//LINE 35 135 1e300 -1e300",
        "//LINE -B99999999999999999999 -H-99999999999 -M4294967296 1 2 3 4",
        "//WIND 99999999999 -99999999999 1 2",
        "//TRAJ 99999999999 5 1 2 3 4 5 6",
        "//WAIT 1e300",
        "//ZOOM 1e400,0,0,0",
        "//MEASURE BRIT-99999999999999 1 2",
        "//LETTER -S99999999999 a 1 2",
        "//CIRCLE -M2 1 2 1e308",
        "//LINE nan inf 1 2 3 4",
        "//LINE 0x10 5 1 2",
    };
    for (const char* line : lines)
        expectWithinLimits(line);
    EXPECT_TRUE(parseCommandLine("//LINE nan inf 1 2 3 4").command.points.empty());
    EXPECT_TRUE(parseCommandLine("//LINE 0x10 5 1 2").command.points.empty());
    EXPECT_EQ(relativeAxis(1e308).pixels, 1000000000); // clamped, never undefined

    // A file much larger than the store with one huge line and many short ones.
    std::string text(100000, 'x');
    text += "\n";
    for (int i = 0; i < 2000; ++i)
        text += "//LINE 1 2 3 4\r\n";
    const auto parsed = parseDrawingText(text);
    ASSERT_EQ(parsed.size(), 2001u);
    EXPECT_FALSE(parsed[0].parsed.ok);
    EXPECT_EQ(parsed[0].parsed.reason.rfind("line 1:", 0), 0u);
    EXPECT_EQ(parsed[2000].line, 2001);
}

} // namespace
