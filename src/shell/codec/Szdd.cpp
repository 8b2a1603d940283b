/*
 * Validates and reads the 14-byte SZDD header: nine fixed magic and mode bytes, the name character
 * at byte 9, and the little-endian 32-bit expanded length at bytes 10 to 13, which must not exceed
 * what the following stream could expand to.
 */
#include "shell/codec/Szdd.h"

#include "shell/codec/Lzss.h"

#include <cstring>

namespace nephow::shell::codec {

std::optional<SzddHeader> parseSzddHeader(const std::uint8_t* bytes, std::size_t available,
                                          std::uint64_t fileSize) {
    static constexpr std::uint8_t kMagic[9] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A'};
    if (available < kSzddHeaderSize || fileSize < kSzddHeaderSize) return std::nullopt;
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return std::nullopt;
    SzddHeader h;
    h.lastChar = static_cast<char>(bytes[9]);
    h.expandedLength = static_cast<std::uint32_t>(bytes[10]) | static_cast<std::uint32_t>(bytes[11]) << 8 |
                       static_cast<std::uint32_t>(bytes[12]) << 16 |
                       static_cast<std::uint32_t>(bytes[13]) << 24;
    // fileSize is at least the header size here, so the subtraction cannot wrap.
    if (h.expandedLength > lzssMaxExpandedSize(fileSize - kSzddHeaderSize)) return std::nullopt;
    return h;
}

} // namespace nephow::shell::codec
