// How an utterance sounds: the voice, the rate, the pitch and the volume the user picked in "音声設定", and
// what they become for the synthesizer program (espeak-ng's -v, -s, -p and -a). Both engines take the same
// scales: rate and pitch from -10 to +10 around the engine's own (0), volume in percent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nephow::platform {

inline constexpr int kSpeechStepMin = -10;
inline constexpr int kSpeechStepMax = 10;
inline constexpr int kSpeechVolumeMax = 100;

struct SpeechVoice {
    std::string voice;             // a name of the engine's voice list; "" the engine's own Japanese voice
    int rate = 0;                  // -10 (slowest) .. +10 (fastest)
    int pitch = 0;                 // -10 (lowest) .. +10 (highest)
    int volume = kSpeechVolumeMax; // 0 .. 100 percent
    bool operator==(const SpeechVoice&) const = default;
};

// Whether `name` can be a voice name: letters, digits and "+-_." only (an argument, never an option).
bool plainVoiceName(std::string_view name);

// espeak-ng's values: words per minute 80 .. 175 .. 450, pitch 0 .. 50 .. 99, amplitude 0 .. 100.
int espeakWordsPerMinute(int rate);
int espeakPitch(int pitch);
int espeakAmplitude(int volume);
// The voice handed to espeak-ng: `voice` when it is `language` or a variant of it ("ja+f3"), else
// `language`.
std::string espeakVoice(const SpeechVoice& v, const std::string& language);
// The arguments of one utterance (the text comes on standard input); `wavFile` non-empty writes the sound
// there instead of playing it.
std::vector<std::string> espeakArguments(const SpeechVoice& v, const std::string& language,
                                         const std::string& wavFile);
// The variant names of espeak-ng's "--voices=variant" listing ("f3", "klatt"), in its order.
std::vector<std::string> espeakVariants(std::string_view listing);

} // namespace nephow::platform
