/*
 * Ties the SPC_SETUP section to `SpeechState::voice`. The registered owner copies the voice in
 * force, points the entry table at that copy and exchanges the section. When writing, the file
 * gets the current values. When reading, the values read are checked and handed to setSpeechVoice,
 * so a running engine changes voice at once.
 */
#include "shell/SpeechSettings.h"

namespace nephow::shell {

std::array<SettingEntry, 4> speechSettingEntries(platform::SpeechVoice& v) {
    return {{{"Voice", &v.voice, SettingKind::Text},
             {"Rate", &v.rate, SettingKind::Integer},
             {"Pitch", &v.pitch, SettingKind::Integer},
             {"Volume", &v.volume, SettingKind::Integer}}};
}

platform::SpeechVoice checkedSpeechVoice(const platform::SpeechVoice& v) {
    const platform::SpeechVoice d;
    platform::SpeechVoice out = v;
    // An empty voice name is kept as it is; only a non-empty name that plainVoiceName rejects
    // falls back to the default.
    if (!out.voice.empty() && !platform::plainVoiceName(out.voice)) out.voice = d.voice;
    const auto inRange = [](int x, int lo, int hi) { return x >= lo && x <= hi; };
    if (!inRange(out.rate, platform::kSpeechStepMin, platform::kSpeechStepMax)) out.rate = d.rate;
    if (!inRange(out.pitch, platform::kSpeechStepMin, platform::kSpeechStepMax)) out.pitch = d.pitch;
    // Volume has its own range, from 0 to kSpeechVolumeMax, unlike rate and pitch.
    if (!inRange(out.volume, 0, platform::kSpeechVolumeMax)) out.volume = d.volume;
    return out;
}

void registerSpeechSettings(SpeechState& state, SettingsRegistry& registry) {
    // `state` is captured by reference, so it must outlive the registry's use of this owner.
    registry.registerOwner(kSpeechSection, [&state](ProfileFile& profile, bool writing, bool) {
        platform::SpeechVoice v = state.voice;
        // A key that is there but malformed reads as the profile reader makes it, and then falls back.
        const auto entries = speechSettingEntries(v);
        exchangeSection(profile, kSpeechSection, entries, writing);
        if (writing) return;
        setSpeechVoice(state, checkedSpeechVoice(v));
    });
}

} // namespace nephow::shell
