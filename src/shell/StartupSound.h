// The start-up sound "NEPHOW.WAV" of the program folder: whether there is one to play. The logo plays it,
// and so does a raise request from a second copy; a sound that cannot be had is silence, never an error.
#pragma once

#include "shell/ShellState.h"

#include <string>
#include <string_view>

namespace nephow::shell {

inline constexpr const char* kStartupSoundName = "NEPHOW.WAV";

// True for the bytes of a RIFF file: what the start-up sound keeps (it begins with "RI").
bool looksLikeSound(std::string_view bytes);

// The path of the start-up sound to play: "NEPHOW.WAV" of `programFolder` (its name found without regard
// to letter case) when `wavOn` ("Wav", after the command line's -WAV) and the file begins with "RI".
// Empty when there is nothing to play.
std::string startupSoundFile(bool wavOn, const std::string& programFolder);

// The same for a prepared shell: its settings after the command line and its program folder.
std::string startupSoundFile(const ShellState& state);

} // namespace nephow::shell
