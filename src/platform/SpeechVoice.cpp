/*
 * Maps the program's voice settings onto espeak-ng's command line. Rate, pitch and volume are
 * clamped and rescaled to espeak-ng's ranges. A chosen voice name is kept only when it is the
 * language itself or a plain variant of it. espeakArguments gathers all of these into one argument
 * list that ends in --stdin. plainVoiceName checks both the chosen variant names and those read
 * from the variant listing.
 */
#include "platform/SpeechVoice.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace nephow::platform {

bool plainVoiceName(std::string_view name) {
    // A leading '-' is refused so that a name can never be read as an option; an empty name and
    // one over 64 characters are refused as well.
    if (name.empty() || name.size() > 64 || name.front() == '-') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '-' || c == '_' || c == '.';
    });
}

int espeakWordsPerMinute(int rate) {
    const int r = std::clamp(rate, kSpeechStepMin, kSpeechStepMax);
    // The program's own speed at 0; its slowest and fastest at the ends, evenly between.
    constexpr double kNormal = 175.0, kSlowest = 80.0, kFastest = 450.0;
    // Example: rate -10 gives 80, 0 gives 175, and 4 gives 175 + 275 * 0.4 = 285. Rate -3 gives
    // 146.5, which lround rounds away from zero to 147.
    const double wpm =
        r < 0 ? kNormal + (kNormal - kSlowest) * r / 10.0 : kNormal + (kFastest - kNormal) * r / 10.0;
    return static_cast<int>(std::lround(wpm));
}

int espeakPitch(int pitch) {
    // Each step moves the pitch by 5 around 50: -10 gives 0, 3 gives 65, and 10 gives 100, which
    // the outer clamp cuts to 99.
    return std::clamp(50 + 5 * std::clamp(pitch, kSpeechStepMin, kSpeechStepMax), 0, 99);
}

int espeakAmplitude(int volume) {
    return std::clamp(volume, 0, kSpeechVolumeMax);
}

std::string espeakVoice(const SpeechVoice& v, const std::string& language) {
    if (v.voice == language) return language;
    // A variant is one plain word of the program's variant list after the "+".
    const std::size_t at = language.size() + 1;
    // With language "ja", "ja+f3" passes. "ja+" alone, "ja+f3+x" and "ja+-x" all fall back to
    // "ja".
    if (v.voice.size() > at && v.voice.compare(0, at, language + "+") == 0 &&
        plainVoiceName(std::string_view(v.voice).substr(at)) && v.voice.find('+', at) == std::string::npos)
        return v.voice;
    return language;
}

std::vector<std::string> espeakArguments(const SpeechVoice& v, const std::string& language,
                                         const std::string& wavFile) {
    std::vector<std::string> args{"-v", espeakVoice(v, language),
                                  "-s", std::to_string(espeakWordsPerMinute(v.rate)),
                                  "-p", std::to_string(espeakPitch(v.pitch)),
                                  "-a", std::to_string(espeakAmplitude(v.volume))};
    if (!wavFile.empty()) {
        args.emplace_back("-w");
        args.push_back(wavFile);
    }
    args.emplace_back("--stdin");
    return args;
}

std::vector<std::string> espeakVariants(std::string_view listing) {
    std::vector<std::string> out;
    std::istringstream lines{std::string(listing)};
    std::string line;
    // Columns: priority, language, age/gender, name (may hold blanks), file "!v/<variant>".
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string w;
        // Only the first "!v/" word of a line is used, even when its name is refused. A repeated
        // name is kept once, at its first place.
        while (words >> w) {
            if (w.rfind("!v/", 0) != 0) continue;
            const std::string name = w.substr(3);
            if (plainVoiceName(name) && std::find(out.begin(), out.end(), name) == out.end())
                out.push_back(name);
            break;
        }
    }
    return out;
}

} // namespace nephow::platform
