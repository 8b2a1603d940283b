// The case editor's save writer: the demo cases (written by their own generator) come back byte for byte,
// the "[IMAGE]" header is rebuilt from the file tags, a zoom on the equator or the 0° meridian is kept,
// "AtcOld" writes the old labels, braces must balance, and "TedBup" keeps a "$" backup.
#include "cases/CaseEditing.h"
#include "cases/CaseFile.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "shell/Settings.h"
#include "shell/SettingsRegistry.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace nephow::cases {
namespace {

std::string readAll(const std::string& path) {
    std::string bytes;
    platform::readFileBytes(path, bytes);
    return bytes;
}

TEST(CaseEditing, TheDemoCasesRoundTripByteForByte) {
    testing::TempFolder dir;
    const std::string command = "/usr/bin/python3 " + std::string(NEPHOW_SOURCE_DIR) +
                                "/tools/make_demo_case.py " + dir.path() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"AUTOORB.ATC", "FRONT.ATC"}) {
        const std::string original = readAll(dir.file(std::string("cases/") + name));
        ASSERT_FALSE(original.empty()) << name;
        const CaseForm form = caseFormFromText(original);
        EXPECT_EQ(writeCaseForm(form, false), original) << name;
    }
    // What the form holds is what the reader makes of the file.
    const std::string text = readAll(dir.file("cases/AUTOORB.ATC"));
    const CaseForm form = caseFormFromText(text);
    const CaseFile c = parseCaseFile(text);
    EXPECT_EQ(form.imageLines.size(), c.images.times.size());
    EXPECT_EQ(form.imageType, c.init.imageType);
    EXPECT_EQ(form.termStart, c.init.termStart);
    EXPECT_EQ(form.folderLines, (std::vector<std::string>{"IMAGE=..\\jp12;..\\gpv\\jp12", "DATA=."}));
    EXPECT_EQ(form.textLines.front(), "{-CRED \x8a\x54\x97\x76}"); // "{-CRED 概要}"
}

TEST(CaseEditing, CutAndDamagedCaseTextsAreReadWithoutOverrun) {
    testing::TempFolder dir;
    const std::string command = "/usr/bin/python3 " + std::string(NEPHOW_SOURCE_DIR) +
                                "/tools/make_demo_case.py " + dir.path() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string whole = readAll(dir.file("cases/FRONT.ATC"));
    ASSERT_GT(whole.size(), 100u);
    // Every cut of the file, and the cut followed by a lone lead byte: what is there is kept, and the form
    // written from it reads back to the same form.
    for (std::size_t n = 0; n < whole.size(); n += 7) {
        for (const std::string& text : {whole.substr(0, n), whole.substr(0, n) + "\x83"}) {
            const CaseForm f = caseFormFromText(text);
            const std::string written = writeCaseForm(f, false);
            EXPECT_EQ(writeCaseForm(caseFormFromText(written), false), written) << n;
        }
    }
    // A header that announces more lines than follow, a key line without its value, NULs inside.
    const CaseForm f =
        caseFormFromText(std::string("[IMAGE]\r\n99 IR\r\n[INIT]\r\nZOOM=\r\nTIME\r\n[TEXT]\r\n{\0}", 48));
    EXPECT_TRUE(f.imageLines.empty());
    EXPECT_FALSE(f.hasZoom);
}

TEST(CaseEditing, TheImageHeaderComesFromTheFileTags) {
    struct Row {
        std::vector<std::string> lines;
        std::string header;
    };
    const Row rows[] = {
        {{"2026.12.12.00Z IR20261212.z0000 A.WV", "", "2026.12.12.01Z X.vs"}, "2 IR WV VIS"},
        // Alternative tags; a compressed name by its start, another by its whole extension.
        {{"2026.12.12.00Z I1000.Z00 I3.Z01 S1.z SW.Z V1.Z", "2026.12.12.01Z A.I4 B.I2 C.V2 D.S2"},
         "2 IR WV SP VIS S2 IR4 IR2 VS2"},
        {{"2026.12.12.00Z RD0000.Z00 A.UP B.SF GL0000.z00 \"M D.MD\""}, "1 RADAR RGM&UP RGM&SF &GLM &MDM"},
        // An extension that only begins with a tag is not that tag; neither is the base name of a plain file.
        {{"2026.12.12.00Z A.IRX IR0000.DAT"}, "1"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(imageHeader(r.lines), r.header);
}

TEST(CaseEditing, TheStartStateIsWrittenInTheEditorsOrder) {
    CaseForm f;
    f.title = "T";
    f.imageLines = {"2005.01.01.03.30Z IR0330.IR"};
    f.imageType = 1;
    f.time = CaseTime{2005, 1, 1, 3, 30};
    f.limit = CaseTime{2005, 1, 1, 6, 0};
    f.termStart = CaseTime{2005, 1, 1, 3, 30};
    f.termEnd = CaseTime{2005, 1, 1, 5, 0};
    // An area on the equator and the 0° meridian: kept by its flag, not dropped for its zeros.
    f.hasZoom = true;
    f.zoom = {0.0, 0.0, 20.5, 30.25};
    f.fig = 2;
    f.mark = true;
    f.font = 16;
    f.settingsFile = "CASE.INI";
    f.textLines = {"{-CRED head}", "\\{literal", "<<2005.01.01.03.30Z>>"};
    const std::string init =
        "[INIT]\r\nIMAGE=WV\r\nTIME=2005.01.01.04W\r\nLIMIT=2005.01.01.06Z\r\n"
        "TERM=2005.01.01.04W 2005.01.01.05Z\r\nZOOM=0.000,0.000,20.500,30.250\r\nFIG=2\r\n"
        "ANIM=OFF\r\nTEXT=OFF\r\nMARK=ON\r\nBMP=OFF\r\nTALK=OFF\r\nSUMRY=OFF\r\nMINI=OFF\r\n"
        "FONT=16\r\nFILE=CASE.INI\r\n[TEXT]\r\n";
    const std::string old = writeCaseForm(f, true);
    EXPECT_NE(old.find(init), std::string::npos) << old;
    EXPECT_TRUE(
        old.starts_with("[TITLE]\r\nT\r\n[EXEC]\r\n\r\n[SUBDIR]\r\n[NOTE]\r\n\r\n[IMAGE]\r\n1 IR\r\n"))
        << old;

    // Read back: the same start state, the zoom among it.
    const std::string text = writeCaseForm(f, false);
    EXPECT_NE(text.find("TIME=2005.01.01.03.30Z\r\n"), std::string::npos);
    const CaseForm back = caseFormFromText(text);
    EXPECT_TRUE(back.hasZoom);
    EXPECT_EQ(back.zoom, f.zoom);
    EXPECT_EQ(back.time, f.time);
    EXPECT_EQ(back.limit, f.limit);
    EXPECT_EQ(back.fig, 2);
    EXPECT_EQ(back.textLines, f.textLines);
    EXPECT_EQ(writeCaseForm(back, false), text);

    f.hasZoom = false;
    EXPECT_EQ(writeCaseForm(f, false).find("ZOOM="), std::string::npos);
}

TEST(CaseEditing, SavingChecksBracesAndKeepsABackupWhenAsked) {
    EXPECT_TRUE(bracesBalance({"{-CRED a} \\{ \\}", "{b", "}"}));
    EXPECT_FALSE(bracesBalance({"{a"}));
    EXPECT_FALSE(bracesBalance({"} {"}));
    // "ソ" and "表" end in the byte of '\\': a trail byte is never an escape.
    EXPECT_TRUE(bracesBalance({"{\x83\x5c}", "\x95\x5c{x}"}));

    testing::TempFolder dir;
    const std::string path = dir.file("CASE.ATC");
    std::ofstream(path, std::ios::binary) << "old";
    CaseForm f;
    f.textLines = {"{unbalanced"};
    platform::BatchUserInterface ui;
    EditorSettings s;
    EXPECT_EQ(saveCaseForm(path, f, s, &ui), platform::kErrUnsuitable);
    EXPECT_EQ(readAll(path), "old");

    f.textLines = {"{-CRED balanced}"};
    EXPECT_EQ(saveCaseForm(path, f, s, &ui), 1);
    EXPECT_EQ(readAll(path), writeCaseForm(f, false));
    EXPECT_FALSE(std::filesystem::exists(dir.file("CASE.AT$")));
    const std::string first = readAll(path);
    s.tedBup = 1;
    f.title = "new";
    EXPECT_EQ(saveCaseForm(path, f, s, &ui), 1);
    EXPECT_EQ(readAll(dir.file("CASE.AT$")), first);
    EXPECT_EQ(readAll(path), writeCaseForm(f, false));

    // A folder that cannot be written: the retry question until declined, then kErrCannotSave.
    ui.scriptAnswers({platform::Answer::Yes, platform::Answer::No});
    EXPECT_EQ(saveCaseForm(dir.file("none/CASE.ATC"), f, s, &ui), platform::kErrCannotSave);
    EXPECT_TRUE(ui.questions().size() == 2u);
}

TEST(CaseEditing, TheEditorSettingsLiveInTheirSection) {
    shell::ShellSettings shellSettings;
    shell::SettingsFile file(shellSettings);
    EditorSettings s;
    registerEditorSettings(s, file.registry());
    testing::TempFolder dir;
    std::ofstream(dir.file("N.INI"), std::ios::binary) << "[edt_setup]\r\nAtcOld=1\r\nTntBup=1\r\n";
    ASSERT_EQ(file.readSettings(dir.file("N.INI"), false, 0, 0), shell::LoadResult::Read);
    EXPECT_EQ(s.atcOld, 1);
    EXPECT_EQ(s.tedBup, 0);
    EXPECT_EQ(s.tntBup, 1);
    s.tedBup = 1;
    ASSERT_TRUE(file.saveSettings(dir.file("W.INI"), true, nullptr));
    const std::string written = readAll(dir.file("W.INI"));
    EXPECT_NE(written.find("[EDT_SETUP]\r\nAtcOld=1"), std::string::npos) << written;
    EXPECT_NE(written.find("TedBup=1"), std::string::npos);
}

} // namespace
} // namespace nephow::cases
