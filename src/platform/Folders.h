// The folders the program reads from and writes to. Native paths; folders end with '/'.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nephow::platform {

// Looks up an environment variable; nullopt when it is not set. Passed in so that tests choose the values.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment; HOME, when unset, comes from the password database.
Environment processEnvironment();

// The user's data folder, the DataDrive when no medium is mounted: $XDG_DATA_HOME/nephow/data/, by
// default ~/.local/share/nephow/data/. A relative or empty XDG variable is ignored, as the XDG rules ask.
std::string userDataFolder(const Environment& env);

// The writable folder for the settings file and what the user saves: $XDG_CONFIG_HOME/nephow/, by
// default ~/.config/nephow/.
std::string configFolder(const Environment& env);

// The folder of the running executable (from /proc/self/exe); empty when it cannot be read.
std::string executableFolder();

// The folder holding "NEPHOW.INI": the executable's folder when the file is there (the portable layout,
// name found without regard to case), else configFolder(env).
std::string settingsFolder(std::string_view executableDir, const Environment& env);

} // namespace nephow::platform
