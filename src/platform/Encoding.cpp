#include "platform/Encoding.h"

#include "platform/Sjis.h"

#include <cerrno>
#include <iconv.h>

namespace nephow::platform {
namespace {

constexpr bool isTrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Bytes to step over at a CP932 sequence iconv refused. A lead byte with a byte from the trail range is
// one character even when it has no mapping, so that the text is split the way the tokenisers split it;
// otherwise only the offending byte goes.
std::size_t badCp932Length(const char* p, std::size_t left) {
    if (left >= 2 && isLeadByte(static_cast<unsigned char>(p[0])) &&
        isTrailByte(static_cast<unsigned char>(p[1])))
        return 2;
    return 1;
}

// Bytes to step over at a UTF-8 sequence iconv refused: a whole well-formed character (one CP932 cannot
// hold), else the lead byte and the continuation bytes that follow it, never an ASCII byte after it.
std::size_t badUtf8Length(const char* p, std::size_t left) {
    const auto c = static_cast<unsigned char>(p[0]);
    const std::size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    std::size_t n = 1;
    while (n < want && n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// One conversion with iconv; each sequence iconv refuses is replaced by `bad` and stepped over.
std::string convert(const char* to, const char* from, std::string_view in, std::string_view bad,
                    std::size_t (*badLength)(const char*, std::size_t), bool* ok) {
    if (ok) *ok = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok) *ok = false;
        return std::string(in);
    }
    std::string out;
    out.reserve(in.size() * 3 / 2 + 8);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[4096];
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ, or EINVAL for a sequence cut off by the end of the text.
        if (ok) *ok = false;
        out.append(bad);
        const std::size_t skip = badLength(src, srcLeft);
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string cp932ToUtf8(std::string_view cp932, bool* ok) {
    return convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", badCp932Length, ok);
}

std::string utf8ToCp932(std::string_view utf8, bool* ok) {
    return convert("CP932", "UTF-8", utf8, "?", badUtf8Length, ok);
}

} // namespace nephow::platform
