// Resume points inside an image's compressed rows, so that a value deep in the rows is reached without
// expanding everything before it again. Rows compressed at registration come with the encoder's own
// points, from which the stream expands afresh. Otherwise a walk through the stream (to the deepest
// position asked for so far) leaves a resume point every kResumeInterval bytes of rows: for LZSS the
// decoder's position and the 4096 bytes of rows before it (all the ring a later match can reach), for
// run-length only the position.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "shell/codec/Lzss.h"

namespace nephow::imagedata {
struct ImageFile;
}

namespace nephow::analysis {

class RowIndex {
public:
    static constexpr std::size_t kResumeInterval = 32 * 1024;

    enum class Kind { Lzss, RunLength1, RunLength2 };
    explicit RowIndex(Kind kind) : kind_(kind) {}
    // An LZSS index starting from the encoder's resume points (ascending, as the encoder leaves them).
    RowIndex(Kind kind, const std::vector<shell::codec::LzssResumePoint>& independent);
    Kind kind() const { return kind_; }
    // The bytes of the stream's head ("RLE\0", "RLE2\0"; none for LZSS).
    std::size_t headBytes() const { return kind_ == Kind::Lzss ? 0 : kind_ == Kind::RunLength1 ? 4 : 5; }

    // Copies the `bytes` bytes at row offset `offset` of the stream in[0, size) (after its head) to `out`,
    // starting from the nearest resume point before them and leaving new ones on the way; `scratch` holds
    // the rows walked through. False when the stream is damaged or ends first.
    bool read(const std::uint8_t* in, std::size_t size, std::uint64_t offset, int bytes, std::uint8_t* out,
              std::vector<std::uint8_t>& scratch);

    // Bytes of rows produced by the walks so far (what the index saves shows as a small figure here).
    std::uint64_t bytesWalked() const { return walked_; }
    std::size_t resumePoints() const { return points_.size(); }
    std::size_t memoryBytes() const;

private:
    struct Point {
        std::size_t ip = 0;        // stream position of a flag byte (LZSS) or of a value or pair (run-length)
        std::uint64_t op = 0;      // row bytes produced before it
        std::uint32_t history = 0; // index into history_ (LZSS), the 4096 row bytes before op
    };
    // A Point::history of an encoder's point: no match after it reaches before it.
    static constexpr std::uint32_t kIndependent = 0xFFFFFFFFu;
    bool readLzss(const std::uint8_t* in, std::size_t size, std::uint64_t offset, int bytes,
                  std::uint8_t* out, std::vector<std::uint8_t>& buffer);
    bool readRunLength(const std::uint8_t* in, std::size_t size, int bpv, std::uint64_t offset, int bytes,
                       std::uint8_t* out);
    const Point& startFor(std::uint64_t offset) const;

    Kind kind_;
    std::vector<Point> points_{Point{}}; // ascending op; the start of the stream first
    // One block each (a growing vector would hold up to twice what it needs while the walk goes on).
    std::deque<std::array<std::uint8_t, 4096>> history_;
    std::uint64_t walked_ = 0;
};

// The indexes of the images a workbench's measurement tools have read, each checked against its image
// before use: an image whose block changed (erased and another registered at the same place, rows
// replaced) gets a fresh index.
class RowIndexCache {
public:
    // The index of `image`'s compressed rows (kind from the stream's head).
    RowIndex& of(const imagedata::ImageFile& image, const std::uint8_t* stream, std::size_t size);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    std::size_t memoryBytes() const;

private:
    struct Entry {
        const std::uint8_t* block = nullptr;
        std::size_t blockSize = 0;
        std::uint64_t fingerprint = 0;
        RowIndex index{RowIndex::Kind::Lzss};
    };
    std::unordered_map<const imagedata::ImageFile*, Entry> entries_;
};

} // namespace nephow::analysis
