/*
 * Finds the n-th matching non-folder entry by reading the folder from its start on every call and
 * counting matches, so walking matches with n = 1, 2, 3 rereads the folder each time.
 */
#include "shell/files/DirSearch.h"

#include "platform/Sjis.h"
#include "platform/Wildcard.h"

#include <dirent.h>
#include <sys/stat.h>

namespace nephow::shell::files {
namespace {

bool isFolder(const std::string& folder, const dirent* e) {
    // d_type answers directly when the file system fills it in; unknown entries and links go to
    // stat, which follows links, so a link to a folder counts as a folder.
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) return e->d_type == DT_DIR;
    struct stat st {};
    return ::stat((folder + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int nthMatchingFile(const std::string& pattern, int n, std::string* dest, std::size_t capacity) {
    if (n < 1) return 0;
    const auto slash = pattern.rfind('/');
    // "/x" gives folder "/", and "a/b/x" gives "a/b".
    const std::string folder = slash == std::string::npos
                                   ? std::string(".")
                                   : (slash == 0 ? std::string("/") : pattern.substr(0, slash));
    const std::string wildcard = slash == std::string::npos ? pattern : pattern.substr(slash + 1);

    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int found = 0;
    int result = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        if (!platform::wildcardMatch(wildcard, name)) continue;
        if (isFolder(folder, e)) break;
        if (++found < n) continue;
        if (dest) {
            dest->clear();
            // One byte is held back as in a terminated C buffer, so a capacity of 0 or 1 yields an
            // empty name.
            const std::size_t limit = capacity > 0 ? capacity - 1 : 0;
            const char* const end = name.data() + name.size();
            for (const char* p = name.data(); p < end;) {
                const std::size_t len = platform::charLength(p, end);
                // The copy stops at the first character that does not fit whole, so a two-byte
                // character is never split.
                if (dest->size() + len > limit) break;
                dest->append(p, len);
                p += len;
            }
        }
        result = 1;
        break;
    }
    ::closedir(dir);
    return result;
}

} // namespace nephow::shell::files
