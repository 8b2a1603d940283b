#include "imagedata/ImageData.h"

#include "shell/Settings.h"
#include "shell/SettingsRegistry.h"

namespace nephow::imagedata {

void registerImageDataSettings(ImageData& data, shell::SettingsRegistry& registry) {
    data.types.registerSettings(registry);
    registerCalibrationDisplaySettings(data.display, registry);
}

void applyImageTypeOptions(ImageData& data, const shell::ShellSettings& settings) {
    data.options = data.types.applyStartupOptions(settings.orb.vs3 != 0, settings.orb.sp3 != 0);
}

ReadContext registrationContext(ImageData& data, shell::FileTable& files, platform::UserInterface& ui,
                                const shell::ShellSettings& settings) {
    ReadContext ctx(files, ui, data.types, data.store);
    ctx.amin = settings.orb.amin;
    ctx.elp = settings.startup.elp != 0;
    ctx.dif = settings.orb.dif != 0;
    return ctx;
}

} // namespace nephow::imagedata
