// The case file, the case index and the terms file as the reader makes them out: a table of time labels
// against the C library's own calendar, a case text holding the awkward CP932 bytes (trail bytes equal to
// '\', '{' and '}') in its title, names and text, the [IMAGE] rules, the start state's keys, the text
// blocks with commands and mark groups, and damaged or cut texts (the test runs under AddressSanitizer).
#include "cases/CaseFile.h"
#include "cases/CaseIndex.h"
#include "cases/TermsDictionary.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <string>

namespace nephow::cases {
namespace {

// "ソ" 83 5C, "表" 95 5C, "ボ" 83 7B, "マ" 83 7D, "台" 91 E4, "風" 95 97 in CP932.
const std::string kSo = "\x83\x5C", kHyo = "\x95\x5C", kBo = "\x83\x7B", kMa = "\x83\x7D";
const std::string kTaifu = "\x91\xE4\x95\x97";

// Each label either reads to a UTC time or is refused. A "W" label names the hour and means thirty
// minutes before it, so 04W is 03:30 and 2005.01.01.00W falls back to 23:30 on the last day of
// 2004. A "Z" label may carry minutes or not. Lower-case suffixes and surrounding blanks are
// accepted.
TEST(TimeLabel, FormsRangesAndTheCalendar) {
    struct Case {
        const char* label;
        bool valid;
        CaseTime t;
    };
    // The refused rows cover a missing suffix or hour, month 13, 29 February of a non-leap year,
    // hour 24, minute 60, an unknown suffix, a non-digit, and empty or bare input.
    const Case cases[] = {
        {"2005.01.01.04W", true, {2005, 1, 1, 3, 30}},
        {"2005.01.01.03.30Z", true, {2005, 1, 1, 3, 30}},
        {"2005.01.01.03Z", true, {2005, 1, 1, 3, 0}},
        {"2005.01.01.03.30w", true, {2005, 1, 1, 3, 30}},
        {"2005.01.02.00W", true, {2005, 1, 1, 23, 30}},
        {"2005.01.01.00W", true, {2004, 12, 31, 23, 30}},
        {"2004.02.29.12z", true, {2004, 2, 29, 12, 0}},
        {" 2026.12.13.06.00Z ", true, {2026, 12, 13, 6, 0}},
        {"2005.01.01.03", false, {}},
        {"2005.01.01Z", false, {}},
        {"2005.13.40Z", false, {}},
        {"2005.02.29.00Z", false, {}},
        {"2005.01.01.24Z", false, {}},
        {"2005.01.01.03.60Z", false, {}},
        {"2005.01.01.03X", false, {}},
        {"2005.01.x1.03Z", false, {}},
        {"", false, {}},
        {"Z", false, {}},
    };
    // Validity is asserted before the optional is dereferenced, so a wrongly refused label stops
    // this row instead of reading an empty value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto t = parseTimeLabel(c.label);
        ASSERT_EQ(t.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*t, c.t);
        }
    }
    // Seconds against timegm over random times, and both written forms read back.
    std::mt19937 rng(5);
    for (int k = 0; k < 2000; ++k) {
        // The range runs from -1 000 000 000 to 2 999 999 998 seconds. It covers times before the
        // 1970 epoch and past the 32-bit limit: for example, rng() returning 1 999 999 999 gives 2
        // 999 999 998.
        const std::int64_t s = static_cast<std::int64_t>(rng() % 2000000000u) * 2 - 1000000000;
        // Division truncates toward zero, so every sample, negative ones included, lands on a
        // multiple of 1800. That is the whole or half hour a label can express.
        const CaseTime t = caseTimeFromSeconds(s / 1800 * 1800);
        std::tm tm{};
        tm.tm_year = t.year - 1900;
        tm.tm_mon = t.month - 1;
        tm.tm_mday = t.day;
        tm.tm_hour = t.hour;
        tm.tm_min = t.minute;
        // timegm is the reference calendar here. The next assertion then checks that the seconds
        // round-trip through caseTimeFromSeconds unchanged.
        ASSERT_EQ(caseTimeSeconds(t), static_cast<std::int64_t>(timegm(&tm)));
        ASSERT_EQ(caseTimeSeconds(t), s / 1800 * 1800);
        // Only years from 1900 to 2200 go on to the label round trip.
        if (t.year < 1900 || t.year > 2200) continue;
        // The false form always writes minutes with Z. The true form writes a half hour as the
        // next hour with W and a whole hour as Z. Both must parse back to the same time.
        EXPECT_EQ(parseTimeLabel(formatTimeLabel(t, false)), t);
        EXPECT_EQ(parseTimeLabel(formatTimeLabel(t, true)), t) << formatTimeLabel(t, true);
    }
    // Worked cases: 03:30 becomes 04W; 23:30 on 31 December rolls over to 2006.01.01.00W; a whole
    // hour stays Z even in the W form; the minute form keeps ".30".
    EXPECT_EQ(formatTimeLabel({2005, 1, 1, 3, 30}, true), "2005.01.01.04W");
    EXPECT_EQ(formatTimeLabel({2005, 12, 31, 23, 30}, true), "2006.01.01.00W");
    EXPECT_EQ(formatTimeLabel({2005, 1, 1, 3, 0}, true), "2005.01.01.03Z");
    EXPECT_EQ(formatTimeLabel({2005, 1, 1, 3, 30}, false), "2005.01.01.03.30Z");
}

// A case text that touches each section: a comment line, a lower-case header with words after it,
// blank lines, a CP932 title with leading blanks, CR, LF and CRLF line ends, quoted names, good
// and bad [INIT] keys, and text blocks with commands and a bad time mark.
std::string sampleCase() {
    std::string s;
    s += "; a comment line before the sections\r\n";
    s += "[title] trailing words on the header line\r\n";
    s += "   \r\n";
    s += "  " + kSo + kHyo + kBo + kMa + kTaifu + " 2026\r\n";
    s += "[EXEC]\r\n\r\n";
    s += "[SubDir]\r\n";
    // A ';' splits one IMAGE value into two folders. A later IMAGE key in another letter case,
    // with quotes and blanks, adds a third folder instead of replacing them.
    s += "IMAGE = img;more\r\n";
    s += "data=obs\r\n";
    s += " Image =\"third one\" \r\n";
    s += "[IMAGE]\r\n\r\n";
    // The header gives the count of time lines and the image types. The time lines below carry
    // three, one and one names, and all five are kept in order.
    s += "3 IR WV &GLM\r\n";
    s += "2026.12.12.00.00Z IR_0000.IR \"WV 0000.WV\" GL26121200\r";      // lone CR
    s += "\n";                                                            // counted blank? no: CR LF split
    s += "2026.12.12.01W " + kSo + "IR.IR\n";                             // lone LF
    s += "2026.12.12.01.00Z " + std::string(30, 'A') + kHyo + "X.IR\r\n"; // 33 bytes: cut to 30
    s += "[INIT]\r\n";
    // WV is the second type in the header list, so this key, matched without regard to case, gives
    // image type 1.
    s += "IMAGE = wv\r\n";
    s += "TIME=2026.12.12.01W\r\n";
    s += "ANIM=on\r\n";
    s += "MARK=OFF\r\n";
    s += "TALK=maybe\r\n";
    s += "FONT=41\r\n";
    s += "TERM=2026.12.12.00.00Z 2026.12.12.01.00Z\r\n";
    s += "ZOOM=10,125.5,40,500\r\n";
    s += "FIG=2\r\n";
    s += "COLOUR=RED\r\n";
    s += "[TEXT]\r\n";
    // In the stripped text a "{-" group keeps only what follows its first word, and escaped braces
    // become literal braces.
    s += "The summary {-CRED " + kMa + "} with \\{braces\\}\r\n";
    s += "//MARK 25.0 130.0 -M1\r\n";
    s += "<<2026.12.12.00.00Z>>\r\n";
    s += kTaifu + " at 00 UTC {-H \"\" " + kSo + "}\r\n";
    // "//#2" is itself an item. It puts the following commands in mark group 2, which is why the
    // ARROW at index 2 reports group 2.
    s += "//#2\r\n";
    s += "//ARROW 20 130 25 135\r\n";
    s += "//WAIT 5\r\n";
    s += "//NOSUCH 1 2\r\n";
    s += "<<2026.12.12.01W>>\r\n";
    s += "half past\r\n";
    // A mark that is not a time still opens a block, with no time, and its line is rejected.
    s += "<<not a time>>\r\n";
    s += "<<TEXT_END>>\r\n";
    s += "after the end\r\n";
    return s;
}

TEST(CaseFile, SectionsKeysAndTextOfACase) {
    // No note key is given, so the default name is used. The [EXEC] section is empty.
    const CaseFile c = parseCaseFile(sampleCase());
    EXPECT_EQ(c.title, kSo + kHyo + kBo + kMa + kTaifu + " 2026");
    EXPECT_EQ(c.exec, "");
    EXPECT_EQ(c.note, "ATCNOTE.DAT");
    EXPECT_EQ(c.imageFolders, (std::vector<std::string>{"img", "more", "third one"}));
    EXPECT_EQ(c.dataFolders, (std::vector<std::string>{"obs"}));

    ASSERT_TRUE(c.images.valid) << c.images.error;
    EXPECT_EQ(c.images.count, 3);
    EXPECT_EQ(c.images.headerList, (std::vector<std::string>{"IR", "WV", "&GLM"}));
    ASSERT_EQ(c.images.times.size(), 3u);
    EXPECT_EQ(c.images.times[0].time, (CaseTime{2026, 12, 12, 0, 0}));
    EXPECT_EQ(c.images.times[1].time, (CaseTime{2026, 12, 12, 0, 30}));
    EXPECT_EQ(c.images.times[2].time, (CaseTime{2026, 12, 12, 1, 0}));
    // files() flattens the names of all time lines in order. The quoted name keeps its blank, and
    // the long name is cut short of the double-byte character.
    EXPECT_EQ(c.images.files(), (std::vector<std::string>{"IR_0000.IR", "WV 0000.WV", "GL26121200",
                                                          kSo + "IR.IR", std::string(30, 'A')}));

    ASSERT_TRUE(c.hasInit);
    EXPECT_EQ(c.init.imageType, 1);
    // The TIME key in W form means 00:30 UTC, the same as the second image time.
    EXPECT_EQ(c.init.time, (CaseTime{2026, 12, 12, 0, 30}));
    EXPECT_EQ(c.init.anim, true);
    EXPECT_EQ(c.init.mark, false);
    EXPECT_FALSE(c.init.talk.has_value());
    EXPECT_FALSE(c.init.text.has_value());
    // 41 is outside 8..40, so the font falls back to 12.
    EXPECT_EQ(c.init.font, 12);
    EXPECT_EQ(c.init.termStart, (CaseTime{2026, 12, 12, 0, 0}));
    EXPECT_EQ(c.init.termEnd, (CaseTime{2026, 12, 12, 1, 0}));
    EXPECT_FALSE(c.init.hasZoom); // 500 is no longitude: the zoom stays as it is
    EXPECT_EQ(c.init.fig, 2);

    ASSERT_TRUE(c.hasText);
    EXPECT_TRUE(c.textEnded);
    // The summary holds the text line and the //MARK command before the first time mark.
    ASSERT_EQ(c.summary.items.size(), 2u);
    EXPECT_TRUE(c.summary.items[1].command);
    ASSERT_EQ(c.blocks.size(), 3u);
    EXPECT_EQ(c.blocks[0].time, (CaseTime{2026, 12, 12, 0, 0}));
    EXPECT_EQ(c.blocks[1].time, (CaseTime{2026, 12, 12, 0, 30}));
    // The block opened by "<<not a time>>" is kept, but without a time.
    EXPECT_FALSE(c.blocks[2].time.has_value());
    const TextBlock& b = c.blocks[0];
    ASSERT_EQ(b.items.size(), 5u);
    EXPECT_FALSE(b.items[0].command);
    EXPECT_EQ(b.items[0].group, 0);
    EXPECT_EQ(b.items[2].group, 2);
    ASSERT_TRUE(b.items[2].parsed && b.items[2].parsed->ok);
    EXPECT_EQ(b.items[2].parsed->command.keyword, drawing::Keyword::Arrow);
    ASSERT_TRUE(b.items[3].parsed && b.items[3].parsed->ok);
    EXPECT_EQ(b.items[3].parsed->command.waitSeconds, 5);
    // An unknown keyword is still parsed, so parsed is present but marked not ok.
    EXPECT_FALSE(b.items[4].parsed->ok);
    // blockFor matches exact times only: 02:00 has no block, even though later than the last one.
    EXPECT_EQ(c.blockFor({2026, 12, 12, 0, 30}), &c.blocks[1]);
    EXPECT_EQ(c.blockFor({2026, 12, 12, 2, 0}), nullptr);
    EXPECT_EQ(strippedText(c.summary), "The summary " + kMa + " with {braces}\r\n");
    EXPECT_EQ(strippedText(b), kTaifu + " at 00 UTC " + kSo + "\r\n");

    // Each line that could not be used is named with its reason.
    std::vector<int> rejectedLines;
    for (const Rejected& r : c.rejected)
        rejectedLines.push_back(r.line);
    // Each bad line is looked up by text in splitLines of the same input, so its number must equal
    // the one the parser recorded in rejected.
    for (const char* bad :
         {"TALK=maybe", "ZOOM=10,125.5,40,500", "COLOUR=RED", "//NOSUCH 1 2", "<<not a time>>"}) {
        const std::string text = sampleCase();
        const std::vector<TextLine> lines = splitLines(text);
        int number = 0;
        for (const TextLine& l : lines)
            if (l.text == bad) number = l.number;
        ASSERT_NE(number, 0) << bad;
        EXPECT_NE(std::find(rejectedLines.begin(), rejectedLines.end(), number), rejectedLines.end()) << bad;
    }
}

TEST(CaseFile, ImageSectionRules) {
    struct Case {
        const char* what;
        std::string section;
        bool valid;
        std::size_t files;
    };
    // The count must come first and be positive. Too few time lines, a section right after the
    // header, or no section at all makes the table invalid. With count 2, the blank line uses up
    // one of the two lines, so only a.IR is read. Of 25 names on a line, 22 are kept.
    const Case cases[] = {
        {"count 0", "[IMAGE]\r\n0 IR\r\n", false, 0},
        {"no count", "[IMAGE]\r\nIR WV\r\n2026.12.12.00Z a.IR\r\n", false, 0},
        {"fewer lines than announced", "[IMAGE]\r\n3 IR\r\n2026.12.12.00Z a.IR\r\n2026.12.12.01Z b.IR\r\n",
         false, 0},
        {"a section right after the header", "[IMAGE]\r\n1 IR\r\n[INIT]\r\n", false, 0},
        {"no section", "[TITLE]\r\nx\r\n", false, 0},
        {"a blank line counts",
         "[IMAGE]\r\n2 IR\r\n\r\n2026.12.12.00Z a.IR\r\n   \r\n2026.12.12.01Z b.IR\r\n", true, 1},
        {"22 names per line",
         "[IMAGE]\r\n1 IR\r\n2026.12.12.00Z" +
             [] {
                 std::string s;
                 for (int k = 0; k < 25; ++k)
                     s += " f" + std::to_string(k) + ".IR";
                 return s;
             }() +
             "\r\n",
         true, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CaseFile f = parseCaseFile(c.section);
        EXPECT_EQ(f.images.valid, c.valid);
        // A table is valid exactly when it carries no error text.
        EXPECT_EQ(f.images.valid, f.images.error.empty()) << f.images.error;
        EXPECT_EQ(f.images.files().size(), c.files);
    }
}

TEST(CaseFile, FontRangeAndZoomValues) {
    struct Case {
        const char* init;
        int font;
        bool zoom;
        int zoomArea[4];
    };
    // Zoom values are degrees times 10000, so 20.5 gives 205000. Longitudes past 180 wrap: 190
    // becomes -170 and 200 becomes -160. Three values, or a latitude of 95, leave no zoom.
    const Case cases[] = {
        {"FONT=7", 12, false, {}},
        {"FONT=41", 12, false, {}},
        {"FONT=8", 8, false, {}},
        {"FONT=40", 40, false, {}},
        {"ZOOM=20.5,120,40,150", 12, true, {205000, 1200000, 400000, 1500000}},
        {"ZOOM=20,190,40,200", 12, true, {200000, -1700000, 400000, -1600000}},
        {"ZOOM=20,120,40", 12, false, {}},
        {"ZOOM=95,120,40,150", 12, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.init);
        const CaseFile f = parseCaseFile(std::string("[INIT]\r\n") + c.init + "\r\n");
        EXPECT_EQ(f.init.font, c.font);
        EXPECT_EQ(f.init.hasZoom, c.zoom);
        for (int k = 0; c.zoom && k < 4; ++k)
            EXPECT_EQ(f.init.zoom[k], c.zoomArea[k]) << k;
    }
}

// Lines are cut at 10 239 bytes and never inside a double-byte character; cut, truncated and random texts
// are read without reading outside them.
TEST(CaseFile, LongLinesAndDamagedTexts) {
    // 10238 plus the two-byte character would pass the 10239-byte limit, so the line is cut before
    // the character.
    std::string title = "[TITLE]\r\n" + std::string(10238, 'a') + kSo + "tail\r\n";
    const std::vector<TextLine> lines = splitLines(title);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text.size(), 10238u);
    // The title keeps 126 bytes.
    EXPECT_EQ(parseCaseFile(title).title, std::string(126, 'a'));
    // The character after 125 bytes would end at byte 127, past the 126-byte title limit, so it is
    // dropped whole. This text also has no line end.
    std::string cut = "[TITLE]\r\n" + std::string(125, 'b') + kHyo;
    EXPECT_EQ(parseCaseFile(cut).title, std::string(125, 'b'));
    // A NUL ends the text.
    EXPECT_EQ(parseCaseFile(std::string("[TITLE]\r\nab\0cd\r\n", 17)).title, "ab");

    const std::string whole = sampleCase();
    // Every seventh prefix is parsed, and the results are ignored. Only reads outside the text,
    // caught by the sanitizer, would fail here.
    for (std::size_t n = 0; n < whole.size(); n += 7)
        (void)parseCaseFile(std::string_view(whole.data(), n));
    std::mt19937 rng(9);
    for (int k = 0; k < 200; ++k) {
        std::string junk = whole;
        // Twenty random bytes are overwritten, and the same damaged text goes to all three
        // parsers.
        for (int j = 0; j < 20; ++j)
            junk[rng() % junk.size()] = static_cast<char>(rng());
        (void)parseCaseFile(junk);
        (void)parseCaseIndex(junk);
        (void)parseTermsDictionary(junk);
    }
}

TEST(CaseIndex, EntriesAndRefusals) {
    // NUMBER gives the entry count and [ARTICLS] the entries. A file name, quoted or bare, is
    // followed by blanks and the title, and ';' lines are skipped.
    const std::string good = "; cases of the demo\r\nNUMBER = 3\r\n\r\n[ARTICLS]\r\n\"AUTOORB.ATC\"  " +
                             kTaifu + " " + kSo +
                             "\r\n; skipped\r\nfront.atc  Front and jet\r\n\"with blank.ATC\"   third\r\n";
    std::string why;
    const auto index = parseCaseIndex(good, &why);
    ASSERT_TRUE(index) << why;
    ASSERT_EQ(index->entries.size(), 3u);
    EXPECT_EQ(index->entries[0].file, "AUTOORB.ATC");
    EXPECT_EQ(index->entries[0].title, kTaifu + " " + kSo);
    EXPECT_EQ(index->entries[1].file, "front.atc");
    EXPECT_EQ(index->entries[2].file, "with blank.ATC");
    EXPECT_EQ(index->entries[2].title, "third");
    // Written and read back.
    const auto again = parseCaseIndex(writeCaseIndex(index->entries));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->entries.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(again->entries[k].file, index->entries[k].file);
        EXPECT_EQ(again->entries[k].title, index->entries[k].title);
    }
    // The written form quotes every file name and puts two blanks before the title.
    EXPECT_EQ(writeCaseIndex({{"A.ATC", "t"}}), "NUMBER=1\r\n[ARTICLS]\r\n\"A.ATC\"  t\r\n");
    // More entries than NUMBER: only NUMBER are read.
    EXPECT_EQ(parseCaseIndex("NUMBER=1\r\n[ARTICLS]\r\n\"a\"  x\r\n\"b\"  y\r\n")->entries.size(), 1u);

    // Refused: empty text, a zero count, a missing NUMBER key, a missing [ARTICLS] section, fewer
    // entries than NUMBER, an entry with no title, and a count that is not a number. Each refusal
    // must fill in its reason.
    for (const char* bad : {"", "NUMBER=0\r\n[ARTICLS]\r\n", "COUNT=1\r\n[ARTICLS]\r\n\"a\"  x\r\n",
                            "NUMBER=1\r\n\"a\"  x\r\n", "NUMBER=2\r\n[ARTICLS]\r\n\"a\"  x\r\n",
                            "NUMBER=1\r\n[ARTICLS]\r\n\"a\"\r\n", "NUMBER=x\r\n[ARTICLS]\r\n"}) {
        std::string reason;
        EXPECT_FALSE(parseCaseIndex(bad, &reason)) << bad;
        EXPECT_FALSE(reason.empty()) << bad;
    }
}

TEST(TermsDictionary, EntriesFoundByTheStartOfTheirName) {
    const std::string text = "<<" + kTaifu + "\x82\xCC\x96\xDA>>\r\n" // 台風の目
                             + "the eye\r\n//ZOOM 20,120,30,140\r\n<<" + kTaifu +
                             ">>\r\nthe storm\r\n<<Jet>>\r\n" + kSo + "\r\n<<TEXT_END>>\r\n<<After>>\r\n";
    // "<<name>>" opens an entry and <<TEXT_END>> stops reading, so <<After>> is never an entry.
    const std::vector<TermEntry> terms = parseTermsDictionary(text);
    ASSERT_EQ(terms.size(), 3u);
    const TermEntry* eye = findTerm(terms, kTaifu);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye, &terms[0]); // the longer name comes first and begins with the one asked for
    ASSERT_EQ(eye->text.items.size(), 2u);
    EXPECT_EQ(eye->text.items[0].line, 2);
    ASSERT_TRUE(eye->text.items[1].parsed && eye->text.items[1].parsed->ok);
    EXPECT_TRUE(eye->text.items[1].parsed->command.hasZoomArea);
    // ASCII letter case is ignored, and the query must be the start of a name. "Jetstream" is
    // longer than "Jet" and finds nothing, as does an empty query.
    EXPECT_EQ(findTerm(terms, "jet"), &terms[2]);
    EXPECT_EQ(findTerm(terms, "After"), nullptr);
    EXPECT_EQ(findTerm(terms, ""), nullptr);
    EXPECT_EQ(findTerm(terms, "Jetstream"), nullptr);

    // "ア" (83 41) and "ヂ" (83 61) differ only in a trail byte that looks like a letter's case.
    const std::vector<TermEntry> kana = parseTermsDictionary("<<\x83\x61>>\r\nji\r\n<<TEXT_END>>\r\n");
    ASSERT_EQ(kana.size(), 1u);
    // Letter case is folded only outside double-byte characters, so the trail byte 0x41 does not
    // match 0x61.
    EXPECT_EQ(findTerm(kana, "\x83\x41"), nullptr);
    EXPECT_EQ(findTerm(kana, "\x83\x61"), &kana[0]);
}

} // namespace
} // namespace nephow::cases
