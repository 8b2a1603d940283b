// The labels of the GPV models in "ENT_SETUP": per model the "標記" (the tag its file names begin with)
// and the "略称" (the short name the windows show). Keys "GP1mark"/"GP1char" .. "GP4mark"/"GP4char".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace nephow::imagedata {

inline constexpr int kGpvLabelCount = 4; // the models met on a data volume: RGM-U, RGM-S, GLM, MDM
inline constexpr std::size_t kGpvMarkBytes = 8;
inline constexpr std::size_t kGpvShortNameBytes = 8;

struct GpvLabel {
    std::string mark;      // "標記": file-name tag, ASCII letters and digits
    std::string shortName; // "略称": CP932, at most kGpvShortNameBytes
};

// "UP"/"RGM-U", "SF"/"RGM-S", "GL"/"GLM", "MD"/"MDM".
std::array<GpvLabel, kGpvLabelCount> defaultGpvLabels();

// A tag begins file names: it must be 1 to kGpvMarkBytes ASCII letters or digits.
bool isValidGpvMark(std::string_view mark);

} // namespace nephow::imagedata
