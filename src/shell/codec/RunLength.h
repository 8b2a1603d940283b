// The run-length stream of in-memory rows (without its "RLE" head): a value stands alone when the next
// one differs; two equal values are followed by one byte n, the number of further copies (0 to 255), so
// a pair covers 2 to 257 values and a longer run continues with a new pair. Values are bytes, or 2-byte
// little-endian words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace nephow::shell::codec {

// Encodes `size` bytes of values (bytesPerValue 1 or 2; size a multiple of it) into out, writing at most
// outLimit bytes. None as soon as the stream would need more, or for a bad value size.
std::optional<std::size_t> runLengthEncode(const std::uint8_t* values, std::size_t size, int bytesPerValue,
                                           std::uint8_t* out, std::size_t outLimit);

// Decodes the stream in[0, inSize) into exactly outSize bytes. False when the stream is damaged (a pair
// without its count, half a value, a run past the end of out, bytes left over) or does not fill out.
bool runLengthDecode(const std::uint8_t* in, std::size_t inSize, int bytesPerValue, std::uint8_t* out,
                     std::size_t outSize);

} // namespace nephow::shell::codec
