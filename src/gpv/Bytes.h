// Numbers of the model-grid files in a given byte order, and in this machine's order in memory.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace nephow::gpv {

constexpr bool hostIsBigEndian() {
    return std::endian::native == std::endian::big;
}

// Reads numbers in one byte order (big when `big`).
struct Order {
    bool big = false;

    // Bytes 01 02 read as 0x0102 when big and as 0x0201 otherwise.
    std::uint16_t u16(const std::uint8_t* p) const {
        return big ? static_cast<std::uint16_t>(p[0] << 8 | p[1])
                   : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
    }
    // The 16 bits are reinterpreted as signed, so 0xFFFF gives −1.
    int i16(const std::uint8_t* p) const { return static_cast<std::int16_t>(u16(p)); }
    std::uint32_t u32(const std::uint8_t* p) const {
        return big ? std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]
                   : std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
    std::int32_t i32(const std::uint8_t* p) const { return static_cast<std::int32_t>(u32(p)); }
    float f32(const std::uint8_t* p) const { return std::bit_cast<float>(u32(p)); }
    double f64(const std::uint8_t* p) const {
        // The half that the byte order makes most significant becomes hi, and the two halves then
        // form the double's bit pattern.
        const std::uint64_t hi = u32(big ? p : p + 4), lo = u32(big ? p + 4 : p);
        return std::bit_cast<double>(hi << 32 | lo);
    }
};

// memcpy reads the host's order from any address, with no alignment needed.
inline int native16u(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void putNative16(std::uint8_t* p, std::int16_t v) {
    std::memcpy(p, &v, 2);
}
inline void putNative32(std::uint8_t* p, std::int32_t v) {
    std::memcpy(p, &v, 4);
}
inline void putNativeFloat(std::uint8_t* p, float v) {
    std::memcpy(p, &v, 4);
}

} // namespace nephow::gpv
