/*
 * Turns a dialog kind number into the dialog's title, filters, first filter and open/save mode,
 * and picks the folder each dialog starts in. fileDialogFolders gathers the candidate folders from
 * ShellState, and fileDialogStartFolder prefers the remembered last folder, otherwise walking up
 * from the kind's home to the nearest folder that exists. rememberDialogChoice writes that last
 * folder back into ShellState::dialogFolder, which is the one piece of state shared between
 * dialogs. The remaining helpers split filter patterns, add a filter's extension to a saved name
 * and pack a multiple selection.
 */
#include "shell/FileDialogKinds.h"

#include "platform/Paths.h"
#include "shell/DataFolderTemplates.h"
#include "shell/ShellState.h"

#include <filesystem>
#include <system_error>

namespace nephow::shell {
namespace {

// The empty extension makes applySaveExtension leave names unchanged under this filter.
constexpr FileFilter kAllFiles{"すべてのﾌｧｲﾙ (*.*)", "*.*", ""};

bool isFolder(const std::string& path) {
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The folder itself when it exists, else the nearest existing folder above it; empty when none.
std::string existingFolder(const std::string& path) {
    if (path.empty()) return {};
    std::filesystem::path p(path);
    // For example, with only "/data" existing, "/data/x/y" tries "/data/x/y", then "/data/x", then
    // returns "/data"; a relative path ends when its parent becomes empty.
    while (!p.empty()) {
        if (isFolder(p.string())) return p.string();
        const std::filesystem::path up = p.parent_path();
        // The parent of a root such as "/" is the root itself, so this stops the walk there.
        if (up == p) break;
        p = up;
    }
    return {};
}

} // namespace

DialogHome dialogHome(int kind) {
    // A save kind shares the home of its open counterpart: -2 becomes 2, which is Writable.
    switch (kind < 0 ? -kind : kind) {
    case 0:
    case 1:
        return DialogHome::ImageData;
    case 2: // pictures the user writes
    case 6: // settings files
    case 9: // VRML scenes
        return DialogHome::Writable;
    case 7: // maps
    case 8: // place names
        return DialogHome::Program;
    default: // cases, terms, other data
        return DialogHome::DataVolume;
    }
}

std::string fileDialogStartFolder(int kind, const FileDialogFolders& folders) {
    // The remembered folder wins for every kind as long as it still exists.
    if (isFolder(folders.last)) return folders.last;
    switch (dialogHome(kind)) {
    case DialogHome::ImageData:
        if (isFolder(folders.imageData)) return folders.imageData;
        return existingFolder(folders.dataVolume);
    case DialogHome::DataVolume:
        return existingFolder(folders.dataVolume);
    case DialogHome::Program:
        return existingFolder(folders.program);
    case DialogHome::Writable:
        return existingFolder(folders.writable);
    }
    return {};
}

std::string folderDialogStartFolder(const FileDialogFolders& folders) {
    if (isFolder(folders.last)) return folders.last;
    return existingFolder(folders.dataVolume);
}

FileDialogFolders fileDialogFolders(const ShellState& shell) {
    FileDialogFolders f;
    // Both the image template and "@:\" are resolved through the shell's drive map.
    f.imageData = platform::toNativePath(kImageDirTemplate, shell.drives);
    f.dataVolume = platform::toNativePath("@:\\", shell.drives);
    f.program = shell.programFolder;
    f.writable = shell.writableFolder;
    f.last = shell.dialogFolder;
    return f;
}

void rememberDialogChoice(ShellState& shell, std::string_view chosenPath) {
    // An empty choice keeps the folder remembered so far.
    if (chosenPath.empty()) return;
    const std::string path(chosenPath);
    if (isFolder(path)) {
        shell.dialogFolder = path;
        return;
    }
    // A bare name such as "x.dat" has an empty parent, so the remembered folder stays as it was.
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (!parent.empty()) shell.dialogFolder = parent;
}

bool fileDialogKind(int kind, FileDialogKind& out) {
    // Kinds -10 to 10 are accepted; on false, `out` is left untouched.
    if (kind > kMaxFileDialogKind || kind < -kMaxFileDialogKind) return false;
    // Resetting clears the filters and flags left by an earlier call on the same object.
    out = FileDialogKind{};
    out.save = kind < 0;
    // Only kind 0 allows several files; since -0 is 0, a save dialog never does.
    out.multiple = kind == 0;
    const int magnitude = kind < 0 ? -kind : kind;
    switch (magnitude) {
    case 0:
    case 1:
        out.title = "衛星データファイル";
        out.filters = {{"衛星ﾃﾞｰﾀ (*.DAT)", "*.DAT", "DAT"},
                       {"衛星ﾃﾞｰﾀ (*.Z*)", "*.Z*", ""},
                       {"衛星ﾃﾞｰﾀ (*.Z*;*.W*)", "*.Z*;*.W*", ""},
                       kAllFiles};
        break;
    case 2:
        out.title = "ビットマップファイル";
        out.filters = {{"ﾋﾞｯﾄﾏｯﾌﾟ (*.BMP)", "*.BMP", "BMP"},
                       {"ﾋﾞｯﾄﾏｯﾌﾟ (*.RLE)", "*.RLE", "RLE"},
                       {"JPEGﾌｧｲﾙ (*.JPG)", "*.JPG", "JPG"},
                       {"PNGﾌｧｲﾙ (*.PNG)", "*.PNG", "PNG"},
                       {"GIFﾌｧｲﾙ (*.GIF)", "*.GIF", "GIF"},
                       {"JPEG2Kﾌｧｲﾙ (*.JP2)", "*.JP2", "JP2"},
                       {"TIFFﾌｧｲﾙ (*.TIF)", "*.TIF", "TIF"},
                       {"ﾒﾀﾌｧｲﾙ (*.EMF)", "*.EMF", "EMF"},
                       kAllFiles};
        break;
    case 3:
        out.title = "事例項目データ";
        out.filters = {{"Indexﾌｧｲﾙ (*.IDX)", "*.IDX", "IDX"}, kAllFiles};
        break;
    case 4:
        out.title = "事例解説データ";
        out.filters = {{"事例ﾌｧｲﾙ (*.ATC)", "*.ATC", "ATC"}, kAllFiles};
        break;
    case 5:
        out.title = "事例用語データ";
        out.filters = {{"用語ﾌｧｲﾙ (*.DAT)", "*.DAT", "DAT"}, kAllFiles};
        break;
    case 6:
        out.title = "初期値データ";
        out.filters = {{"初期値ﾌｧｲﾙ (*.INI)", "*.INI", "INI"}, kAllFiles};
        break;
    case 7:
        out.title = "海岸線データ";
        out.filters = {{"海岸線ﾃﾞｰﾀ (*.DAT)", "*.DAT", "DAT"}, kAllFiles};
        break;
    case 8:
        out.title = "地名データ";
        out.filters = {{"地名ﾃﾞｰﾀ (*.DAT)", "*.DAT", "DAT"}, kAllFiles};
        break;
    case 9:
        out.title = "VRMLデータ";
        out.filters = {{"VRMLﾃﾞｰﾀ (*.WRL)", "*.WRL", "WRL"}, kAllFiles};
        break;
    case 10:
        out.title = "データファイル";
        out.filters = {kAllFiles};
        break;
    }
    // Open dialogs of image data start on the third filter; everything else on the first.
    out.initialFilter = (!out.save && magnitude <= 1) ? 2 : 0;
    return true;
}

std::vector<std::string> splitPatterns(std::string_view patterns) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The `<=` makes the piece after a trailing ';' get visited, and it is then dropped as empty.
    // For example, "*.Z*; *.W*" gives "*.Z*" and "*.W*", and "" gives no pieces.
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string_view::npos) end = patterns.size();
        std::string_view p = patterns.substr(start, end - start);
        while (!p.empty() && p.front() == ' ')
            p.remove_prefix(1);
        while (!p.empty() && p.back() == ' ')
            p.remove_suffix(1);
        if (!p.empty()) out.emplace_back(p);
        start = end + 1;
    }
    return out;
}

std::string applySaveExtension(std::string_view name, const FileFilter& filter) {
    std::string out(name);
    // A null or empty extension, or an empty name, returns the name unchanged.
    if (filter.extension == nullptr || *filter.extension == '\0' || name.empty()) return out;
    const std::size_t slash = name.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    // A trailing dot does not count as an extension, so "scene." becomes "scene.WRL". Only '/'
    // separates folders: "a.b/c" looks at "c" and becomes "a.b/c.BMP".
    const bool hasExtension = dot != std::string_view::npos && dot + 1 < file.size();
    if (hasExtension) return out;
    // Checking for a final '.' keeps "scene." from gaining a second dot.
    if (out.back() != '.') out += '.';
    out += filter.extension;
    return out;
}

bool packFileList(std::string_view folder, const std::vector<std::string>& names, std::size_t capacity,
                  std::string& out) {
    out.clear();
    std::string packed(folder);
    packed += '\0';
    for (const auto& n : names) {
        packed += n;
        packed += '\0';
    }
    // For example, folder "/d" with names "a" and "b" packs to "/d\0a\0b\0\0", which is 8 bytes; a
    // capacity of 7 returns false. An empty name list gives the folder and two NULs.
    packed += '\0';
    if (packed.size() > capacity) return false;
    out = std::move(packed);
    return true;
}

} // namespace nephow::shell
