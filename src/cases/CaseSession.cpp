#include "cases/CaseSession.h"

#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "platform/Sjis.h"

#include <filesystem>
#include <system_error>

namespace nephow::cases {
namespace {

namespace fs = std::filesystem;

// '\' separators of case texts as native ones; a trail byte equal to '\' stays.
std::string nativeSeparators(const std::string& s) {
    std::string out;
    const char* end = s.data() + s.size();
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = platform::charLength(s.data() + i, end);
        if (n == 1 && s[i] == '\\')
            out += '/';
        else
            out.append(s, i, n == 0 ? 1 : n);
        i += n == 0 ? 1 : n;
    }
    return out;
}

std::string joinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

} // namespace

std::optional<std::string> findInFolder(const std::string& folder, const std::string& name) {
    const std::string native = nativeSeparators(name);
    const std::string direct = joinFolder(folder, native);
    if (isFile(direct)) return direct;
    // Letter case ignored, part by part, from the longest part of the folder that exists as written.
    fs::path at = fs::path(folder.empty() ? std::string(".") : folder);
    std::vector<std::string> parts;
    std::error_code ec;
    while (!at.empty() && !fs::is_directory(at, ec)) {
        parts.insert(parts.begin(), at.filename().string());
        at = at.parent_path();
    }
    if (at.empty()) at = ".";
    for (std::size_t p = 0; p <= native.size();) {
        const std::size_t slash = native.find('/', p);
        parts.push_back(native.substr(p, slash == std::string::npos ? std::string::npos : slash - p));
        if (slash == std::string::npos) break;
        p = slash + 1;
    }
    for (const std::string& part : parts) {
        if (part.empty() || part == ".") continue;
        if (fs::exists(at / part, ec)) {
            at /= part;
            continue;
        }
        std::optional<fs::path> found;
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec))
            if (platform::equalsIgnoringCase(it->path().filename().string(), part)) {
                found = it->path();
                break;
            }
        if (!found) return std::nullopt;
        at = *found;
    }
    return isFile(at.string()) ? std::optional<std::string>(at.string()) : std::nullopt;
}

int CaseSession::open(const std::string& path) {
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
}

std::vector<std::string> CaseSession::imageSearchList() const {
    std::vector<std::string> list;
    std::string_view v = searchPath;
    while (!v.empty()) {
        const std::size_t semi = v.find(';');
        const std::string one(v.substr(0, semi));
        if (!one.empty()) list.push_back(nativeSeparators(one));
        if (semi == std::string_view::npos) break;
        v.remove_prefix(semi + 1);
    }
    for (const std::string& f : file_.imageFolders)
        list.push_back(joinFolder(folder_, nativeSeparators(f)));
    return list;
}

std::vector<std::string> CaseSession::dataFolders() const {
    std::vector<std::string> list{folder_};
    for (const std::string& f : file_.dataFolders)
        list.push_back(joinFolder(folder_, nativeSeparators(f)));
    return list;
}

std::vector<std::string> CaseSession::resolveImages(std::vector<std::string>* missing) const {
    std::vector<std::string> paths;
    const std::vector<std::string> search = imageSearchList();
    for (const std::string& name : file_.images.files()) {
        std::optional<std::string> found;
        for (const std::string& folder : search)
            if ((found = findInFolder(folder, name))) break;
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
