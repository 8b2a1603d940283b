// The ten kinds of file dialog without windows: titles, filters, the starting filter, the folder each
// starts in, the save-extension rule and how a multiple selection is handed back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::shell {

struct ShellState;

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

// Where a dialog of a kind starts while no file has been chosen yet.
enum class DialogHome {
    ImageData,  // the data volume's image folder ("@:\IMAGEJP"), else the data volume itself
    DataVolume, // the DataDrive's folder: cases, terms and other data files
    Program,    // the program folder, where the maps and place names are looked up at start-up
    Writable,   // the writable folder: settings files and what the user saves (pictures, scenes)
};
DialogHome dialogHome(int kind);

// The folders a file dialog can start in (native paths; empty when unknown).
struct FileDialogFolders {
    std::string imageData;
    std::string dataVolume;
    std::string program;
    std::string writable;
    std::string last; // the folder of the last file or folder chosen in any dialog
};

// The folder a dialog of `kind` opens in. All dialogs share one current folder, as the platform's dialogs
// do: once a file has been chosen they open where it was, as long as that folder still exists. Before
// that (or when it is gone) a dialog opens in its kind's home; a home that does not exist gives the
// nearest existing folder above it, and the data volume stands in for a missing image folder. Empty when
// nothing usable exists (the toolkit then picks its own).
std::string fileDialogStartFolder(int kind, const FileDialogFolders& folders);
// The folder choosers (a data folder to search, "参照") start in the last folder used, else on the data
// volume.
std::string folderDialogStartFolder(const FileDialogFolders& folders);

// The folders of a running shell: the image template and "@:\" through its drive map, its program and
// writable folders, and the last folder a dialog was left in.
FileDialogFolders fileDialogFolders(const ShellState& shell);
// Keeps the folder of a chosen path (the path itself when it names a folder) as the one the next dialog
// opens in. Run-time state: the settings file has no entry for it, so a restart begins at the homes.
void rememberDialogChoice(ShellState& shell, std::string_view chosenPath);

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
