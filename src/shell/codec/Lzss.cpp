#include "shell/codec/Lzss.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace nephow::shell::codec {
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
        // Past the blanks the source lies inside the output (k >= dist - op, so the index never wraps).
        for (std::size_t k = blanks; k < len; ++k)
            dst[k] = out[op + k - dist];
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

// A match 2 to 7 bytes back repeats its source: the first word byte by byte, then words copied from
// a whole number of periods back (at least 8, so each word's source is complete). Writes up to 24
// bytes; the caller has that room.
inline void copyRepeating(std::uint8_t* dst, std::size_t dist, std::size_t len) {
    // The source is taken as its own pointer: dst[k - dist] would wrap the unsigned index below zero.
    const std::uint8_t* src = dst - dist;
    for (std::size_t k = 0; k < 8; ++k)
        dst[k] = src[k];
    const std::size_t period = dist * ((8 + dist - 1) / dist);
    for (std::size_t k = 8; k < len; k += 8)
        std::memcpy(dst + k, dst + k - period, 8);
}

// Expands from stream position `ip` into out, out[0] being output byte `base`. From the start of a stream
// (Resume false) a match may reach into the ring's initial blanks; from a resume point (Resume true) a match
// reaching before out[0] ends the expansion.
template <bool Resume>
std::size_t expand(const std::uint8_t* in, std::size_t inSize, std::size_t ip, std::size_t base,
                   std::uint8_t* out, std::size_t outSize) {
    std::size_t op = 0;
    // A group is one flag byte and at most 16 item bytes producing at most 8 x 18 bytes.
    constexpr std::size_t kGroupIn = 16;
    constexpr std::size_t kGroupOut = 8 * kLzssMaxMatch;
    while (ip < inSize && op < outSize) {
        unsigned flags = in[ip++];
        if (inSize - ip >= kGroupIn && outSize - op >= kGroupOut + 8) {
            // Room for the whole group (and a word's slack): no bounds checks per item.
            if (flags == 0xFF) {
                std::memcpy(out + op, in + ip, 8);
                ip += 8;
                op += 8;
                continue;
            }
            for (int item = 0; item < 8; ++item, flags >>= 1) {
                if (flags & 1u) {
                    out[op++] = in[ip++];
                    continue;
                }
                const unsigned lo = in[ip];
                const unsigned hi = in[ip + 1];
                ip += 2;
                const std::size_t len = (hi & 0x0Fu) + kLzssMinMatch;
                const std::size_t dist = matchDistance(base + op, lo | ((hi & 0xF0u) << 4));
                if (dist > op) {
                    if constexpr (Resume) return op;
                    copyMatch(out, op, dist, len);
                } else if (dist >= kLzssMaxMatch) {
                    // A fixed-size copy is cheaper than a variable one; the bytes past `len` are
                    // overwritten by the items that follow and lie inside the group's room.
                    std::memcpy(out + op, out + op - dist, kLzssMaxMatch);
                } else if (dist >= 8) {
                    // Word by word: each word's source lies wholly before it.
                    for (std::size_t k = 0; k < len; k += 8)
                        std::memcpy(out + op + k, out + op + k - dist, 8);
                } else if (dist == 1) {
                    std::memset(out + op, out[op - 1], len);
                } else {
                    copyRepeating(out + op, dist, len);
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
            const std::size_t dist = matchDistance(base + op, lo | ((hi & 0xF0u) << 4));
            if (Resume && dist > op) return op;
            copyMatch(out, op, dist, len);
            op += len;
        }
    }
    return op;
}

} // namespace

std::size_t lzssExpand(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
    return expand<false>(in, inSize, 0, 0, out, outSize);
}

std::size_t lzssExpandFrom(const std::uint8_t* in, std::size_t inSize, LzssResumePoint from,
                           std::uint8_t* out, std::size_t outSize) {
    if (from.in > inSize) return 0;
    return expand<true>(in, inSize, from.in, from.out, out, outSize);
}

} // namespace nephow::shell::codec

namespace nephow::shell::codec {
namespace {

static_assert(std::endian::native == std::endian::little, "the match finder compares words little-endian");

// The farthest back a match reaches. Keeping 18 short of the ring size means no match source ever
// overlaps the ring bytes the same match overwrites, whatever way a reader walks its ring.
constexpr std::size_t kMaxDistance = kLzssRingSize - kLzssMaxMatch;
constexpr int kHashBits = 15;
// Candidates tried per position: enough for image rows, bounded so that flat data stays fast.
constexpr int kMaxChain = 16;
constexpr int kQuickChain = 2;
// A match shorter than this is held back one byte in case the next position starts a longer one.
constexpr std::size_t kLazyBelow = 8;

inline std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint32_t hash3(const std::uint8_t* p) {
    return ((load32(p) & 0xFFFFFFu) * 2654435761u) >> (32 - kHashBits);
}

// Length of the common prefix of a and b, at most maxLen; b + maxLen lies inside the buffer and a < b.
inline std::size_t commonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t maxLen) {
    std::size_t n = 0;
    while (n + 8 <= maxLen) {
        const std::uint64_t x = load64(a + n) ^ load64(b + n);
        if (x != 0) return n + static_cast<std::size_t>(std::countr_zero(x)) / 8;
        n += 8;
    }
    while (n < maxLen && a[n] == b[n])
        ++n;
    return n;
}

struct Match {
    std::size_t len = 0;
    std::size_t dist = 0;
};

class MatchFinder {
public:
    // `buf` holds kMaxDistance blanks (the ring before the first write), the data, then 8 bytes of slack
    // for the hash's word loads.
    MatchFinder(const std::uint8_t* buf, int maxChain)
        : buf_(buf), maxChain_(maxChain), head_(new std::ptrdiff_t[kHeadSlots]) {
        // Every slot starts as -1 (no position), all bits set: written in one go, not slot by slot, as
        // the tables are as large as the rows of a small image.
        std::memset(head_.get(), 0xFF, kHeadSlots * sizeof(std::ptrdiff_t));
        std::memset(prev_.data(), 0xFF, sizeof prev_);
    }

    void insert(std::ptrdiff_t p) {
        std::ptrdiff_t& h = head_[hash3(buf_ + p)];
        prev_[static_cast<std::size_t>(p) & (kLzssRingSize - 1)] = h;
        h = p;
    }

    // Longest match (at least 3, at most maxLen) for position p among inserted positions at or after
    // `floor`; most recent first, so that ties keep the shortest distance.
    Match find(std::ptrdiff_t p, std::size_t maxLen, std::ptrdiff_t floor) const {
        Match best;
        if (maxLen < kLzssMinMatch) return best;
        std::size_t bestLen = kLzssMinMatch - 1;
        const std::ptrdiff_t minPos = std::max(p - static_cast<std::ptrdiff_t>(kMaxDistance), floor);
        const std::uint8_t* cur = buf_ + p;
        std::ptrdiff_t cand = head_[hash3(cur)];
        for (int chain = maxChain_; cand >= minPos && chain > 0; --chain) {
            const std::uint8_t* c = buf_ + cand;
            if (c[bestLen] == cur[bestLen]) {
                const std::size_t len = commonLength(c, cur, maxLen);
                if (len > bestLen) {
                    bestLen = len;
                    best = {len, static_cast<std::size_t>(p - cand)};
                    if (len == maxLen) break;
                }
            }
            cand = prev_[static_cast<std::size_t>(cand) & (kLzssRingSize - 1)];
        }
        return best;
    }

private:
    static constexpr std::size_t kHeadSlots = std::size_t{1} << kHashBits;

    const std::uint8_t* buf_;
    int maxChain_;
    std::unique_ptr<std::ptrdiff_t[]> head_;
    std::array<std::ptrdiff_t, kLzssRingSize> prev_;
};

// Writes items in groups of eight behind a flag byte, refusing any item that would pass the limit.
class StreamWriter {
public:
    StreamWriter(std::uint8_t* out, std::size_t limit) : out_(out), limit_(limit) {}

    bool literal(std::uint8_t c) {
        if (!room(1)) return false;
        out_[flagPos_] = static_cast<std::uint8_t>(out_[flagPos_] | mask_);
        out_[op_++] = c;
        mask_ <<= 1;
        return true;
    }

    // A match `dist` back from output byte `produced`, named by its ring position.
    bool match(std::size_t produced, Match m) {
        if (!room(2)) return false;
        const std::size_t pos = (kLzssFirstWritePos + produced - m.dist) & (kLzssRingSize - 1);
        out_[op_++] = static_cast<std::uint8_t>(pos & 0xFF);
        out_[op_++] = static_cast<std::uint8_t>(((pos >> 4) & 0xF0) | (m.len - kLzssMinMatch));
        mask_ <<= 1;
        return true;
    }

    std::size_t size() const { return op_; }
    // True when the next item opens a group (its flag byte goes at size()).
    bool atGroupStart() const { return mask_ == 0x100; }

private:
    bool room(std::size_t bytes) {
        if (mask_ == 0x100) {
            if (limit_ - op_ < bytes + 1) return false;
            flagPos_ = op_++;
            out_[flagPos_] = 0;
            mask_ = 1;
            return true;
        }
        return limit_ - op_ >= bytes;
    }

    std::uint8_t* out_;
    std::size_t limit_;
    std::size_t op_ = 0;
    std::size_t flagPos_ = 0;
    unsigned mask_ = 0x100; // 0x100: no group open
};

} // namespace

std::optional<std::size_t> lzssCompress(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                                        std::size_t outLimit, LzssEffort effort, std::size_t resumeEvery,
                                        std::vector<LzssResumePoint>* points) {
    if (points) points->clear();
    if (inSize == 0) return 0;
    const bool quick = effort == LzssEffort::Quick;
    const auto buf = std::make_unique_for_overwrite<std::uint8_t[]>(kMaxDistance + inSize + 8);
    std::memset(buf.get(), kLzssRingFill, kMaxDistance);
    std::memcpy(buf.get() + kMaxDistance, in, inSize);
    std::memset(buf.get() + kMaxDistance + inSize, 0, 8);

    MatchFinder finder(buf.get(), quick ? kQuickChain : kMaxChain);
    for (std::size_t p = 0; p < kMaxDistance; ++p)
        finder.insert(static_cast<std::ptrdiff_t>(p));

    StreamWriter writer(out, outLimit);
    const std::size_t end = kMaxDistance + inSize;
    std::size_t p = kMaxDistance;
    const auto maxLenAt = [end](std::size_t q) { return std::min(kLzssMaxMatch, end - q); };
    // Resume points: once the input passes the next interval, the first group opened sets the floor that
    // matches may not reach below.
    const bool resuming = points != nullptr && resumeEvery > 0;
    std::size_t nextResume = resuming ? kMaxDistance + resumeEvery : end;
    std::ptrdiff_t floor = 0;
    while (p < end) {
        if (p >= nextResume && writer.atGroupStart()) {
            points->push_back({writer.size(), p - kMaxDistance});
            floor = static_cast<std::ptrdiff_t>(p);
            nextResume = p + resumeEvery;
        }
        Match m = finder.find(static_cast<std::ptrdiff_t>(p), maxLenAt(p), floor);
        finder.insert(static_cast<std::ptrdiff_t>(p));
        // Lazy step: a literal now may let the next position take a longer match. Not while a resume
        // point is due: the point opens with the next group, and a match found before it might reach
        // below its floor.
        while (!quick && m.len != 0 && m.len < kLazyBelow && p + 1 < end && p + 1 < nextResume) {
            const Match next = finder.find(static_cast<std::ptrdiff_t>(p + 1), maxLenAt(p + 1), floor);
            if (next.len <= m.len) break;
            if (!writer.literal(buf[p])) return std::nullopt;
            ++p;
            finder.insert(static_cast<std::ptrdiff_t>(p));
            m = next;
        }
        if (m.len == 0) {
            if (!writer.literal(buf[p])) return std::nullopt;
            ++p;
            continue;
        }
        if (!writer.match(p - kMaxDistance, m)) return std::nullopt;
        // The quick search remembers only the last two positions a match covers.
        for (std::size_t k = quick && m.len > 3 ? m.len - 2 : 1; k < m.len; ++k)
            finder.insert(static_cast<std::ptrdiff_t>(p + k));
        p += m.len;
    }
    return writer.size();
}

} // namespace nephow::shell::codec
