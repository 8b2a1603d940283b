/*
 * Tests LoadBracket, which wraps a data load between beginLoad and endLoad. beginLoad marks the
 * shell as loading and, when estt is set, writes a snapshot of the settings to a temporary file.
 * endLoad reads that file back and deletes it. The fixture replaces every hook with a lambda that
 * logs a name, so each test can compare the order of hook calls. It also keeps the settings path
 * and the snapshot folder inside one temporary folder.
 */
#include "shell/LoadBracket.h"

#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace nephow::shell {
namespace {

struct BracketFixture {
    testing::TempFolder dir;
    ShellState wb;
    LoadBracket bracket{wb};
    std::vector<std::string> calls;

    BracketFixture() {
        wb.settingsPath = dir.file("NEPHOW.INI");
        bracket.tempFolder = dir.file("tmp");
        std::filesystem::create_directory(bracket.tempFolder);
        bracket.hooks.processEvents = [this] { calls.push_back("events"); };
        bracket.hooks.recordDisplayState = [this] { calls.push_back("record"); };
        bracket.hooks.applyDisplayState = [this] { calls.push_back("apply"); };
        bracket.hooks.anyImageRegistered = [] { return true; };
        // The log tells a confirmed erase ("erase?") apart from a plain one.
        bracket.hooks.eraseAllData = [this](bool confirm) { calls.push_back(confirm ? "erase?" : "erase"); };
        bracket.hooks.reselectImageType = [this] { calls.push_back("reselect"); };
        bracket.hooks.refreshControlPanel = [this] { calls.push_back("refresh"); };
    }
    std::vector<std::string> tempFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(bracket.tempFolder))
            names.push_back(e.path().filename().string());
        return names;
    }
};

TEST(LoadBracket, ASecondBeginWhileOneRunsIsRefused) {
    BracketFixture f;
    LoadSnapshot snap;
    ASSERT_TRUE(f.bracket.beginLoad(true, &snap));
    EXPECT_TRUE(f.wb.loadUnderWay);
    f.calls.clear();
    LoadSnapshot second;
    // While loadUnderWay is set, a second beginLoad returns false. endLoad clears the flag, after
    // which a new bracket may begin without asking for a snapshot.
    EXPECT_FALSE(f.bracket.beginLoad(true, &second));
    EXPECT_TRUE(f.calls.empty()) << "a refused bracket does nothing";
    f.bracket.endLoad(snap);
    EXPECT_FALSE(f.wb.loadUnderWay);
    EXPECT_TRUE(f.bracket.beginLoad(false));
}

TEST(LoadBracket, WithoutEsttNoSnapshotAndEraseFollowsEdelAndCnf) {
    struct Case {
        int edel, cnf;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {1, 1, {"erase?", "reselect"}},
        {1, 0, {"erase", "reselect"}},
        {0, 1, {"reselect"}},
    };
    // In these rows edel 1 gives an erase, asked first when cnf is 1, and edel 0 gives none;
    // reselect is logged in every row.
    for (const Case& c : cases) {
        // The trace tag joins both flags, so 11, 10 and 1 name the rows.
        SCOPED_TRACE(c.edel * 10 + c.cnf);
        BracketFixture f;
        f.wb.settings.orb.edel = c.edel;
        f.wb.settings.orb.cnf = c.cnf;
        LoadSnapshot snap;
        ASSERT_TRUE(f.bracket.beginLoad(true, &snap));
        EXPECT_TRUE(snap.empty());
        EXPECT_TRUE(f.tempFiles().empty());
        f.bracket.endLoad(snap);
        EXPECT_EQ(f.calls, c.calls);
    }
    BracketFixture none;
    none.bracket.hooks.anyImageRegistered = [] { return false; };
    // Only beginLoad is called here, and it already logs reselect. With no image registered, no
    // erase is logged.
    none.bracket.beginLoad(false);
    EXPECT_EQ(none.calls, (std::vector<std::string>{"reselect"})) << "nothing registered, nothing erased";
}

TEST(LoadBracket, EsttSnapshotRestoresChangedSettingsAndIsRemoved) {
    BracketFixture f;
    ShellSettings& s = f.wb.settings;
    s.orb.estt = 1;
    s.orb.jst = 0;
    s.orb.spd = 4;
    s.col.grdCol = {1, 2, 3};
    LoadSnapshot snap;
    ASSERT_TRUE(f.bracket.beginLoad(true, &snap));
    ASSERT_FALSE(snap.empty());

    const auto files = f.tempFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(0, 3), "INI") << "named after the settings file's last three characters";
    EXPECT_EQ(f.bracket.tempFolder + "/" + files[0], snap.path);
    struct stat st {};
    ASSERT_EQ(::stat(snap.path.c_str(), &st), 0);
    // The snapshot can be read and written by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The load (a case with its own settings) changes things, including ones a reload would skip.
    s.orb.jst = 1;
    s.orb.spd = 9;
    s.orb.spc = 0;
    s.col.grdCol = {9, 9, 9};
    f.bracket.endLoad(snap);

    EXPECT_EQ(s.orb.jst, 0);
    EXPECT_EQ(s.orb.spd, 4);
    // spc was not set before the load, so 1 is the value the snapshot held.
    EXPECT_EQ(s.orb.spc, 1) << "the snapshot is read in full";
    EXPECT_EQ(s.col.grdCol, (Rgb{1, 2, 3}));
    EXPECT_TRUE(f.tempFiles().empty());
    EXPECT_FALSE(testing::exists(f.wb.settingsPath)) << "the settings file itself is not touched";
    EXPECT_EQ(f.calls,
              (std::vector<std::string>{"events", "record", "erase?", "reselect", "refresh", "apply"}));
}

TEST(LoadBracket, ASnapshotIsNeverLeftBehindWhenTheLoadTurnsEsttOff) {
    BracketFixture f;
    f.wb.settings.orb.estt = 1;
    f.wb.settings.orb.jst = 0;
    LoadSnapshot snap;
    ASSERT_TRUE(f.bracket.beginLoad(true, &snap));
    ASSERT_EQ(f.tempFiles().size(), 1u);
    // The load turns estt off. endLoad still deletes the snapshot it made but does not restore
    // from it, so the load's jst of 1 stays.
    f.wb.settings.orb.estt = 0;
    f.wb.settings.orb.jst = 1;
    f.bracket.endLoad(snap);
    EXPECT_TRUE(f.tempFiles().empty());
    EXPECT_EQ(f.wb.settings.orb.jst, 1);
    EXPECT_FALSE(f.wb.loadUnderWay);
}

} // namespace
} // namespace nephow::shell
