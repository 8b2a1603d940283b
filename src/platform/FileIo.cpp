/*
 * Reads a whole file into a string and writes a buffer to a descriptor until every byte is out,
 * sorting a failed open into missing or failed by errno.
 */
#include "platform/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace nephow::platform {

ReadStatus readFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    // errno is read right after fopen fails, so only ENOENT counts as Missing; permission and
    // other errors are Failed.
    if (!f) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    // fread stops both at end of file and on an error, and ferror tells the two apart; bytes read
    // before an error stay in `bytes`.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok ? ReadStatus::Ok : ReadStatus::Failed;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace nephow::platform
