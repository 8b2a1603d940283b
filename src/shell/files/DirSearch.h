// Walking the files of a folder that match a wildcard pattern, one by one.
#pragma once

#include <cstddef>
#include <string>

namespace nephow::shell::files {

// Enumerates the entries of the pattern's folder (a native path; the current folder when the pattern
// has none) that match its wildcard name, in directory order, "." and ".." left out. Returns 1 when the
// n-th matching entry (from 1) exists and is not a folder, copying its name without folder into `dest`
// when given (at most capacity - 1 bytes, double-byte characters whole); 0 when fewer than n entries
// match or a matching folder comes first (the walk stops there). Callers ask for n = 1, 2, 3 ... until 0.
int nthMatchingFile(const std::string& pattern, int n, std::string* dest, std::size_t capacity);

} // namespace nephow::shell::files
