// Speech output: the explanation texts read aloud. The engine comes from the windowed program (a factory
// set before start-up); without one, or when the engine finds no Japanese voice or no audio output,
// speech reports itself unavailable and every request gives kErrSpeech (-22), at once.
#pragma once

#include "platform/SpeechEngine.h"

#include <functional>
#include <memory>
#include <string>

namespace nephow::shell {

struct SpeechState {
    bool available = false;
    // Makes the engine at start-up; empty in programs without sound (nephow-cli).
    std::function<std::unique_ptr<platform::SpeechEngine>()> makeEngine;
    std::unique_ptr<platform::SpeechEngine> engine;
};

// Tries to start an engine (at start-up when "Spc" is ON); false when none works.
bool startSpeech(SpeechState& state);
bool speechAvailable(const SpeechState& state);
// Speaks a text of the case files (CP932). 1 when started; kErrSpeech (-22) when speech is unavailable or
// the engine cannot start, kErrNoCommentaryText (-21) for a text without anything to say.
int speakText(SpeechState& state, const std::string& cp932);
// Ends speaking; kErrSpeech while no engine runs.
int stopSpeech(SpeechState& state);
// Pauses when speaking, resumes when paused; false when nothing is being spoken.
bool togglePause(SpeechState& state);
bool speaking(const SpeechState& state);
bool speechPaused(const SpeechState& state);
// `done` is called when an utterance ends by itself (true) or the engine gives up after it started
// (false); not after stopSpeech.
void onSpeechFinished(SpeechState& state, std::function<void(bool ok)> done);
void endSpeech(SpeechState& state);

} // namespace nephow::shell
