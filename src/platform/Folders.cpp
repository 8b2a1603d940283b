/*
 * Works out the program's folders through an injectable environment lookup. An XDG variable is
 * used only when it holds an absolute path; HOME falls back to the password database, then to '/'.
 * Every folder built by the XDG helpers ends in '/'. settingsFolder takes the executable's folder
 * when a regular NEPHOW.INI is there, looked up without regard to case, and otherwise the config
 * folder.
 */
#include "platform/Folders.h"

#include "platform/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nephow::platform {
namespace {

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string home(const Environment& env) {
    const auto h = env("HOME");
    // An empty HOME counts as unset; '/' keeps the derived folders absolute when no home is known.
    return h && !h->empty() ? *h : std::string("/");
}

// An XDG base folder: the variable when it holds an absolute path, else the default under HOME.
std::string xdgFolder(const Environment& env, std::string_view variable, std::string_view defaultUnderHome) {
    const auto v = env(variable);
    if (v && !v->empty() && v->front() == '/') return withSlash(*v);
    // Example: with XDG_DATA_HOME unset and HOME=/home/u this gives /home/u/.local/share/, and
    // userDataFolder then appends nephow/data/.
    return withSlash(home(env)) + std::string(defaultUnderHome) + '/';
}

std::string passwordHome() {
    std::vector<char> buf(16384);
    passwd pw;
    passwd* result = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both checks come
    // before pw_dir is read.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return {};
}

} // namespace

Environment processEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        const std::string key(name);
        if (const char* v = std::getenv(key.c_str())) return std::string(v);
        if (key == "HOME") {
            std::string h = passwordHome();
            if (!h.empty()) return h;
        }
        return std::nullopt;
    };
}

std::string userDataFolder(const Environment& env) {
    return xdgFolder(env, "XDG_DATA_HOME", ".local/share") + "nephow/data/";
}

std::string configFolder(const Environment& env) {
    return xdgFolder(env, "XDG_CONFIG_HOME", ".config") + "nephow/";
}

std::string executableFolder() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink adds no terminator and cuts long targets silently, so a result that fills the whole
    // buffer may be truncated and is rejected.
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
    std::string path(buf.data(), static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

std::string settingsFolder(std::string_view executableDir, const Environment& env) {
    if (!executableDir.empty()) {
        const std::string dir = withSlash(std::string(executableDir));
        const std::string ini = resolveCaseInsensitive(dir + "NEPHOW.INI");
        struct stat st;
        // stat follows symbolic links, and S_ISREG turns away a folder or device that carries the
        // settings file's name.
        if (::stat(ini.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return dir;
    }
    return configFolder(env);
}

} // namespace nephow::platform
