// The voice settings kept in "SPC_SETUP" and what they become for espeak-ng; the speech dictionary's
// replacement, its file and that file read when cut or damaged; and the dictionary and voice reaching the
// engine through the shell's speech state.
#include "shell/Speech.h"
#include "shell/SpeechDictionary.h"
#include "shell/SpeechSettings.h"

#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nephow::shell {
namespace {

using platform::SpeechVoice;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

std::string cp(const std::string& utf8) {
    return platform::utf8ToCp932(utf8);
}

// ---- the settings section ---------------------------------------------------------------------------

TEST(SpeechSettings, RoundTripThroughTheSettingsFileAndDefaultsWhenAbsent) {
    SpeechState state;
    SettingsRegistry registry;
    registerSpeechSettings(state, registry);
    ProfileFile empty;
    registry.exchangeOwners(empty, false, false);
    EXPECT_EQ(state.voice, SpeechVoice{}) << "no section: the defaults";
    EXPECT_EQ(state.voice.volume, 100);

    state.voice = {"ja+f3", -4, 7, 60};
    ProfileFile written;
    registry.exchangeOwners(written, true, false);
    EXPECT_EQ(written.bytes(), "[SPC_SETUP]\r\nVoice=ja+f3\r\nRate=-4\r\nPitch=7\r\nVolume=60\r\n");

    SpeechState later;
    SettingsRegistry again;
    registerSpeechSettings(later, again);
    ProfileFile reread(written.bytes());
    again.exchangeOwners(reread, false, false);
    EXPECT_EQ(later.voice, (SpeechVoice{"ja+f3", -4, 7, 60}));
}

TEST(SpeechSettings, ValuesThatCannotBeUsedFallBackToTheirDefaults) {
    struct Case {
        const char* section;
        SpeechVoice expected;
    };
    const Case cases[] = {
        {"Voice=-w /tmp/x\r\nRate=11\r\nPitch=-11\r\nVolume=101\r\n", {}},
        {"Voice=ja f3\r\nRate=-10\r\nPitch=10\r\nVolume=0\r\n", {"", -10, 10, 0}},
        // A missing key keeps what was in force.
        {"Voice=ja+klatt\r\nRate=abc\r\nVolume=-5\r\n", {"ja+klatt", 0, 2, 100}},
        {"Rate=99999999999999\r\nPitch=3\r\n", {"ja+m1", 0, 3, 50}},
    };
    for (const Case& c : cases) {
        SpeechState state;
        state.voice = {"ja+m1", 2, 2, 50}; // what was in force before does not leak into a bad value
        SettingsRegistry registry;
        registerSpeechSettings(state, registry);
        ProfileFile p(std::string("[SPC_SETUP]\r\n") + c.section);
        registry.exchangeOwners(p, false, false);
        const SpeechVoice& want = c.expected;
        EXPECT_EQ(state.voice.voice, want.voice) << c.section;
        EXPECT_EQ(state.voice.rate, want.rate) << c.section;
        EXPECT_EQ(state.voice.pitch, want.pitch) << c.section;
        EXPECT_EQ(state.voice.volume, want.volume) << c.section;
    }
}

TEST(SpeechSettings, EspeakArgumentsFromTheSettings) {
    struct Case {
        SpeechVoice v;
        const char* wav;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {{}, "", {"-v", "ja", "-s", "175", "-p", "50", "-a", "100", "--stdin"}},
        {{"ja+f3", 10, 10, 0}, "", {"-v", "ja+f3", "-s", "450", "-p", "99", "-a", "0", "--stdin"}},
        {{"ja", -10, -10, 35},
         "/tmp/o.wav",
         {"-v", "ja", "-s", "80", "-p", "0", "-a", "35", "-w", "/tmp/o.wav", "--stdin"}},
        {{"ja+m1", 5, -4, 100}, "", {"-v", "ja+m1", "-s", "313", "-p", "30", "-a", "100", "--stdin"}},
        {{"ja+m1", -5, 2, 100}, "", {"-v", "ja+m1", "-s", "128", "-p", "60", "-a", "100", "--stdin"}},
        // Another language's voice, an option in disguise and values out of range stay inside.
        {{"en+f3", 40, -40, 900}, "", {"-v", "ja", "-s", "450", "-p", "0", "-a", "100", "--stdin"}},
        {{"ja+--stdout", 0, 0, 100}, "", {"-v", "ja", "-s", "175", "-p", "50", "-a", "100", "--stdin"}},
        {{"jam", 0, 0, 100}, "", {"-v", "ja", "-s", "175", "-p", "50", "-a", "100", "--stdin"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::espeakArguments(c.v, "ja", c.wav), c.args) << c.v.voice << " " << c.v.rate;
}

TEST(SpeechSettings, VariantNamesFromTheProgramsListing) {
    const std::string listing =
        "Pty Language       Age/Gender VoiceName          File                 Other Languages\n"
        " 5  variant         --/M      Adam               !v/adam              \n"
        " 5  variant         --/F      Mr serious         !v/mr_serious        \n"
        " 5  variant         --/F      f3                 !v/f3                \n"
        " 5  variant         --/F      broken             !v/-x                \n"
        " 5  variant         --/F      f3 again           !v/f3                \n";
    EXPECT_EQ(platform::espeakVariants(listing), (std::vector<std::string>{"adam", "mr_serious", "f3"}));
    EXPECT_TRUE(platform::espeakVariants("").empty());
}

// ---- the dictionary ---------------------------------------------------------------------------------

TEST(SpeechDictionaryApply, LongestMatchFirstOnWholeCharacters) {
    SpeechDictionary d;
    d.words = {{cp("台風"), cp("たいふう")},
               {cp("台風一号"), cp("たいふういちごう")},
               {cp("一号"), cp("いちばん")},
               {cp("気圧"), cp("きあつ")},
               {"hPa", cp("ヘクトパスカル")},
               {"A", cp("エー")},
               {"\\", cp("えん")},
               {cp("台"), cp("だい")}};
    struct Case {
        const char* text;
        const char* spoken;
    };
    const Case cases[] = {
        {"台風一号が北上", "たいふういちごうが北上"}, // the longer of two entries at one place
        {"台風二号と一号", "たいふう二号といちばん"},
        {"台地", "だい地"},
        {"気圧は990hPa", "きあつは990ヘクトパスカル"},
        // A trail byte equal to an entry's byte is no match: "ア" is 83 41 ("A"), "ソ" 83 5C ("\").
        {"アソA\\", "アソエーえん"},
        {"", ""},
        {"何もない", "何もない"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::cp932ToUtf8(d.apply(cp(c.text))), c.spoken) << c.text;

    // A replacement is not looked at again; the first of two equal written forms is used.
    SpeechDictionary chain;
    chain.words = {{"ab", "b"}, {"b", "c"}, {"ab", "zz"}};
    EXPECT_EQ(chain.apply("aab"), "ab");
    // A lead byte cut off at the end of the text stays as it is.
    EXPECT_EQ(d.apply(cp("台") + "\x83"), cp("だい") + "\x83");
}

TEST(SpeechDictionaryFile, RoundTripWithItsBackup) {
    TempFolder dir;
    const std::string path = dir.file("SPEECH.DIC");
    SpeechDictionary d;
    d.words = {{cp("台風"), cp("たいふう")}, {"hPa", cp("ヘクトパスカル")}};
    platform::BatchUserInterface ui;
    ASSERT_TRUE(saveSpeechDictionary(path, d, &ui));
    // Bytes as written by hand: CP932, a tab between the parts, CR LF.
    EXPECT_EQ(readBytes(path), "\x91\xe4\x95\x97\t\x82\xbd\x82\xa2\x82\xd3\x82\xa4\r\nhPa\t"
                               "\x83\x77\x83\x4e\x83\x67\x83\x70\x83\x58\x83\x4a\x83\x8b\r\n");
    SpeechDictionary back;
    int skipped = -1;
    EXPECT_EQ(readSpeechDictionary(path, back, &skipped), 1);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(back.words, d.words);

    // A second save keeps the first file as "SPEECH.DI$".
    const std::string first = readBytes(path);
    d.words.pop_back();
    ASSERT_TRUE(saveSpeechDictionary(path, d, &ui));
    EXPECT_EQ(readBytes(dir.file("SPEECH.DI$")), first);
    EXPECT_EQ(readSpeechDictionary(path, back), 1);
    EXPECT_EQ(back.words, d.words);

    // No file yet: an empty dictionary, not an error.
    back.words = {{"x", "y"}};
    EXPECT_EQ(readSpeechDictionary(dir.file("NONE.DIC"), back), 0);
    EXPECT_TRUE(back.words.empty());
}

TEST(SpeechDictionaryFile, DamagedFilesKeepTheGoodLinesOnly) {
    struct Case {
        std::string bytes;
        std::vector<SpeechWord> words;
        int skipped;
    };
    const std::string good = "hPa\t" + cp("ヘクト") + "\r\n";
    const Case cases[] = {
        // Cut in the middle of a double-byte character, with or without the line end.
        {good + "\x91\xe4\t\x82", {{"hPa", cp("ヘクト")}}, 1},
        {good + "\x91\t" + cp("だい") + "\r\n", {{"hPa", cp("ヘクト")}}, 1},
        // No separator, empty parts, a doubled written form.
        {good + "nothing here\r\n\tempty\r\nempty\t\r\nhPa\tagain\r\n", {{"hPa", cp("ヘクト")}}, 4},
        // Overlong parts.
        {std::string(128, 'x') + "\ty\r\n" + "x\t" + std::string(128, 'y') + "\r\n" + std::string(127, 'x') +
             "\ty\r\n",
         {{std::string(127, 'x'), "y"}},
         2},
        // A line of a megabyte without a line end, NUL bytes, lone CR and LF line ends.
        {std::string(1 << 20, 'z'), {}, 1},
        {std::string("a\0b\tc\r\nd\te\rf\tg\n\r\n", 17), {{"d", "e"}, {"f", "g"}}, 1},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        int skipped = -1;
        const SpeechDictionary d = parseSpeechDictionary(c.bytes, &skipped);
        EXPECT_EQ(d.words, c.words) << c.bytes.substr(0, 40);
        EXPECT_EQ(skipped, c.skipped) << c.bytes.substr(0, 40);
    }
}

TEST(SpeechDictionaryWords, ProblemsOfTheDialogsRows) {
    SpeechDictionary d;
    d.words = {{"a", "b"},    {"", "b"},     {"a", ""}, {std::string(128, 'a'), "b"},
               {"a\tb", "c"}, {"\x91", "x"}, {"a", "c"}};
    const SpeechWordProblem expected[] = {SpeechWordProblem::None,         SpeechWordProblem::EmptyWritten,
                                          SpeechWordProblem::EmptyReading, SpeechWordProblem::TooLong,
                                          SpeechWordProblem::BadCharacter, SpeechWordProblem::BadCharacter,
                                          SpeechWordProblem::Duplicate};
    for (std::size_t i = 0; i < d.words.size(); ++i)
        EXPECT_EQ(d.problem(i), expected[i]) << i;
}

// ---- through the speech state -----------------------------------------------------------------------

// An engine that keeps what it is asked to say and with which voice.
class KeepingEngine : public platform::SpeechEngine {
public:
    bool available() override { return true; }
    int speak(const std::string& utf8) override {
        said.push_back(utf8);
        voices.push_back(voice_);
        return 1;
    }
    void stop() override {}
    bool pause() override { return false; }
    bool resume() override { return false; }
    bool speaking() const override { return false; }
    bool paused() const override { return false; }
    std::vector<std::string> said;
    std::vector<SpeechVoice> voices;
};

TEST(SpeechState, TheDictionaryAndTheVoiceReachTheEngine) {
    TempFolder dir;
    writeBytes(dir.file("SPEECH.DIC"), cp("台風\tたいふう\r\n"));
    SpeechState state;
    KeepingEngine* engine = nullptr;
    state.makeEngine = [&] {
        auto e = std::make_unique<KeepingEngine>();
        engine = e.get();
        return e;
    };
    state.voice = {"ja+f2", 3, 0, 80};
    EXPECT_EQ(loadSpeechDictionary(state, dir.file("SPEECH.DIC")), 1);
    ASSERT_TRUE(startSpeech(state));
    ASSERT_EQ(speakText(state, cp("台風が来る")), 1);
    EXPECT_EQ(engine->said.back(), "たいふうが来る");
    EXPECT_EQ(engine->voices.back(), (SpeechVoice{"ja+f2", 3, 0, 80}))
        << "the voice of the settings at start";

    // The dialog's try speaks with its own voice, and the next text with the settings' again.
    ASSERT_EQ(trySpeechVoice(state, {"ja", -7, 0, 100}, cp("台風")), 1);
    EXPECT_EQ(engine->voices.back().rate, -7);
    speakText(state, cp("あ"));
    EXPECT_EQ(engine->voices.back().rate, 3);
    setSpeechVoice(state, {"ja", 9, 1, 100});
    speakText(state, cp("あ"));
    EXPECT_EQ(engine->voices.back().rate, 9);
    EXPECT_EQ(state.dictionaryPath, dir.file("SPEECH.DIC"));
}

} // namespace
} // namespace nephow::shell
