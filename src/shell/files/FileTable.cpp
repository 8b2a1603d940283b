/*
 * Manages a fixed table of read-only data-file slots. openDataFile claims a free slot under
 * tableLock_ and then sets up that slot under its own lock. A file that begins with a valid SZDD
 * header gets an output buffer at open; the first readDataFile expands the whole stream into it,
 * after which reads and seeks address expanded bytes. Plain files are read with pread at the
 * slot's position. The two locks are taken one after the other and never nested, and closeDataFile
 * clears the slot before freeing its table entry.
 */
#include "shell/files/FileTable.h"

#include "shell/codec/Lzss.h"
#include "shell/codec/Szdd.h"
#include "shell/files/PathText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace nephow::shell::files {
namespace {

// Reads up to `count` bytes at `offset`; returns the bytes read (short only at the end of the file) or
// -1 on an error.
std::int64_t readAt(int fd, void* dest, std::size_t count, std::int64_t offset) {
    auto* p = static_cast<std::uint8_t*>(dest);
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so the loop continues at the advanced offset,
    // retries after interruptions and stops at end of file (n == 0).
    while (done < count) {
        const ssize_t n =
            ::pread(fd, p + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t fileSize(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

// The decompressed length of a gzip file (a plain file counts as itself), -1 when it cannot be read.
std::int64_t gzipLength(const std::string& path) {
    gzFile f = ::gzopen(path.c_str(), "rb");
    if (!f) return -1;
    std::int64_t total = 0;
    static constexpr unsigned kChunk = 65536;
    auto buf = std::make_unique<char[]>(kChunk);
    for (;;) {
        // The whole file is decompressed, 64 KiB at a time, only to count its bytes.
        const int n = ::gzread(f, buf.get(), kChunk);
        if (n < 0) {
            ::gzclose(f);
            return -1;
        }
        if (n == 0) break;
        total += n;
    }
    ::gzclose(f);
    return total;
}

} // namespace

bool isGzipName(const std::string& path) {
    const std::string_view name = fileNamePart(path);
    // At least one character must come before ".gz", so ".gz" alone does not count; the test is
    // case-sensitive.
    return name.size() >= 4 && name.substr(name.size() - 3) == ".gz";
}

FileTable::FileTable(PathResolver resolver) : resolver_(std::move(resolver)) {}

FileTable::~FileTable() {
    for (int n = 0; n < kSlotCount; ++n)
        closeDataFile(n);
}

std::string FileTable::resolvePath(const std::string& path) const {
    return resolver_ ? resolver_(path) : path;
}

int FileTable::openCount() const {
    std::lock_guard guard(tableLock_);
    return static_cast<int>(std::count(taken_.begin(), taken_.end(), true));
}

int FileTable::openDataFile(const std::string& path) {
    const std::string resolved = resolvePath(path);
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    // Directories can be opened read-only but are refused here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }

    int n = -1;
    {
        std::lock_guard guard(tableLock_);
        // The first free index is claimed under tableLock_ only; the slot's fields are filled in
        // afterwards under its own lock.
        for (int i = 0; i < kSlotCount; ++i) {
            if (!taken_[static_cast<std::size_t>(i)]) {
                taken_[static_cast<std::size_t>(i)] = true;
                n = i;
                break;
            }
        }
    }
    if (n < 0) {
        ::close(fd);
        return -1;
    }

    Slot& s = slots_[static_cast<std::size_t>(n)];
    std::lock_guard guard(s.lock);
    s.reset(fd);

    std::uint8_t head[shell::codec::kSzddHeaderSize];
    const std::int64_t got = readAt(fd, head, sizeof head, 0);
    // A file shorter than the header, or a failed read, leaves the slot plain.
    if (got == static_cast<std::int64_t>(sizeof head)) {
        if (auto h =
                shell::codec::parseSzddHeader(head, sizeof head, static_cast<std::uint64_t>(st.st_size))) {
            // Without room for the expansion the file is read as it is.
            s.expansion.reset(new (std::nothrow) std::uint8_t[std::max<std::size_t>(h->expandedLength, 1)]);
            if (s.expansion) {
                s.szdd = true;
                s.expandedLength = h->expandedLength;
            }
        }
    }
    return n;
}

std::int64_t FileTable::expand(Slot& s) {
    const std::int64_t size = fileSize(s.fd);
    // The size is read again at expansion time; a file cut below the header since open becomes a
    // read error.
    if (size < static_cast<std::int64_t>(shell::codec::kSzddHeaderSize)) return kReadError;
    const auto streamSize =
        static_cast<std::size_t>(size - static_cast<std::int64_t>(shell::codec::kSzddHeaderSize));
    std::unique_ptr<std::uint8_t[]> stream(new (std::nothrow)
                                               std::uint8_t[std::max<std::size_t>(streamSize, 1)]);
    if (!stream) return kNoMemory;
    if (readAt(s.fd, stream.get(), streamSize, static_cast<std::int64_t>(shell::codec::kSzddHeaderSize)) !=
        static_cast<std::int64_t>(streamSize))
        return kReadError;
    // lzssExpand stops at the end of the stream, so produced may fall short of expandedLength, and
    // reads then end at produced.
    s.produced = static_cast<std::int64_t>(shell::codec::lzssExpand(
        stream.get(), streamSize, s.expansion.get(), static_cast<std::size_t>(s.expandedLength)));
    // Set only after success, so a failed expansion is tried again by the next read.
    s.expansionDone = true;
    return 0;
}

std::int64_t FileTable::readDataFile(int n, void* dest, std::size_t count) {
    if (n < 0 || n >= kSlotCount) return kBadSlot;
    Slot& s = slots_[static_cast<std::size_t>(n)];
    std::lock_guard guard(s.lock);
    if (s.fd < 0) return kBadSlot;

    if (!s.szdd) {
        // Plain reads advance position by whatever was read, even when short. Example: 10 bytes
        // asked at 95 in a 100-byte file move position to 100 and return kReadError.
        const std::int64_t got = readAt(s.fd, dest, count, s.position);
        if (got < 0) return kReadError;
        s.position += got;
        if (got != static_cast<std::int64_t>(count)) return kReadError;
        return got;
    }

    if (!s.expansion) return kNoExpansionBuffer;
    if (!s.expansionDone) {
        const std::int64_t rc = expand(s);
        if (rc < 0) return rc;
    }
    // A stream that ended early leaves `produced` below the position a seek may have set.
    const std::int64_t available = std::max<std::int64_t>(0, s.produced - s.position);
    // Example: with produced 50, position 80 gives 0 bytes, while position 40 and count 20 copy
    // 10.
    const std::int64_t copied = std::min<std::int64_t>(static_cast<std::int64_t>(count), available);
    if (copied > 0) std::memcpy(dest, s.expansion.get() + s.position, static_cast<std::size_t>(copied));
    s.position += copied;
    return copied;
}

std::int64_t FileTable::seekDataFile(int n, int mode, std::int64_t distance) {
    if (n < 0 || n >= kSlotCount) return kBadSlot;
    Slot& s = slots_[static_cast<std::size_t>(n)];
    std::lock_guard guard(s.lock);
    if (s.fd < 0) return kBadSlot;

    std::int64_t base = 0;
    switch (mode) {
    case 0:
        base = 0;
        break;
    case 1:
        base = s.position;
        break;
    case 2:
        // End-relative seeks use the stated expanded length for SZDD files and the current file
        // size otherwise.
        base = s.szdd ? s.expandedLength : fileSize(s.fd);
        if (base < 0) return kBadSeek;
        break;
    default:
        return kBadSeek;
    }
    std::int64_t target = 0;
    // An overflowing base + distance or a negative target is refused; plain files may be
    // positioned past their end, SZDD files only up to expandedLength.
    if (__builtin_add_overflow(base, distance, &target) || target < 0) return kBadSeek;
    if (s.szdd && target > s.expandedLength) return kBadSeek;
    s.position = target;
    return target;
}

void FileTable::closeDataFile(int n) {
    if (n < 0 || n >= kSlotCount) return;
    Slot& s = slots_[static_cast<std::size_t>(n)];
    {
        std::lock_guard guard(s.lock);
        // Closing an unused slot has no effect, which the destructor's close of every slot relies
        // on.
        if (s.fd < 0) return;
        ::close(s.fd);
        s.reset(-1);
    }
    // The slot lock is released before tableLock_ is taken, matching openDataFile's
    // one-lock-at-a-time order.
    std::lock_guard guard(tableLock_);
    taken_[static_cast<std::size_t>(n)] = false;
}

std::int64_t FileTable::dataFileLength(const std::string& path) {
    // Gzip names are measured by decompression and never use a slot; other files hold a slot
    // briefly, so this returns -1 when none is free.
    if (isGzipName(path)) return gzipLength(resolvePath(path));
    const int n = openDataFile(path);
    if (n < 0) return -1;
    std::int64_t length = -1;
    {
        Slot& s = slots_[static_cast<std::size_t>(n)];
        std::lock_guard guard(s.lock);
        // For SZDD files the header's stated length is returned without expanding anything.
        length = s.szdd ? s.expandedLength : fileSize(s.fd);
    }
    closeDataFile(n);
    return length;
}

} // namespace nephow::shell::files
