// The measurement tools' switches of "MSR_SETUP". (The kelvin switch "InfKlv" is the calibration
// display's, imagedata::CalibrationDisplaySettings, and is read from there.)
#pragma once

namespace nephow::shell {
class SettingsRegistry;
}

namespace nephow::analysis {

inline constexpr const char* kMeasureSection = "MSR_SETUP";

struct MeasureSettings {
    bool msrWnd = false; // "MsrWnd": a measured motion is handed on as a wind barb (OFF: an arrow)
    bool wndDrw = false; // "WndDrw": the measured motion is drawn on the image
    bool synch = false;  // "Synch": the value follows the frame shown while an animation runs
    bool scale = true;   // "Scale": graphs use the type's fixed range instead of the data's
};

// Registers the owner of these keys beside the satellite position's entries of the same section. `s`
// must outlive the registry.
void registerMeasureSettings(MeasureSettings& s, shell::SettingsRegistry& registry);

} // namespace nephow::analysis
