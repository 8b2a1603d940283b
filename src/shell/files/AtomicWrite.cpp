/*
 * Saves a file by writing a temporary file beside it, flushing and closing that file, renaming it
 * over the target, then flushing the folder. makeBackupCopy rewrites the current contents under
 * the '$' name through the same atomic write. saveWithRetry takes that backup before every write
 * attempt.
 */
#include "shell/files/AtomicWrite.h"

#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "platform/UserInterface.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nephow::shell::files {
namespace {

// Writes `bytes` into a new temporary file beside `path`; returns its name, or "" on failure.
std::string writeTemporary(const std::string& path, std::string_view bytes, mode_t mode) {
    // mkstemp replaces the trailing XXXXXX in place, so it needs a writable NUL-terminated buffer;
    // placing the file beside path keeps the rename within one folder.
    std::string tmpl = path + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    // Every step runs even after a failure, so the descriptor is always closed; fchmod sets the
    // wanted mode regardless of the umask.
    bool ok = platform::writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::fchmod(fd, mode) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(name.data());
        return {};
    }
    return std::string(name.data());
}

} // namespace

bool makeBackupCopy(const std::string& path) {
    if (path.empty()) return false;
    std::string contents;
    const platform::ReadStatus read = platform::readFileBytes(path, contents);
    // A file not yet written has nothing to back up, so a first save can proceed.
    if (read == platform::ReadStatus::Missing) return true;
    if (read == platform::ReadStatus::Failed) return false;
    std::string backup = path;
    backup.back() = '$';
    return writeFileAtomically(backup, contents);
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    mode_t mode = 0644;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    // An existing file keeps all its permission bits, including setuid, setgid and sticky; a new
    // file gets 0644.
    if (exists) mode = st.st_mode & 07777;
    const std::string tmp = writeTemporary(path, bytes, mode);
    if (tmp.empty()) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = path;
    const auto slash = dir.rfind('/');
    // Examples: "a/b" flushes "a", "/b" flushes "/", and "b" flushes ".".
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash == 0 ? 1 : slash);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened or flushed does not turn the completed rename into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool saveWithRetry(const std::string& path, std::string_view bytes, platform::UserInterface* ui) {
    for (;;) {
        // The backup is taken first so that the previous good version survives even a later failure.
        if (makeBackupCopy(path) && writeFileAtomically(path, bytes)) return true;
        if (!ui || ui->askYesNo(platform::kRetrySaveQuestion) != platform::Answer::Yes) return false;
    }
}

} // namespace nephow::shell::files
