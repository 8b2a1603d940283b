// The DataDrive: where "@" in the data-directory templates points.
//
// Letter scheme: an optical medium (iso9660 or udf) is drive "Q:", mapped to its mount point; the user's
// data folder is always drive "C:". The DataDrive is Q when a medium is mounted, else C, and "@" maps to
// the same directory as the DataDrive's letter. A path saved as "Q:\..." while a medium was in therefore
// fails to open (file not found) when none is, as it would on a drive without a medium.
#pragma once

#include <string>
#include <string_view>

namespace nephow::platform {

class DriveMap;

inline constexpr char kMediumDriveLetter = 'Q';
inline constexpr char kFolderDriveLetter = 'C';

struct DataDrive {
    char letter = kFolderDriveLetter; // the letter "@" is replaced by
    std::string directory;            // native directory of that letter
    std::string mediumMountPoint;     // mount point of the optical medium; empty when none is mounted
    std::string folder;               // the user's data folder (drive C)
};

// Chooses the DataDrive from the text of /proc/mounts: the first entry of type iso9660 or udf, in the
// file's order, else `fallbackDir`.
DataDrive detectDataDrive(std::string_view procMountsText, std::string_view fallbackDir);

// Reads /proc/mounts and calls detectDataDrive; the fallback when it cannot be read.
DataDrive detectDataDrive(std::string_view fallbackDir);

// Maps C to the data folder, Q to the medium when one is mounted (else unmaps it), and "@" to the DataDrive.
void installDriveLetters(const DataDrive& drive, DriveMap& drives);

// Undoes the octal escapes of a /proc/mounts field ("\040" space, "\011" tab, "\012" newline, "\134" '\').
std::string unescapeMountField(std::string_view field);

} // namespace nephow::platform
