// The case selection without its window: an index of cases on disk (names in any letter case, a
// subfolder, the "ソ表" trail bytes that equal "\"), the search over the case files, OK, picking a file
// through "目次", and the messages for a missing selection, a missing file and a bad index.
#include "cases/CaseSelection.h"
#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace nephow::cases {
namespace {

namespace fs = std::filesystem;

// Turns a UTF-8 literal into the CP932 bytes that the case files and the index hold, so that
// expectations compare byte for byte with what the selection reads.
std::string cp(const char* utf8) {
    return platform::utf8ToCp932(utf8);
}

// Creates the parent folders first, so that a file in a subfolder such as "sub" can be written in
// one call. Binary mode keeps the CR LF pairs exactly as given.
void writeBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A case file as a trainer writes it (CP932, CR LF), by hand.
std::string caseText(const char* title, const char* text) {
    // Only the title and the text go through CP932. The fixed lines are ASCII and have the same
    // bytes either way.
    return cp("[TITLE]\r\n") + cp(title) + "\r\n[IMAGE]\r\n1 IR\r\n2026.12.12.00Z IR00.IR\r\n[TEXT]\r\n" +
           cp(text) + "\r\n<<TEXT_END>>\r\n";
}

// Each test gets its own folder under the build tree, emptied first so that files from an earlier
// run cannot change the counts. The index lists four entries, but GONE.ATC has no file, so one
// entry always stands for a missing case.
struct Fixture {
    fs::path dir;
    explicit Fixture(const char* name) : dir(fs::path(NEPHOW_BINARY_DIR) / "search_case_selection" / name) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The files' own titles differ from the index titles for FRONT ("前線" against "寒冷前線"),
        // which tells the index title apart from the file's title in any check.
        writeBytes(dir / "typhoon.atc", caseText("台風の眼", "台風第１８号（タイフー）の眼がはっきりする"));
        writeBytes(dir / "FRONT.ATC", caseText("前線", "寒冷前線とＧＭＳの赤外画像"));
        // The expected case path for index entry 2 shows that the index's "sub\ソ表.ATC" resolves to
        // sub/ソ表.ATC on disk, even though "ソ" carries a "\" byte inside it.
        writeBytes(dir / "sub" / "ソ表.ATC", caseText("ソ表の事例", "ジェット気流とタイフー"));
        // Names as the index holds them: upper case for a lower-case file, a subfolder with "\".
        writeBytes(dir / "ORB.IDX", cp("NUMBER=4\r\n[ARTICLS]\r\n\"TYPHOON.ATC\"  台風の眼\r\n"
                                       "\"front.atc\"  寒冷前線\r\n\"sub\\ソ表.ATC\"  ソ表の事例\r\n"
                                       "\"GONE.ATC\"  消えた事例\r\n"));
    }
};

// loadIndex answers 1 on success. size counts every index entry, including the one without a file.
// casePath gives the name as spelled on disk ("typhoon.atc" for the index's "TYPHOON.ATC",
// "FRONT.ATC" for "front.atc").
TEST(CaseSelection, ReadsTheIndexAndFindsItsCasesInAnyLetterCase) {
    Fixture f("read");
    platform::BatchUserInterface ui;
    CaseSelection s(ui);
    // ASSERT rather than EXPECT, because every later check reads the loaded list.
    ASSERT_EQ(s.loadIndex((f.dir / "ORB.IDX").string()), 1);
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s.entries()[2].title, cp("ソ表の事例"));
    EXPECT_EQ(s.indexDirectory(), f.dir.string());
    // Right after loading, the search path is the index's folder alone.
    EXPECT_EQ(s.searchPath(), f.dir.string());
    EXPECT_EQ(s.casePath(0), (f.dir / "typhoon.atc").string());
    EXPECT_EQ(s.casePath(1), (f.dir / "FRONT.ATC").string());
    EXPECT_EQ(s.casePath(2), (f.dir / "sub" / "ソ表.ATC").string());
    // Index 4 is one past the last entry. It gives an empty path and reports no message.
    EXPECT_EQ(s.casePath(4), "");
    EXPECT_TRUE(ui.reportedCodes().empty());
}

// Each row is a query and the hits expected on the four entries. "ﾀｲﾌｰ" hits entries 0 and 2,
// whose texts hold the full-width "タイフー". "gms 前線" needs both words, which only FRONT has ("ＧＭＳ",
// "寒冷前線"). An empty query marks nothing.
TEST(CaseSelection, SearchMarksTheCasesHoldingEveryWord) {
    Fixture f("search");
    platform::BatchUserInterface ui;
    CaseSelection s(ui);
    ASSERT_EQ(s.loadIndex((f.dir / "ORB.IDX").string()), 1);
    struct Row {
        const char* query;
        int count;
        bool hits[4];
    } rows[] = {
        {"ﾀｲﾌｰ", 2, {true, false, true, false}},
        {"ﾀｲﾌｰ ｼﾞｪｯﾄ", 1, {false, false, true, false}},
        {"gms 前線", 1, {false, true, false, false}},
        {"消えた", 0, {false, false, false, false}}, // only in the index title of a missing file
        {"", 0, {false, false, false, false}},
    };
    // The rows run on one selection, so each search must replace the previous marks. For example,
    // entry 0 is a hit for "ﾀｲﾌｰ" but must be unmarked after "ﾀｲﾌｰ ｼﾞｪｯﾄ".
    for (const Row& r : rows) {
        EXPECT_EQ(s.search(cp(r.query)), r.count) << r.query;
        EXPECT_EQ(s.hitCount(), r.count) << r.query;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.isHit(i), r.hits[i]) << r.query << " row " << i;
    }
    EXPECT_TRUE(ui.reportedCodes().empty()) << "a missing case file is no hit, not a message";
}

// choose answers an error code for a row below zero and for an entry whose file is missing. Each
// failure is reported once through the user interface, in call order, and leaves nothing chosen.
TEST(CaseSelection, OkReadsTheChosenCaseWithTheSearchPath) {
    Fixture f("ok");
    platform::BatchUserInterface ui;
    CaseSelection s(ui);
    ASSERT_EQ(s.loadIndex((f.dir / "ORB.IDX").string()), 1);
    EXPECT_EQ(s.choose(-1), platform::kErrNoCase);
    EXPECT_EQ(s.choose(3), platform::kErrFileNotFound);
    EXPECT_EQ(ui.reportedCodes(), (std::vector<int>{platform::kErrNoCase, platform::kErrFileNotFound}));
    EXPECT_EQ(s.chosenPath(), "");
    // Folders are appended to the search path with ";". The empty one is skipped, so the path
    // gains only "/data/more".
    s.addSearchFolder("/data/more");
    s.addSearchFolder("");
    EXPECT_EQ(s.searchPath(), f.dir.string() + ";/data/more");
    // Choosing succeeds with 1 and keeps the file's bytes unchanged as the chosen text. The chosen
    // search path is the search path in force at that moment.
    ASSERT_EQ(s.choose(2), 1);
    EXPECT_EQ(s.chosenPath(), (f.dir / "sub" / "ソ表.ATC").string());
    EXPECT_EQ(s.chosenText(), caseText("ソ表の事例", "ジェット気流とタイフー"));
    EXPECT_EQ(s.chosenSearchPath(), f.dir.string() + ";/data/more");
    EXPECT_EQ(s.chosenDirectory(), f.dir.string()) << "a case in a subfolder keeps the index's folder";
    std::string path;
    // summaryPath fills the out parameter and answers with the same codes as choose: 1, file not
    // found for entry 3, and no case for -1.
    EXPECT_EQ(s.summaryPath(0, path), 1);
    EXPECT_EQ(path, (f.dir / "typhoon.atc").string());
    EXPECT_EQ(s.summaryPath(3, path), platform::kErrFileNotFound);
    EXPECT_EQ(s.summaryPath(-1, path), platform::kErrNoCase);
}

// A failed load must leave the earlier state whole: the four entries, the two hits of the earlier
// search and the index path.
TEST(CaseSelection, ABadOrMissingIndexKeepsTheList) {
    Fixture f("bad");
    // NUMBER says 3, but only one entry line follows, so the file cannot be read as an index.
    writeBytes(f.dir / "BAD.IDX", "NUMBER=3\r\n[ARTICLS]\r\n\"A.ATC\"  a\r\n");
    platform::BatchUserInterface ui;
    CaseSelection s(ui);
    ASSERT_EQ(s.loadIndex((f.dir / "ORB.IDX").string()), 1);
    // Searching before the failed loads lets the hit count prove that the marks survive them.
    s.search(cp("ﾀｲﾌｰ"));
    EXPECT_EQ(s.loadIndex((f.dir / "BAD.IDX").string()), platform::kErrCaseData);
    // A missing index gives a different code from a bad one. Each load reports exactly one code.
    EXPECT_EQ(s.loadIndex((f.dir / "NONE.IDX").string()), platform::kErrFileNotFound);
    EXPECT_EQ(ui.reportedCodes(), (std::vector<int>{platform::kErrCaseData, platform::kErrFileNotFound}));
    EXPECT_EQ(s.size(), 4);
    EXPECT_EQ(s.hitCount(), 2);
    EXPECT_EQ(s.indexPath(), (f.dir / "ORB.IDX").string());
}

// pick sorts the chosen file by kind. Anything else answers 0 with no message; another index
// answers 0 and replaces the list; a case file answers 1 and is chosen at once.
TEST(CaseSelection, PickingThroughTheIndexButton) {
    Fixture f("pick");
    // The entry uses "../", so the new index names a case outside its own folder.
    writeBytes(f.dir / "other" / "TWO.IDX", cp("NUMBER=1\r\n[ARTICLS]\r\n\"../FRONT.ATC\"  前線だけ\r\n"));
    platform::BatchUserInterface ui;
    CaseSelection s(ui);
    ASSERT_EQ(s.loadIndex((f.dir / "ORB.IDX").string()), 1);
    // notes.txt is neither kind and does not exist, yet it reports nothing: only the missing case
    // file later adds a code.
    EXPECT_EQ(s.pick((f.dir / "notes.txt").string()), 0);
    EXPECT_EQ(s.size(), 4);
    EXPECT_EQ(s.pick((f.dir / "other" / "TWO.IDX").string()), 0) << "another index replaces the list";
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s.entries()[0].title, cp("前線だけ"));
    // After another index, the search path is that index's folder, and nothing is chosen.
    EXPECT_EQ(s.searchPath(), (f.dir / "other").string());
    EXPECT_EQ(s.chosenPath(), "");
    EXPECT_EQ(s.pick((f.dir / "sub" / "ソ表.ATC").string()), 1) << "a case file is chosen at once";
    EXPECT_EQ(s.chosenPath(), (f.dir / "sub" / "ソ表.ATC").string());
    // A case picked directly takes its own folder as both search path and directory, not the
    // folder of the index loaded before.
    EXPECT_EQ(s.chosenSearchPath(), (f.dir / "sub").string());
    EXPECT_EQ(s.chosenDirectory(), (f.dir / "sub").string());
    EXPECT_EQ(s.pick((f.dir / "MISSING.atc").string()), platform::kErrFileNotFound);
    EXPECT_EQ(ui.reportedCodes(), std::vector<int>{platform::kErrFileNotFound});
}

// The kind follows the extension of the last path part, in any letter case. ".IDX" and ".ID" are
// indexes; ".ATC" and ".at2" are case files. A lone ".A", a folder named ".ATC" and a name with no
// dot are Other.
TEST(CaseSelection, PathKinds) {
    struct Row {
        const char* path;
        CasePathKind kind;
    } rows[] = {
        {"/a/ORB.IDX", CasePathKind::Index},
        {"/a/orb.idx", CasePathKind::Index},
        {"/a/x.ID", CasePathKind::Index},
        {"/a/CASE.ATC", CasePathKind::CaseFile},
        {"/a/case.at2", CasePathKind::CaseFile},
        {"/a/case.A", CasePathKind::Other},
        {"/a.ATC/case", CasePathKind::Other},
        {"/a/case.txt", CasePathKind::Other},
        {"ATC", CasePathKind::Other},
    };
    for (const Row& r : rows)
        EXPECT_EQ(casePathKind(r.path), r.kind) << r.path;
}

} // namespace
} // namespace nephow::cases
