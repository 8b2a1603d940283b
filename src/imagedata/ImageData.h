// The image data of one workbench: the ImageType slots, the ImageStore and the expansion cache, and the
// calls that tie them to start-up and settings.
#pragma once

#include "geo/ViewingGeometry.h"
#include "imagedata/Calibration.h"
#include "imagedata/ImageFile.h"
#include "imagedata/ImageReader.h"
#include "imagedata/ImageStore.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/Placeholders.h"

namespace nephow::shell::files {
class FileTable;
}
namespace nephow::shell {
class SettingsRegistry;
struct ShellSettings;
} // namespace nephow::shell
namespace nephow::platform {
class UserInterface;
}

namespace nephow::imagedata {

struct ImageData {
    ImageTypes types;
    ImageStore store;
    PixelCache pixels;
    ImageTypes::StartupOptions options; // VS3 and SP3 as they apply after start-up
    CalibrationDisplaySettings display; // "InfKlv"
    DummyValues dummy;                  // the placeholder value of every slot ("<slot>dmy" of "EMP_SETUP")
};

// Registers "ENT_SETUP", the per-type "max"/"min" and "dmy" entries of "EMP_SETUP" and "InfKlv", and gives
// the pixel cache the fill of placeholders without stored rows. Call once when the workbench is built;
// `data` must live as long as the registry.
void registerImageDataSettings(ImageData& data, shell::SettingsRegistry& registry);

// The start-up renames of options VS3 and SP3, after the settings and the command line are read.
void applyImageTypeOptions(ImageData& data, const shell::ShellSettings& settings);

// The reader's context for a registration from this workbench ("Amin", option ELP, option DIF as set,
// the visible-channel normalisation with "Cpu" workers and the sun geometry of `satellite`). `ui` and
// `satellite` must outlive the context.
ReadContext registrationContext(ImageData& data, shell::files::FileTable& files, platform::UserInterface& ui,
                                const shell::ShellSettings& settings,
                                const geo::SatellitePosition& satellite);

} // namespace nephow::imagedata
