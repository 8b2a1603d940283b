// Start-up without a window for the whole workbench: the shell's steps, then what the subsystems take from
// the settings and the command line; and the decision of what a given file is.
#pragma once

#include "shell/Startup.h"
#include "workbench/Workbench.h"

#include <string>
#include <vector>

namespace nephow::workbench {

// `shell::prepareShell`, then the options VS3 and SP3 rename image-type slots for this run (once the
// settings file and the options are read).
shell::StartupOutcome prepareWorkbench(Workbench& wb, const std::vector<std::string>& words,
                                       const shell::StartupEnvironment& env, platform::UserInterface* ui);

// What a file named on the command line, handed over or dropped is, by the first two letters of its
// extension: a case index ("ID") or a case file ("AT") is opened here and true returned; anything else
// gives false and is left to image registration (a hand-over or a drop) or to nothing (the command line).
bool openGivenFile(Workbench& wb, const std::string& path, platform::UserInterface* ui);

} // namespace nephow::workbench
