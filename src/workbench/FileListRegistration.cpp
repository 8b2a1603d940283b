/*
 * Registers a file list on the workbench's stores, then rebuilds the animation's frame lists so
 * that they take in what was registered.
 */
#include "workbench/FileListRegistration.h"

#include "workbench/Workbench.h"

namespace nephow::workbench {

imagedata::RegistrationScope registrationScope(Workbench& wb, platform::UserInterface& ui) {
    // The three empty members are left default-constructed; model-grid files are read through the
    // workbench's reader.
    return {wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}, {}, wb.modelGridReader()};
}

int registerFileList(Workbench& wb, platform::UserInterface& ui, const std::vector<std::string>& paths) {
    imagedata::RegistrationScope scope = registrationScope(wb, ui);
    imagedata::RegistrationResult r;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, paths, r);
    wb.animation.imagesChanged(ui);
    // Images and model runs are counted together, so a list holding only model files still gives a
    // positive count.
    return static_cast<int>(r.registered.size() + r.modelGrids.size());
}

} // namespace nephow::workbench
