// The index editor without its window: the candidates of the index's folder with their titles, inserting,
// deleting, retitling and moving entries, the 32 768-entry limit, and the save compared byte for byte with
// an index written by hand and read back.
#include "cases/IndexEditing.h"
#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nephow::cases {
namespace {

namespace fs = std::filesystem;

// Converts UTF-8 literals to CP932 bytes, so the test files and the expected strings use the same
// double-byte encoding the editor reads and writes.
std::string cp(const std::string& utf8) {
    return platform::utf8ToCp932(utf8);
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own folder under the build directory, emptied first. The folder holds three
// case files: A.ATC has a space-padded title, b.atc has an empty title, and the CP932-named file
// has a lowercase "[title]" section. It also holds a non-case NOTES.TXT and a directory named
// DIR.ATC, and the tests expect neither of those among the three candidates.
fs::path makeFolder(const char* name) {
    const fs::path dir = fs::path(NEPHOW_BINARY_DIR) / "index_editing" / name;
    fs::remove_all(dir);
    writeBytes(dir / "A.ATC", cp("[TEXT]\r\n<<TEXT_END>>\r\n[TITLE]\r\n  台風ソ表の眼  \r\n"));
    writeBytes(dir / "b.atc", cp("[TITLE]\r\n\r\n[IMAGE]\r\n"));
    writeBytes(dir / "ソ表.ATC", cp("[title]\r\n寒冷前線\r\n"));
    writeBytes(dir / "NOTES.TXT", "[TITLE]\r\nnot a case\r\n");
    fs::create_directories(dir / "DIR.ATC");
    return dir;
}

TEST(IndexEditing, CandidatesAreTheCaseFilesOfTheFolderWithTheirTitles) {
    const fs::path dir = makeFolder("candidates");
    platform::BatchUserInterface ui;
    IndexEditing ed(ui);
    // A missing index opens successfully with no entries, so it can be built from scratch.
    EXPECT_EQ(ed.open((dir / "ORB.IDX").string()), 1) << "a new index starts empty";
    EXPECT_EQ(ed.entryCount(), 0);
    ASSERT_EQ(ed.candidates().size(), 3u);
    EXPECT_EQ(ed.candidates()[0].file, "A.ATC");
    // The spaces around the title in A.ATC are trimmed.
    EXPECT_EQ(ed.candidates()[0].title, cp("台風ソ表の眼"));
    EXPECT_EQ(ed.candidates()[1].file, "b.atc");
    EXPECT_EQ(ed.candidates()[1].title, "b.atc") << "an empty title shows the file name";
    EXPECT_EQ(ed.candidates()[2].file, cp("ソ表.ATC"));
    EXPECT_EQ(ed.candidates()[2].title, cp("寒冷前線"));
    EXPECT_TRUE(ui.reportedCodes().empty());
}

TEST(IndexEditing, EditsAndSavesAnIndexReadBackTheSame) {
    const fs::path dir = makeFolder("edit");
    writeBytes(dir / "ORB.IDX", cp("NUMBER=1\r\n[ARTICLS]\r\n\"OLD.ATC\"  古い事例\r\n"));
    platform::BatchUserInterface ui;
    IndexEditing ed(ui);
    ASSERT_EQ(ed.open((dir / "ORB.IDX").string()), 1);
    ASSERT_EQ(ed.entryCount(), 1);
    EXPECT_EQ(ed.insert({2, 0}, 0), 0);   // before the old entry, in the order given
    EXPECT_EQ(ed.insert({1}, 99), 3);     // on the blank line: appended
    EXPECT_EQ(ed.insert({7, -1}, 0), -1); // no such candidates
    EXPECT_FALSE(ed.remove(ed.entryCount())) << "the blank line is no entry";
    // Moving the first entry up or the last entry down leaves it where it is and returns its own
    // index.
    EXPECT_EQ(ed.moveUp(0), 0);
    EXPECT_EQ(ed.moveDown(3), 3);
    EXPECT_EQ(ed.moveDown(0), 1); // ソ表 below A
    // A blank title is saved as the file name, as "b.atc  b.atc" in expected shows. The spaces
    // around the next title are trimmed.
    EXPECT_TRUE(ed.setTitle(3, "  "));
    EXPECT_TRUE(ed.setTitle(2, cp(" 新しい題 ")));
    EXPECT_FALSE(ed.setTitle(4, "x"));
    ASSERT_EQ(ed.save(), 1);
    const std::string expected = cp("NUMBER=4\r\n[ARTICLS]\r\n"
                                    "\"A.ATC\"  台風ソ表の眼\r\n"
                                    "\"ソ表.ATC\"  寒冷前線\r\n"
                                    "\"OLD.ATC\"  新しい題\r\n"
                                    "\"b.atc\"  b.atc\r\n");
    EXPECT_EQ(readBytes(dir / "ORB.IDX"), expected);
    const std::optional<CaseIndex> back = parseCaseIndex(readBytes(dir / "ORB.IDX"));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->entries.size(), 4u);
    EXPECT_EQ(back->entries[1].file, cp("ソ表.ATC"));
    EXPECT_EQ(back->entries[2].title, cp("新しい題"));

    // Each save keeps the index it replaces as the "$" backup, and leaves nothing else behind.
    EXPECT_EQ(readBytes(dir / "ORB.ID$"), cp("NUMBER=1\r\n[ARTICLS]\r\n\"OLD.ATC\"  古い事例\r\n"));

    // Removing index 0 twice drops A and then ソ表, leaving OLD and b. The backup now holds the
    // previous save, expected.
    EXPECT_TRUE(ed.remove(0));
    EXPECT_TRUE(ed.remove(0));
    ASSERT_EQ(ed.save(), 1);
    EXPECT_EQ(readBytes(dir / "ORB.IDX"),
              cp("NUMBER=2\r\n[ARTICLS]\r\n\"OLD.ATC\"  新しい題\r\n\"b.atc\"  b.atc\r\n"));
    EXPECT_EQ(readBytes(dir / "ORB.ID$"), expected);
    // Only the case files, the index, its backup and NOTES.TXT may remain. DIR.ATC passes through
    // its .ATC extension, and any other file left by the save fails the test.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() != ".ATC" && e.path().extension() != ".atc" &&
            e.path().filename() != "ORB.IDX" && e.path().filename() != "ORB.ID$" &&
            e.path().filename() != "NOTES.TXT")
            ADD_FAILURE() << "left by the save: " << e.path().filename();
    EXPECT_TRUE(ui.reportedCodes().empty());
}

TEST(IndexEditing, TitlesAreCutWithoutSplittingACharacter) {
    const fs::path dir = makeFolder("title");
    platform::BatchUserInterface ui;
    IndexEditing ed(ui);
    ASSERT_EQ(ed.open((dir / "ORB.IDX").string()), 1);
    // On an empty index, a negative position still places the entry at 0.
    ASSERT_EQ(ed.insert({0}, -1), 0);
    std::string longTitle = "a";
    // "a" plus 80 double-byte characters is 161 bytes. The cut at 127 keeps "a" and 63 whole
    // characters (1 + 126).
    for (int i = 0; i < 80; ++i)
        longTitle += cp("表");
    ASSERT_TRUE(ed.setTitle(0, longTitle));
    EXPECT_EQ(ed.entries()[0].title.size(), 127u);
    EXPECT_EQ(ed.entries()[0].title, longTitle.substr(0, 127));
    longTitle = longTitle.substr(1); // only double-byte characters: the 64th would straddle byte 127
    ASSERT_TRUE(ed.setTitle(0, longTitle));
    // 63 whole characters make 126 bytes, so the byte left over stays empty.
    EXPECT_EQ(ed.entries()[0].title.size(), 126u);
}

TEST(IndexEditing, ABadIndexIsReportedAndTheEntriesLimited) {
    const fs::path dir = makeFolder("bad");
    // NUMBER says 2 but only one entry follows. The error is reported once, no entries are loaded,
    // and the candidates are still listed.
    writeBytes(dir / "ORB.IDX", "NUMBER=2\r\n[ARTICLS]\r\n\"A.ATC\"  a\r\n");
    platform::BatchUserInterface ui;
    IndexEditing ed(ui);
    EXPECT_EQ(ed.open((dir / "ORB.IDX").string()), platform::kErrCaseData);
    EXPECT_EQ(ui.reportedCodes(), std::vector<int>{platform::kErrCaseData});
    EXPECT_EQ(ed.entryCount(), 0);
    EXPECT_EQ(ed.candidates().size(), 3u);

    std::string full = "NUMBER=32767\r\n[ARTICLS]\r\n";
    for (int i = 0; i < 32767; ++i)
        full += "\"A.ATC\"  t\r\n";
    writeBytes(dir / "FULL.IDX", full);
    IndexEditing big(ui);
    ASSERT_EQ(big.open((dir / "FULL.IDX").string()), 1);
    // 32 767 + 1 reaches the 32 768 limit, so only candidate 1 (b.atc) is inserted and candidate 2
    // is dropped. A.ATC moves to index 1, and a further insert returns -1.
    EXPECT_EQ(big.insert({1, 2}, 0), 0);
    EXPECT_EQ(big.entryCount(), 32768);
    EXPECT_EQ(big.entries()[0].file, "b.atc");
    EXPECT_EQ(big.entries()[1].file, "A.ATC");
    EXPECT_EQ(big.insert({1}, 0), -1);

    // The open result is not checked here. Saving into a folder that does not exist fails with
    // kErrCannotSave, and that code is reported through the interface.
    IndexEditing nowhere(ui);
    nowhere.open((dir / "no" / "such" / "ORB.IDX").string());
    EXPECT_EQ(nowhere.save(), platform::kErrCannotSave);
    EXPECT_EQ(ui.reportedCodes().back(), platform::kErrCannotSave);
}

} // namespace
} // namespace nephow::cases
