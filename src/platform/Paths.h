// The path layer: Windows-style paths from settings and data ("@:\IMAGEJP", "jp%02d\%s") become native
// paths here and nowhere else.
//
// Texts in Windows form are CP932 bytes. Native paths are in the file system's encoding, UTF-8: each
// component that is valid CP932 is converted, any other is kept as its bytes. On disk every component is
// found without regard to ASCII letter case, and also under its raw CP932 spelling (names unpacked from
// old archives keep those bytes).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace nephow::platform {

// Drive letter -> native directory. Letters are A to Z in either case, plus '@' for the DataDrive itself.
class DriveMap {
public:
    // Maps `letter` to `directory`; false (and nothing changed) for a character that is not a letter or '@'.
    bool map(char letter, std::string directory);
    void unmap(char letter);
    // The directory of `letter`, or nullptr when the letter is not mapped.
    const std::string* directory(char letter) const;

private:
    static int slot(char letter);
    std::array<std::optional<std::string>, 27> dirs_; // '@', then A to Z
};

// The lexical part of toNativePath: "X:\a\b" -> directory of X + "/a/b", "X:" alone -> the directory + "/",
// '\' -> '/' (a CP932 trail byte equal to '\' stays), CP932 components -> UTF-8. A path without a drive
// stays relative or absolute as written. Empty when the path names a drive that is not mapped, so that
// opening it fails as on a drive without a medium.
std::string translatePath(std::string_view windowsPath, const DriveMap& drives);

// Walks the components of a native path; where a name does not exist as written, takes the directory
// entry equal to it ignoring ASCII case. Components from the first one that cannot be found on stay as
// written, so a file about to be created gets a sensible path. Trailing '/' and "."/".." are kept.
std::string resolveCaseInsensitive(std::string_view nativePath);

// translatePath followed by the case-insensitive lookup (trying the raw CP932 spelling of a component
// when its UTF-8 spelling is not on disk).
std::string toNativePath(std::string_view windowsPath, const DriveMap& drives);

// The reverse, for display and settings: a native path under a mapped directory (the longest match)
// becomes "X:\..." with CP932 components; any other keeps its place with '/' turned into '\'.
std::string toWindowsPath(std::string_view nativePath, const DriveMap& drives);

} // namespace nephow::platform
