#include "shell/files/PathText.h"

#include "platform/Sjis.h"

namespace nephow::shell::files {
namespace {

// '\' is the separator the data write; '/' is taken as one too so that native folders join cleanly.
inline bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Offset of the last character of `path`, stepping CP932 characters whole; npos for an empty text.
std::size_t lastCharOffset(std::string_view path) {
    const char* const begin = path.data();
    const char* const end = begin + path.size();
    std::size_t last = std::string_view::npos;
    for (const char* p = begin; p < end; p += platform::charLength(p, end))
        last = static_cast<std::size_t>(p - begin);
    return last;
}

// Like platform::charLength, but a lead byte pairs only with a byte of the trail range (0x40-0x7E,
// 0x80-0xFC). Native paths may be UTF-8, whose bytes can look like a lead byte right before a '/'; since
// neither '/' nor ':' is ever a trail byte, they stay separators in either encoding.
std::size_t pathCharLength(const char* p, const char* end) {
    if (platform::charLength(p, end) != 2) return p < end ? 1 : 0;
    return platform::isTrailByte(static_cast<unsigned char>(p[1])) ? 2 : 1;
}

} // namespace

std::size_t fileNameOffset(std::string_view path) {
    const char* const begin = path.data();
    const char* const end = begin + path.size();
    std::size_t start = 0;
    for (const char* p = begin; p < end;) {
        const std::size_t len = pathCharLength(p, end);
        if (len == 1 && (*p == ':' || isSeparator(*p))) start = static_cast<std::size_t>(p - begin) + 1;
        p += len;
    }
    return start;
}

std::string_view fileNamePart(std::string_view path) {
    return path.substr(fileNameOffset(path));
}

bool endsWithSeparator(std::string_view path) {
    const std::size_t last = lastCharOffset(path);
    return last != std::string_view::npos && last + 1 == path.size() && isSeparator(path[last]);
}

void addSeparator(std::string& path) {
    if (path.empty() || path.back() == ':' || endsWithSeparator(path)) return;
    path.push_back('\\');
}

void removeSeparator(std::string& path) {
    if (path.size() > 1 && path[path.size() - 2] != ':' && endsWithSeparator(path)) path.pop_back();
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    addSeparator(joined);
    joined.append(name);
    return joined;
}

} // namespace nephow::shell::files
