#include "shell/Speech.h"

#include "shell/ErrorCodes.h"

namespace nephow::shell {

bool startSpeech(SpeechState& state) {
    state.available = false;
    return false;
}

bool speechAvailable(const SpeechState& state) {
    return state.available;
}

int speakText(SpeechState&, const std::string&) {
    return kErrSpeech;
}

int stopSpeech(SpeechState&) {
    return kErrSpeech;
}

void endSpeech(SpeechState& state) {
    state.available = false;
}

} // namespace nephow::shell
