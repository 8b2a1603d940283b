/*
 * Drives a SpeechState through its engine: startSpeech makes the engine once from the factory and
 * keeps it only when it reports itself available, and the other calls test speechAvailable first,
 * so without an engine they return kErrSpeech or false straight away. `state.voice` is the voice
 * in force, and trySpeechVoice swaps it in for one utterance only. Every text passes through the
 * dictionary in CP932 before it is converted to UTF-8 for the engine. endSpeech drops the engine,
 * and a later startSpeech asks makeEngine for a new one.
 */
#include "shell/Speech.h"

#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"

namespace nephow::shell {

bool startSpeech(SpeechState& state) {
    // Cleared first, so every path out of a failed start leaves the state unavailable.
    state.available = false;
    // An engine that is already there is reused; the factory is only called when there is none and
    // one is set.
    if (!state.engine && state.makeEngine) state.engine = state.makeEngine();
    state.available = state.engine && state.engine->available();
    // An engine that cannot speak is not kept, so the next startSpeech tries the factory again.
    if (!state.available) state.engine.reset();
    if (state.available) state.engine->setVoice(state.voice);
    return state.available;
}

void setSpeechVoice(SpeechState& state, const platform::SpeechVoice& voice) {
    state.voice = voice;
    if (state.engine) state.engine->setVoice(voice);
}

int loadSpeechDictionary(SpeechState& state, const std::string& path) {
    // The path is kept even when the read fails, so a later save still goes to the same place.
    state.dictionaryPath = path;
    // Cleared before reading because readSpeechDictionary leaves the dictionary unchanged when the
    // file cannot be read; this way a failed read leaves no words.
    state.dictionary = {};
    return readSpeechDictionary(path, state.dictionary);
}

int trySpeechVoice(SpeechState& state, const platform::SpeechVoice& voice, const std::string& cp932) {
    if (!speechAvailable(state)) return platform::kErrSpeech;
    state.engine->setVoice(voice);
    const int r = speakText(state, cp932);
    // The utterance under way keeps the voice it started with; the next one is the settings' again.
    state.engine->setVoice(state.voice);
    return r;
}

bool speechAvailable(const SpeechState& state) {
    return state.available && state.engine;
}

int speakText(SpeechState& state, const std::string& cp932) {
    if (!speechAvailable(state)) return platform::kErrSpeech;
    const std::string utf8 = platform::cp932ToUtf8(state.dictionary.apply(cp932));
    // Checked after the dictionary and the conversion, so an empty text, or one that is only
    // blanks and line breaks, is refused before the engine is called.
    if (utf8.find_first_not_of(" \t\r\n") == std::string::npos) return platform::kErrNoCommentaryText;
    return state.engine->speak(utf8);
}

int stopSpeech(SpeechState& state) {
    if (!speechAvailable(state)) return platform::kErrSpeech;
    state.engine->stop();
    // 1 means the stop was asked of the engine.
    return 1;
}

bool togglePause(SpeechState& state) {
    // The result is what the engine's pause or resume reports.
    if (!speechAvailable(state) || !state.engine->speaking()) return false;
    return state.engine->paused() ? state.engine->resume() : state.engine->pause();
}

bool speaking(const SpeechState& state) {
    return speechAvailable(state) && state.engine->speaking();
}

bool speechPaused(const SpeechState& state) {
    return speechAvailable(state) && state.engine->paused();
}

void onSpeechFinished(SpeechState& state, std::function<void(bool ok)> done) {
    // Replaces any earlier callback. With no engine the callback is dropped, so an engine made by
    // a later startSpeech starts without one.
    if (state.engine) state.engine->finished = std::move(done);
}

void endSpeech(SpeechState& state) {
    if (state.engine) state.engine->stop();
    // Stopped before it is released, so no utterance outlives the engine.
    state.engine.reset();
    state.available = false;
}

} // namespace nephow::shell
