// Data-directory templates: "@" stands for the DataDrive until the first read resolves it.
#pragma once

#include <array>
#include <string>

namespace nephow::shell {

inline constexpr const char* kSfcnetDirTemplate = "@:\\SFCNET"; // surface network observations
inline constexpr const char* kAndataDirTemplate = "@:\\ANDATA"; // SYNOP/TEMP/SHIP and profiler reports
inline constexpr const char* kTrackDirTemplate = "@:\\ANDATA";  // cyclone tracks (a separate setting)
inline constexpr const char* kWprDirTemplate = "@:\\WPR";       // wind profiler
inline constexpr const char* kFulgaDirTemplate = "@:\\FULGA";   // lightning
inline constexpr const char* kRadarDirTemplate = "@:\\DATA";    // radar
inline constexpr const char* kTextDirTemplate = "@:\\TEXT";     // text observations
inline constexpr const char* kImageDirTemplate = "@:\\IMAGEJP"; // image data registration

inline constexpr std::array<const char*, 8> kDataDirTemplates = {
    kSfcnetDirTemplate, kAndataDirTemplate, kTrackDirTemplate, kWprDirTemplate,
    kFulgaDirTemplate,  kRadarDirTemplate,  kTextDirTemplate,  kImageDirTemplate,
};

// Puts the drive letter in place of "@": every "@" of the image template, only the leading one of the
// others, and only while the template still begins with "@" (a path read from the settings file is
// never changed). Double-byte characters are stepped over whole (a trail byte may be "@").
void resolveDataDriveTemplate(std::string& tmpl, char drive, bool imageTemplate);

} // namespace nephow::shell
