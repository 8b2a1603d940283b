#include "shell/ShellState.h"

#include "shell/SpeechSettings.h"

namespace nephow::shell {

// Windows-style paths from settings and data ("@:\IMAGEJP\...", "Q:\DATA\...") reach the disk through the
// drive map, with each component found without regard to letter case.
ShellState::ShellState()
    : files([this](const std::string& path) {
          const bool windowsStyle =
              path.find('\\') != std::string::npos || (path.size() >= 2 && path[1] == ':' && path[0] != '/');
          return windowsStyle ? platform::toNativePath(path, drives) : path;
      }) {
    registerSpeechSettings(speech, settingsFile.registry());
}

} // namespace nephow::shell
