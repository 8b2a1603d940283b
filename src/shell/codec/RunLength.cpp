/*
 * Encodes and decodes the pair-and-count run-length stream for one-byte and two-byte values.
 * encode and decode are written once over a value policy (ByteValues or WordValues) that supplies
 * loads, stores, fills and a word-at-a-time test for equal neighbours; runLengthEncode and
 * runLengthDecode pick the policy from bytesPerValue. Both loops take a fast path that copies 8
 * bytes at once but advances only past the lanes proven to be singles, then fall back to handling
 * one value or one run at a time. Bytes copied past the advance lie inside output room that was
 * already checked.
 */
#include "shell/codec/RunLength.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nephow::shell::codec {
namespace {

// load64 copies bytes in memory order, so lane k of a loaded word is value k only on a
// little-endian machine, and every countr_zero lane number relies on that.
static_assert(std::endian::native == std::endian::little, "values are scanned as little-endian words");

// A pair covers its 2 values plus up to 255 counted copies.
constexpr std::size_t kMaxPairRun = 257;
// Zero-lane test: for a word d, (d - ones) & ~d & high sets the top bit of each zero lane; a
// borrow can also flag lanes above a zero lane, so only the lowest flag is used. The Words
// constants do the same for 16-bit lanes.
constexpr std::uint64_t kBytesOnes = 0x0101010101010101ull;
constexpr std::uint64_t kBytesHigh = 0x8080808080808080ull;
constexpr std::uint64_t kWordsOnes = 0x0001000100010001ull;
constexpr std::uint64_t kWordsHigh = 0x8000800080008000ull;

inline std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint16_t load16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The values of one width: how to compare neighbours a word at a time and how to fill a run.
struct ByteValues {
    static constexpr std::size_t kSize = 1;
    static std::uint32_t at(const std::uint8_t* p) { return *p; }
    static void put(std::uint8_t* p, std::uint32_t v) { *p = static_cast<std::uint8_t>(v); }
    // Neighbour differences of the 8 values at p (reads p[0..8]); a zero lane marks value k equal to
    // value k + 1. The lowest flagged lane is exact.
    static std::uint64_t equalNeighbours(const std::uint8_t* p) {
        // XOR against the bytes one value later makes lane k zero exactly when value k equals
        // value k + 1; this reads 9 bytes.
        const std::uint64_t d = load64(p) ^ load64(p + 1);
        return (d - kBytesOnes) & ~d & kBytesHigh;
    }
    static std::size_t lane(std::uint64_t flags) {
        // Example: value 2 equal to value 3 puts the flag at bit 23, and 23 / 8 = 2 singles come
        // before the pair.
        return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    }
    // Multiplying by the ones word copies v into every lane, e.g. 0x41 becomes 0x4141414141414141.
    static std::uint64_t broadcast(std::uint32_t v) { return v * kBytesOnes; }
    static void fill(std::uint8_t* p, std::uint32_t v, std::size_t count) {
        std::memset(p, static_cast<int>(v), count);
    }
};

struct WordValues {
    static constexpr std::size_t kSize = 2;
    static std::uint32_t at(const std::uint8_t* p) { return load16(p); }
    static void put(std::uint8_t* p, std::uint32_t v) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    }
    static std::uint64_t equalNeighbours(const std::uint8_t* p) {
        // Reads 10 bytes: four words and the word after them.
        const std::uint64_t d = load64(p) ^ load64(p + 2);
        return (d - kWordsOnes) & ~d & kWordsHigh;
    }
    static std::size_t lane(std::uint64_t flags) {
        // The flag of word k sits at bit 16k + 15, so dividing countr_zero by 16 gives k.
        return static_cast<std::size_t>(std::countr_zero(flags)) / 16;
    }
    static std::uint64_t broadcast(std::uint32_t v) { return v * kWordsOnes; }
    static void fill(std::uint8_t* p, std::uint32_t v, std::size_t count) {
        // A word whose two bytes match, such as 0x2020, can be filled like bytes.
        if ((v & 0xFF) == (v >> 8)) {
            std::memset(p, static_cast<int>(v & 0xFF), count * 2);
            return;
        }
        // Otherwise the broadcast word holds four copies in little-endian order and is stored 8
        // bytes per step; the last 0 to 3 values are put one by one.
        const std::uint64_t pattern = broadcast(v);
        std::size_t k = 0;
        for (; k + 4 <= count; k += 4)
            std::memcpy(p + 2 * k, &pattern, 8);
        for (; k < count; ++k)
            put(p + 2 * k, v);
    }
};

// Values in one 8-byte word.
template <class V> constexpr std::size_t kLanes = 8 / V::kSize;

// Length in values of the run of `v` starting at values + i (bytes), at most up to `size` bytes.
template <class V>
std::size_t runLength(const std::uint8_t* values, std::size_t i, std::size_t size, std::uint32_t v) {
    const std::uint64_t pattern = V::broadcast(v);
    // Counting starts one value past i because values + i already holds v, so the result is at
    // least 1. Example: bytes A A A B from i = 0 give j = 1 and lowest differing lane 2, so the
    // result is 1 + 2 = 3.
    std::size_t j = i + V::kSize;
    while (j + 8 <= size) {
        const std::uint64_t x = load64(values + j) ^ pattern;
        if (x != 0)
            return (j - i) / V::kSize + static_cast<std::size_t>(std::countr_zero(x)) / (8 * V::kSize);
        j += 8;
    }
    // With fewer than 8 bytes left, compare one value at a time up to size.
    while (j + V::kSize <= size && V::at(values + j) == v)
        j += V::kSize;
    return (j - i) / V::kSize;
}

template <class V>
std::optional<std::size_t> encode(const std::uint8_t* values, std::size_t size, std::uint8_t* out,
                                  std::size_t limit) {
    std::size_t i = 0;
    std::size_t op = 0;
    while (i < size) {
        // Differing neighbours go out a word at a time. The word's last value is known to differ from
        // the one after it, so every flagged-free lane is a single.
        if (size - i >= 8 + V::kSize && limit - op >= 8) {
            const std::uint64_t eq = V::equalNeighbours(values + i);
            const std::size_t singles = eq == 0 ? kLanes<V> : V::lane(eq);
            // All 8 bytes are copied blindly; only the singles are kept by advancing op, and later
            // output overwrites the rest or it lies past the returned length.
            std::memcpy(out + op, values + i, 8);
            op += singles * V::kSize;
            i += singles * V::kSize;
            // Otherwise value i equals its successor, so the run code below sees a run of at least
            // 2.
            if (singles == kLanes<V>) continue;
        }
        const std::uint32_t v = V::at(values + i);
        // Also reached near the end, where the fast path lacks room; there the run may be 1.
        std::size_t run = runLength<V>(values, i, size, v);
        i += run * V::kSize;
        while (run >= 2) {
            // Example: 300 equal values give a pair with count 255 (257 values), then a pair with
            // count 41 (43 values).
            const std::size_t part = std::min(run, kMaxPairRun);
            // Room is checked before each pair, so op never passes limit and the stream is
            // abandoned rather than cut short.
            if (limit - op < 2 * V::kSize + 1) return std::nullopt;
            V::put(out + op, v);
            V::put(out + op + V::kSize, v);
            out[op + 2 * V::kSize] = static_cast<std::uint8_t>(part - 2);
            op += 2 * V::kSize + 1;
            run -= part;
        }
        // A run of 258 leaves 1, written as a single; this is valid because the next input value
        // differs from v.
        if (run == 1) {
            if (limit - op < V::kSize) return std::nullopt;
            V::put(out + op, v);
            op += V::kSize;
        }
    }
    return op;
}

template <class V>
bool decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
    std::size_t ip = 0;
    std::size_t op = 0;
    while (ip < inSize) {
        // Singles are copied a word at a time while both sides have room for a whole word.
        if (inSize - ip >= 8 + V::kSize && outSize - op >= 8) {
            // In the stream, two equal neighbouring values only ever begin a pair, so the lanes
            // before the first flag are singles.
            const std::uint64_t eq = V::equalNeighbours(in + ip);
            const std::size_t singles = eq == 0 ? kLanes<V> : V::lane(eq);
            std::memcpy(out + op, in + ip, 8);
            op += singles * V::kSize;
            ip += singles * V::kSize;
            if (singles == kLanes<V>) continue;
        }
        // Half a value at the end of the stream.
        if (inSize - ip < V::kSize) return false;
        const std::uint32_t v = V::at(in + ip);
        ip += V::kSize;
        // A value equal to its successor starts a pair, and its count byte must follow.
        if (inSize - ip >= V::kSize && V::at(in + ip) == v) {
            ip += V::kSize;
            if (ip >= inSize) return false;
            const std::size_t count = std::size_t{in[ip++]} + 2;
            // count is n + 2, so n = 0 gives 2 values; the whole run must fit in the remaining
            // output.
            if ((outSize - op) / V::kSize < count) return false;
            // Writes 16 bytes even for a shorter run; the surplus stays inside out and is
            // overwritten by later values, because a successful decode ends exactly at outSize.
            if (count * V::kSize <= 16 && outSize - op >= 16) {
                // Short runs (most of them in image rows): two word stores instead of a fill.
                const std::uint64_t pattern = V::broadcast(v);
                std::memcpy(out + op, &pattern, 8);
                std::memcpy(out + op + 8, &pattern, 8);
            } else {
                V::fill(out + op, v, count);
            }
            op += count * V::kSize;
            continue;
        }
        if (outSize - op < V::kSize) return false;
        V::put(out + op, v);
        op += V::kSize;
    }
    // Input that is used up while output room remains means the stream was too short.
    return op == outSize;
}

} // namespace

std::optional<std::size_t> runLengthEncode(const std::uint8_t* values, std::size_t size, int bytesPerValue,
                                           std::uint8_t* out, std::size_t outLimit) {
    if (bytesPerValue == 1) return encode<ByteValues>(values, size, out, outLimit);
    // Word values need an even byte count; any other size or width yields none.
    if (bytesPerValue == 2 && size % 2 == 0) return encode<WordValues>(values, size, out, outLimit);
    return std::nullopt;
}

bool runLengthDecode(const std::uint8_t* in, std::size_t inSize, int bytesPerValue, std::uint8_t* out,
                     std::size_t outSize) {
    if (bytesPerValue == 1) return decode<ByteValues>(in, inSize, out, outSize);
    if (bytesPerValue == 2) return decode<WordValues>(in, inSize, out, outSize);
    return false;
}

} // namespace nephow::shell::codec
