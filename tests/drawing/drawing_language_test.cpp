// The drawing command parser: keyword matching in the fixed order, options against negative numbers,
// quoted tokens, coordinates (absolute and relative pairs), each keyword's operands, text spans and their
// escapes, CP932 trail bytes that look like '\', '{' or '}', and the sound limits (overlong lines, TRAJ).
#include "drawing/DrawingLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace nephow::drawing;

DrawingCommand parse(const std::string& line) {
    const ParsedLine p = parseCommandLine(line);
    EXPECT_TRUE(p.ok) << line << ": " << p.reason;
    return p.command;
}

TEST(DrawingLanguage, KeywordsMatchByPrefixInTheFixedOrder) {
    struct Case {
        const char* line;
        Keyword keyword;
    };
    const Case cases[] = {
        {"//LINE 1 2 3 4", Keyword::Line},
        {"  //  line 1 2 3 4", Keyword::Line},
        {"//LINES 1 2 3 4", Keyword::Line},   // the rest of the word is passed over
        {"//LINE-B2 1 2 3 4", Keyword::Line}, // still one word
        {"//DTCIRCLE 1 2 3 4", Keyword::DtCircle},
        {"//CIRCLEX 1 2 3 4", Keyword::Circle},
        {"//CLEAR", Keyword::Clear}, // not CLLINE
        {"//CLLINE 1 2 3 4 5 6", Keyword::ClLine},
        {"//WINDOW 0 10 1 2", Keyword::Wind},
        {"//MARKS CI 1 2", Keyword::Mark},
        {"//Measure BRIT 1 2", Keyword::Measure},
        {"//Letter A 1 2", Keyword::Letter},
        {"//LIMIT", Keyword::Limit},
        {"//TRAJECTORY", Keyword::Traj},
        {"//gpv GLM", Keyword::Gpv},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.line).keyword, c.keyword) << c.line;

    // Every name of the list matches itself (nothing earlier in the order shadows it).
    for (int i = 0; i < kKeywordCount; ++i) {
        const auto k = static_cast<Keyword>(i);
        EXPECT_EQ(matchKeyword(keywordName(k)), k) << keywordName(k);
        EXPECT_EQ(isDrawingKeyword(k), i < 22) << keywordName(k);
    }

    const char* refused[] = {"LINE 1 2 3 4", "/LINE 1 2 3 4", "//LIN 1 2 3 4", "//",
                             "//   ",        "// #1",         "x//LINE"};
    for (const char* line : refused) {
        const ParsedLine p = parseCommandLine(line);
        EXPECT_FALSE(p.ok) << line;
        EXPECT_FALSE(p.reason.empty()) << line;
    }
}

TEST(DrawingLanguage, OptionsEndAtTheFirstTokenThatIsNotOneSoNegativeNumbersAreCoordinates) {
    // "-5" is a latitude: the options end there.
    DrawingCommand c = parse("//LINE -CRED -5 140 -6.5 141");
    ASSERT_EQ(c.points.size(), 2u);
    EXPECT_EQ(c.points[0].lat, -5.0);
    EXPECT_EQ(c.points[0].lon, 140.0);
    EXPECT_EQ(c.points[1].lat, -6.5);
    EXPECT_EQ(c.colour, 2);
    ASSERT_EQ(c.options.size(), 1u);
    EXPECT_EQ(c.options[0].letter, 'C');
    EXPECT_EQ(c.options[0].value, "RED");

    // An option after the first coordinate is not an option any more: it ends the points.
    c = parse("//LINE 35 135 -BS 36 136");
    EXPECT_EQ(c.points.size(), 1u);
    EXPECT_EQ(c.width, -1);
    EXPECT_FALSE(c.drawsNothing.empty());

    // The issue's example: dark red, 2 px, three points; -M1 asks for the polyline.
    c = parse("//LINE -BS -CRED- 35.000 135.000 36.000 136.000 37.000 135.500");
    EXPECT_EQ(c.width, 2);
    EXPECT_EQ(c.colour, 10);
    EXPECT_FALSE(c.hasMode);
    EXPECT_EQ(c.points.size(), 3u);
    EXPECT_TRUE(c.drawsNothing.empty());
    c = parse("//LINE -BS -CRED- -M1 35.000 135.000 36.000 136.000 37.000 135.500");
    EXPECT_TRUE(c.hasMode);
    EXPECT_EQ(c.mode, 1);

    // Letters the keyword does not read are skipped; letters are case-insensitive; the last one counts.
    c = parse("//STRING -b3 -h2 -cblue -cgreen- \"x\" 1 2");
    EXPECT_EQ(c.width, -1);
    EXPECT_EQ(c.hatch, -1);
    EXPECT_EQ(c.colour, 12);
    ASSERT_EQ(c.options.size(), 2u);
}

TEST(DrawingLanguage, OptionValues) {
    struct Case {
        const char* line;
        int width, colour, hatch, mode;
    };
    const Case cases[] = {
        {"//LINE -BT 1 2 3 4", 1, -1, -1, -1},
        {"//LINE -Bb 1 2 3 4", 3, -1, -1, -1},
        {"//LINE -B7 1 2 3 4", 7, -1, -1, -1},
        {"//LINE -Bthin 1 2 3 4", 1, -1, -1, -1}, // the first letter names the width
        {"//LINE -B99 1 2 3 4", 10, -1, -1, -1},
        {"//LINE -Bx 1 2 3 4", -1, -1, -1, -1}, // not a number: default
        {"//LINE -CBLACK 1 2 3 4", -1, 0, -1, -1},
        {"//LINE -CWhite- 1 2 3 4", -1, 15, -1, -1},
        {"//LINE -CBLU- 1 2 3 4", -1, 9, -1, -1},
        {"//LINE -CPINK 1 2 3 4", -1, -1, -1, -1}, // not in the list: default
        {"//LINE -CRE 1 2 3 4", -1, -1, -1, -1},
        {"//LINE -M 1 2 3 4", -1, -1, -1, 0}, // a bare -M is mode 0
        {"//LINE -M-3 1 2 3 4", -1, -1, -1, 0},
        {"//FILL -H9 -M7 1 2 3 4 5 6", -1, -1, 7, 4},
        {"//FILL -H-2 1 2 3 4 5 6", -1, -1, 0, -1},
        {"//CIRCLE -M9 -H3 1 2 3", -1, -1, 3, 3},
    };
    for (const Case& t : cases) {
        const DrawingCommand c = parse(t.line);
        EXPECT_EQ(c.width, t.width) << t.line;
        EXPECT_EQ(c.colour, t.colour) << t.line;
        EXPECT_EQ(c.hatch, t.hatch) << t.line;
        EXPECT_EQ(c.hasMode ? c.mode : -1, t.mode) << t.line;
    }

    struct FontCase {
        const char* line;
        int height;
        bool bold;
    };
    const FontCase fonts[] = {
        {"//STRING \"a\" 1 2", 12, false},     {"//STRING -SS \"a\" 1 2", 12, false},
        {"//STRING -Sm \"a\" 1 2", 18, false}, {"//STRING -SL \"a\" 1 2", 24, true},
        {"//LETTER -SH a 1 2", 36, true},      {"//LETTER -S20 a 1 2", 20, false},
        {"//LETTER -S21 a 1 2", 21, true},     {"//LETTER -S3 a 1 2", 8, false},
        {"//LETTER -S200 a 1 2", 72, true},
    };
    for (const FontCase& f : fonts) {
        const DrawingCommand c = parse(f.line);
        EXPECT_EQ(c.font.height, f.height) << f.line;
        EXPECT_EQ(c.font.bold, f.bold) << f.line;
    }

    struct SizeCase {
        const char* line;
        int size;
        bool mirrored;
    };
    const SizeCase sizes[] = {
        {"//MARK CI 1 2", 1, false},
        {"//MARK -SL CI 1 2", 3, false},
        {"//MARK -SH -M CI 1 2", 4, true},
        {"//WIND -S4 0 10 1 2", 8, false},
        {"//WIND -S100 -M0 0 10 1 2", 72, true},
    };
    for (const SizeCase& s : sizes) {
        const DrawingCommand c = parse(s.line);
        EXPECT_EQ(c.size, s.size) << s.line;
        EXPECT_EQ(c.hasMode, s.mirrored) << s.line;
    }
}

TEST(DrawingLanguage, RelativePairsAreDisplayOffsetsFromTheLastAbsolutePoint) {
    DrawingCommand c = parse("//LINE 35 135 905 140");
    ASSERT_EQ(c.points.size(), 2u);
    EXPECT_FALSE(c.points[0].relative);
    ASSERT_TRUE(c.points[1].relative);
    const RelativeAxis y = relativeAxis(c.points[1].lat), x = relativeAxis(c.points[1].lon);
    EXPECT_TRUE(y.offset);
    EXPECT_EQ(y.pixels, 5); // 5 px below
    EXPECT_FALSE(x.offset);
    EXPECT_EQ(x.pixels, 140); // absolute display x
    EXPECT_TRUE(c.drawsNothing.empty());

    struct Axis {
        double value;
        bool offset;
        int pixels;
    };
    const Axis axes[] = {{900, true, 0},      {-900, true, 0},  {-912.9, true, -12}, {1900, true, 1000},
                         {899.9, false, 899}, {-0.7, false, 0}, {12.6, false, 12},   {-45.5, false, -45}};
    for (const Axis& a : axes) {
        const RelativeAxis r = relativeAxis(a.value);
        EXPECT_EQ(r.offset, a.offset) << a.value;
        EXPECT_EQ(r.pixels, a.pixels) << a.value;
    }

    // Two relative points in a row both refer to the first point: nothing in the data links them.
    c = parse("//LINE 35 135 -905 910 920 -920");
    ASSERT_EQ(c.points.size(), 3u);
    EXPECT_TRUE(c.points[1].relative && c.points[2].relative);
    EXPECT_EQ(relativeAxis(c.points[2].lat).pixels, 20);
    EXPECT_EQ(relativeAxis(c.points[2].lon).pixels, -20);

    // No absolute point yet: the object draws nothing, but it is still a command.
    const char* firstRelative[] = {"//LINE 905 905 35 135", "//STRING \"a\" 900 900", "//MARK CI 35 1000",
                                   "//TRAJ 0 500 905 905 1 500 35 135", "//CIRCLE -M2 950 135 1"};
    for (const char* line : firstRelative) {
        c = parse(line);
        EXPECT_FALSE(c.drawsNothing.empty()) << line;
        EXPECT_FALSE(c.points.empty()) << line;
    }
}

TEST(DrawingLanguage, EachKeywordReadsItsOperands) {
    struct Case {
        const char* line;
        std::size_t points;
        bool draws;
        const char* text;
    };
    const Case cases[] = {
        {"//LINE 1 2", 1, false, ""},
        {"//LINE 1 2 3 4", 2, true, ""},
        {"//LINE 1 2 3 4 5", 2, true, ""},     // a latitude without its longitude ends the points
        {"//LINE 1 2 3 4 x 6 7", 2, true, ""}, // so does a word
        {"//LINE 1 2 3 4e1 5 6", 3, true, ""},
        {"//LINE +1 2. .5 -4E-1 5 6", 3, true, ""},
        {"//LINE 1 2 3 0x4", 1, false, ""}, // decimal only
        {"//LINE 1 2 3 4e", 1, false, ""},
        {"//LINE 1 2 3 4abc 5 6", 1, false, ""}, // "4abc" is not a number
        {"//DTLINE 1 2 3 4", 2, true, ""},
        {"//SHEAR 1 2 3 4", 2, true, ""},
        {"//ARROW 1 2 3 4", 2, true, ""},
        {"//CFRONT 1 2 3 4", 2, false, ""}, // the symbols need three points
        {"//CFRONT 1 2 3 4 5 6", 3, true, ""},
        {"//RIDGE 1 2 3 4 5 6", 3, true, ""},
        {"//FILL 1 2 3 4", 2, false, ""},
        {"//STRING \"two words\" 35 135", 1, true, "two words"},
        {"//STRING text 35 135", 0, false, ""}, // not quoted: nothing
        {"//STRING \"open 35 135", 0, false, "open 35 135"},
        {"//STRING \"a\" 35", 0, false, "a"},
        {"//LETTER Abc 35 135", 1, true, "A"},
        {"//LETTER \"Q\" 35 135", 1, true, "Q"},
        {"//MARK \"EXTMARK1.BMP\" 35 135", 1, true, "EXTMARK1.BMP"},
        {"//MARK 35 135", 0, false, "35"}, // "35" is the name; the longitude alone is no point
        {"//WIND 270 25 35 135", 1, true, ""},
        {"//WIND 270 35 135", 0, false, ""}, // direction 270, speed 35, then a lone 135
        {"//WIND x 25 35 135", 0, false, ""},
        {"//CIRCLE 1 2 3 4 5 6", 2, true, ""}, // two corners, more ignored
        {"//CIRCLE -M2 35 135 2.5", 1, true, ""},
        {"//DTCIRCLE -M3 35 135", 0, false, ""},
        {"//TRAJ 0 500 35 135", 1, false, ""},
        {"//TRAJ 0 500 35 135 3 450 36 136 6 400", 2, true, ""},
    };
    for (const Case& t : cases) {
        const DrawingCommand c = parse(t.line);
        EXPECT_EQ(c.points.size(), t.points) << t.line;
        EXPECT_EQ(c.drawsNothing.empty(), t.draws) << t.line << ": " << c.drawsNothing;
        EXPECT_EQ(c.text, t.text) << t.line;
    }
    DrawingCommand c = parse("//WIND -CRED 270 25 -35 135");
    EXPECT_EQ(c.windDirection, 270);
    EXPECT_EQ(c.windSpeed, 25);
    EXPECT_EQ(c.points[0].lat, -35.0);
    c = parse("//CIRCLE -M2 35 135 2.5");
    EXPECT_EQ(c.radius, 2.5);
    c = parse("//TRAJ -P -M 0 500 35 135 3 450 36.5 136");
    ASSERT_EQ(c.groups.size(), 2u);
    EXPECT_EQ(c.groups[1].time, 3);
    EXPECT_EQ(c.groups[1].value, 450);
    EXPECT_EQ(c.groups[1].point.lat, 36.5);
    EXPECT_TRUE(c.labels);
    EXPECT_TRUE(c.hasMode);
}

TEST(DrawingLanguage, CaseKeywordsBecomeCommandsForTheCaseLoader) {
    DrawingCommand c = parse("//BMP \"fig 1.png\"");
    EXPECT_EQ(c.text, "fig 1.png");
    c = parse("//WAVE alarm.wav");
    EXPECT_EQ(c.text, "alarm.wav");

    struct Wait {
        const char* line;
        int seconds;
    };
    for (const Wait& w : {Wait{"//WAIT", 3}, Wait{"//WAIT 10", 10}, Wait{"//WAIT 0", 1},
                          Wait{"//WAIT 99", 30}, Wait{"//WAIT x", 3}})
        EXPECT_EQ(parse(w.line).waitSeconds, w.seconds) << w.line;

    c = parse("//ZOOM 30.5,120,40,350.25");
    ASSERT_TRUE(c.hasZoomArea);
    EXPECT_EQ(c.zoomArea[0], 305000);
    EXPECT_EQ(c.zoomArea[1], 1200000);
    EXPECT_EQ(c.zoomArea[2], 400000);
    EXPECT_EQ(c.zoomArea[3], -97500);
    EXPECT_EQ(parse("//ZOOM -0.00004,0,1,1").zoomArea[0], 0); // floor(v * 10 000 + 0.5)
    EXPECT_EQ(parse("//ZOOM -0.00006,0,1,1").zoomArea[0], -1);
    for (const char* line : {"//ZOOM", "//ZOOM 30,120,40", "//ZOOM 91,120,40,130", "//ZOOM 30,-181,40,130",
                             "//ZOOM 30,x,40,130"})
        EXPECT_FALSE(parse(line).hasZoomArea) << line;

    c = parse("//MEASURE HIST-3 35 135 36 136 37 137");
    EXPECT_EQ(c.measureTool, "HIST");
    EXPECT_EQ(c.measureSubMode, 3);
    EXPECT_EQ(c.points.size(), 3u);
    c = parse("//ANIM IR1 2026121300 2026121306 ANIM");
    EXPECT_EQ(c.words, (std::vector<std::string>{"IR1", "2026121300", "2026121306", "ANIM"}));
    c = parse("//GPV RGM-U 500-TMP");
    EXPECT_EQ(c.words, (std::vector<std::string>{"RGM-U", "500-TMP"}));
    EXPECT_TRUE(c.options.empty());
}

// CP932 characters whose trail byte is 0x5C ('\'), 0x7B ('{') or 0x7D ('}').
const std::string kSo = "\x83\x5C";  // ソ
const std::string kHyo = "\x95\x5C"; // 表
const std::string kBo = "\x83\x7B";  // ボ
const std::string kMa = "\x83\x7D";  // マ

TEST(DrawingLanguage, TextSpansWithEscapesAndCp932TrailBytes) {
    struct Run {
        std::string text;
        bool marked;
        int colour;
        const char* decoration;
    };
    struct Case {
        std::string text;
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"plain", {{"plain", false, -1, ""}}},
        {"a{-CRED -DBU hot}b", {{"a", false, -1, ""}, {"hot", true, 2, "BU"}, {"b", false, -1, ""}}},
        // Without a suffix MAGENTA..WHITE are dark, BLACK..RED bright; '+' and '-' choose.
        {"{-Cmag m}{-Cblue b}{-CBLUE- d}{-CGREEN+ g}",
         {{"m", true, 11, ""}, {"b", true, 1, ""}, {"d", true, 9, ""}, {"g", true, 4, ""}}},
        {"{-DBUT -X9 -5 deg}", {{"-5 deg", true, -1, "BUT"}}}, // -X skipped, -5 is text
        {"\\{not\\} a span \\n", {{"{not} a span \\n", false, -1, ""}}},
        {"{a{b}c}", {{"a{b", true, -1, ""}, {"c}", false, -1, ""}}}, // no nesting; a stray } is text
        {"{open", {{"open", true, -1, ""}}},
        // Trail bytes: never a backslash or a brace.
        {kSo + "{" + kHyo + "}" + kBo + kMa,
         {{kSo, false, -1, ""}, {kHyo, true, -1, ""}, {kBo + kMa, false, -1, ""}}},
        {kSo + "{x}", {{kSo, false, -1, ""}, {"x", true, -1, ""}}}, // "ソ{" is not "\{"
        {"{-CRED " + kMa + "}" + kBo, {{kMa, true, 2, ""}, {kBo, false, -1, ""}}},
        {"\x83", {{"\x83", false, -1, ""}}}, // a lone lead byte at the end
    };
    for (const Case& t : cases) {
        const std::vector<TextRun> runs = parseTextSpans(t.text);
        ASSERT_EQ(runs.size(), t.runs.size()) << t.text;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::string deco = std::string(runs[i].bold ? "B" : "") + (runs[i].underline ? "U" : "") +
                                     (runs[i].italic ? "T" : "");
            EXPECT_EQ(runs[i].text, t.runs[i].text) << t.text << " run " << i;
            EXPECT_EQ(runs[i].marked, t.runs[i].marked) << t.text << " run " << i;
            EXPECT_EQ(runs[i].colour, t.runs[i].colour) << t.text << " run " << i;
            EXPECT_EQ(deco, t.runs[i].decoration) << t.text << " run " << i;
        }
    }
}

TEST(DrawingLanguage, Cp932InCommandsNeverSplitsACharacter) {
    // A quote after a lead byte would be a trail byte only if it were >= 0x40; the quote ends the text.
    DrawingCommand c = parse("//STRING \"" + kSo + kHyo + "{-CRED " + kBo + "}\" 35 135");
    EXPECT_EQ(c.text, kSo + kHyo + "{-CRED " + kBo + "}");
    ASSERT_EQ(c.runs.size(), 2u);
    EXPECT_EQ(c.runs[1].text, kBo);

    // LETTER takes the whole first character.
    c = parse("//LETTER " + kMa + kBo + " 35 135");
    EXPECT_EQ(c.text, kMa);
    c = parse("//LETTER \xB1 35 135"); // half-width katakana: one byte
    EXPECT_EQ(c.text, "\xB1");

    // STRING keeps at most 79 bytes and does not cut a double-byte character.
    std::string longText;
    for (int i = 0; i < 50; ++i)
        longText += kSo;
    c = parse("//STRING \"" + longText + "\" 35 135");
    EXPECT_EQ(c.text.size(), 78u);
    c = parse("//STRING \"x" + longText + "\" 35 135");
    EXPECT_EQ(c.text.size(), 79u);

    // A mark name with trail bytes that look like braces.
    c = parse("//MARK " + kBo + kMa + ".BMP 35 135");
    EXPECT_EQ(c.text, kBo + kMa + ".BMP");
    EXPECT_EQ(c.points.size(), 1u);
}

TEST(DrawingLanguage, OverlongLinesAreRefusedAndTrajStopsAtTheGroupCap) {
    std::string line = "//LINE 35 135 36 136";
    line.resize(kCommandBufferBytes - 1, ' ');
    EXPECT_TRUE(parseCommandLine(line).ok); // 10 239 bytes and the NUL fit
    line += ' ';
    const ParsedLine refused = parseCommandLine(line);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.reason.find("10240"), std::string::npos) << refused.reason;

    const std::string text = "//LINE 1 2 3 4\r\n\r\n" + line + "\r\n//BOGUS\r\n";
    const auto lines = parseDrawingText(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line, 1);
    EXPECT_TRUE(lines[0].parsed.ok);
    EXPECT_EQ(lines[1].line, 3);
    EXPECT_FALSE(lines[1].parsed.ok);
    EXPECT_EQ(lines[1].parsed.reason.rfind("line 3:", 0), 0u) << lines[1].parsed.reason;
    EXPECT_EQ(lines[2].line, 4);
    EXPECT_FALSE(lines[2].parsed.ok);

    std::string traj = "//TRAJ";
    for (int i = 0; i < 1100; ++i)
        traj += " 1 5 3 4";
    const DrawingCommand t = parse(traj);
    EXPECT_EQ(t.groups.size(), kMaxPoints);
    EXPECT_EQ(t.points.size(), kMaxPoints);

    std::string many = "//LINE";
    for (int i = 0; i < 1100; ++i)
        many += " 35 135";
    EXPECT_EQ(parse(many).points.size(), kMaxPoints);
}

TEST(DrawingLanguage, WrittenPointsReadBackAsTheSamePair) {
    struct Case {
        double lat, lon;
        const char* text;
    };
    const Case cases[] = {
        {35.0, 135.0, " 35.000 135.000"},    {-35.5, -140.25, " -35.500 -140.250"},
        {5.1234, 200.0, "  5.123 -160.000"}, {-89.9999, -190.0, " -90.000 170.000"},
        {0.0, 540.0, "  0.000 180.000"},     {12.0, -180.0, " 12.000 -180.000"},
    };
    for (const Case& c : cases) {
        const std::string p = formatPoint(c.lat, c.lon);
        EXPECT_EQ(p, c.text) << c.lat << " " << c.lon;
    }
    // Appended without separators, the pairs parse back (to the written precision).
    std::string line = "//LINE";
    for (const Case& c : cases)
        line += formatPoint(c.lat, c.lon);
    const DrawingCommand cmd = parse(line);
    ASSERT_EQ(cmd.points.size(), std::size(cases));
    for (std::size_t i = 0; i < cmd.points.size(); ++i) {
        EXPECT_NEAR(cmd.points[i].lat, cases[i].lat, 0.0005) << i;
        EXPECT_FALSE(cmd.points[i].relative) << i;
    }
}

TEST(DrawingLanguage, MarkGroupLinesAndHatchDefaults) {
    EXPECT_EQ(markGroup("//#3"), 3);
    EXPECT_EQ(markGroup("  //#12 cold fronts"), 12);
    EXPECT_EQ(markGroup("//#0"), 0);
    EXPECT_FALSE(markGroup("// #3"));
    EXPECT_FALSE(markGroup("//#"));
    EXPECT_FALSE(markGroup("//LINE 1 2 3 4"));
    const ParsedLine g = parseCommandLine("//#3");
    EXPECT_FALSE(g.ok);
    EXPECT_NE(g.reason.find("group"), std::string::npos);

    struct Case {
        const char* line;
        int hatch;
    };
    const Case cases[] = {{"//FILL 1 2 3 4 5 6", 1},
                          {"//ARROW -M1 1 2 3 4", 1},
                          {"//CIRCLE 1 2 3 4", 0},
                          {"//DTCIRCLE -H5 1 2 3 4", 5},
                          {"//FILL -H0 1 2 3 4 5 6", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(effectiveHatch(parse(c.line)), c.hatch) << c.line;
}

} // namespace
