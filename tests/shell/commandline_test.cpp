/*
 * Checks the command line in four steps. splitCommandLine cuts the raw line into words and removes
 * quotes, and normalizeWord trims trailing blanks and caps a word at 255 bytes without splitting a
 * double-byte character. readIniOption is a first pass that only picks the settings file name.
 * applyCommandLine is a second pass that lets switches override the values already loaded from
 * that file and keeps the last file word. usageText builds the help line from the version
 * constants.
 */
#include "shell/CommandLine.h"

#include "Version.h"

#include <functional>
#include <gtest/gtest.h>

namespace nephow::shell {
namespace {

TEST(CommandLineSplit, BlanksSeparateAndQuotesKeepThem) {
    EXPECT_EQ(splitCommandLine("  -JST  \"C:\\My Cases\\A.ATC\"\t/cnf- "),
              (std::vector<std::string>{"-JST", "C:\\My Cases\\A.ATC", "/cnf-"}));
    // A quoted part joins the text on both sides into one word, and the quotes themselves are
    // dropped.
    EXPECT_EQ(splitCommandLine("-INI=\"MY.INI\"x"), (std::vector<std::string>{"-INI=MY.INIx"}));
    EXPECT_TRUE(splitCommandLine("   ").empty());
    // A trail byte 0x22 does not exist in CP932, but 0x5C ("ソ") must stay whole next to a quote.
    EXPECT_EQ(splitCommandLine("\"\x83\x5c\" b"), (std::vector<std::string>{"\x83\x5c", "b"}));
}

TEST(CommandLineWord, TrailingBlanksCutAndLengthLimitedWhole) {
    EXPECT_EQ(normalizeWord("-JST \t\r\n"), "-JST");
    std::string longWord(254, 'a');
    longWord += "\x83\x41"; // a double-byte character straddling byte 255
    // The 254 'a's plus a two-byte character make 256 bytes, one over the 255-byte limit, so the
    // whole character is dropped rather than half of it; 300 single-byte characters are simply cut
    // to 255.
    EXPECT_EQ(normalizeWord(longWord), std::string(254, 'a'));
    EXPECT_EQ(normalizeWord(std::string(300, 'b')).size(), 255u);
}

// One first-pass case: the words, the expected result, and the file name the pass must leave
// behind.
struct IniCase {
    std::vector<std::string> words;
    CommandLineResult result;
    std::string name; // after the pass, starting from "NEPHOW.INI"
};

// Only -INI= followed directly by a non-blank value changes the name. The sign may be - or /, the
// letters may be any case, quotes are removed, the last -INI wins, and 40 characters are cut to
// 31. A bare -INI, a blank after =, or a missing = gives Usage and leaves the name unchanged. A
// path such as /home/u/INI=x is not an option.
TEST(CommandLineFirstPass, TakesOnlyTheIniOption) {
    const IniCase cases[] = {
        {{"-INI=CASE.INI"}, CommandLineResult::Ok, "CASE.INI"},
        {{"/ini=case.ini", "-JST"}, CommandLineResult::Ok, "case.ini"},
        {{"-INI=\"SP ACE.INI\""}, CommandLineResult::Ok, "SP ACE.INI"},
        {{"-INI=A.INI", "-INI=B.INI"}, CommandLineResult::Ok, "B.INI"},
        {{"-INI=" + std::string(40, 'X')}, CommandLineResult::Ok, std::string(31, 'X')},
        {{"-INI "}, CommandLineResult::Usage, "NEPHOW.INI"},
        {{"-INI"}, CommandLineResult::Usage, "NEPHOW.INI"},
        {{"-INI= X.INI"}, CommandLineResult::Usage, "NEPHOW.INI"},
        {{"-INI=\tX.INI"}, CommandLineResult::Usage, "NEPHOW.INI"},
        {{"-INIX.INI"}, CommandLineResult::Usage, "NEPHOW.INI"},
        {{"-JST", "-?", "file.atc"}, CommandLineResult::Ok, "NEPHOW.INI"},
        {{"/home/u/INI=x"}, CommandLineResult::Ok, "NEPHOW.INI"},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.words.front());
        std::string name = "NEPHOW.INI";
        EXPECT_EQ(readIniOption(c.words, name), c.result);
        EXPECT_EQ(name, c.name);
    }
}

// fileSays, when set, stands for the values loaded from the settings file before the pass; check
// receives the resulting settings and the file word.
struct OptionCase {
    const char* what;
    std::vector<std::string> words;
    std::function<void(ShellSettings&)> fileSays; // the settings file's values before the pass
    std::function<void(const ShellSettings&, const std::string& fileWord)> check;
    CommandLineResult result = CommandLineResult::Ok;
};

// Switches follow one rule: -NAME turns a setting on, -NAME- turns it off, and any other character
// after the name also turns it on. LOG sets orb.logo, and ODR and ELP set values in startup rather
// than orb.
TEST(CommandLineSecondPass, OptionsOverrideTheSettingsFile) {
    const OptionCase cases[] = {
        {"-jst- turns JST off over the file's ON",
         {"-jst-"},
         [](ShellSettings& s) { s.orb.jst = 1; },
         [](const ShellSettings& s, const std::string&) { EXPECT_EQ(s.orb.jst, 0); }},
        {"-JST turns it on",
         {"-JST"},
         {},
         [](const ShellSettings& s, const std::string&) { EXPECT_EQ(s.orb.jst, 1); }},
        {"any other character after the name is ON",
         {"-JSTx"},
         [](ShellSettings& s) { s.orb.jst = 0; },
         [](const ShellSettings& s, const std::string&) { EXPECT_EQ(s.orb.jst, 1); }},
        {"/cnf- with the slash sign",
         {"/cnf-"},
         {},
         [](const ShellSettings& s, const std::string&) { EXPECT_EQ(s.orb.cnf, 0); }},
        {"-DMY=3 sets Dmy and Dmit",
         {"-DMY=3"},
         {},
         [](const ShellSettings& s, const std::string&) {
             // DMY with =n turns the switch on and stores n as Dmit.
             EXPECT_EQ(s.orb.dmy, 1);
             EXPECT_EQ(s.orb.dmit, 3);
         }},
        {"-DMY- leaves Dmit",
         {"-DMY-"},
         [](ShellSettings& s) { s.orb.dmy = 1, s.orb.dmit = 4; },
         [](const ShellSettings& s, const std::string&) {
             // Turning DMY off keeps the earlier Dmit of 4.
             EXPECT_EQ(s.orb.dmy, 0);
             EXPECT_EQ(s.orb.dmit, 4);
         }},
        {"every switch by its name",
         {"-BMP-", "-WAV-", "-LOG-", "-ODR-", "-DIF", "-ELP", "-SPC-", "-DRW", "-SP3", "-VS3", "-TRK"},
         {},
         [](const ShellSettings& s, const std::string&) {
             EXPECT_EQ(s.orb.bmp, 0);
             EXPECT_EQ(s.orb.wav, 0);
             EXPECT_EQ(s.orb.logo, 0);
             EXPECT_EQ(s.startup.odr, 0);
             EXPECT_EQ(s.orb.dif, 1);
             EXPECT_EQ(s.startup.elp, 1);
             EXPECT_EQ(s.orb.spc, 0);
             EXPECT_EQ(s.orb.drw, 1);
             EXPECT_EQ(s.orb.sp3, 1);
             EXPECT_EQ(s.orb.vs3, 1);
             EXPECT_EQ(s.orb.trk, 1);
         }},
        {"-? gives usage",
         {"-JST", "-?"},
         {},
         [](const ShellSettings&, const std::string&) {},
         CommandLineResult::Usage},
        {"/? gives usage",
         {"/?"},
         {},
         [](const ShellSettings&, const std::string&) {},
         CommandLineResult::Usage},
        {"a later file word replaces an earlier one",
         {"A.ATC", "-JST", "B.IDX"},
         {},
         [](const ShellSettings&, const std::string& f) { EXPECT_EQ(f, "B.IDX"); }},
        {"an absolute path is a file word",
         {"/home/u/cases/A.ATC"},
         {},
         [](const ShellSettings& s, const std::string& f) {
             EXPECT_EQ(f, "/home/u/cases/A.ATC");
             EXPECT_EQ(s.orb.dmy, 0);
         }},
        {"unknown names, CPU and INI are ignored",
         {"-XYZ", "-CPU=4", "-INI=OTHER.INI", "-"},
         {},
         [](const ShellSettings& s, const std::string& f) {
             // -CPU=4 and -INI= are ignored in this pass, and a lone "-" is neither a switch nor a
             // file word.
             EXPECT_EQ(s.orb.cpu, 0);
             EXPECT_EQ(f, "");
         }},
        {"MNT within the enumerated monitors",
         {"-MNT=2"},
         {},
         [](const ShellSettings& s, const std::string&) { EXPECT_EQ(s.orb.monit, 2); }},
        {"MNT beyond them is ignored",
         {"-MNT=3"},
         [](ShellSettings& s) { s.orb.monit = 1; },
         [](const ShellSettings& s, const std::string&) { EXPECT_EQ(s.orb.monit, 1); }},
        {"MNT=0 chooses the main window's monitor",
         {"-mnt=0"},
         [](ShellSettings& s) { s.orb.monit = 2; },
         [](const ShellSettings& s, const std::string&) { EXPECT_EQ(s.orb.monit, 0); }},
        {"MNT without = is ignored",
         {"-MNT2"},
         [](ShellSettings& s) { s.orb.monit = 1; },
         [](const ShellSettings& s, const std::string&) { EXPECT_EQ(s.orb.monit, 1); }},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from freshly constructed settings, so no case sees changes made by
        // another.
        ShellSettings s;
        if (c.fileSays) c.fileSays(s);
        std::string fileWord;
        // With a monitor count of 2, MNT=2 is the highest value accepted and MNT=3 is ignored;
        // MNT=0 is accepted too.
        EXPECT_EQ(applyCommandLine(c.words, s, /*monitorCount=*/2, fileWord), c.result);
        c.check(s, fileWord);
    }
}

TEST(CommandLineUsage, NamesTheProgramVersionAndForms) {
    // The expected text is the description, " Version ", the file version, a newline, then the
    // fixed usage line.
    EXPECT_EQ(usageText(), std::string(version::kFileDescription) + " Version " + version::kFileVersion +
                               "\nUsage : NEPHOW [-JST[-] -CNF[-] -DMY[-] -DIF[-]] [Article file]");
}

} // namespace
} // namespace nephow::shell
