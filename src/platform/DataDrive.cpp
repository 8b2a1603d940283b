/*
 * Chooses and installs the DataDrive. detectDataDrive splits each /proc/mounts line into device,
 * mount point and type, and takes the first iso9660 or udf mount as drive Q with its path
 * unescaped. installDriveLetters then maps C, Q and "@" into a DriveMap.
 */
#include "platform/DataDrive.h"

#include "platform/Paths.h"

#include <fstream>
#include <sstream>

namespace nephow::platform {
namespace {

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// The next whitespace-separated field of a /proc/mounts line.
std::string_view nextField(std::string_view& line) {
    // This skips leading blanks, takes the run up to the next blank and removes it from `line`, so
    // successive calls walk the fields. Past the end it returns an empty field.
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t')
        ++j;
    const std::string_view field = line.substr(i, j - i);
    line.remove_prefix(j);
    return field;
}

} // namespace

std::string unescapeMountField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // All three digits must lie inside the field; otherwise the backslash is copied as is. For
        // example, "\040" gives 4*8 = 32, a space. Three octal digits can reach 511, so values
        // above 0xFF are copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            const int v = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            if (v <= 0xFF) {
                out += static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

DataDrive detectDataDrive(std::string_view procMountsText, std::string_view fallbackDir) {
    DataDrive drive;
    // Empty text, or text with no optical mount, leaves this fallback on C.
    drive.folder = std::string(fallbackDir);
    drive.letter = kFolderDriveLetter;
    drive.directory = drive.folder;
    std::size_t start = 0;
    while (start < procMountsText.size()) {
        std::size_t stop = procMountsText.find('\n', start);
        if (stop == std::string_view::npos) stop = procMountsText.size();
        std::string_view line = procMountsText.substr(start, stop - start);
        start = stop + 1;
        nextField(line); // device
        const std::string_view mountPoint = nextField(line);
        const std::string_view type = nextField(line);
        // A line with fewer than three fields gives an empty mount point or type and is skipped.
        if (mountPoint.empty() || (type != "iso9660" && type != "udf")) continue;
        drive.letter = kMediumDriveLetter;
        drive.mediumMountPoint = unescapeMountField(mountPoint);
        drive.directory = drive.mediumMountPoint;
        break;
    }
    return drive;
}

DataDrive detectDataDrive(std::string_view fallbackDir) {
    std::ifstream in("/proc/mounts", std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return detectDataDrive(text.str(), fallbackDir);
}

void installDriveLetters(const DataDrive& drive, DriveMap& drives) {
    drives.map(kFolderDriveLetter, drive.folder);
    if (drive.mediumMountPoint.empty())
        drives.unmap(kMediumDriveLetter);
    else
        drives.map(kMediumDriveLetter, drive.mediumMountPoint);
    drives.map('@', drive.directory);
}

} // namespace nephow::platform
