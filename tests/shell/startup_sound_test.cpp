// Whether the start-up sound plays: "Wav" as the settings file and the command line leave it, and a file
// "NEPHOW.WAV" in the program folder that begins as a sound file does.
#include "shell/CommandLine.h"
#include "shell/ShellState.h"
#include "shell/StartupSound.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace nephow::shell {
namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

const std::string kWaveHead = std::string("RIFF\x24\0\0\0WAVEfmt ", 16);

TEST(StartupSound, PlaysOnlyWithWavOnAndASoundFileThere) {
    struct Case {
        const char* what;
        bool wavInSettings;
        std::vector<std::string> words; // the command line after the settings file was read
        const char* fileName;           // written into the program folder; nullptr: none
        std::string bytes;
        bool plays;
    };
    const Case cases[] = {
        {"Wav ON and the file", true, {}, "NEPHOW.WAV", kWaveHead, true},
        {"Wav OFF", false, {}, "NEPHOW.WAV", kWaveHead, false},
        {"-WAV turns it on over the settings", false, {"-WAV"}, "NEPHOW.WAV", kWaveHead, true},
        {"/wav as well", false, {"/wav"}, "NEPHOW.WAV", kWaveHead, true},
        {"-WAV- turns it off", true, {"-WAV-"}, "NEPHOW.WAV", kWaveHead, false},
        {"no file", true, {"-WAV"}, nullptr, "", false},
        {"a file that is no sound", true, {}, "NEPHOW.WAV", "BM not a sound", false},
        {"an empty file", true, {}, "NEPHOW.WAV", "", false},
        {"one byte only", true, {}, "NEPHOW.WAV", "R", false},
        {"the name in another case", true, {}, "nephow.wav", kWaveHead, true},
        {"another name", true, {}, "NEPHOW2.WAV", kWaveHead, false},
    };
    for (const Case& c : cases) {
        testing::TempFolder folder;
        if (c.fileName != nullptr) writeFile(folder.file(c.fileName), c.bytes);
        ShellState state;
        state.programFolder = folder.folder();
        state.settings.orb.wav = c.wavInSettings;
        std::string fileWord;
        ASSERT_EQ(applyCommandLine(c.words, state.settings, 16, fileWord), CommandLineResult::Ok) << c.what;
        const std::string path = startupSoundFile(state);
        if (c.plays)
            EXPECT_EQ(path, folder.file(c.fileName)) << c.what;
        else
            EXPECT_EQ(path, "") << c.what;
    }
}

TEST(StartupSound, AProgramFolderWithoutTheSlashOrNoneAtAll) {
    testing::TempFolder folder;
    writeFile(folder.file("NEPHOW.WAV"), kWaveHead);
    EXPECT_EQ(startupSoundFile(true, folder.path()), folder.file("NEPHOW.WAV"));
    EXPECT_EQ(startupSoundFile(true, ""), "");
    EXPECT_EQ(startupSoundFile(true, folder.file("missing/")), "");
}

TEST(StartupSound, TheShippedSoundIsKept) {
    // The program folder of a run from the build tree is the source tree's data/.
    EXPECT_EQ(startupSoundFile(true, NEPHOW_SOURCE_DIR "/data/"), NEPHOW_SOURCE_DIR "/data/NEPHOW.WAV");
}

} // namespace
} // namespace nephow::shell
