// Helpers shared by the fuzz targets: a scratch file for readers that only take a path, and a small
// cursor that splits an input into a few parameters and the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace nephow::fuzz {

// A folder of this process under the temporary folder, made on first use and kept for the run (one
// folder per process, so parallel runs of different targets never share a file).
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/nephow-fuzz-XXXXXX";
        if (!::mkdtemp(name.data())) std::abort();
        return name;
    }();
    return folder;
}

// Writes `bytes` to `name` inside the scratch folder (replacing it) and returns the full path. The old
// file is removed rather than truncated: a file system may flush a truncated file's blocks to disk when
// it is closed, which costs more than the reader under test.
inline std::string writeScratch(const std::string& name, const std::uint8_t* bytes, std::size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return path;
}

// Takes parameters off the front of the input; once it is used up, parameters read as zero.
class Cursor {
public:
    Cursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    const std::uint8_t* rest() const { return data_ + pos_; }
    std::size_t restSize() const { return size_ - pos_; }
    std::string_view restText() const { return {reinterpret_cast<const char*>(rest()), restSize()}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Stops the run on a broken property (a round trip that does not return its input): the fuzzer keeps the
// input as a crash.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

} // namespace nephow::fuzz
