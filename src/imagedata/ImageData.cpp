#include "imagedata/ImageData.h"

#include "imagedata/LineBands.h"
#include "imagedata/VisibleCorrection.h"
#include "platform/SystemInfo.h"
#include "shell/Settings.h"
#include "shell/SettingsRegistry.h"

namespace nephow::imagedata {

void registerImageDataSettings(ImageData& data, shell::SettingsRegistry& registry) {
    data.types.registerSettings(registry);
    registerCalibrationDisplaySettings(data.display, registry);
}

void applyImageTypeOptions(ImageData& data, const shell::ShellSettings& settings) {
    data.options = data.types.applyStartupOptions(settings.orb.vs3, settings.orb.sp3);
}

ReadContext registrationContext(ImageData& data, shell::files::FileTable& files, platform::UserInterface& ui,
                                const shell::ShellSettings& settings,
                                const geo::SatellitePosition& satellite) {
    ReadContext ctx(files, ui, data.types, data.store);
    ctx.amin = settings.orb.amin;
    ctx.elp = settings.startup.elp;
    ctx.dif = settings.orb.dif;
    const int workers = workerCount(settings.orb.cpu, platform::processorCount());
    const ImageTypes& types = data.types;
    ctx.visibleCorrection = [&types, &ui, &satellite, workers](ImageFile& image) {
        return correctVisible(image, types, satellite, workers, ui) != VisibleResult::Stopped;
    };
    return ctx;
}

} // namespace nephow::imagedata
