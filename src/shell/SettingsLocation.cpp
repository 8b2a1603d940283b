/*
 * Resolves the folders the shell uses with plain POSIX calls. locateSettings builds the settings
 * path from the platform's settings folder, and ensureFolder creates a folder chain.
 * resourceFolder and temporaryFolder pick the read-only and scratch locations from the
 * executable's place and the environment.
 */
#include "shell/SettingsLocation.h"

#include "platform/Paths.h"

#include "shell/ProfileFile.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nephow::shell {
namespace {

std::string getenvOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withoutTrailingSlash(std::string s) {
    // The size check keeps a lone "/" intact, while "/a//" becomes "/a".
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

} // namespace

SettingsLocation locateSettings(const platform::Environment& env, const std::string& exeFolder,
                                std::string_view iniName) {
    const std::string name = iniName.empty() ? std::string(kSettingsFileName) : std::string(iniName);
    const std::string folder = platform::settingsFolder(exeFolder, env);
    SettingsLocation loc;
    loc.folder = withoutTrailingSlash(folder);
    // Portable only when the settings folder is the executable's own folder, compared without
    // trailing slashes; an empty executable folder is never portable.
    loc.portable = !exeFolder.empty() && loc.folder == withoutTrailingSlash(exeFolder);
    // An existing file is found without regard to letter case; a new one keeps the name as given.
    loc.path = platform::resolveCaseInsensitive(loc.folder + "/" + name);
    return loc;
}

bool ensureFolder(const std::string& folder) {
    if (folder.empty()) return false;
    if (isDirectory(folder)) return true;
    const std::size_t slash = withoutTrailingSlash(folder).rfind('/');
    // Parents are made first, recursively: "/h/u/.config/nephow" ensures "/h/u/.config" before its
    // own mkdir, and a slash at index 0 stops at the root.
    if (slash != std::string::npos && slash > 0 && !ensureFolder(folder.substr(0, slash))) return false;
    // EEXIST is tolerated for a folder made meanwhile, and the final check catches something of
    // that name that is not a folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return isDirectory(folder);
}

std::string resourceFolder(const std::string& exeFolder, const std::string& sourceDataFolder) {
    if (!exeFolder.empty()) {
        const std::string share = withoutTrailingSlash(exeFolder) + "/../share/nephow";
        if (isDirectory(share)) return share;
    }
    return sourceDataFolder;
}

std::string temporaryFolder() {
    std::string t = getenvOr("TMPDIR");
    if (t.empty()) return "/tmp";
    return withoutTrailingSlash(t);
}

} // namespace nephow::shell
