// The LZSS stream inside SZDD files: a 4096-byte ring of blanks, flag bytes read least significant bit
// first (set bit: one literal byte; clear bit: a two-byte match of 3 to 18 bytes from the ring).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace nephow::shell::codec {

inline constexpr std::size_t kLzssRingSize = 4096;
// The first byte of output goes to this ring position; a match names ring positions, so position p is
// output byte (p + 16) mod 4096 of the output so far.
inline constexpr std::size_t kLzssFirstWritePos = kLzssRingSize - 16;
inline constexpr std::uint8_t kLzssRingFill = 0x20;
inline constexpr std::size_t kLzssMinMatch = 3;
inline constexpr std::size_t kLzssMaxMatch = 18;

// Expands the stream in[0, inSize) into out[0, outSize). Returns the number of bytes produced: it stops
// when outSize bytes are produced or the input ends (a stream ending inside an item just stops there).
// Never reads or writes outside the two buffers.
std::size_t lzssExpand(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize);

// A place in a stream where expansion can start afresh: `in` is the position of a flag byte and `out` the
// bytes produced before it, and no match from there on reaches back before that output byte. The encoder
// leaves such points when asked (lzssCompress with a resume interval), so that a reader wanting a few
// bytes deep in the output expands only from the nearest point before them.
struct LzssResumePoint {
    std::size_t in = 0;
    std::size_t out = 0;
};

// Expands in[from.in, inSize) into out[0, outSize), out[0] being output byte from.out of the whole stream.
// Returns the number of bytes produced: it stops where lzssExpand would, and also at a match that reaches
// back before from.out (a point the stream was not compressed to resume at).
std::size_t lzssExpandFrom(const std::uint8_t* in, std::size_t inSize, LzssResumePoint from,
                           std::uint8_t* out, std::size_t outSize);

// The most bytes any stream of `streamSize` bytes can expand to. A match costs two bytes and yields at
// most 18, a literal costs one and yields one, and every eight items cost one flag byte. The densest
// stream is therefore a zero flag byte followed by eight 18-byte matches: 144 bytes out for 17 in. A
// partial last group (flag byte and r - 1 item bytes) adds 18 per complete match and 1 for an odd byte
// left over as a literal. The result never exceeds 9 x streamSize, so a header that states more than
// this cannot describe an LZSS stream of that size.
constexpr std::uint64_t lzssMaxExpandedSize(std::uint64_t streamSize) {
    const std::uint64_t groups = streamSize / 17;
    const std::uint64_t rest = streamSize % 17;
    const std::uint64_t items = rest == 0 ? 0 : rest - 1;
    return groups * 144 + items / 2 * kLzssMaxMatch + items % 2;
}

// How hard the encoder looks for matches. Files written once and read many times take the thorough
// search; pixel rows compressed in memory while a day of images registers take the quick one, which
// follows fewer candidates and takes the first match it finds good enough.
enum class LzssEffort { Thorough, Quick };

// Compresses in[0, inSize) into the stream lzssExpand reads, writing at most outLimit bytes to out.
// Returns the stream's length, or none as soon as the stream would need more than outLimit bytes (the
// data did not fit). Matches are found through hash chains over 3-byte prefixes and may reach into the
// initial blanks of the ring, which pays for blank-padded data.
//
// With a non-zero `resumeEvery` and `points`, `points` receives a resume point at the first flag byte
// at or past every `resumeEvery` bytes of input (the start of the stream not counted); matches never
// reach back past the latest point, so each costs a little compression in the 4 KB after it.
std::optional<std::size_t> lzssCompress(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                                        std::size_t outLimit, LzssEffort effort = LzssEffort::Thorough,
                                        std::size_t resumeEvery = 0,
                                        std::vector<LzssResumePoint>* points = nullptr);

} // namespace nephow::shell::codec
