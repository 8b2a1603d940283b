// The case index ("ORB.IDX"): "NUMBER=n", "[ARTICLS]", then one line per case: the case file name in
// double quotes, two blanks and the title. Case files are named relative to the index's folder.
#pragma once

#include "cases/CaseText.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::cases {

inline constexpr int kMaxIndexEntries = 32768;
inline constexpr std::size_t kIndexFileBytes = 63;
inline constexpr std::size_t kIndexTitleBytes = 127;
inline constexpr const char* kDefaultIndexName = "ORB.IDX";

struct IndexEntry {
    std::string file;  // CP932, quotes removed
    std::string title; // CP932
};

struct CaseIndex {
    std::vector<IndexEntry> entries;
};

// Reads an index. Blank lines and lines starting with ";" are skipped. Nothing (the caller reports
// "事例データが異常です") when the first line is not "NUMBER=n" with n other than zero, the next is not
// "[ARTICLS]", an entry has a file name but no title, or the text ends before n entries; `why` says which.
std::optional<CaseIndex> parseCaseIndex(std::string_view text, std::string* why = nullptr);

// The index text (CP932, CR LF) of these entries.
std::string writeCaseIndex(const std::vector<IndexEntry>& entries);

} // namespace nephow::cases
