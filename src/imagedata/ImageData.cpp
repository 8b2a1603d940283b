/*
 * Ties one workbench's image data to settings and reading. Registration wraps the range callback
 * already in the registry so the placeholder values are exchanged right after it, and hands the
 * pixel cache a fill for generated placeholders. The read context copies the ORB and start-up
 * settings and carries a visible-channel correction closure. The lambdas hold references to
 * `data`, `types`, `ui` and `satellite`, so those must outlive the registry and the returned
 * context.
 */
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
    // The placeholder values follow the per-type ranges, keyed by the slot names in force as they are.
    registry.typeRanges = [&data, ranges = registry.typeRanges](shell::ProfileFile& profile, bool writing) {
        if (ranges) ranges(profile, writing);
        exchangeDummyValues(data.dummy, data.types, profile, writing);
    };
    data.pixels.fillPlaceholder = [&data](const ImageFile& image, std::uint8_t* rows, std::size_t size) {
        const int type = image.imageType();
        // An image of no known slot gets no fill; its rows are left as allocated.
        if (type < 0 || type >= kSlotCount) return;
        const std::int32_t value = data.dummy.hundredths[static_cast<std::size_t>(type)];
        const bool celsius = data.types.slot(type).celsius;
        const std::int32_t count =
            value == kDummyUnset ? initialCount(image) : dummyCount(image, celsius, value);
        fillPlaceholderRows(image, count, rows, size);
    };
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
        // Only a Stopped result fails the read; every other outcome lets it go on.
        return correctVisible(image, types, satellite, workers, ui) != VisibleResult::Stopped;
    };
    return ctx;
}

} // namespace nephow::imagedata
