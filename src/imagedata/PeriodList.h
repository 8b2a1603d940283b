// Period registration: the files of a date/time period on a data volume, found in the volume's day
// folders under either name form, and the year and month of a volume.
#pragma once

#include "imagedata/ImageTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nephow::platform {
class DriveMap;
class UserInterface;
} // namespace nephow::platform

namespace nephow::imagedata {

// A calendar time of the period fields (UTC).
struct PeriodTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
    friend bool operator==(const PeriodTime&, const PeriodTime&) = default;
};

inline constexpr int kGpvModelCount = 4;
// File-name tags of the GPV models "RGM-U", "RGM-S", "GLM", "MDM".
inline constexpr const char* kGpvModelTags[kGpvModelCount] = {"UP", "SF", "GL", "MD"};

// What the period dialog "画像登録" edits.
struct RegistrationPeriod {
    PeriodTime start, end;
    int intervalDays = 0, intervalHours = 1, intervalMinutes = 0;
    std::array<bool, kRadarType + 1> imageSlots{}; // ticked image slots ("slots" is a word Qt takes)
    std::array<bool, kGpvModelCount> models{};     // ticked GPV models
    std::string path = "@:\\IMAGEJP";              // data folders, ";"-separated ("Path")
};

// The period a first "月報" offers, as UTC fields: the local day before the one holding `nowUtc` (seconds
// since 1970, UTC), from its 00:00 to the next 00:00 local time, every hour. On the first of a month the
// local day offered is that first day itself (the period ends at 00:00 of the 2nd), so that it stays in
// the month the data volume holds. `localOffsetMinutes`: local time minus UTC (540 for UTC+9).
void offerFirstPeriod(RegistrationPeriod& period, std::int64_t nowUtc, int localOffsetMinutes);

// The slots the period dialog has a check box for ("赤外", "水蒸気", "差分", "可視", "差分2", "赤外4",
// "赤外2", "可視2", EXT1 to EXT4).
bool slotHasPeriodControl(int imageType);

// Gives the path to open for a candidate (a folder of "Path" joined with "jpDD\NAME" or "NAME") when that
// file exists, found without regard to letter case; "" when it does not.
using FileLocator = std::function<std::string(const std::string& candidate)>;
// The usual locator: Windows-style paths through the drive map, native paths as they are.
FileLocator volumeLocator(const platform::DriveMap& drives);

// Names of one candidate: the long form "IR20261212.z0300" and the short form "IR261212.z03" (".w03" when
// the minute is 10 or more).
std::string longCandidateName(const std::string& prefix, const PeriodTime& t);
std::string shortCandidateName(const std::string& prefix, const PeriodTime& t);
// The other prefix a volume may use for the same slot ("IR"/"I1", "WV"/"I3", "I4"/"SW", "VS"/"V1",
// "SP"/"S1"); "" when there is none.
std::string alternativePrefix(const std::string& prefix);

// Results of buildPeriodList besides the error codes -8 (the list would exceed its 2 MB), -11 (an
// interval of 0) and -14 (no file found).
inline constexpr int kPeriodListBuilt = 1;
inline constexpr int kPeriodListStopped = 3; // the user stopped the search
inline constexpr std::size_t kPeriodListBytes = std::size_t{2} << 20;

// Fills `list` with the files of the period, in time order and, per time, in slot order then model
// order. Every folder of the period's "Path" is searched: folder\jpDD\name, then folder\name, each as
// the long name (own prefix, then the alternative), then the short name (likewise); the first file that
// exists is taken. The list's names, each with its NUL and a final one, stay within kPeriodListBytes: a
// period that needs more gives -8 and no list. `ui`, when given, is polled for the interrupt request.
int buildPeriodList(const RegistrationPeriod& period, const ImageTypes& types, const FileLocator& locate,
                    std::vector<std::string>& list, platform::UserInterface* ui = nullptr);

// The year and month of a data volume (the "月報" command): for each folder of `folders` (";"-separated)
// the four characters after "jinf" of a file "jpinf\jinf*.*", otherwise characters 3 to 6 of the first
// file of a day folder "jp01" .. "jp31", read as YYMM (YY below 70 is 20YY, else 19YY; the year at most
// 2035, the month 1..12). The first folder that yields both sets them into both ends of `period` and
// gives 1; 0 when none does.
int detectVolumeMonth(const std::string& folders, const platform::DriveMap& drives,
                      RegistrationPeriod& period);

// The folders of a ";"-separated list, blanks around each trimmed, empty ones left out.
std::vector<std::string> splitFolderList(const std::string& folders);

} // namespace nephow::imagedata
