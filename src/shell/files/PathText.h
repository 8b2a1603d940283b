// Path text with Windows separators as data and settings write them: folders end in '\', the file name
// follows the last ':' or '\'. CP932 double-byte characters are stepped over whole, so a trail byte that
// equals '\' is never taken for a separator. '/' counts as a separator too, so native folders work.
#pragma once

#include <string>
#include <string_view>

namespace nephow::shell::files {

// Offset of the file-name part: just after the last ':', '\' or '/' (0 when there is none).
std::size_t fileNameOffset(std::string_view path);
// The file-name part of `path`.
std::string_view fileNamePart(std::string_view path);
// True when the last character is a single-byte '\' or '/'.
bool endsWithSeparator(std::string_view path);
// Appends '\' unless the text is empty, ends in ':' or already ends in a separator.
void addSeparator(std::string& path);
// Drops the final separator when the text is longer than one character and the character before it is
// not ':' (so "\" and "C:\" keep theirs).
void removeSeparator(std::string& path);
// Folder and name joined with one separator; either may be empty.
std::string joinPath(std::string_view folder, std::string_view name);

} // namespace nephow::shell::files
