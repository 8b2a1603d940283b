/*
 * Loads an optional settings file into a workbench by running the program's startup preparation
 * with only the settings path set.
 */
#include "CommandWorkbench.h"

#include "workbench/Startup.h"

namespace nephow::cli {

bool readSettingsFile(workbench::Workbench& wb, platform::UserInterface& ui, const std::string& ini) {
    if (ini.empty()) return true;
    shell::StartupEnvironment env;
    env.settingsPath = ini;
    return workbench::prepareWorkbench(wb, {}, env, &ui) == shell::StartupOutcome::Run;
}

} // namespace nephow::cli
