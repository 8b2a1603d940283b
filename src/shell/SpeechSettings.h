// The voice settings of "音声設定" in the settings file, section "SPC_SETUP" ("Voice", "Rate", "Pitch",
// "Volume"), and the speech dictionary's place in the user's settings folder. A value out of its range or
// a voice name that could be taken for an option is replaced by its default when read.
#pragma once

#include "platform/SpeechVoice.h"
#include "shell/SettingEntry.h"
#include "shell/SettingsRegistry.h"
#include "shell/Speech.h"

#include <array>

namespace nephow::shell {

inline constexpr const char* kSpeechSection = "SPC_SETUP";

// The keys of the section, in the order they are written.
std::array<SettingEntry, 4> speechSettingEntries(platform::SpeechVoice& v);
// `v` with every value that cannot be used replaced by its default.
platform::SpeechVoice checkedSpeechVoice(const platform::SpeechVoice& v);
// Makes `state`'s voice settings an owner of "SPC_SETUP"; what is read goes to the engine at once when
// one runs.
void registerSpeechSettings(SpeechState& state, SettingsRegistry& registry);

} // namespace nephow::shell
