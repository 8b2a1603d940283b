/*
 * Runs the workbench's start-up on top of the shell's. It also decides whether a given path is a
 * case file or a case index to open here; any other file is left to the caller.
 */
#include "workbench/Startup.h"

#include "cases/CaseSelection.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"

namespace nephow::workbench {

shell::StartupOutcome prepareWorkbench(Workbench& wb, const std::vector<std::string>& words,
                                       const shell::StartupEnvironment& env, platform::UserInterface* ui) {
    const shell::StartupOutcome outcome = shell::prepareShell(wb, words, env, ui);
    // After a Usage outcome, the image-type options are not applied.
    if (outcome != shell::StartupOutcome::Usage) imagedata::applyImageTypeOptions(wb.images, wb.settings);
    return outcome;
}

bool openGivenFile(Workbench& wb, const std::string& path, platform::UserInterface* ui) {
    const cases::CasePathKind kind = cases::casePathKind(path);
    if (kind == cases::CasePathKind::Other) return false;
    if (kind == cases::CasePathKind::CaseFile) {
        // Without a user interface, a case file is still claimed (true) but not opened.
        if (ui) openCase(wb, wb.caseSession, path, *ui, wb.caseHooks);
        return true;
    }
    // A case index is chosen from in the case selection dialog, which only the program has.
    if (!ui) return true;
    if (!wb.caseHooks.chooseFromIndex) {
        ui->reportError(platform::kErrNotSupported);
        return true;
    }
    std::string searchPath;
    const std::string chosen = wb.caseHooks.chooseFromIndex(path, searchPath);
    // A cancelled dialog gives an empty path, so nothing opens. A chosen case gets the dialog's
    // search path in place of its folder.
    if (!chosen.empty()) openCase(wb, wb.caseSession, chosen, *ui, wb.caseHooks, &searchPath);
    return true;
}

} // namespace nephow::workbench
