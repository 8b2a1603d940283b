/*
 * Holds the data side of case selection. Loading an index replaces the entry list, the index
 * folder and the search path, and clears the hit marks. casePath joins a row's file name to the
 * index folder, and search, choose and summaryPath all go through it. choose and pick share
 * readChosen, which stores the chosen file's path and text, a copy of the search path and the case
 * directory. Read failures are reported to the UserInterface and returned as negative platform
 * codes, and success returns 1.
 */
#include "cases/CaseSelection.h"

#include "cases/SearchText.h"
#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "shell/files/PathText.h"

#include <algorithm>
#include <filesystem>

namespace nephow::cases {
namespace {

// An empty parent, as for a bare file name like "cases.id", becomes ".", so later joined paths
// stay relative to the current folder.
std::string folderOf(const std::string& path) {
    const std::filesystem::path p(path);
    const std::filesystem::path parent = p.parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Only ASCII letters are raised, whatever the locale.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

CasePathKind casePathKind(std::string_view path) {
    // The name after the last separator ('/', '\' or ':', double-byte characters stepped over whole).
    const std::string_view name = shell::files::fileNamePart(path);
    const std::size_t dot = name.find_last_of('.');
    // At least two characters must follow the last dot, and only those two are compared: "x.a" is
    // Other, while "x.AT1" and "x.atx" are both case files.
    if (dot == std::string_view::npos || name.size() < dot + 3) return CasePathKind::Other;
    const char a = upper(name[dot + 1]), b = upper(name[dot + 2]);
    if (a == 'A' && b == 'T') return CasePathKind::CaseFile;
    if (a == 'I' && b == 'D') return CasePathKind::Index;
    return CasePathKind::Other;
}

int CaseSelection::loadIndex(const std::string& indexPath) {
    std::string bytes;
    // Members are assigned only after both the read and the parse succeed, so the previous list
    // survives either failure.
    if (platform::readFileBytes(indexPath, bytes) != platform::ReadStatus::Ok) {
        ui_.reportError(platform::kErrFileNotFound);
        return platform::kErrFileNotFound;
    }
    std::optional<CaseIndex> index = parseCaseIndex(bytes);
    if (!index) {
        ui_.reportError(platform::kErrCaseData);
        return platform::kErrCaseData;
    }
    indexPath_ = indexPath;
    indexDir_ = folderOf(indexPath);
    entries_ = std::move(index->entries);
    // One mark per entry, so isHit and search can index the marks by row.
    hits_.assign(entries_.size(), 0);
    searchPath_ = indexDir_;
    return 1;
}

std::string CaseSelection::casePath(int row) const {
    if (row < 0 || row >= size()) return {};
    const std::string name = platform::translatePath(entries_[static_cast<std::size_t>(row)].file, {});
    if (name.empty()) return {};
    // An absolute translated name is used as it is, and any other goes under the index folder;
    // both are then matched on disk without regard to letter case.
    if (name.front() == '/') return platform::resolveCaseInsensitive(name);
    return platform::resolveCaseInsensitive(indexDir_ + "/" + name);
}

void CaseSelection::addSearchFolder(const std::string& folder) {
    if (folder.empty()) return;
    // Duplicates are not checked, so a folder added twice appears twice.
    searchPath_ += ";" + folder;
}

int CaseSelection::search(std::string_view query) {
    const SearchQuery q(query);
    // The marks are cleared before the empty-query check, so an empty query leaves no hits and
    // returns 0.
    hits_.assign(entries_.size(), 0);
    if (q.empty()) return 0;
    int count = 0;
    for (int row = 0; row < size(); ++row) {
        const std::string path = casePath(row);
        std::string text;
        // Rows whose path is empty or whose file cannot be read are skipped without any error
        // report.
        if (path.empty() || platform::readFileBytes(path, text) != platform::ReadStatus::Ok) continue;
        if (q.matches(text)) {
            hits_[static_cast<std::size_t>(row)] = 1;
            ++count;
        }
        // Reached once per file that was read, so the UI keeps handling events during a long
        // search.
        ui_.processEvents();
    }
    return count;
}

bool CaseSelection::isHit(int row) const {
    return row >= 0 && row < size() && hits_[static_cast<std::size_t>(row)] != 0;
}

int CaseSelection::hitCount() const {
    // Counts marks equal to 1, the only value search sets.
    return static_cast<int>(std::count(hits_.begin(), hits_.end(), 1));
}

int CaseSelection::readChosen(const std::string& path, const std::string& directory) {
    std::string text;
    if (path.empty() || platform::readFileBytes(path, text) != platform::ReadStatus::Ok) {
        ui_.reportError(platform::kErrFileNotFound);
        return platform::kErrFileNotFound;
    }
    chosenPath_ = path;
    chosenText_ = std::move(text);
    // The search path is copied at the moment of choosing, so later edits to the field do not
    // change the chosen case's search path.
    chosenSearchPath_ = searchPath_;
    chosenDir_ = directory;
    return 1;
}

int CaseSelection::choose(int row) {
    if (row < 0 || row >= size()) {
        ui_.reportError(platform::kErrNoCase);
        return platform::kErrNoCase;
    }
    return readChosen(casePath(row), indexDir_);
}

int CaseSelection::pick(const std::string& path) {
    switch (casePathKind(path)) {
    case CasePathKind::CaseFile: {
        // A case opened by itself: its own folder is the case directory and the search path.
        const std::string saved = searchPath_;
        searchPath_ = folderOf(path);
        const int r = readChosen(path, searchPath_);
        searchPath_ = saved;
        return r;
    }
    case CasePathKind::Index: {
        const int r = loadIndex(path);
        // A loaded index returns 0 instead of 1, so the caller keeps the dialog open on the new
        // list; errors stay negative.
        return r < 0 ? r : 0;
    }
    case CasePathKind::Other:
        break;
    }
    return 0;
}

int CaseSelection::summaryPath(int row, std::string& path) {
    if (row < 0 || row >= size()) {
        ui_.reportError(platform::kErrNoCase);
        return platform::kErrNoCase;
    }
    const std::string p = casePath(row);
    std::error_code ec;
    // The file is only checked for existence, not read; the error_code overload keeps filesystem
    // errors from throwing.
    if (p.empty() || !std::filesystem::is_regular_file(p, ec)) {
        ui_.reportError(platform::kErrFileNotFound);
        return platform::kErrFileNotFound;
    }
    path = p;
    return 1;
}

} // namespace nephow::cases
