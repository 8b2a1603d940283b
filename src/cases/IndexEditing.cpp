#include "cases/IndexEditing.h"

#include "cases/CaseFile.h"
#include "cases/CaseText.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "shell/files/AtomicWrite.h"

#include <algorithm>
#include <filesystem>

namespace nephow::cases {
namespace {

namespace fs = std::filesystem;

bool isCaseFileName(const std::string& name) {
    if (name.size() < 5) return false;
    const std::string ext = name.substr(name.size() - 4);
    return ext[0] == '.' && (ext[1] == 'A' || ext[1] == 'a') && (ext[2] == 'T' || ext[2] == 't') &&
           (ext[3] == 'C' || ext[3] == 'c');
}

// The name as the index stores it: CP932 when the native name converts, its own bytes otherwise (names
// unpacked from old media keep their CP932 bytes).
std::string indexName(const std::string& native) {
    bool ok = false;
    std::string cp = platform::utf8ToCp932(native, &ok);
    return ok ? cp : native;
}

std::string cleanTitle(const std::string& title) {
    return boundedCopy(trimTrailingBlanks(skipBlanks(title)), kIndexTitleBytes);
}

} // namespace

int IndexEditing::open(const std::string& indexPath) {
    indexPath_ = indexPath;
    entries_.clear();
    int result = 1;
    std::string bytes;
    switch (platform::readFileBytes(indexPath, bytes)) {
    case platform::ReadStatus::Missing:
        break;
    case platform::ReadStatus::Failed:
        result = platform::kErrFileNotFound;
        break;
    case platform::ReadStatus::Ok:
        if (std::optional<CaseIndex> index = parseCaseIndex(bytes))
            entries_ = std::move(index->entries);
        else
            result = platform::kErrCaseData;
        break;
    }
    if (result < 0) ui_.reportError(result);
    listCandidates();
    return result;
}

void IndexEditing::listCandidates() {
    candidates_.clear();
    fs::path folder = fs::path(indexPath_).parent_path();
    if (folder.empty()) folder = ".";
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const std::string name = it->path().filename().string();
        if (isCaseFileName(name)) names.push_back(name);
    }
    // The folder's order is not defined on this system: by name, as the case media list them.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string file = indexName(name);
        // A name the index cannot hold whole would point at no file.
        if (file.size() > kIndexFileBytes) continue;
        std::string text;
        std::string title;
        if (platform::readFileBytes((folder / name).string(), text) == platform::ReadStatus::Ok)
            title = firstBodyLine(splitLines(text), "[TITLE]", kTitleBytes);
        candidates_.push_back({file, title.empty() ? file : cleanTitle(title)});
    }
}

int IndexEditing::insert(const std::vector<int>& rows, int before) {
    if (before < 0 || before > entryCount()) before = entryCount();
    std::vector<IndexEntry> added;
    for (int r : rows) {
        if (r < 0 || r >= static_cast<int>(candidates_.size())) continue;
        if (entryCount() + static_cast<int>(added.size()) >= kMaxIndexEntries) break;
        added.push_back(candidates_[static_cast<std::size_t>(r)]);
    }
    if (added.empty()) return -1;
    entries_.insert(entries_.begin() + before, added.begin(), added.end());
    return before;
}

bool IndexEditing::remove(int row) {
    if (row < 0 || row >= entryCount()) return false;
    entries_.erase(entries_.begin() + row);
    return true;
}

bool IndexEditing::setTitle(int row, const std::string& title) {
    if (row < 0 || row >= entryCount()) return false;
    IndexEntry& e = entries_[static_cast<std::size_t>(row)];
    const std::string t = cleanTitle(title);
    e.title = t.empty() ? boundedCopy(e.file, kIndexTitleBytes) : t;
    return true;
}

int IndexEditing::moveUp(int row) {
    if (row <= 0 || row >= entryCount()) return row;
    std::swap(entries_[static_cast<std::size_t>(row)], entries_[static_cast<std::size_t>(row - 1)]);
    return row - 1;
}

int IndexEditing::moveDown(int row) {
    if (row < 0 || row + 1 >= entryCount()) return row;
    std::swap(entries_[static_cast<std::size_t>(row)], entries_[static_cast<std::size_t>(row + 1)]);
    return row + 1;
}

int IndexEditing::save() {
    // The old index is kept as its "$" backup and the new one written beside it and renamed over it, so
    // that a failed write leaves the old index whole and a crash never leaves a cut-off one.
    const std::string text = writeCaseIndex(entries_);
    if (!shell::files::makeBackupCopy(indexPath_) || !shell::files::writeFileAtomically(indexPath_, text)) {
        ui_.reportError(platform::kErrCannotSave);
        return platform::kErrCannotSave;
    }
    return 1;
}

} // namespace nephow::cases
