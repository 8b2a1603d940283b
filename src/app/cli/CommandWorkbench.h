// The workbench of a command that registers files: the settings file named by "--ini" read into it, and
// the registration scope over its stores, as the program registers a file list.
#pragma once

#include "imagedata/Registration.h"
#include "platform/UserInterface.h"
#include "workbench/FileListRegistration.h"
#include "workbench/Workbench.h"

#include <string>

namespace nephow::cli {

// Reads the settings file `ini` into `wb` as the program starts with it; true at once for none, false when
// the file cannot be used.
bool readSettingsFile(workbench::Workbench& wb, platform::UserInterface& ui, const std::string& ini);

// The registration scope over `wb`'s stores, model-grid files going to its GPV store.
using workbench::registrationScope;

} // namespace nephow::cli
