// The numeric rules every subsystem shares: rounding, the geometry constant pi, missing-value markers.
#pragma once

#include <cmath>
#include <cstdint>

namespace nephow {

// Rounding is floor(v + 0.5): std::round rounds negative halves away from zero, which would move
// display positions west of the zero line by a pixel.
inline int roundHalfUp(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}
inline long long roundHalfUpLL(double v) {
    return static_cast<long long>(std::floor(v + 0.5));
}

// The geometry code converts degrees and radians with this five-digit pi so that positions agree with
// stored data and drawings made with it.
inline constexpr double kPi = 3.14159;
inline constexpr double degToRad(double deg) {
    return deg * kPi / 180.0;
}
inline constexpr double radToDeg(double rad) {
    return rad * 180.0 / kPi;
}

// Missing-value markers.
inline constexpr double kMissingReal = 9999.0;          // reals in the measurement and synthesis tools
inline constexpr std::int16_t kMissing16 = 0x7FFF;      // 16-bit observation fields
inline constexpr std::uint8_t kMissingByte = 0xFF;      // byte fields
inline constexpr std::uint16_t kMissingCount2 = 0xFFFF; // the all-ones count of 2-byte images
inline constexpr std::uint8_t kMissingCount1 = 0xFF;    // the all-ones count of 1-byte images

inline bool isMissingReal(double v) {
    return v == kMissingReal;
}

} // namespace nephow
