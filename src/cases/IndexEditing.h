// What the index editor ("事例目次設定") works on, without a window: the index's entries ("設定事例"),
// the case files of the index's folder as candidates ("設定候補": every "*.ATC" with its "[TITLE]", the
// file name when the title is empty), inserting candidates before an entry, deleting, retitling and
// moving entries, and the save through writeCaseIndex. Row `entryCount()` is the blank last line of the
// list: inserting there appends.
#pragma once

#include "cases/CaseIndex.h"
#include "platform/UserInterface.h"

#include <string>
#include <vector>

namespace nephow::cases {

class IndexEditing {
public:
    explicit IndexEditing(platform::UserInterface& ui) : ui_(ui) {}

    // Opens the index at `indexPath` (native; it need not exist yet: the list starts empty) and lists the
    // candidates of its folder. An existing index that cannot be read or is not an index is reported
    // (platform::kErrFileNotFound, platform::kErrCaseData) and returned; the list then starts empty and
    // saving replaces the file. 1 otherwise.
    int open(const std::string& indexPath);

    const std::string& indexPath() const { return indexPath_; }
    const std::vector<IndexEntry>& entries() const { return entries_; }
    const std::vector<IndexEntry>& candidates() const { return candidates_; }
    int entryCount() const { return static_cast<int>(entries_.size()); }

    // "挿入": the candidates `rows` (in the order given; unknown rows are passed over) before entry
    // `before` (entryCount() or beyond, or negative: at the end). The index holds at most 32 768
    // entries; what does not fit is left out. Returns the row of the first inserted entry, -1 when none.
    int insert(const std::vector<int>& rows, int before);
    // "削除": false for a row that is not an entry (the blank last line included).
    bool remove(int row);
    // "変更" ("項目編集"): the new title, CP932, cut to the index's 127 bytes without splitting a
    // character, blanks around it removed; an empty title becomes the file name (the index keeps no
    // entry without one).
    bool setTitle(int row, const std::string& title);
    // The up and down arrows: the entry's new row, or `row` when it cannot move.
    int moveUp(int row);
    int moveDown(int row);

    // OK: the index written with writeCaseIndex, atomically, the old one kept as its "$" backup. 1 done;
    // platform::kErrCannotSave (reported) when the file cannot be written.
    int save();

private:
    void listCandidates();

    platform::UserInterface& ui_;
    std::string indexPath_;
    std::vector<IndexEntry> entries_;
    std::vector<IndexEntry> candidates_;
};

} // namespace nephow::cases
