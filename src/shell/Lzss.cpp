#include "shell/Lzss.h"

#include <algorithm>
#include <cstring>

namespace nephow::shell {
namespace {

// Back-distance of a match from the output byte about to be written. The ring only ever holds the last
// 4096 bytes written (or blanks), so a ring position is the output byte `distance` back; a position equal
// to the write position names the byte written 4096 bytes ago.
inline std::size_t matchDistance(std::size_t produced, std::size_t ringPos) {
    const std::size_t d = (kLzssFirstWritePos + produced - ringPos) & (kLzssRingSize - 1);
    return d == 0 ? kLzssRingSize : d;
}

// Copies a match of `len` bytes starting `dist` bytes back into out[op...]. The output itself serves as
// the ring: bytes before the output start are the ring's initial blanks.
inline void copyMatch(std::uint8_t* out, std::size_t op, std::size_t dist, std::size_t len) {
    std::uint8_t* dst = out + op;
    if (dist > op) {
        const std::size_t blanks = std::min(len, dist - op);
        std::memset(dst, kLzssRingFill, blanks);
        for (std::size_t k = blanks; k < len; ++k)
            dst[k] = dst[k - dist];
        return;
    }
    const std::uint8_t* src = dst - dist;
    if (dist >= len) {
        std::memcpy(dst, src, len);
    } else {
        // Overlapping: each byte may repeat one just written.
        for (std::size_t k = 0; k < len; ++k)
            dst[k] = src[k];
    }
}

} // namespace

std::size_t lzssExpand(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
    std::size_t ip = 0;
    std::size_t op = 0;
    // A group is one flag byte and at most 16 item bytes producing at most 8 x 18 bytes.
    constexpr std::size_t kGroupIn = 16;
    constexpr std::size_t kGroupOut = 8 * kLzssMaxMatch;
    while (ip < inSize && op < outSize) {
        unsigned flags = in[ip++];
        if (inSize - ip >= kGroupIn && outSize - op >= kGroupOut) {
            // Room for the whole group: no bounds checks per item.
            for (int item = 0; item < 8; ++item, flags >>= 1) {
                if (flags & 1u) {
                    out[op++] = in[ip++];
                    continue;
                }
                const unsigned lo = in[ip];
                const unsigned hi = in[ip + 1];
                ip += 2;
                const std::size_t len = (hi & 0x0Fu) + kLzssMinMatch;
                const std::size_t dist = matchDistance(op, lo | ((hi & 0xF0u) << 4));
                if (dist >= kLzssMaxMatch && dist <= op) {
                    // A fixed-size copy is cheaper than a variable one; the bytes past `len` are
                    // overwritten by the items that follow and lie inside the group's room.
                    std::memcpy(out + op, out + op - dist, kLzssMaxMatch);
                } else {
                    copyMatch(out, op, dist, len);
                }
                op += len;
            }
            continue;
        }
        for (int item = 0; item < 8; ++item, flags >>= 1) {
            if (ip >= inSize || op >= outSize) return op;
            if (flags & 1u) {
                out[op++] = in[ip++];
                continue;
            }
            if (inSize - ip < 2) return op;
            const unsigned lo = in[ip];
            const unsigned hi = in[ip + 1];
            ip += 2;
            const std::size_t len = std::min<std::size_t>((hi & 0x0Fu) + kLzssMinMatch, outSize - op);
            copyMatch(out, op, matchDistance(op, lo | ((hi & 0xF0u) << 4)), len);
            op += len;
        }
    }
    return op;
}

} // namespace nephow::shell
