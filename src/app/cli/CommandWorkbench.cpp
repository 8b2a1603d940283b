#include "CommandWorkbench.h"

#include "workbench/Startup.h"

namespace nephow::cli {

bool readSettingsFile(workbench::Workbench& wb, platform::UserInterface& ui, const std::string& ini) {
    if (ini.empty()) return true;
    shell::StartupEnvironment env;
    env.settingsPath = ini;
    return workbench::prepareWorkbench(wb, {}, env, &ui) == shell::StartupOutcome::Run;
}

imagedata::RegistrationScope registrationScope(workbench::Workbench& wb, platform::UserInterface& ui) {
    return {wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}, {}, wb.modelGridReader()};
}

} // namespace nephow::cli
