/*
 * Supplies the four default model labels and checks a file-name tag: 1 to kGpvMarkBytes
 * characters, each an ASCII letter or digit.
 */
#include "imagedata/GpvLabels.h"

namespace nephow::imagedata {

std::array<GpvLabel, kGpvLabelCount> defaultGpvLabels() {
    return {{{"UP", "RGM-U"}, {"SF", "RGM-S"}, {"GL", "GLM"}, {"MD", "MDM"}}};
}

bool isValidGpvMark(std::string_view mark) {
    if (mark.empty() || mark.size() > kGpvMarkBytes) return false;
    for (const char c : mark) {
        // Explicit ASCII ranges, so any byte outside them, high-bit bytes included, is refused.
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) return false;
    }
    return true;
}

} // namespace nephow::imagedata
