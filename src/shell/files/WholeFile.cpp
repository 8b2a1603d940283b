/*
 * Reads a whole data file into memory. A ".gz" name is inflated directly through zlib. Any other
 * name is sized with dataFileLength and read through one FileTable slot, which is closed again
 * before returning.
 */
#include "shell/files/WholeFile.h"

#include "platform/ErrorCodes.h"
#include "shell/files/FileTable.h"
#include "shell/files/PathText.h"

#include <algorithm>
#include <new>
#include <zlib.h>

namespace nephow::shell::files {
namespace {

constexpr std::size_t kPiece = 16384;

// No length is known in advance, so contents grows piece by piece until gzread returns 0. The file
// is closed on error, on running out of memory and on success alike.
std::optional<std::vector<std::uint8_t>> loadGzip(const std::string& path) {
    gzFile f = ::gzopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> contents;
    std::uint8_t buf[65536];
    bool ok = true;
    try {
        for (;;) {
            const int n = ::gzread(f, buf, sizeof buf);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            contents.insert(contents.end(), buf, buf + n);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ::gzclose(f);
    if (!ok) return std::nullopt;
    return contents;
}

} // namespace

std::optional<std::vector<std::uint8_t>> loadWholeFile(FileTable& files, std::string_view name,
                                                       std::string_view folder) {
    const std::string path = joinPath(folder, name);
    // The limit applies to the joined path before the resolver maps it.
    if (path.empty() || path.size() > kMaxDataPath) return std::nullopt;
    // A ".gz" file takes no slot and is opened at its resolved path.
    if (isGzipName(path)) return loadGzip(files.resolvePath(path));

    const std::int64_t length = files.dataFileLength(path);
    if (length < 0) return std::nullopt;
    std::vector<std::uint8_t> contents;
    try {
        contents.assign(static_cast<std::size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
    const int n = files.openDataFile(path);
    if (n < 0) return std::nullopt;
    // Pieces stop at the length, so a plain file of any length reads without a short last piece.
    std::int64_t total = 0;
    while (total < length) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kPiece, length - total));
        const std::int64_t got = files.readDataFile(n, contents.data() + total, want);
        // A negative code, or 0 from an SZDD stream past its end, stops the loop. A short piece
        // stops it too, and the total then falls short of length, so nothing is returned.
        if (got <= 0) break;
        total += got;
        if (static_cast<std::size_t>(got) < want) break;
    }
    files.closeDataFile(n);
    if (total != length) return std::nullopt;
    return contents;
}

int readDataFileBytes(FileTable& files, const std::string& path, std::vector<std::uint8_t>& bytes) {
    const std::int64_t length = files.dataFileLength(path);
    const int n = files.openDataFile(path);
    if (n < 0 || length < 0) {
        // closeDataFile ignores -1, so one close covers both failures.
        files.closeDataFile(n);
        return platform::kErrFileNotFound;
    }
    try {
        bytes.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        files.closeDataFile(n);
        return platform::kErrNoMemory;
    }
    // One read of the whole length. A plain file gives exactly length or -3, so any shortfall
    // reads as kErrFileInvalid.
    const bool whole = files.readDataFile(n, bytes.data(), bytes.size()) == length;
    files.closeDataFile(n);
    return whole ? 1 : platform::kErrFileInvalid;
}

std::optional<std::string> loadTextFile(FileTable& files, std::string_view name, std::string_view folder) {
    auto bytes = loadWholeFile(files, name, folder);
    if (!bytes) return std::nullopt;
    try {
        return std::string(bytes->begin(), bytes->end());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace nephow::shell::files
