// The reference the file-reading benchmarks measure against: what `cat FILES > /dev/null` does, read() in
// 128 KiB pieces and write() to /dev/null, timed in the same run.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace nephow::bench {

// Seconds of wall time to copy `files` to /dev/null (a file that cannot be opened is passed over).
inline double catSeconds(const std::vector<std::string>& files) {
    static std::vector<char> buffer(128 << 10);
    const int null = ::open("/dev/null", O_WRONLY);
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string& f : files) {
        const int fd = ::open(f.c_str(), O_RDONLY);
        if (fd < 0) continue;
        ssize_t n;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
            if (::write(null, buffer.data(), static_cast<std::size_t>(n)) != n) break;
        ::close(fd);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ::close(null);
    return s;
}

} // namespace nephow::bench
