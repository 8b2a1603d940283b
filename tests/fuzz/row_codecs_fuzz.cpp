// The in-memory row codecs: rows compressed by either method expand back to exactly the rows, LZSS
// streams with resume points expand from every point to the rest of the rows, and any bytes given to the
// expanders as a stream are refused or expanded without leaving their buffers.
#include "FuzzSupport.h"

#include "imagedata/RowCompression.h"
#include "shell/codec/Lzss.h"
#include "shell/codec/RunLength.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace nephow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Cursor c(data, size);
    const std::uint8_t mode = c.byte();
    const int bytesPerPixel = mode & 1 ? 2 : 1;
    const auto method = mode & 2 ? imagedata::RowCompression::Lzss : imagedata::RowCompression::RunLength;
    // Rows are often long runs of one value: a repeat count stretches the input so that runs longer than
    // the input itself are tried.
    const std::size_t repeat = (mode >> 2 & 7) + 1;
    std::vector<std::uint8_t> rows;
    for (std::size_t r = 0; r < repeat; ++r)
        rows.insert(rows.end(), c.rest(), c.rest() + c.restSize());
    if (bytesPerPixel == 2 && rows.size() % 2) rows.pop_back();

    imagedata::RowResumePoints resume;
    if (auto stream = imagedata::compressRows(rows.data(), rows.size(), bytesPerPixel, method, &resume)) {
        if (stream->size() > rows.size() * 8 / 10) fuzz::fail("stream above the 80 % limit kept");
        std::vector<std::uint8_t> back(rows.size() + 1, 0xA5);
        if (!imagedata::expandRows(stream->data(), stream->size(), back.data(), rows.size()))
            fuzz::fail("compressed rows do not expand");
        if (!std::equal(rows.begin(), rows.end(), back.begin())) fuzz::fail("rows changed by the codec");
        if (back[rows.size()] != 0xA5) fuzz::fail("expansion wrote past the rows");
        for (const shell::codec::LzssResumePoint& p : resume) {
            if (p.out > rows.size() || p.in > stream->size()) fuzz::fail("resume point outside the stream");
            std::vector<std::uint8_t> tail(rows.size() - p.out);
            const std::size_t got =
                shell::codec::lzssExpandFrom(stream->data(), stream->size(), p, tail.data(), tail.size());
            if (got != tail.size() ||
                !std::equal(tail.begin(), tail.end(), rows.begin() + static_cast<std::ptrdiff_t>(p.out)))
                fuzz::fail("expansion from a resume point differs from the rows");
        }
    }

    // The plain run-length pair, with room for its worst case (pairs of two values cost three bytes).
    std::vector<std::uint8_t> rle(rows.size() * 2 + 16);
    if (auto n =
            shell::codec::runLengthEncode(rows.data(), rows.size(), bytesPerPixel, rle.data(), rle.size())) {
        std::vector<std::uint8_t> back(rows.size());
        if (!shell::codec::runLengthDecode(rle.data(), *n, bytesPerPixel, back.data(), back.size()) ||
            back != rows)
            fuzz::fail("run-length round trip differs");
    }

    // The input taken as a stream of either kind, expanded into an output of a size it names.
    const std::size_t outSize = (mode >> 5) * 977 + c.restSize();
    std::vector<std::uint8_t> out(outSize);
    imagedata::expandRows(c.rest(), c.restSize(), out.data(), out.size());
    shell::codec::runLengthDecode(c.rest(), c.restSize(), bytesPerPixel, out.data(), out.size());
    return 0;
}
