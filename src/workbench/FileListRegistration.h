// Registering files on the workbench without a window, as the program registers a file list: the scope
// over the workbench's stores (model-grid files going to its GPV store) and the frame lists rebuilt after.
#pragma once

#include "imagedata/Registration.h"
#include "platform/UserInterface.h"

#include <string>
#include <vector>

namespace nephow::workbench {

struct Workbench;

// The registration scope over `wb`'s stores.
imagedata::RegistrationScope registrationScope(Workbench& wb, platform::UserInterface& ui);

// Registers `paths` as a file list and rebuilds the animation's frame lists; the images and model runs
// registered.
int registerFileList(Workbench& wb, platform::UserInterface& ui, const std::vector<std::string>& paths);

} // namespace nephow::workbench
