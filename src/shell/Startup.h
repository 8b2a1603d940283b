// The shell's part of start-up that needs no window: the two command-line passes around the settings file,
// the settings location, the DataDrive, the processor clamp of "Cpu" and speech. nephow and nephow-cli run
// the same steps (through `workbench::prepareWorkbench`, which adds what the subsystems take from them).
#pragma once

#include "platform/Folders.h"
#include "shell/ShellState.h"

#include <string>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell {

struct StartupEnvironment {
    platform::Environment env = platform::processEnvironment();
    std::string executableFolder = platform::executableFolder();
    std::string sourceDataFolder; // data/ of the source tree, for runs from the build folder
    std::string procMounts;       // text of /proc/mounts; read from the system when empty
    std::string settingsPath;     // a settings file chosen outright (nephow-cli --ini); empty: located
    int monitorCount = 1;
    int processorCount = 1;
};

enum class StartupOutcome {
    Run,   // go on: create the windows
    Usage, // a malformed INI option or "?": show usageText() and end
    // Every step ran, but the settings file exists and cannot be read, or could not be created: nephow
    // goes on with the defaults and the command line, nephow-cli reports it.
    SettingsUnreadable,
};

// Steps before the windows: first pass (INI), settings location, DataDrive, loadSettings (creating the
// file with every default on a first start), "Cpu" clamped to 0 .. processors, second pass (all other
// options and the file word), speech when "Spc" is ON. `words` are the command-line words after the
// program name.
StartupOutcome prepareShell(ShellState& shell, const std::vector<std::string>& words,
                            const StartupEnvironment& env, platform::UserInterface* ui);

} // namespace nephow::shell
