// What the program asks of a speech engine: whether it can speak at all, speaking a text, stopping,
// pausing and resuming, and being told when an utterance ends. The engines themselves (a system speech
// service, a synthesizer program) live in the Qt side of the platform layer; the rest of the program sees
// only this interface.
#pragma once

#include "platform/SpeechVoice.h"

#include <functional>
#include <string>
#include <vector>

namespace nephow::platform {

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    // Whether a voice that reads Japanese and a way to sound it are there. Cheap after the first call.
    virtual bool available() = 0;
    // Starts speaking `utf8` (an utterance under way is stopped first). 1 when started; kErrSpeech (-22)
    // when the engine is not available or cannot start. Never waits for the utterance.
    virtual int speak(const std::string& utf8) = 0;
    // Ends the utterance at once (also a paused one); nothing when none is under way.
    virtual void stop() = 0;
    // Pauses or resumes the utterance under way; false when there is none or the engine cannot.
    virtual bool pause() = 0;
    virtual bool resume() = 0;
    virtual bool speaking() const = 0;
    virtual bool paused() const = 0;

    // What the settings dialog shows of the engine: its name and the voices it offers for Japanese (the
    // names SpeechVoice::voice takes; empty when it offers only its own).
    virtual std::string engineName() const { return {}; }
    virtual std::vector<std::string> voices() { return {}; }
    // The voice, rate, pitch and volume of the utterances that start from now on.
    virtual void setVoice(const SpeechVoice& voice) { voice_ = voice; }
    const SpeechVoice& voice() const { return voice_; }

    // Called when an utterance ends by itself or fails after it started (not after stop()); `ok` is false
    // when the engine gave up (for example no audio output).
    std::function<void(bool ok)> finished;

protected:
    SpeechVoice voice_;
};

} // namespace nephow::platform
