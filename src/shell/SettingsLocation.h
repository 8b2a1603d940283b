// Where the settings file and the read-only resources live.
//
// The settings file is "NEPHOW.INI" (or the -INI name) in the writable folder: the executable's own
// folder when a "NEPHOW.INI" is there (the portable layout), else $XDG_CONFIG_HOME/nephow
// (~/.config/nephow by default). Resources come from the install's share folder.
#pragma once

#include "platform/Folders.h"

#include <string>
#include <string_view>

namespace nephow::shell {

inline constexpr const char* kSettingsFileName = "NEPHOW.INI";

struct SettingsLocation {
    std::string folder; // the writable folder, without a trailing "/"
    std::string path;   // the settings file
    bool portable = false;
};

// `exeFolder` is the folder of the running executable; `iniName` the settings-file name (empty:
// "NEPHOW.INI"). A file beside the executable is found without regard to letter case.
SettingsLocation locateSettings(const platform::Environment& env, const std::string& exeFolder,
                                std::string_view iniName = {});

// Creates `folder` and its missing parents (mode 0700 for new ones). True when it exists afterwards.
bool ensureFolder(const std::string& folder);

// "<prefix>/share/nephow" (exeFolder + "/../share/nephow") when that folder exists, else
// `sourceDataFolder`.
std::string resourceFolder(const std::string& exeFolder, const std::string& sourceDataFolder);

// The temporary folder: $TMPDIR when set and not empty, else "/tmp".
std::string temporaryFolder();

} // namespace nephow::shell
