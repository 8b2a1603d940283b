/*
 * Compresses a block of 1- or 2-byte pixel rows by LZSS, or by run-length behind a head that names
 * the pixel width, and keeps the result only when it fits in four fifths of the input. expandRows
 * tells the two forms apart by that head alone. compressRowsInto does the work into a buffer the
 * caller holds, and compressRows wraps it with a fresh vector trimmed to the stream's length.
 * Resume points are cleared on every call and are left filled only for a kept LZSS stream.
 */
#include "imagedata/RowCompression.h"

#include "shell/codec/Lzss.h"
#include "shell/codec/RunLength.h"

#include <cstring>

namespace nephow::imagedata {
namespace {

// The terminating zero belongs to each head, so a stream beginning "RLE2" never matches the
// one-byte head: its fourth byte is '2', not 0.
constexpr std::uint8_t kHead1[] = {'R', 'L', 'E', 0};
constexpr std::uint8_t kHead2[] = {'R', 'L', 'E', '2', 0};

bool startsWith(const std::uint8_t* stream, std::size_t size, const std::uint8_t* head,
                std::size_t headSize) {
    return size >= headSize && std::memcmp(stream, head, headSize) == 0;
}

// Four fifths of `size`, rounded down, without overflowing.
std::size_t keepLimit(std::size_t size) {
    // Working in tens keeps the product small and gives exactly floor(size * 8 / 10): for size 25,
    // 2 * 8 + 5 * 8 / 10 = 16 + 4 = 20.
    return size / 10 * 8 + size % 10 * 8 / 10;
}

} // namespace

std::optional<std::size_t> compressRowsInto(const std::uint8_t* rows, std::size_t size, int bytesPerPixel,
                                            RowCompression method, std::vector<std::uint8_t>& out,
                                            RowResumePoints* resume) {
    if (resume) resume->clear();
    if (bytesPerPixel != 1 && bytesPerPixel != 2) return std::nullopt;
    const std::size_t limit = keepLimit(size);
    // The buffer only grows, so a caller reusing `out` keeps its storage; the encoders are given
    // at most `limit` bytes of it.
    if (out.size() < limit) out.resize(limit);
    if (method == RowCompression::Lzss) {
        const auto n = shell::codec::lzssCompress(
            rows, size, out.data(), limit, shell::codec::LzssEffort::Quick, kRowResumeInterval, resume);
        // A stream read as run-length by its head would expand wrongly. The match finder never starts
        // a stream that way (the first item would have to be a far match into the blanks), but the
        // rows are kept plain rather than trusted to that.
        if (n && !startsWith(out.data(), *n, kHead1, sizeof kHead1) &&
            !startsWith(out.data(), *n, kHead2, sizeof kHead2))
            return n;
        // Resume points of a rejected stream would point into rows that stay plain.
        if (resume) resume->clear();
        return std::nullopt;
    }
    const std::uint8_t* head = bytesPerPixel == 1 ? kHead1 : kHead2;
    const std::size_t headSize = bytesPerPixel == 1 ? sizeof kHead1 : sizeof kHead2;
    // A tiny input cannot hold even the head: size 5 gives a limit of 4, below the five-byte head
    // for two-byte pixels.
    if (limit < headSize) return std::nullopt;
    std::memcpy(out.data(), head, headSize);
    const auto n =
        shell::codec::runLengthEncode(rows, size, bytesPerPixel, out.data() + headSize, limit - headSize);
    if (!n) return std::nullopt;
    return headSize + *n;
}

std::optional<std::vector<std::uint8_t>> compressRows(const std::uint8_t* rows, std::size_t size,
                                                      int bytesPerPixel, RowCompression method,
                                                      RowResumePoints* resume) {
    std::vector<std::uint8_t> out;
    const auto n = compressRowsInto(rows, size, bytesPerPixel, method, out, resume);
    if (!n) return std::nullopt;
    out.resize(*n);
    return out;
}

bool expandRows(const std::uint8_t* stream, std::size_t streamSize, std::uint8_t* out, std::size_t outSize) {
    if (startsWith(stream, streamSize, kHead1, sizeof kHead1))
        return shell::codec::runLengthDecode(stream + sizeof kHead1, streamSize - sizeof kHead1, 1, out,
                                             outSize);
    if (startsWith(stream, streamSize, kHead2, sizeof kHead2))
        return shell::codec::runLengthDecode(stream + sizeof kHead2, streamSize - sizeof kHead2, 2, out,
                                             outSize);
    // An LZSS stream counts as good only when it expands to exactly outSize bytes.
    return shell::codec::lzssExpand(stream, streamSize, out, outSize) == outSize;
}

} // namespace nephow::imagedata
