#include "shell/ProfileFile.h"

#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace nephow::shell {
namespace {

using testing::TempFolder;

// "ア" (0x83 0x41) and "チ" (0x83 0x60): their trail bytes are 'A' and '`', so an ASCII case fold on trail
// bytes would confuse "ア" with 0x83 0x61 ("ヂ").
const std::string kKanaA = "\x83\x41";
const std::string kKanaDi = "\x83\x61";
// "ソ" is 0x83 0x5C: its trail byte is a backslash; "ゾ" 0x83 0x5D has the trail byte ']'.
const std::string kKanaZo = "\x83\x5D";
const std::string kKanaSo = "\x83\x5C";

struct ReadCase {
    const char* what;
    std::string file;
    std::string section, key;
    std::optional<std::string> expected;
};

TEST(ProfileFileRead, FindsValuesAsTheProfileReaderDoes) {
    const std::string file = "; comment=not a key\r\n"
                             "orphan=before any section\r\n"
                             "[Orb_Setup]\r\n"
                             "  Jst  =  ON  \r\n"
                             "Quoted=\"  spaced  \"\r\n"
                             "Half=\"open\r\n"
                             "Empty=\r\n"
                             "NoEquals\r\n"
                             "Dup=first\r\n"
                             "Dup=second\r\n"
                             " [ COL_SETUP ] \r\n"
                             "GrdCol=1,2,3\r\n"
                             "[" +
                             kKanaZo + "]\r\n" + kKanaA + "=kana a\r\n" +
                             "[ORB_SETUP]\r\n"
                             "Late=in a second section of the same name\r\n";
    const ReadCase cases[] = {
        {"section and key without regard to case", file, "ORB_SETUP", "jst", "ON"},
        {"blanks around key and value trimmed", file, "orb_setup", "JST", "ON"},
        {"matching quotes removed, inner blanks kept", file, "ORB_SETUP", "Quoted", "  spaced  "},
        {"a lone quote stays", file, "ORB_SETUP", "Half", "\"open"},
        {"present but empty", file, "ORB_SETUP", "Empty", ""},
        {"a line without = is no key", file, "ORB_SETUP", "NoEquals", std::nullopt},
        {"the first of two equal keys", file, "ORB_SETUP", "Dup", "first"},
        {"comments are not keys", file, "ORB_SETUP", "; comment", std::nullopt},
        {"keys before any section belong to none", file, "ORB_SETUP", "orphan", std::nullopt},
        {"header with blanks inside the brackets", file, "col_setup", "GrdCol", "1,2,3"},
        {"only the first section of a name is searched", file, "ORB_SETUP", "Late", std::nullopt},
        {"missing section", file, "CST_SETUP", "Jst", std::nullopt},
        {"double-byte section name whose trail byte is ']'", file, kKanaZo, kKanaA, "kana a"},
        {"trail bytes are not case-folded", file, kKanaZo, kKanaDi, std::nullopt},
        {"a key and a header after tabs", "\t[A]\r\n\tTab=1\r\n", "a", "TAB", "1"},
        {"an empty key is a key", "[A]\r\n k=v\r\n  =blank\r\n", "A", "", "blank"},
        {"LF-only file", "[A]\nk=v\n", "a", "K", "v"},
        {"last line without a line end", "[A]\r\nk=v", "A", "k", "v"},
        {"empty file", "", "A", "k", std::nullopt},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProfileFile(c.file).value(c.section, c.key), c.expected);
    }
}

// Every name of up to three bytes from 'A', 'a', a lead byte and ']' (a lead byte takes the byte after it
// as its trail, so "\x83A" and "\x83a" are two different characters): a section or key is found exactly
// when the name as the file holds it and the name asked for compare equal.
TEST(ProfileFileRead, FindsNamesExactlyWhenTheyCompareEqual) {
    std::vector<std::string> names;
    const char alphabet[] = {'A', 'a', '\x83', ']'};
    for (const char a : alphabet) {
        names.push_back({a});
        for (const char b : alphabet) {
            names.push_back({a, b});
            for (const char c : alphabet)
                names.push_back({a, b, c});
        }
    }
    int found = 0;
    for (const std::string& held : names) {
        const ProfileFile section("[" + held + "]\r\nk=v\r\n");
        const ProfileFile key("[S]\r\n" + held + "=v\r\n");
        const auto sectionList = section.sections();
        const auto keyList = key.sections();
        ASSERT_FALSE(sectionList.empty());
        for (const std::string& asked : names) {
            SCOPED_TRACE(::testing::PrintToString(held) + " / " + ::testing::PrintToString(asked));
            const bool sectionFound = section.value(asked, "k").has_value();
            EXPECT_EQ(sectionFound, sameProfileName(sectionList.front().name, asked));
            const bool keyFound = key.value("s", asked).has_value();
            EXPECT_EQ(keyFound, !keyList.front().entries.empty() &&
                                    sameProfileName(keyList.front().entries.front().first, asked));
            found += sectionFound + keyFound;
        }
    }
    EXPECT_GT(found, static_cast<int>(names.size())); // names also found under another case
}

TEST(ProfileFileRead, StringReadsCutToTheBufferWithoutSplittingACharacter) {
    const ProfileFile p("[S]\r\nk=ab" + kKanaSo + "cd\r\n");
    EXPECT_EQ(p.readString("S", "k", "dflt", 100), "ab" + kKanaSo + "cd");
    EXPECT_EQ(p.readString("S", "k", "dflt", 5), "ab" + kKanaSo); // 4 bytes fit
    EXPECT_EQ(p.readString("S", "k", "dflt", 4), "ab");           // the double-byte character does not
    EXPECT_EQ(p.readString("S", "k", "dflt", 1), "");
    EXPECT_EQ(p.readString("S", "missing", "default", 4), "def");
}

TEST(ProfileFileRead, IntegerReadsTakeSignAndLeadingDigits) {
    const ProfileFile p("[S]\r\na=42\r\nb=-17xyz\r\nc=+8\r\nd=abc\r\ne=\r\nf=\" 12\"\r\ng=99999999999\r\n"
                        "h=-99999999999\r\ni=3.9\r\n");
    const std::pair<const char*, int> cases[] = {
        {"a", 42}, {"b", -17},        {"c", 8},          {"d", 0},
        {"e", 0},  {"f", 0},          {"g", 2147483647}, {"h", -2147483647 - 1},
        {"i", 3},  {"missing", 1234},
    };
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(p.readInt("S", key, 1234), expected);
    }
}

TEST(ProfileFileWrite, ChangesOnlyTheKeysOwnLine) {
    const std::string before = "; settings\r\n"
                               "[orb_setup]\r\n"
                               "  sPd =  5 ; old\r\n"
                               "Unknown=" +
                               kKanaSo +
                               "\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "Spd=7\r\n";
    ProfileFile p(before);
    p.writeString("ORB_SETUP", "Spd", "9");
    EXPECT_EQ(p.bytes(), "; settings\r\n"
                         "[orb_setup]\r\n"
                         "  sPd =9\r\n"
                         "Unknown=" +
                             kKanaSo +
                             "\r\n"
                             "\r\n"
                             "[Other]\r\n"
                             "Spd=7\r\n");
}

TEST(ProfileFileWrite, AppendsAKeyAtTheEndOfItsSectionBeforeBlankLines) {
    ProfileFile p("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    p.writeString("a", "New", "v");
    p.writeString("B", "z", "3");
    EXPECT_EQ(p.bytes(), "[A]\r\nx=1\r\nNew=v\r\n\r\n[B]\r\ny=2\r\nz=3\r\n");
}

TEST(ProfileFileWrite, AppendsANewSectionAndKeepsTheFilesLineEnds) {
    ProfileFile lf("[A]\nx=1"); // LF file whose last line has no line end
    lf.writeString("B", "k", "v");
    EXPECT_EQ(lf.bytes(), "[A]\nx=1\n[B]\nk=v\n");

    ProfileFile fresh;
    fresh.writeString("ORB_SETUP", "Save", "ON");
    fresh.writeString("ORB_SETUP", "Jst", "OFF");
    EXPECT_EQ(fresh.bytes(), "[ORB_SETUP]\r\nSave=ON\r\nJst=OFF\r\n");

    ProfileFile p("[A]\r\n");
    p.writeString("A", "k", "line\r\nbreak");
    EXPECT_EQ(p.bytes(), "[A]\r\nk=line\r\n");
}

// Writes that insert lines in front of later sections, add sections, write into a repeated section and
// add a key whose line reads as a header: after each one the edited profile answers every look-up as the
// same bytes read afresh do, and the next write goes where a fresh read would put it.
TEST(ProfileFileWrite, EditedProfileAnswersAsItsBytesReadAgain) {
    ProfileFile p("x=0\r\n[A]\r\nk=1\r\n\r\n[B]\r\nm=2\r\n[a]\r\nk=dup\r\n[C]\r\n");
    const std::pair<const char*, const char*> writes[] = {
        {"A", "n"},     {"B", "p"},    {"c", "q"}, {"New", "r"}, {"A", "s"},
        {"B", "[D] t"}, {"D] t", "u"}, {"d", "v"}, {"A", "k"},   {"New", "w"},
    };
    const char* sections[] = {"A", "B", "C", "D", "New", "a"};
    const char* keys[] = {"k", "m", "n", "p", "q", "r", "s", "u", "v", "w", "[D] t", "x"};
    int step = 0;
    for (const auto& [section, key] : writes) {
        p.writeString(section, key, "value" + std::to_string(++step));
        const ProfileFile fresh(p.bytes());
        for (const char* s : sections)
            for (const char* k : keys)
                EXPECT_EQ(p.value(s, k), fresh.value(s, k))
                    << "after write " << step << ": " << s << "/" << k;
        ProfileFile a = p, b = fresh;
        a.writeString("C", "last", "1");
        b.writeString("C", "last", "1");
        EXPECT_EQ(a.bytes(), b.bytes()) << "after write " << step;
    }
    EXPECT_EQ(p.value("A", "k"), "value9");
    EXPECT_EQ(p.value("a", "s"), "value5");
    EXPECT_EQ(p.value("New", "w"), "value10");
    // The key "[D] t" made its own line the header of a section "D"; "D] t" was then added as a second
    // "[D] t]" header, also read as "D": a later write to "D" goes under the first of them.
    EXPECT_EQ(p.value("B", "[D] t"), std::nullopt);
    EXPECT_EQ(p.value("D] t", "u"), std::nullopt);
    EXPECT_EQ(p.value("D", "u"), std::nullopt);
    EXPECT_EQ(p.value("D", "v"), "value8");
    const auto listed = p.sections();
    ASSERT_EQ(listed.size(), 7u);
    EXPECT_EQ(listed[2].name, "D");
    EXPECT_EQ(listed[6].name, "D");
    EXPECT_EQ(listed[6].entries, (std::vector<std::pair<std::string, std::string>>{{"u", "value7"}}));
}

// A text value reads back as it was written: one in double quotes, or with a blank at either end, is
// written in one more pair. A number's text is written as it stands (its leading blanks align it) and a
// read trims them.
TEST(ProfileFileWrite, ValuesReadBackAsWritten) {
    struct Case {
        std::string value, line, read;
        bool number = false;
    };
    const Case cases[] = {
        {"plain", "k=plain", "plain"},
        {"\"quoted\"", "k=\"\"quoted\"\"", "\"quoted\""},
        {"\"@:\\IMAGEJP\"", "k=\"\"@:\\IMAGEJP\"\"", "\"@:\\IMAGEJP\""},
        {"\"\"", "k=\"\"\"\"", "\"\""},
        {"\"", "k=\"", "\""},
        {"a\"b\"", "k=a\"b\"", "a\"b\""},
        {"\"open", "k=\"open", "\"open"},
        {"in side", "k=in side", "in side"},
        {"in side ", "k=\"in side \"", "in side "},
        {"@:\t\t", "k=\"@:\t\t\"", "@:\t\t"},
        {"  12.34", "k=\"  12.34\"", "  12.34"},
        {" \"a\" ", "k=\" \"a\" \"", " \"a\" "},
        {" ", "k=\" \"", " "},
        {"", "k=", ""},
        {"tail \r\nnext", "k=\"tail \"", "tail "},
        {kKanaSo, "k=" + kKanaSo, kKanaSo},
        {"  12.34", "k=  12.34", "12.34", true},
        {"-12.34", "k=-12.34", "-12.34", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto write = [&c](ProfileFile& p) {
            if (c.number)
                p.writeNumber("S", "k", c.value);
            else
                p.writeString("S", "k", c.value);
        };
        ProfileFile p("[S]\r\nk=old\r\n");
        write(p);
        EXPECT_EQ(p.value("S", "k"), c.read);
        EXPECT_EQ(p.bytes(), "[S]\r\n" + c.line + "\r\n");
        ProfileFile fresh;
        write(fresh);
        EXPECT_EQ(ProfileFile(fresh.bytes()).value("S", "k"), c.read);
    }
}

TEST(ProfileFileWrite, ListsSectionsAndKeysInFileOrder) {
    const ProfileFile p("x=0\r\n[A]\r\nk=\"q\"\r\n;c=1\r\n[B]\r\n[C]\r\nm = n \r\n");
    const auto s = p.sections();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].name, "A");
    EXPECT_EQ(s[0].entries, (std::vector<std::pair<std::string, std::string>>{{"k", "q"}}));
    EXPECT_TRUE(s[1].entries.empty());
    EXPECT_EQ(s[2].entries, (std::vector<std::pair<std::string, std::string>>{{"m", "n"}}));
}

TEST(ProfileFileDisk, MissingFileIsEmptyAndSavingKeepsABackup) {
    TempFolder dir;
    const std::string path = dir.file("NEPHOW.INI");
    ProfileFile p;
    ASSERT_TRUE(ProfileFile::load(path, p));
    EXPECT_TRUE(p.empty());

    testing::writeBytes(path, "[A]\r\nk=old\r\n");
    ASSERT_TRUE(ProfileFile::load(path, p));
    p.writeString("A", "k", "new");
    ASSERT_TRUE(p.save(path, nullptr));
    EXPECT_EQ(testing::readBytes(path), "[A]\r\nk=new\r\n");
    EXPECT_EQ(testing::readBytes(dir.file("NEPHOW.IN$")), "[A]\r\nk=old\r\n");
}

} // namespace
} // namespace nephow::shell
