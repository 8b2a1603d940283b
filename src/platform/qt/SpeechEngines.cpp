/*
 * Provides two speech engines and the choice between them. ProcessSpeech runs an external
 * synthesizer program for each utterance, writes the text to its standard input, reports the end
 * through finished, and pauses by stopping the process with signals. QtSpeech drives QTextToSpeech
 * on the speechd engine and needs a Japanese locale that has voices. Each engine checks its
 * availability once and caches the result in availability_, where -1 means not yet checked. speak
 * always stops the current utterance first, and the end of a stopped utterance is never reported.
 * makeSpeechEngine prefers the service, then the program, and otherwise returns null.
 */
#include "platform/qt/SpeechEngines.h"

#include "platform/ErrorCodes.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTextToSpeech>
#include <QVoice>

#include <algorithm>
#include <csignal>
#include <sys/types.h>

namespace nephow::platform {
namespace {

// How long the voice check and a stop may take before the program is taken as hanging.
constexpr int kCheckMs = 5000;
constexpr int kStopMs = 2000;

// A name that contains a slash is checked as a path and must be an executable file; other names
// are looked up in PATH. An empty string means not found.
QString findProgram(const QString& program) {
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// The voice list of the program ("--voices=<language>") names at least one voice of that language.
bool programHasVoice(const QString& path, const QString& voice) {
    // This call blocks; a program that does not finish within kCheckMs is killed and counts as
    // having no voice.
    QProcess p;
    p.start(path, {QStringLiteral("--voices=") + voice});
    if (!p.waitForStarted(kCheckMs)) return false;
    if (!p.waitForFinished(kCheckMs)) {
        p.kill();
        p.waitForFinished(kStopMs);
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The first line is the heading; each further line: priority, language, age/gender, name, file.
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const QStringList words = lines[k].simplified().split(QLatin1Char(' '));
        // Field two must equal the language or extend it after a hyphen: voice "en" matches "en"
        // and "en-us" but not "eo".
        if (words.size() >= 2 && (words[1] == voice || words[1].startsWith(voice + QLatin1Char('-'))))
            return true;
    }
    return false;
}

} // namespace

bool audioOutputPresent() {
    // A set PULSE_SERVER, a PulseAudio or PipeWire socket in the runtime directory, or an ALSA
    // playback device node (pcmC*D*p) each count as an audio output.
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && (QFileInfo::exists(runtime + QStringLiteral("/pulse/native")) ||
                               QFileInfo::exists(runtime + QStringLiteral("/pipewire-0"))))
        return true;
    const QStringList playback =
        QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*D*p")}, QDir::System | QDir::Files);
    return !playback.isEmpty();
}

// ---- the synthesizer program ----

ProcessSpeech::ProcessSpeech(ProcessSpeechOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

ProcessSpeech::~ProcessSpeech() {
    stop();
}

bool ProcessSpeech::available() {
    if (availability_ < 0) {
        path_ = findProgram(options_.program);
        // Speaking into a WAV file needs no audio output.
        const bool sound = !options_.wavFile.isEmpty() || audioOutputPresent();
        availability_ = !path_.isEmpty() && sound && programHasVoice(path_, options_.voice) ? 1 : 0;
    }
    return availability_ == 1;
}

int ProcessSpeech::speak(const std::string& utf8) {
    if (!available()) return kErrSpeech;
    stop();
    // The text goes through standard input: no length limit of an argument, and never a word taken for
    // an option.
    QStringList args;
    for (const std::string& a :
         espeakArguments(voice_, options_.voice.toStdString(), options_.wavFile.toStdString()))
        args << QString::fromStdString(a);
    auto* p = new QProcess(this);
    // The program's errors go to this process's stderr, and its standard output is discarded.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->setStandardOutputFile(QProcess::nullDevice());
    // Success means a normal exit with code 0; a crash or a non-zero code reports false.
    connect(p, &QProcess::finished, this, [this, p](int code, QProcess::ExitStatus status) {
        ended(p, status == QProcess::NormalExit && code == 0);
    });
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        // Only a failure to start is reported here; any other error still ends with the finished
        // signal.
        if (e == QProcess::FailedToStart) ended(p, false);
    });
    p->start(path_, args);
    if (!p->waitForStarted(kCheckMs)) {
        // Disconnecting first keeps any late signal of the abandoned process from reaching ended.
        p->disconnect(this);
        p->deleteLater();
        return kErrSpeech;
    }
    p->write(QByteArray::fromStdString(utf8));
    p->closeWriteChannel();
    process_ = p;
    paused_ = false;
    // Returns 1 on success and kErrSpeech on failure.
    return 1;
}

void ProcessSpeech::ended(QProcess* process, bool ok) {
    if (process != process_) return; // a stopped utterance's late signal
    process_ = nullptr;
    paused_ = false;
    // deleteLater, because this runs inside the process's own signal.
    process->deleteLater();
    if (finished) finished(ok);
}

void ProcessSpeech::stop() {
    QProcess* p = process_;
    if (!p) return;
    process_ = nullptr; // its end is not reported
    p->disconnect(this);
    if (p->state() != QProcess::NotRunning) {
        // A paused process is continued before it is killed; the wait below is bounded by kStopMs.
        if (paused_) ::kill(static_cast<pid_t>(p->processId()), SIGCONT);
        p->kill();
        p->waitForFinished(kStopMs);
    }
    paused_ = false;
    p->deleteLater();
}

bool ProcessSpeech::pause() {
    if (!speaking() || paused_) return false;
    // If the signal fails, the state is left unchanged and the call returns false.
    if (::kill(static_cast<pid_t>(process_->processId()), SIGSTOP) != 0) return false;
    paused_ = true;
    return true;
}

bool ProcessSpeech::resume() {
    if (!speaking() || !paused_) return false;
    if (::kill(static_cast<pid_t>(process_->processId()), SIGCONT) != 0) return false;
    paused_ = false;
    return true;
}

std::vector<std::string> ProcessSpeech::voices() {
    // The list is built once. Its first entry is the bare language, and each variant v adds
    // "language+v". Once the list is filled, including after a failed or timed-out query, it is
    // never asked for again.
    if (!voices_.empty()) return voices_;
    const std::string language = options_.voice.toStdString();
    voices_.push_back(language);
    if (!available()) return voices_;
    QProcess p;
    p.start(path_, {QStringLiteral("--voices=variant")});
    if (!p.waitForStarted(kCheckMs) || !p.waitForFinished(kCheckMs)) {
        p.kill();
        p.waitForFinished(kStopMs);
        return voices_;
    }
    for (const std::string& v : espeakVariants(p.readAllStandardOutput().toStdString()))
        voices_.push_back(language + "+" + v);
    return voices_;
}

bool ProcessSpeech::speaking() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

qint64 ProcessSpeech::processId() const {
    // Returns 0 when nothing is being spoken.
    return speaking() ? process_->processId() : 0;
}

// ---- the system speech service ----

QtSpeech::QtSpeech(QObject* parent) : QObject(parent) {}

QtSpeech::~QtSpeech() {
    stop();
}

bool QtSpeech::available() {
    if (availability_ >= 0) return availability_ == 1;
    // The flag is set to 0 before the checks, so a failed check is not repeated.
    availability_ = 0;
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")) || !audioOutputPresent())
        return false;
    tts_ = new QTextToSpeech(QStringLiteral("speechd"), this);
    if (tts_->state() == QTextToSpeech::Error) return false;
    for (const QLocale& locale : tts_->availableLocales()) {
        // The first Japanese locale that has voices is chosen and stays set on tts_.
        if (locale.language() != QLocale::Japanese) continue;
        tts_->setLocale(locale);
        if (tts_->availableVoices().isEmpty()) continue;
        availability_ = 1;
        break;
    }
    if (availability_ != 1) return false;
    applyVoice();
    // State changes are ignored when nothing is under way or while stop() runs, so a stop never
    // reports finished; Ready reports true and Error reports false.
    connect(tts_, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State s) {
        if (!underWay_ || stopping_) return;
        if (s == QTextToSpeech::Ready || s == QTextToSpeech::Error) {
            underWay_ = false;
            if (finished) finished(s == QTextToSpeech::Ready);
        }
    });
    return true;
}

int QtSpeech::speak(const std::string& utf8) {
    if (!available()) return kErrSpeech;
    stop();
    tts_->say(QString::fromStdString(utf8));
    // When say() fails at once, underWay_ stays false and no end is reported.
    if (tts_->state() == QTextToSpeech::Error) return kErrSpeech;
    underWay_ = true;
    return 1;
}

void QtSpeech::stop() {
    if (!tts_ || !underWay_) return;
    // stopping_ covers the call, so a state change emitted during stop() is ignored.
    stopping_ = true;
    tts_->stop();
    stopping_ = false;
    underWay_ = false;
}

bool QtSpeech::pause() {
    if (!speaking() || paused()) return false;
    tts_->pause();
    return true;
}

bool QtSpeech::resume() {
    if (!paused()) return false;
    tts_->resume();
    return true;
}

std::string QtSpeech::engineName() const {
    return tts_ ? "speech-dispatcher (" + tts_->engine().toStdString() + ")" : "speech-dispatcher";
}

std::vector<std::string> QtSpeech::voices() {
    std::vector<std::string> out;
    if (!available()) return out;
    for (const QVoice& v : tts_->availableVoices())
        out.push_back(v.name().toStdString());
    return out;
}

void QtSpeech::setVoice(const SpeechVoice& voice) {
    voice_ = voice;
    if (available()) applyVoice();
}

void QtSpeech::applyVoice() {
    for (const QVoice& v : tts_->availableVoices())
        if (v.name().toStdString() == voice_.voice) {
            tts_->setVoice(v);
            break;
        }
    // Rate and pitch are clamped to the step range and divided by 10. Volume is clamped to
    // 0..kSpeechVolumeMax and divided by 100, so a volume of 50 within that range gives 0.5.
    tts_->setRate(std::clamp(voice_.rate, kSpeechStepMin, kSpeechStepMax) / 10.0);
    tts_->setPitch(std::clamp(voice_.pitch, kSpeechStepMin, kSpeechStepMax) / 10.0);
    tts_->setVolume(std::clamp(voice_.volume, 0, kSpeechVolumeMax) / 100.0);
}

bool QtSpeech::speaking() const {
    return tts_ && underWay_;
}

bool QtSpeech::paused() const {
    return tts_ && underWay_ && tts_->state() == QTextToSpeech::Paused;
}

std::unique_ptr<SpeechEngine> makeSpeechEngine() {
    // The system service is tried first; the program is created only when the service is
    // unavailable.
    auto service = std::make_unique<QtSpeech>();
    if (service->available()) return service;
    auto program = std::make_unique<ProcessSpeech>();
    if (program->available()) return program;
    return nullptr;
}

} // namespace nephow::platform
