// The ten kinds of file dialog without windows: titles, filters, the starting filter, the save-extension
// rule and how a multiple selection is handed back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::shell {

struct FileFilter {
    const char* label;     // shown text, e.g. "衛星ﾃﾞｰﾀ (*.DAT)"
    const char* patterns;  // ";"-separated wildcards, e.g. "*.Z*;*.W*"
    const char* extension; // appended on save when the name has none; "" for all files
};

struct FileDialogKind {
    const char* title = nullptr;
    std::vector<FileFilter> filters;
    int initialFilter = 0; // index into filters
    bool save = false;
    bool multiple = false; // kind 0
};

inline constexpr int kMaxFileDialogKind = 10;

// Fills `out` for kind -10 .. 10 (negative: save, 0: open several); false for a larger magnitude.
bool fileDialogKind(int kind, FileDialogKind& out);

// The single patterns of a filter ("*.Z*;*.W*" gives "*.Z*" and "*.W*").
std::vector<std::string> splitPatterns(std::string_view patterns);

// The name a save dialog hands back: when the file name (after the last '/') has no extension, "." (unless
// it already ends in ".") and the filter's extension are appended; an all-files filter appends nothing.
std::string applySaveExtension(std::string_view name, const FileFilter& filter);

// Packs a multiple selection as the folder followed by the NUL-separated names and a second NUL. False
// (and `out` empty) when that does not fit `capacity` bytes.
bool packFileList(std::string_view folder, const std::vector<std::string>& names, std::size_t capacity,
                  std::string& out);

} // namespace nephow::shell
