/*
 * Table-driven checks of the text and path helpers that treat double-byte characters as whole: a
 * trail byte equal to a separator, a quote, a '\' or a ';' stays inside its character. Each case
 * fills a destination preset to "stale", so every call must overwrite it, including with an empty
 * result. Capacities count a terminating byte: capacity 4 holds 3 bytes, and a double-byte
 * character that does not fit whole is dropped. The last tests walk the files that match a pattern
 * in a temporary folder.
 */
#include "shell/files/DirSearch.h"
#include "shell/files/PathText.h"
#include "shell/files/TextTokens.h"

#include "support/FileFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace nephow::shell::files {
namespace {

// "\x95\x5C" is a kanji whose trail byte is '\'; "\x83\x5C" another. "\x82\xA0" has an ordinary trail.
constexpr const char* kHyo = "\x95\x5C";

TEST(WordAt, Table) {
    struct Case {
        const char* text;
        int n;
        char sep;
        // Counts a terminator too: 4 keeps "abc" of "abcdef", and 0 keeps nothing.
        std::size_t capacity;
        // n when word n exists; otherwise the number of words found, e.g. 3 for the fourth word of
        // three.
        int result;
        std::string word;
    };
    const Case cases[] = {
        {"one \"two three\" four", 2, ' ', 64, 2, "two three"},
        {"one \"two three\" four", 4, ' ', 64, 3, ""},
        {"one \"two three\" four", 3, ' ', 64, 3, "four"},
        {"  \t lead  trail  ", 1, ' ', 64, 1, "lead"},
        {"  \t lead  trail  ", 2, ' ', 64, 2, "trail"},
        {"", 1, ' ', 64, 0, ""},
        {"   ", 1, ' ', 64, 0, ""},
        {"\"unclosed word", 1, ' ', 64, 1, "unclosed word"},
        {"\"cut at\rcontrol\" x", 1, ' ', 64, 1, "cut at"},
        {"a,b c ,  d", 2, ',', 64, 2, "b c"},
        {"a,b c ,  d", 3, ',', 64, 3, "d"},
        {"a,,c", 2, ',', 64, 2, ""},
        {"a,,c", 4, ',', 64, 3, ""},
        {"\"x,y\" ,z", 1, ',', 64, 1, "x,y"},
        {"\"x,y\" ,z", 2, ',', 64, 2, "z"},
        {"abcdef", 1, ' ', 4, 1, "abc"},
        {"abcdef", 1, ' ', 0, 1, ""},
        // A double-byte character that does not fit whole is dropped, not split.
        {"ab\x95\x5C", 1, ' ', 4, 1, "ab"},
        {"ab\x95\x5C", 1, ' ', 5, 1, "ab\x95\x5C"},
        // The trail byte '\' and the trail byte of a character before a separator stay inside the word.
        {"\x95\x5C\x95\x5C,x", 1, ',', 64, 1, "\x95\x5C\x95\x5C"},
        // A lead byte takes the next byte along whatever it is, here a ','.
        {"\x83\x2C,x", 1, ',', 64, 1, "\x83\x2C"},
        {"\x81\x40 b", 1, ' ', 64, 1, "\x81\x40"},
        // A lead byte right before the NUL is one byte and ends the text.
        {"a \x95", 2, ' ', 64, 2, "\x95"},
        {"a \x95", 3, ' ', 64, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text [") + c.text + "] n " + std::to_string(c.n));
        std::string word = "stale";
        // The word is cleared even when it is not found.
        EXPECT_EQ(wordAt(c.text, word, c.capacity, c.n, c.sep), c.result);
        EXPECT_EQ(word, c.word);
    }
}

TEST(KeyValue, Table) {
    struct Case {
        const char* line;
        bool ok;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"Key=Value", true, "Key", "Value"},
        {"Key  \t=   spaced value  ", true, "Key", "spaced value"},
        {"Name = \"  quoted = value \" tail", true, "Name", "  quoted = value "},
        {"Line = ends here\r\nNext = x", true, "Line", "ends here"},
        {"NoEquals", false, "", ""},
        {"Empty =   ", false, "Empty", ""},
        {"Empty = \"\"", false, "Empty", ""},
        {"= value", true, "", "value"},
        {"Dir = C:\\\x95\x5C\\", true, "Dir", "C:\\\x95\x5C\\"},
        {"\x95\x5C=\x82\xA0", true, "\x95\x5C", "\x82\xA0"},
        {"K = v\x95", true, "K", "v\x95"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string key, value;
        EXPECT_EQ(keyValue(c.line, key, value), c.ok);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(value, c.value);
    }
}

TEST(NextLine, SplitsAtEveryLineEndKind) {
    // "\n\r" is two line ends, giving "fourth" and then an empty line; the last line has no end
    // and closes with a lone lead byte.
    const char* text = "first\r\nsecond\nthird\rfourth\n\r\x95\x5C\x95";
    std::vector<std::string> lines;
    std::string line;
    const char* p = text;
    while (*p != '\0') {
        // Returns where the next line starts, always past the line end just read.
        const char* next = nextLine(p, line, 64);
        ASSERT_GT(next, p);
        lines.push_back(line);
        p = next;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third", "fourth", "", "\x95\x5C\x95"}));
    // At the NUL the pointer does not move and the line comes back empty.
    EXPECT_EQ(nextLine(p, line, 64), p) << "stays on the NUL";
    EXPECT_EQ(line, "");
}

TEST(NextLine, DropsWhatDoesNotFitAndNeverSwallowsALineEnd) {
    std::string line;
    const char* text = "abcdefgh\r\nrest";
    // Bytes that do not fit are dropped, but the pointer still goes past the line end to "rest".
    EXPECT_STREQ(nextLine(text, line, 4), "rest");
    EXPECT_EQ(line, "abc");
    // A lone lead byte before CR does not take the CR as its trail byte.
    const char* broken = "x\x95\r\ny";
    EXPECT_STREQ(nextLine(broken, line, 64), "y");
    EXPECT_EQ(line, "x\x95");
    const char* wide = "\x95\x5C\x95\x5C\nz";
    // Capacity 4 takes only the first double-byte character, because the second would need bytes 3
    // and 4 and one of them is the terminator's.
    EXPECT_STREQ(nextLine(wide, line, 4), "z");
    EXPECT_EQ(line, "\x95\x5C");
}

// Elements are split at ';' and counted from 1; leading blanks are dropped, trailing ones kept ("x
// y "), and a line end closes the list.
TEST(ListElement, Table) {
    struct Case {
        const char* text;
        int n;
        bool ok;
        std::string element;
    };
    const Case cases[] = {
        {"12:30:00;  5;;  x y ;last", 1, true, "12:30:00"},
        {"12:30:00;  5;;  x y ;last", 2, true, "5"},
        {"12:30:00;  5;;  x y ;last", 3, true, ""},
        {"12:30:00;  5;;  x y ;last", 4, true, "x y "},
        {"12:30:00;  5;;  x y ;last", 5, true, "last"},
        {"12:30:00;  5;;  x y ;last", 6, false, ""},
        {"a;b\r\n;c", 3, false, ""},
        {"a;b\r\n;c", 2, true, "b"},
        {"\x95\x5C;\x83\x3B", 2, true, "\x83\x3B"},
        {"a", 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " n " + std::to_string(c.n));
        std::string element = "stale";
        EXPECT_EQ(listElement(c.text, c.n, element, 64), c.ok);
        EXPECT_EQ(element, c.element);
    }
}

TEST(TrimRight, CutsBlanksAndControlsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc \t\r\n", "abc"}, {"   ", ""}, {"", ""}, {"\x95\x5C  ", "\x95\x5C"}, {" a b", " a b"}};
    for (auto [in, out] : cases) {
        trimRight(in);
        EXPECT_EQ(in, out);
    }
}

// The name starts after the last '\', '/' or ':' that is not a trail byte; "/" separates even
// after a byte in the lead range.
TEST(PathText, FileNamePartStepsDoubleByteCharactersWhole) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\DATA\\IMAGE.DAT", "IMAGE.DAT"},
        {"C:IMAGE.DAT", "IMAGE.DAT"},
        {"IMAGE.DAT", "IMAGE.DAT"},
        {"C:\\DATA\\", ""},
        {std::string("C:\\") + kHyo + "\\" + kHyo + "X", std::string(kHyo) + "X"},
        {std::string("C:\\DIR\\") + kHyo, kHyo}, // the trail '\' is no separator
        {"/native/folder/file.dat", "file.dat"},
        // A UTF-8 folder whose last byte is in the lead range: "/tmp/\u3042/x.dat" keeps its '/'.
        {"/tmp/\xE3\x81\x82/x.dat", "x.dat"},
        {"C:\\DATA\x81:X.DAT", "X.DAT"}, // ':' is no trail byte either
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(fileNamePart(path), name) << path;
}

// addSeparator appends '\' unless the text is empty or already ends in a separator or a drive
// colon; removeSeparator keeps a root such as "C:\" or "\".
TEST(PathText, AddAndRemoveSeparator) {
    struct Case {
        std::string in, added, removed;
    };
    const Case cases[] = {
        {"C:\\DATA", "C:\\DATA\\", "C:\\DATA"},
        {"C:\\DATA\\", "C:\\DATA\\", "C:\\DATA"},
        {"C:", "C:", "C:"},
        {"C:\\", "C:\\", "C:\\"},
        {"\\", "\\", "\\"},
        {"", "", ""},
        {std::string("C:\\") + kHyo, std::string("C:\\") + kHyo + "\\", std::string("C:\\") + kHyo},
        {std::string("C:\\") + kHyo + "\\", std::string("C:\\") + kHyo + "\\", std::string("C:\\") + kHyo},
    };
    for (const Case& c : cases) {
        std::string a = c.in;
        addSeparator(a);
        EXPECT_EQ(a, c.added) << c.in;
        std::string r = c.in;
        removeSeparator(r);
        EXPECT_EQ(r, c.removed) << c.in;
    }
    EXPECT_EQ(joinPath("C:\\DATA", "X.DAT"), "C:\\DATA\\X.DAT");
    // An empty folder gives the bare name, and an empty name gives the folder unchanged.
    EXPECT_EQ(joinPath("", "X.DAT"), "X.DAT");
    EXPECT_EQ(joinPath("C:\\DATA\\", ""), "C:\\DATA\\");
    EXPECT_EQ(joinPath(std::string("D:\\") + kHyo, "A"), std::string("D:\\") + kHyo + "\\A");
}

// Returns 1 when the nth match (counted from 1) exists and 0 otherwise; matching ignores case, so
// "b2.trk" matches "*.TRK".
TEST(NthMatchingFile, WalksMatchingFilesInDirectoryOrder) {
    testing::TempFolder dir;
    for (const char* name : {"A1.TRK", "b2.trk", "C3.TXT", "D4.TRK"})
        testing::writeBytes(dir.file(name), {'x'});
    const std::string pattern = dir.folder() + "*.TRK";
    std::set<std::string> seen;
    std::string name;
    int n = 1;
    // Directory order is not fixed, so the names are compared as a set; the loop stops at n 4
    // after three matches.
    for (; nthMatchingFile(pattern, n, &name, 64) == 1; ++n)
        seen.insert(name);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(seen, (std::set<std::string>{"A1.TRK", "b2.trk", "D4.TRK"}));
    // A null destination with capacity 0 still reports the match.
    EXPECT_EQ(nthMatchingFile(pattern, 1, nullptr, 0), 1) << "no destination needed";
    EXPECT_EQ(nthMatchingFile(pattern, 0, &name, 64), 0);
    EXPECT_EQ(nthMatchingFile(dir.folder() + "NOPE/*.*", 1, &name, 64), 0);
    // Capacity 3 cuts the name to "A1".
    ASSERT_EQ(nthMatchingFile(dir.folder() + "A1.*", 1, &name, 3), 1);
    EXPECT_EQ(name, "A1");
}

TEST(NthMatchingFile, AMatchingFolderStopsTheWalk) {
    testing::TempFolder dir;
    std::filesystem::create_directory(dir.file("SUB.TRK"));
    testing::writeBytes(dir.file("F.TRK"), {'x'});
    // Whatever order the folder lists them in, the folder entry ends the walk where it stands.
    std::string name;
    const int first = nthMatchingFile(dir.folder() + "*.TRK", 1, &name, 64);
    const int second = nthMatchingFile(dir.folder() + "*.TRK", 2, &name, 64);
    // If the folder is listed first the walk ends at once and both calls give 0; if the file comes
    // first it is found and the second call meets the folder.
    EXPECT_EQ(first + second, first == 1 ? 1 : 0);
    EXPECT_EQ(second, 0);
    // A pattern matched only by the folder finds nothing.
    EXPECT_EQ(nthMatchingFile(dir.folder() + "SUB.*", 1, &name, 64), 0);
}

} // namespace
} // namespace nephow::shell::files
