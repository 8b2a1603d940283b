#include "platform/Encoding.h"

#include <cerrno>
#include <iconv.h>

namespace nephow::platform {
namespace {

// One conversion with iconv; on an invalid or unconvertible sequence `bad` is appended and one input
// byte (or one UTF-8 character) skipped.
std::string convert(const char* to, const char* from, std::string_view in, std::string_view bad, bool utf8In,
                    bool* ok) {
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
        // EILSEQ or EINVAL (incomplete sequence at the end): replace and step over it.
        if (ok) *ok = false;
        out.append(bad);
        std::size_t skip = 1;
        if (utf8In) {
            const auto c = static_cast<unsigned char>(*src);
            skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (skip > srcLeft) skip = srcLeft;
        }
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string cp932ToUtf8(std::string_view cp932, bool* ok) {
    return convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", false, ok);
}

std::string utf8ToCp932(std::string_view utf8, bool* ok) {
    return convert("CP932", "UTF-8", utf8, "?", true, ok);
}

} // namespace nephow::platform
