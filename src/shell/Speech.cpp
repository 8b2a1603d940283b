#include "shell/Speech.h"

#include "platform/ErrorCodes.h"

namespace nephow::shell {

bool startSpeech(SpeechState& state) {
    state.available = false;
    return false;
}

bool speechAvailable(const SpeechState& state) {
    return state.available;
}

int speakText(SpeechState&, const std::string&) {
    return platform::kErrSpeech;
}

int stopSpeech(SpeechState&) {
    return platform::kErrSpeech;
}

void endSpeech(SpeechState& state) {
    state.available = false;
}

} // namespace nephow::shell
