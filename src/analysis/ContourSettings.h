// The contour and hatch settings of the measurement window ("MSR_SETUP"): per image type the levels
// ("<name>cnt": interval, lower, upper) and the hatch ("<name>ptn": pattern choice, band lower, upper),
// and the switches of the contour display. Each entry is written only when it differs from its default.
#pragma once

#include "imagedata/ImageTypes.h"
#include "shell/ProfileFile.h"
#include "shell/Settings.h"
#include "shell/SettingsRegistry.h"

#include <array>

namespace nephow::analysis {

inline constexpr const char* kContourSection = "MSR_SETUP";

struct ContourLevelSetting {
    float interval = 1;
    float lower = 0;
    float upper = 10;
    friend bool operator==(const ContourLevelSetting&, const ContourLevelSetting&) = default;
};

struct HatchSetting {
    int choice = 0; // 0 none, 1..7 the hatch dialog's pattern buttons
    float lower = 0;
    float upper = 0;
    friend bool operator==(const HatchSetting&, const HatchSetting&) = default;
};

// The default levels of an image type (slot index, 0..kRadarType). Types without a default of their own
// (radar, slots 12 to 15) get interval 1 from 0 to 10.
ContourLevelSetting defaultContourLevels(int type);
// The default hatch: no pattern, the band of the type's default levels.
HatchSetting defaultHatch(int type);

struct ContourSettings {
    ContourSettings();

    std::array<ContourLevelSetting, imagedata::kRadarType + 1> levels;
    std::array<HatchSetting, imagedata::kRadarType + 1> hatch;
    shell::Rgb colour{192, 0, 0};  // "CntCol"
    bool dashedNegatives = true;   // "CntDsh"
    bool labels = true;            // "CntVal"
    bool boldEveryFifth = true;    // "CntBld"
    bool reverseNegatives = false; // "CntRev"
    bool extended = false;         // "ExtCnt": isolines only where a second type lies in a band
    int extendedType = 0;          // "ExtImg"
    float extendedMin = -90;       // "ExtMin"
    float extendedMax = 30;        // "ExtMax"
    bool extendedLines = true;     // "ExtLin": draw the isolines while the extended contour is on
};

// Reads or writes the contour entries; the per-type keys are formed from the slot names in force (a slot
// without a name has none).
void exchangeContourSettings(ContourSettings& s, const imagedata::ImageTypes& types,
                             shell::ProfileFile& profile, bool writing);

// Registers the exchange. "MSR_SETUP" has its satellite owner already; this one is a second owner of the
// same section, registered under its own name so that it replaces nothing, and it runs after the sections
// of the known order (its keys follow the satellite's in the section).
void registerContourSettings(ContourSettings& s, const imagedata::ImageTypes& types,
                             shell::SettingsRegistry& registry);

} // namespace nephow::analysis
