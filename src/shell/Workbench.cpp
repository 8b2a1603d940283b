#include "shell/Workbench.h"

#include "display/EnhancementSettings.h"
#include "geo/PsSettingsSection.h"
#include "geo/SatelliteSettingsSection.h"

namespace nephow::shell {

// Windows-style paths from settings and data ("@:\IMAGEJP\...", "Q:\DATA\...") reach the disk through the
// drive map, with each component found without regard to letter case.
Workbench::Workbench()
    : files([this](const std::string& path) {
          const bool windowsStyle =
              path.find('\\') != std::string::npos || (path.size() >= 2 && path[1] == ':' && path[0] != '/');
          return windowsStyle ? platform::toNativePath(path, drives) : path;
      }) {
    // "ENT_SETUP" and the per-type "max"/"min" entries of "EMP_SETUP" belong to the image types.
    imagedata::registerImageDataSettings(images, settingsFile.registry());
    geo::registerPsSettings(ps, settingsFile.registry());
    geo::registerSatelliteSettings(satellite, settingsFile.registry());
    display::registerEnhancementSettings(enhancement, images.types, &settings.orb.dmy,
                                         settingsFile.registry());
}

} // namespace nephow::shell
