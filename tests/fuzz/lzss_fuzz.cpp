// The LZSS stream and the SZDD header: expansion from the start and from a resume point into an output
// of a chosen size, never past either buffer, never more than the stream can yield.
#include "FuzzSupport.h"

#include "shell/codec/Lzss.h"
#include "shell/codec/Szdd.h"

#include <vector>

using namespace nephow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The header parse sees the input as a file of its own size and of a larger stated size.
    shell::codec::parseSzddHeader(data, size, size);
    shell::codec::parseSzddHeader(data, size, std::uint64_t{size} * 3 + 14);

    fuzz::Cursor c(data, size);
    const std::size_t outSize = c.word();
    const std::size_t resumeIn = c.word();
    const std::size_t resumeOut = c.word();
    std::vector<std::uint8_t> out(outSize);
    const std::size_t made = shell::codec::lzssExpand(c.rest(), c.restSize(), out.data(), out.size());
    if (made > outSize) fuzz::fail("expansion past the output size");
    if (made > shell::codec::lzssMaxExpandedSize(c.restSize()))
        fuzz::fail("expansion beyond the most a stream of this size can yield");

    if (resumeIn <= c.restSize()) {
        std::vector<std::uint8_t> part(outSize);
        const std::size_t from = shell::codec::lzssExpandFrom(
            c.rest(), c.restSize(), shell::codec::LzssResumePoint{resumeIn, resumeOut}, part.data(),
            part.size());
        if (from > outSize) fuzz::fail("resumed expansion past the output size");
    }
    return 0;
}
