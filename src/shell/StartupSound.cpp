/*
 * Decides whether there is a start-up sound to play by reading only the first two bytes of the
 * file and comparing them with "RI". When "Wav" is off, the folder is empty, the file is missing
 * or it is shorter than two bytes, the result is an empty path rather than an error.
 */
#include "shell/StartupSound.h"

#include "platform/Paths.h"

#include <fstream>

namespace nephow::shell {

bool looksLikeSound(std::string_view bytes) {
    return bytes.size() >= 2 && bytes[0] == 'R' && bytes[1] == 'I';
}

std::string startupSoundFile(bool wavOn, const std::string& programFolder) {
    if (!wavOn || programFolder.empty()) return {};
    std::string folder = programFolder;
    if (folder.back() != '/') folder += '/';
    const std::string path = platform::resolveCaseInsensitive(folder + kStartupSoundName);
    // Only the head is looked at: the sound itself is read by whatever plays it.
    std::ifstream in(path, std::ios::binary);
    char head[2] = {};
    // Fails when the file cannot be opened or holds fewer than two bytes.
    if (!in.read(head, sizeof head)) return {};
    return looksLikeSound(std::string_view(head, sizeof head)) ? path : std::string();
}

std::string startupSoundFile(const ShellState& state) {
    return startupSoundFile(state.settings.orb.wav, state.programFolder);
}

} // namespace nephow::shell
