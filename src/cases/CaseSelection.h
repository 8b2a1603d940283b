// What the case selection works on, without a window: the index read into a list of titles, the "パス"
// search path, the "&GO" search over the listed case files read from disk, and the case chosen by OK or
// by picking a case file directly. Messages go to the UserInterface: "事例データが異常です" for an index
// that cannot be used, "事例が選択されていません" for OK without a selection, "ファイルが見つかりません"
// for a case file or index that cannot be read.
#pragma once

#include "cases/CaseIndex.h"
#include "platform/UserInterface.h"

#include <string>
#include <string_view>
#include <vector>

namespace nephow::cases {

// What a path names by its extension: one beginning with "AT" a case file, with "ID" an index (any letter
// case); any other is ignored.
enum class CasePathKind { CaseFile, Index, Other };
CasePathKind casePathKind(std::string_view path);

class CaseSelection {
public:
    explicit CaseSelection(platform::UserInterface& ui) : ui_(ui) {}

    // Reads the index at `indexPath` (a native path). On success (1) the list, the hit marks and the search
    // path (the index's folder) are replaced; otherwise the error is reported and returned
    // (platform::kErrFileNotFound, platform::kErrCaseData) and everything stays as it was.
    int loadIndex(const std::string& indexPath);

    const std::string& indexPath() const { return indexPath_; }
    // The case directory while the dialog is open: the folder of the index.
    const std::string& indexDirectory() const { return indexDir_; }
    const std::vector<IndexEntry>& entries() const { return entries_; }
    int size() const { return static_cast<int>(entries_.size()); }
    // The native path of the case file of `row`: its name (CP932, "\" allowed) under the index's folder,
    // found without regard to letter case. Empty for a row outside the list.
    std::string casePath(int row) const;

    // The "パス" field: native folders separated by ";". "参照" appends ";" and a folder.
    const std::string& searchPath() const { return searchPath_; }
    void setSearchPath(std::string path) { searchPath_ = std::move(path); }
    void addSearchFolder(const std::string& folder);

    // "&GO": marks every listed case whose file text holds every word of `query` (CP932) after width
    // normalisation; a case file that cannot be read is no hit. Returns the number of hits.
    int search(std::string_view query);
    bool isHit(int row) const;
    int hitCount() const;

    // OK with `row` selected (-1: none). Reads the case file; 1 when it was read (the chosen case),
    // platform::kErrNoCase or platform::kErrFileNotFound (reported) otherwise.
    int choose(int row);
    // "目次" with `path` picked in the file dialog: a case file is read as the chosen case (1: the dialog
    // closes), an index replaces the list (0), anything else is ignored (0). Errors as above, negative.
    int pick(const std::string& path);
    // "概要" with `row` selected: 1 with the case file's path in `path` when it exists; the errors of choose.
    int summaryPath(int row, std::string& path);

    // After choose or pick: the case file (native path), its text (CP932 as read) and the search path
    // taken from the field.
    const std::string& chosenPath() const { return chosenPath_; }
    const std::string& chosenText() const { return chosenText_; }
    const std::string& chosenSearchPath() const { return chosenSearchPath_; }
    // The case directory of the chosen case, which its DATA folders are relative to: the index's folder
    // for a case chosen from the list (also one in a subfolder), the file's own folder for a case file
    // picked through "目次".
    const std::string& chosenDirectory() const { return chosenDir_; }

private:
    int readChosen(const std::string& path, const std::string& directory);

    platform::UserInterface& ui_;
    std::string indexPath_, indexDir_;
    std::vector<IndexEntry> entries_;
    std::vector<char> hits_;
    std::string searchPath_;
    std::string chosenPath_, chosenText_, chosenSearchPath_, chosenDir_;
};

} // namespace nephow::cases
