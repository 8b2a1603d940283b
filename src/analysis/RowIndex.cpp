#include "analysis/RowIndex.h"

#include "imagedata/ImageFile.h"
#include "shell/codec/Lzss.h"

#include <algorithm>
#include <cstring>

namespace nephow::analysis {
namespace {

constexpr std::size_t kRing = shell::codec::kLzssRingSize;

// The back-distance of a match from the row byte about to be produced: the ring position names the byte
// written (produced - position + first write position) mod 4096 bytes ago, 4096 when that is 0.
inline std::size_t matchDistance(std::uint64_t produced, std::size_t ringPos) {
    const std::size_t d =
        static_cast<std::size_t>(shell::codec::kLzssFirstWritePos + produced - ringPos) & (kRing - 1);
    return d == 0 ? kRing : d;
}

constexpr std::uint8_t kRunHead1[] = {'R', 'L', 'E', 0};
constexpr std::uint8_t kRunHead2[] = {'R', 'L', 'E', '2', 0};

bool startsWith(const std::uint8_t* p, std::size_t size, const std::uint8_t* head, std::size_t headSize) {
    return size >= headSize && std::memcmp(p, head, headSize) == 0;
}

} // namespace

RowIndex::RowIndex(Kind kind, const std::vector<shell::codec::LzssResumePoint>& independent) : kind_(kind) {
    if (kind != Kind::Lzss) return;
    for (const shell::codec::LzssResumePoint& p : independent)
        if (p.out > points_.back().op) points_.push_back({p.in, p.out, kIndependent});
}

const RowIndex::Point& RowIndex::startFor(std::uint64_t offset) const {
    // The last resume point at or before the offset.
    auto it = std::upper_bound(points_.begin(), points_.end(), offset,
                               [](std::uint64_t o, const Point& p) { return o < p.op; });
    return *(it - 1);
}

std::size_t RowIndex::memoryBytes() const {
    return points_.capacity() * sizeof(Point) + history_.size() * 4096;
}

bool RowIndex::read(const std::uint8_t* in, std::size_t size, std::uint64_t offset, int bytes,
                    std::uint8_t* out, std::vector<std::uint8_t>& scratch) {
    switch (kind_) {
    case Kind::Lzss:
        return readLzss(in, size, offset, bytes, out, scratch);
    case Kind::RunLength1:
        return readRunLength(in, size, 1, offset, bytes, out);
    case Kind::RunLength2:
        return readRunLength(in, size, 2, offset, bytes, out);
    }
    return false;
}

bool RowIndex::readLzss(const std::uint8_t* in, std::size_t size, std::uint64_t offset, int bytes,
                        std::uint8_t* out, std::vector<std::uint8_t>& buffer_) {
    const Point start = startFor(offset);
    const std::uint64_t need = offset + static_cast<std::uint64_t>(bytes);
    if (start.history == kIndependent) {
        // Nothing after an encoder's point refers back past it: expand from there alone.
        const auto length = static_cast<std::size_t>(need - start.op);
        if (buffer_.size() < length) buffer_.resize(length);
        const std::size_t got = shell::codec::lzssExpandFrom(
            in, size, {start.ip, static_cast<std::size_t>(start.op)}, buffer_.data(), length);
        walked_ += got;
        if (got < length) return false;
        std::memcpy(out, buffer_.data() + (offset - start.op), static_cast<std::size_t>(bytes));
        return true;
    }
    // buffer_: the 4096 row bytes before the resume point (blanks before the first row byte, as the ring
    // starts), then the rows produced from it.
    // Room for one whole group past the end, so that the unchecked path may overrun what is needed.
    constexpr std::size_t kGroupIn = 17, kGroupOut = 8 * shell::codec::kLzssMaxMatch;
    const std::size_t length = kRing + static_cast<std::size_t>(need - start.op) + kGroupOut + 32;
    if (buffer_.size() < length) buffer_.resize(length);
    std::uint8_t* b = buffer_.data();
    if (start.op == 0)
        std::memset(b, shell::codec::kLzssRingFill, kRing);
    else
        std::memcpy(b, history_[start.history].data(), kRing);
    std::size_t ip = start.ip;
    std::uint64_t op = start.op;
    std::size_t w = kRing; // where row byte `op` goes in b
    std::uint64_t nextPoint = points_.back().op + kResumeInterval;
    while (op < need && ip < size) {
        // A group boundary: a resume point when the walk is past the deepest one by an interval.
        if (op >= nextPoint && op > points_.back().op) {
            history_.emplace_back();
            std::memcpy(history_.back().data(), b + w - kRing, kRing);
            points_.push_back({ip, op, static_cast<std::uint32_t>(history_.size() - 1)});
            nextPoint = op + kResumeInterval;
        }
        unsigned flags = in[ip++];
        if (size - ip >= kGroupIn) {
            // The whole group is in the stream and fits the buffer's room: no checks per item. Bytes
            // produced past `need` are never read.
            if (flags == 0xFF) {
                std::memcpy(b + w, in + ip, 8);
                ip += 8;
                w += 8;
                op += 8;
                continue;
            }
            for (int item = 0; item < 8; ++item, flags >>= 1) {
                if (flags & 1u) {
                    b[w++] = in[ip++];
                    ++op;
                    continue;
                }
                const unsigned lo = in[ip], hi = in[ip + 1];
                ip += 2;
                const std::size_t len = (hi & 0x0Fu) + shell::codec::kLzssMinMatch;
                const std::size_t dist = matchDistance(op, lo | ((hi & 0xF0u) << 4));
                // b holds the 4096 bytes before the resume point, so every source lies inside it.
                if (dist >= shell::codec::kLzssMaxMatch)
                    std::memcpy(b + w, b + w - dist,
                                shell::codec::kLzssMaxMatch); // the excess is overwritten
                else
                    for (std::size_t k = 0; k < len; ++k)
                        b[w + k] = b[w + k - dist];
                w += len;
                op += len;
            }
            continue;
        }
        for (int item = 0; item < 8 && op < need; ++item, flags >>= 1) {
            if (ip >= size) break;
            if (flags & 1u) {
                b[w++] = in[ip++];
                ++op;
                continue;
            }
            if (size - ip < 2) {
                ip = size;
                break;
            }
            const unsigned lo = in[ip], hi = in[ip + 1];
            ip += 2;
            const std::size_t len =
                std::min<std::uint64_t>((hi & 0x0Fu) + shell::codec::kLzssMinMatch, need - op);
            const std::size_t dist = matchDistance(op, lo | ((hi & 0xF0u) << 4));
            for (std::size_t k = 0; k < len; ++k)
                b[w + k] = b[w + k - dist];
            w += len;
            op += len;
        }
    }
    walked_ += op - start.op;
    if (op < need) return false;
    std::memcpy(out, b + kRing + (offset - start.op), static_cast<std::size_t>(bytes));
    return true;
}

bool RowIndex::readRunLength(const std::uint8_t* in, std::size_t size, int bpv, std::uint64_t offset,
                             int bytes, std::uint8_t* out) {
    const auto width = static_cast<std::size_t>(bpv);
    if (static_cast<std::size_t>(bytes) != width || offset % width != 0) return false;
    const Point start = startFor(offset);
    std::size_t p = start.ip;
    std::uint64_t produced = start.op;
    std::uint64_t nextPoint = points_.back().op + kResumeInterval;
    while (p + width <= size) {
        if (produced >= nextPoint && produced > points_.back().op) {
            points_.push_back({p, produced, 0});
            nextPoint = produced + kResumeInterval;
        }
        const std::uint8_t* value = in + p;
        std::uint64_t run = 1;
        if (p + 2 * width < size && std::memcmp(value, in + p + width, width) == 0) {
            run = 2 + std::uint64_t{in[p + 2 * width]};
            p += 2 * width + 1;
        } else {
            p += width;
        }
        const std::uint64_t end = produced + run * width;
        if (offset < end) {
            // Runs hold whole values, so the pixel is one copy of `value`.
            walked_ += end - start.op;
            std::memcpy(out, value, width);
            return true;
        }
        produced = end;
    }
    walked_ += produced - start.op;
    return false;
}

RowIndex& RowIndexCache::of(const imagedata::ImageFile& image, const std::uint8_t* stream, std::size_t size) {
    // The header (times, sizes, flags) and the first bytes of the rows tell one image from another that
    // took the same place in memory.
    std::uint64_t f = 1469598103934665603ull;
    const auto mix = [&f](const std::uint8_t* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            f = (f ^ p[i]) * 1099511628211ull;
    };
    mix(image.data(), std::min<std::size_t>(256, image.block.size()));
    mix(stream, std::min<std::size_t>(64, size));
    const std::size_t points = image.rowResume.size();
    mix(reinterpret_cast<const std::uint8_t*>(&points), sizeof points);
    if (points != 0)
        mix(reinterpret_cast<const std::uint8_t*>(&image.rowResume.back()), sizeof image.rowResume.back());
    Entry& e = entries_[&image];
    if (e.block != image.data() || e.blockSize != image.block.size() || e.fingerprint != f) {
        e.block = image.data();
        e.blockSize = image.block.size();
        e.fingerprint = f;
        const RowIndex::Kind kind =
            startsWith(stream, size, kRunHead2, sizeof kRunHead2)   ? RowIndex::Kind::RunLength2
            : startsWith(stream, size, kRunHead1, sizeof kRunHead1) ? RowIndex::Kind::RunLength1
                                                                    : RowIndex::Kind::Lzss;
        e.index = RowIndex(kind, image.rowResume);
    }
    return e.index;
}

std::size_t RowIndexCache::memoryBytes() const {
    std::size_t n = 0;
    for (const auto& [image, e] : entries_)
        n += e.index.memoryBytes();
    return n;
}

} // namespace nephow::analysis
