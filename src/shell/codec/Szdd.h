// The SZDD container: a 14-byte header in front of an LZSS stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace nephow::shell::codec {

inline constexpr std::size_t kSzddHeaderSize = 14;

struct SzddHeader {
    char lastChar = 0; // last character of the original file name (not used)
    std::uint32_t expandedLength = 0;
};

// Reads the header at the start of a file of `fileSize` bytes. Returns none when the bytes are not an
// SZDD header (magic "SZDD", 88 F0 27 33, mode 'A'), when the file is shorter than the header, or when
// the stated length is more than the stream after the header could ever expand to: such a file is not
// SZDD and is read plain.
std::optional<SzddHeader> parseSzddHeader(const std::uint8_t* bytes, std::size_t available,
                                          std::uint64_t fileSize);

} // namespace nephow::shell::codec
