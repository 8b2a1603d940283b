#include "workbench/Startup.h"

#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "shell/files/PathText.h"

#include <cctype>

namespace nephow::workbench {

shell::StartupOutcome prepareWorkbench(Workbench& wb, const std::vector<std::string>& words,
                                       const shell::StartupEnvironment& env, platform::UserInterface* ui) {
    const shell::StartupOutcome outcome = shell::prepareShell(wb, words, env, ui);
    if (outcome != shell::StartupOutcome::Usage) imagedata::applyImageTypeOptions(wb.images, wb.settings);
    return outcome;
}

bool openGivenFile(Workbench& wb, const std::string& path, platform::UserInterface* ui) {
    const std::string_view name = shell::files::fileNamePart(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot < 3) return false;
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(name[dot + 1])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(name[dot + 2])));
    if (a == 'A' && b == 'T') {
        if (ui) openCase(wb, wb.caseSession, path, *ui, wb.caseHooks);
        return true;
    }
    if (a == 'I' && b == 'D') {
        // A case index is chosen from in the case selection dialog, which only the program has.
        if (!ui) return true;
        if (!wb.caseHooks.chooseFromIndex) {
            ui->reportError(platform::kErrNotSupported);
            return true;
        }
        std::string searchPath;
        const std::string chosen = wb.caseHooks.chooseFromIndex(path, searchPath);
        if (!chosen.empty()) openCase(wb, wb.caseSession, chosen, *ui, wb.caseHooks, &searchPath);
        return true;
    }
    return false;
}

} // namespace nephow::workbench
