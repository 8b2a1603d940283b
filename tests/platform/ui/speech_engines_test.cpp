// Speech through the synthesizer program: a case block's text spoken into a WAV file through the same
// path the explanation window uses (the shell's speech state and the engine), the file checked by sox as
// sound and not silence; pausing, resuming and stopping an utterance; and an engine that cannot run
// reporting itself unavailable at once instead of hanging.
#include "platform/qt/SpeechEngines.h"

#include "cases/CaseFile.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "shell/Speech.h"
#include "support/OutsideTool.h"
#include "support/TempFolder.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nephow::platform {
namespace {

// Upper bound for each QTest::qWaitFor below, which returns as soon as its condition holds, so
// this only caps how long a hung synthesizer can stall a test.
constexpr int kWaitMs = 60000;

// The RMS amplitude and length in seconds sox measures in a sound file.
struct SoundStats {
    double rms = 0.0;
    double seconds = 0.0;
};
// Runs "sox <path> -n stat", where -n sends the sound to no output file, and reads the "key:
// value" lines that sox prints; keys are matched by prefix, and a field whose line is absent stays
// 0.0, so a failed sox run also fails the later length and RMS checks.
SoundStats measure(const std::string& path) {
    const testing::ToolRun r = testing::runTool("sox", {path, "-n", "stat"});
    EXPECT_EQ(r.status, 0) << r.errors;
    SoundStats s;
    std::istringstream lines(r.errors); // sox writes its statistics to standard error
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        const double value = std::atof(line.c_str() + colon + 1);
        // The prefixes include sox's own padding spaces, so they must match its output character
        // for character.
        if (key.rfind("RMS     amplitude", 0) == 0) s.rms = value;
        if (key.rfind("Length (seconds)", 0) == 0) s.seconds = value;
    }
    return s;
}

// Builds a CP932 case file with one [TEXT] block that mixes a title, a time marker, //MARK and
// //LINE directive lines and inline {-C"1" ...} markup with two sentences, then returns the
// stripped text of the first block; blocks.at(0) throws if parsing yields no block.
std::string blockText() {
    const std::string caseText = utf8ToCp932("[TEXT]\r\n概要\r\n<<2026.12.12.06.00Z>>\r\n"
                                             "//MARK TY 20 130\r\n"
                                             "台風は{-C\"1\" 北上}しています。\r\n"
                                             "//LINE 30 120 31 121\r\n"
                                             "雲域は広がっています。\r\n"
                                             "<<TEXT_END>>\r\n");
    const cases::CaseFile c = cases::parseCaseFile(caseText);
    return cases::strippedText(c.blocks.at(0));
}

// Goes through the shell's speech state: startSpeech calls makeEngine to build the engine, so the
// factory must be set first, and the finish callback must be registered before speakText starts
// the utterance.
TEST(ProcessSpeech, BlockTextSpokenIntoAWavFile) {
    testing::TempFolder dir;
    const QString wav = QString::fromStdString(dir.file("speech.wav"));
    shell::SpeechState state;
    state.makeEngine = [&] {
        ProcessSpeechOptions o;
        o.wavFile = wav;
        return std::make_unique<ProcessSpeech>(o);
    };
    // The failure message names what must be installed for startSpeech to succeed.
    ASSERT_TRUE(shell::startSpeech(state)) << "espeak-ng with its Japanese voice (scripts/common.sh)";
    bool done = false, ok = false;
    shell::onSpeechFinished(state, [&](bool good) {
        done = true;
        ok = good;
    });
    // speakText returns 1 when an utterance starts; the other outcomes in these tests are error
    // codes such as kErrNoCommentaryText and kErrSpeech.
    ASSERT_EQ(shell::speakText(state, blockText()), 1);
    EXPECT_TRUE(shell::speaking(state));
    // qWaitFor keeps processing Qt events until the finish callback has set done, or until kWaitMs
    // runs out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(shell::speaking(state));
    const SoundStats s = measure(wav.toStdString());
    // A length over one second and an RMS above 0.01 tell a real utterance apart from an empty or
    // silent file.
    EXPECT_GT(s.seconds, 1.0) << "two sentences take more than a second";
    EXPECT_GT(s.rms, 0.01) << "not silence";

    // Nothing to say is refused without starting anything.
    EXPECT_EQ(shell::speakText(state, "  \r\n"), kErrNoCommentaryText);
}

// The text repeats two sentences 300 times, so the utterance is long enough that it cannot end on
// its own before pause or stop is called.
TEST(ProcessSpeech, PauseResumeAndStop) {
    testing::TempFolder dir;
    ProcessSpeechOptions o;
    o.wavFile = QString::fromStdString(dir.file("long.wav"));
    ProcessSpeech engine(o);
    ASSERT_TRUE(engine.available());
    std::string text;
    for (int k = 0; k < 300; ++k)
        text += "台風は北上しています。雲域は広がっています。";
    int ends = 0;
    bool ok = false;
    engine.finished = [&](bool good) {
        ++ends;
        ok = good;
    };

    // Paused at once, the utterance stays under way; resumed, it runs to its end.
    ASSERT_EQ(engine.speak(text), 1);
    // Pausing right after speak must work, and a second pause returns false because the utterance
    // is already paused.
    ASSERT_TRUE(engine.pause());
    EXPECT_TRUE(engine.paused());
    EXPECT_FALSE(engine.pause());
    // While paused for 200 ms, the utterance must still count as speaking and no finish may be
    // reported.
    QTest::qWait(200);
    EXPECT_TRUE(engine.speaking());
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(engine.resume());
    EXPECT_FALSE(engine.paused());
    // After resume, exactly one finish is reported for the whole utterance, and it reports
    // success.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, kWaitMs));
    EXPECT_TRUE(ok);

    // Stopped while paused: the process is gone when stop returns, and its end is not reported.
    ASSERT_EQ(engine.speak(text), 1);
    // processId gives the synthesizer process's id while an utterance runs, and 0 once stop has
    // returned.
    const qint64 pid = engine.processId();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(engine.pause());
    engine.stop();
    EXPECT_FALSE(engine.speaking());
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(engine.processId(), 0);
    // kill with signal 0 sends nothing and only tests whether the pid exists; ESRCH means the
    // process has been ended and reaped, because a zombie would still answer.
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
    EXPECT_EQ(errno, ESRCH);
    // The 100 ms wait gives a late finish report the time to arrive; ends must still be 1, so a
    // stopped utterance is never reported.
    QTest::qWait(100);
    EXPECT_EQ(ends, 1);

    // Stopped while speaking.
    ASSERT_EQ(engine.speak(text), 1);
    const qint64 second = engine.processId();
    engine.stop();
    EXPECT_NE(::kill(static_cast<pid_t>(second), 0), 0);
    // After stop, there is nothing left to resume.
    EXPECT_FALSE(engine.resume());
}

// Covers three ways an engine can fail to run: a program path that does not exist, a voice named
// "qq", and "false", which exits without speaking. Each is checked once through the shell state
// and once through a bare engine.
TEST(ProcessSpeech, WithoutAnEngineSpeechIsUnavailable) {
    struct Case {
        const char* what;
        ProcessSpeechOptions options;
    };
    testing::TempFolder dir;
    const QString never = QString::fromStdString(dir.file("never.wav"));
    ProcessSpeechOptions missing;
    missing.program = QStringLiteral("/nonexistent/espeak-ng");
    missing.wavFile = never;
    ProcessSpeechOptions noVoice;
    noVoice.voice = QStringLiteral("qq");
    noVoice.wavFile = never;
    ProcessSpeechOptions notSpeech;
    notSpeech.program = QStringLiteral("false");
    notSpeech.wavFile = never;
    const Case cases[] = {
        {"missing program", missing}, {"no such voice", noVoice}, {"not a synthesizer", notSpeech}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell::SpeechState state;
        // c is captured by reference, which is sound because startSpeech calls the factory within
        // the same loop iteration.
        state.makeEngine = [&] { return std::make_unique<ProcessSpeech>(c.options); };
        EXPECT_FALSE(shell::startSpeech(state));
        EXPECT_FALSE(shell::speechAvailable(state));
        EXPECT_EQ(shell::speakText(state, blockText()), kErrSpeech);
        // Once startSpeech has failed, every shell call reports kErrSpeech or false, and none of
        // them blocks.
        EXPECT_EQ(shell::stopSpeech(state), kErrSpeech);
        EXPECT_FALSE(shell::togglePause(state));

        ProcessSpeech engine(c.options);
        EXPECT_EQ(engine.speak("テスト"), kErrSpeech);
        EXPECT_FALSE(engine.speaking());
    }
    // Checked after all three cases: none of them may have created the WAV file.
    EXPECT_FALSE(std::filesystem::exists(never.toStdString()));
}

// Speaks `cp932` through a fresh speech state writing to `wav`, with `voice` and `dictionary`, to its end.
void speakToWav(const std::string& wav, const SpeechVoice& voice, const shell::SpeechDictionary& dictionary,
                const std::string& cp932) {
    // ASSERT failures in this helper only return from it, so the caller goes on, and its own
    // measure or byte checks then fail as well.
    shell::SpeechState state;
    state.makeEngine = [&] {
        ProcessSpeechOptions o;
        o.wavFile = QString::fromStdString(wav);
        return std::make_unique<ProcessSpeech>(o);
    };
    // The voice and the dictionary are set before startSpeech, so the new engine receives them.
    state.voice = voice;
    state.dictionary = dictionary;
    ASSERT_TRUE(shell::startSpeech(state));
    bool done = false;
    shell::onSpeechFinished(state, [&](bool) { done = true; });
    ASSERT_EQ(shell::speakText(state, cp932), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
}

// Reads the whole file as raw bytes; a missing file yields an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ProcessSpeech, TheSettingsRateAndVolumeReachTheSound) {
    testing::TempFolder dir;
    const std::string text = utf8ToCp932("台風は北上しています。雲域は広がっています。");
    // Slow and fast differ only in the second SpeechVoice value (-6 against 6), and fast and quiet
    // differ only in the fourth value (100 against 20).
    speakToWav(dir.file("slow.wav"), {"", -6, 0, 100}, {}, text);
    speakToWav(dir.file("fast.wav"), {"", 6, 0, 100}, {}, text);
    speakToWav(dir.file("quiet.wav"), {"", 6, 0, 20}, {}, text);
    const SoundStats slow = measure(dir.file("slow.wav"));
    const SoundStats fast = measure(dir.file("fast.wav"));
    const SoundStats quiet = measure(dir.file("quiet.wav"));
    // Slow must last more than 1.5 times as long as fast; quiet must have under half of fast's
    // RMS, yet still be above zero.
    EXPECT_GT(slow.seconds, 1.5 * fast.seconds) << slow.seconds << " s against " << fast.seconds << " s";
    EXPECT_GT(fast.rms, 0.01);
    EXPECT_LT(quiet.rms, 0.5 * fast.rms) << "20 percent volume";
    EXPECT_GT(quiet.rms, 0.0) << "not silence";
}

// The same text is spoken three ways. With the dictionary entry that maps 気象 to てんき, the result
// must equal, byte for byte, the sound of speaking てんき directly, which requires the synthesizer to
// give the same output for the same input.
TEST(ProcessSpeech, ADictionaryWordChangesWhatIsSpoken) {
    testing::TempFolder dir;
    shell::SpeechDictionary words;
    words.words = {{utf8ToCp932("気象"), utf8ToCp932("てんき")}};
    speakToWav(dir.file("plain.wav"), {}, {}, utf8ToCp932("気象です"));
    speakToWav(dir.file("read.wav"), {}, words, utf8ToCp932("気象です"));
    speakToWav(dir.file("kana.wav"), {}, {}, utf8ToCp932("てんきです"));
    const std::string plain = fileBytes(dir.file("plain.wav"));
    const std::string read = fileBytes(dir.file("read.wav"));
    // A canonical WAV header is 44 bytes, so a larger file holds sample data.
    ASSERT_GT(read.size(), 44u);
    EXPECT_NE(read, plain);
    EXPECT_EQ(read, fileBytes(dir.file("kana.wav"))) << "spoken as the reading itself";
}

// voices lists more than two names: "ja" first, and every later one begins with "ja+".
TEST(ProcessSpeech, VoicesAreTheLanguageAndItsVariants) {
    testing::TempFolder dir;
    ProcessSpeechOptions o;
    o.wavFile = QString::fromStdString(dir.file("v.wav"));
    ProcessSpeech engine(o);
    const std::vector<std::string> voices = engine.voices();
    ASSERT_GT(voices.size(), 2u);
    EXPECT_EQ(voices.front(), "ja");
    for (std::size_t k = 1; k < voices.size(); ++k)
        EXPECT_EQ(voices[k].rfind("ja+", 0), 0u) << voices[k];
    EXPECT_EQ(engine.engineName(), "espeak-ng");
}

} // namespace
} // namespace nephow::platform
