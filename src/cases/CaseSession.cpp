/*
 * Tracks the case that is open. open closes any previous case, reads and parses the file, rejects
 * it when its image list is invalid or empty, and takes the case folder and the first search path
 * from the file's path. Lookups go through findInFolder, which turns a case-text name into a
 * native relative path, joins it to a folder and resolves letter case. imageSearchList and
 * dataFolders build ordered folder lists, and resolveImages and findData walk them and take the
 * first hit.
 */
#include "cases/CaseSession.h"

#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

#include <filesystem>
#include <system_error>

namespace nephow::cases {
namespace {

// A folder or file name of a case text ('\\' separators, CP932 names) as a native relative path.
std::string nativePath(const std::string& s) {
    return platform::translatePath(s, {});
}

std::string joinFolder(const std::string& folder, const std::string& name) {
    // An empty folder leaves the name relative to the current directory, and a folder already
    // ending in '/' gets no second one.
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool isFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload returns false instead of throwing for a missing or inaccessible
    // path.
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

} // namespace

std::optional<std::string> findInFolder(const std::string& folder, const std::string& name) {
    const std::string native = nativePath(name);
    if (native.empty()) return std::nullopt;
    const std::string path = platform::resolveCaseInsensitive(joinFolder(folder, native));
    if (isFile(path)) return path;
    return std::nullopt;
}

int CaseSession::open(const std::string& path) {
    // Closing first means a failed open leaves the session closed rather than keeping the previous
    // case.
    close();
    std::string bytes;
    if (platform::readFileBytes(path, bytes) != platform::ReadStatus::Ok) return platform::kErrFileNotFound;
    file_ = parseCaseFile(bytes);
    if (!file_.images.valid || file_.images.files().empty()) {
        file_ = CaseFile{};
        return platform::kErrCommentary;
    }
    path_ = path;
    const std::size_t slash = path.find_last_of('/');
    // A slash at index 0 keeps the root: "/a.at" gives "/", "dir/a.at" gives "dir", and "a.at"
    // gives ".".
    folder_ = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    searchPath = folder_;
    open_ = true;
    return 1;
}

void CaseSession::close() {
    open_ = false;
    file_ = CaseFile{};
    path_.clear();
    folder_.clear();
    searchPath.clear();
    limit.reset();
    figMode = -1;
}

std::vector<std::string> CaseSession::imageSearchList() const {
    std::vector<std::string> list;
    std::string_view v = searchPath;
    while (!v.empty()) {
        const std::size_t semi = v.find(';');
        const std::string one(v.substr(0, semi));
        // Empty entries are skipped, so "a;;b" yields a and b; search-path folders are used as
        // given, not joined to the case folder.
        if (!one.empty()) list.push_back(nativePath(one));
        if (semi == std::string_view::npos) break;
        v.remove_prefix(semi + 1);
    }
    for (const std::string& f : file_.imageFolders)
        list.push_back(joinFolder(folder_, nativePath(f)));
    return list;
}

std::vector<std::string> CaseSession::dataFolders() const {
    // The case folder itself is searched first, ahead of every DATA folder.
    std::vector<std::string> list{folder_};
    for (const std::string& f : file_.dataFolders)
        list.push_back(joinFolder(folder_, nativePath(f)));
    return list;
}

std::vector<std::string> CaseSession::resolveImages(std::vector<std::string>* missing) const {
    std::vector<std::string> paths;
    const std::vector<std::string> search = imageSearchList();
    for (const std::string& name : file_.images.files()) {
        std::optional<std::string> found;
        for (const std::string& folder : search)
            if ((found = findInFolder(folder, name))) break;
        // Names that are not found are left out, so the result can be shorter than the image list
        // and its positions need not line up with it.
        if (found)
            paths.push_back(*found);
        else if (missing)
            missing->push_back(name);
    }
    return paths;
}

std::string CaseSession::findData(const std::string& name) const {
    if (name.empty()) return {};
    for (const std::string& folder : dataFolders())
        if (auto found = findInFolder(folder, name)) return *found;
    return {};
}

} // namespace nephow::cases
