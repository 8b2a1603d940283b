// Speech output. No engine is built in yet: speech reports itself unavailable, and the explanation
// window shows the error instead of speaking.
#pragma once

#include <string>

namespace nephow::shell {

struct SpeechState {
    bool available = false;
};

// Tries to start an engine (at start-up when "Spc" is ON); false when none works.
bool startSpeech(SpeechState& state);
bool speechAvailable(const SpeechState& state);
// Speaks a text; kErrSpeech (-22) while no engine runs.
int speakText(SpeechState& state, const std::string& text);
int stopSpeech(SpeechState& state);
void endSpeech(SpeechState& state);

} // namespace nephow::shell
