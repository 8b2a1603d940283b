// Speech output: the explanation texts read aloud. The engine comes from the windowed program (a factory
// set before start-up); without one, or when the engine finds no Japanese voice or no audio output,
// speech reports itself unavailable and every request gives kErrSpeech (-22), at once.
#pragma once

#include "platform/SpeechEngine.h"
#include "platform/SpeechVoice.h"
#include "shell/SpeechDictionary.h"

#include <functional>
#include <memory>
#include <string>

namespace nephow::shell {

struct SpeechState {
    bool available = false;
    // Makes the engine at start-up; empty in programs without sound (nephow-cli).
    std::function<std::unique_ptr<platform::SpeechEngine>()> makeEngine;
    std::unique_ptr<platform::SpeechEngine> engine;
    // The voice of "音声設定" ("SPC_SETUP"), handed to every engine that starts.
    platform::SpeechVoice voice;
    // "音声辞書", applied to every text before it is spoken, and its file (empty: none kept).
    SpeechDictionary dictionary;
    std::string dictionaryPath;
};

// Tries to start an engine (at start-up when "Spc" is ON); false when none works.
bool startSpeech(SpeechState& state);
bool speechAvailable(const SpeechState& state);
// The voice settings in force from now on (the engine's too, when one runs).
void setSpeechVoice(SpeechState& state, const platform::SpeechVoice& voice);
// Reads the dictionary kept at `path` (SPEECH.DIC in the user's settings folder), which also becomes the
// place it is saved to: 1 read, 0 none yet, negative when it could not be read (the words stay empty).
int loadSpeechDictionary(SpeechState& state, const std::string& path);
// Speaks `cp932` with `voice` (the dictionary applied) without making that voice the one in force: the
// settings dialog's try. Returns as speakText.
int trySpeechVoice(SpeechState& state, const platform::SpeechVoice& voice, const std::string& cp932);
// Speaks a text of the case files (CP932), read through the dictionary. 1 when started; kErrSpeech (-22) when
// speech is unavailable or the engine cannot start, kErrNoCommentaryText (-21) for a text without anything to
// say.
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
