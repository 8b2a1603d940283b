// The speech engines: the system speech service through Qt's text-to-speech (where it offers a Japanese
// voice), and a synthesizer program run as a process (espeak-ng with its Japanese voice), which can also
// speak into a WAV file. makeSpeechEngine picks the first that works.
#pragma once

#include "platform/SpeechEngine.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QProcess;
class QTextToSpeech;

namespace nephow::platform {

struct ProcessSpeechOptions {
    QString program = QStringLiteral("espeak-ng"); // a name looked up on PATH, or a path
    QString voice = QStringLiteral("ja");          // the language; the user's voice may be a variant of it
    // When set, every utterance is written into this WAV file instead of being played.
    QString wavFile;
};

class ProcessSpeech : public QObject, public SpeechEngine {
    Q_OBJECT
public:
    explicit ProcessSpeech(ProcessSpeechOptions options = {}, QObject* parent = nullptr);
    ~ProcessSpeech() override;

    // The program is there, it has the voice, and (unless writing a file) there is an audio output. The
    // voice check runs the program once (bounded by a few seconds) and is remembered.
    bool available() override;
    int speak(const std::string& utf8) override;
    void stop() override;
    bool pause() override;
    bool resume() override;
    bool speaking() const override;
    bool paused() const override { return paused_; }
    std::string engineName() const override { return "espeak-ng"; }
    // The language's own voice and its variants ("ja", "ja+f3", ...), from the program's voice list.
    std::vector<std::string> voices() override;

    // The process of the utterance under way (0 when none).
    qint64 processId() const;

private:
    void ended(QProcess* process, bool ok);

    ProcessSpeechOptions options_;
    QString path_;          // the program found
    int availability_ = -1; // -1 not checked yet, 0 no, 1 yes
    QPointer<QProcess> process_;
    bool paused_ = false;
    std::vector<std::string> voices_; // filled on the first call of voices()
};

// Whether this machine has a place to play sound: a sound server's socket or an ALSA playback device.
bool audioOutputPresent();

class QtSpeech : public QObject, public SpeechEngine {
    Q_OBJECT
public:
    explicit QtSpeech(QObject* parent = nullptr);
    ~QtSpeech() override;

    // The service answers and offers a Japanese voice.
    bool available() override;
    int speak(const std::string& utf8) override;
    void stop() override;
    bool pause() override;
    bool resume() override;
    bool speaking() const override;
    bool paused() const override;
    std::string engineName() const override;
    std::vector<std::string> voices() override;
    void setVoice(const SpeechVoice& voice) override;

private:
    void applyVoice();

    QTextToSpeech* tts_ = nullptr;
    int availability_ = -1;
    bool underWay_ = false;
    bool stopping_ = false;
};

// The engine for the program: the system service when it has a Japanese voice, else the synthesizer
// program; null when neither can speak.
std::unique_ptr<SpeechEngine> makeSpeechEngine();

} // namespace nephow::platform
