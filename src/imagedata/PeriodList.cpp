/*
 * Builds the list of image files that a date/time period covers, and reads the year and month of a
 * data volume. buildPeriodList steps from the period's start to its end by the interval, working
 * in seconds through HeaderTime. At each time it collects the prefixes of the ticked slots, plus
 * the ticked GPV models at every third whole hour, and takes from findCandidate the first existing
 * file under the folders of the period's path. Whether a file exists is left to the FileLocator;
 * volumeLocator answers it from the native file system through the drive map. offerFirstPeriod
 * fills in a default one-day period, and detectVolumeMonth reads YYMM out of file names found on
 * the volume.
 */
#include "imagedata/PeriodList.h"

#include "imagedata/ImageFile.h"
#include "platform/ErrorCodes.h"
#include "platform/Paths.h"
#include "platform/UserInterface.h"
#include "shell/files/DirSearch.h"
#include "shell/files/PathText.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>

namespace nephow::imagedata {

// The range test only holds while the slots that have a period check box are numbered without gaps
// from kIR to kEXT4.
bool slotHasPeriodControl(int imageType) {
    return imageType >= kIR && imageType <= kEXT4;
}

FileLocator volumeLocator(const platform::DriveMap& drives) {
    // The lambda holds `drives` by reference, so the DriveMap must outlive the locator. An empty
    // native path, a failed stat or anything other than a regular file (a folder of that name,
    // say) gives "", which findCandidate treats as not there.
    return [&drives](const std::string& candidate) -> std::string {
        const std::string native = platform::toNativePath(candidate, drives);
        struct stat st {};
        if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
        return native;
    };
}

std::string longCandidateName(const std::string& prefix, const PeriodTime& t) {
    char buf[64];
    // For prefix "IR" and 2026-12-12 03:00 this gives "IR20261212.z0300".
    std::snprintf(buf, sizeof buf, "%4d%02d%02d.z%02d%02d", t.year, t.month, t.day, t.hour, t.minute);
    return prefix + buf;
}

std::string shortCandidateName(const std::string& prefix, const PeriodTime& t) {
    char buf[64];
    // Only the last two digits of the year are written. The minute only picks the letter, so 03:00
    // and 03:05 both give "IR261212.z03", while 03:30 gives "IR261212.w03".
    std::snprintf(buf, sizeof buf, "%02d%02d%02d.%c%02d", t.year % 100, t.month, t.day,
                  t.minute >= 10 ? 'w' : 'z', t.hour);
    return prefix + buf;
}

std::string alternativePrefix(const std::string& prefix) {
    // The lookup goes one way only: it matches the first name of a pair, so "I1" has no
    // alternative.
    static constexpr const char* kPairs[][2] = {
        {"IR", "I1"}, {"WV", "I3"}, {"I4", "SW"}, {"VS", "V1"}, {"SP", "S1"}};
    for (const auto& pair : kPairs)
        if (prefix == pair[0]) return pair[1];
    return {};
}

std::vector<std::string> splitFolderList(const std::string& folders) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // Using `<=` lets the text after the last ';' be read even when it is empty; empty parts are
    // then dropped. " a ; ;b" gives {"a", "b"}, and an empty string gives no folders.
    while (from <= folders.size()) {
        std::size_t to = folders.find(';', from);
        if (to == std::string::npos) to = folders.size();
        std::string part = folders.substr(from, to - from);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t'))
            part.pop_back();
        std::size_t lead = 0;
        while (lead < part.size() && (part[lead] == ' ' || part[lead] == '\t'))
            ++lead;
        part.erase(0, lead);
        if (!part.empty()) out.push_back(std::move(part));
        from = to + 1;
    }
    return out;
}

namespace {

HeaderTime toHeaderTime(const PeriodTime& t) {
    // The year splits into century and year within it, 2026 into 20 and 26; the seconds are 0.
    return {t.year / 100, t.year % 100, t.month, t.day, t.hour, t.minute, 0};
}

PeriodTime toPeriodTime(const HeaderTime& h) {
    // The inverse of toHeaderTime; any seconds in `h` are dropped.
    return {h.century * 100 + h.year, h.month, h.day, h.hour, h.minute};
}

} // namespace

void offerFirstPeriod(RegistrationPeriod& period, std::int64_t nowUtc, int localOffsetMinutes) {
    const std::int64_t offset = std::int64_t{localOffsetMinutes} * 60;
    // Shifting by the offset makes the day fields local ones, so the midnight chosen below is
    // local.
    HeaderTime today = secondsToHeaderTime(nowUtc + offset);
    // Local midnight of today (of the 2nd on a month's first day) ends the period; it starts a day before.
    if (today.day == 1) today.day = 2;
    today.hour = today.minute = today.second = 0;
    // Subtracting the offset again turns local midnight back into UTC seconds. With offset 540 and
    // nowUtc at 2026-12-12 20:00 UTC, local time is 13 Dec 05:00, so the period runs from 11 Dec
    // 15:00 to 12 Dec 15:00 UTC.
    const std::int64_t end = headerTimeToSeconds(today) - offset;
    period.start = toPeriodTime(secondsToHeaderTime(end - 86400));
    period.end = toPeriodTime(secondsToHeaderTime(end));
    period.intervalDays = 0;
    period.intervalHours = 1;
    period.intervalMinutes = 0;
}

namespace {

// The first existing file for one candidate prefix at time t, "" when none.
std::string findCandidate(const std::vector<std::string>& folders, const std::string& prefix,
                          const PeriodTime& t, const FileLocator& locate) {
    // Names are tried in this order: long with own prefix, long with alternative, short with own,
    // short with alternative. In each folder the day subfolder "jpDD" comes before the folder
    // itself. Folders are taken in list order.
    const std::string alternative = alternativePrefix(prefix);
    char day[8];
    std::snprintf(day, sizeof day, "jp%02d", t.day);
    std::vector<std::string> names;
    for (const std::string& p : {prefix, alternative})
        if (!p.empty()) names.push_back(longCandidateName(p, t));
    for (const std::string& p : {prefix, alternative})
        if (!p.empty()) names.push_back(shortCandidateName(p, t));
    for (const std::string& folder : folders) {
        for (const std::string& where : {shell::files::joinPath(folder, day), folder}) {
            for (const std::string& name : names) {
                std::string found = locate(shell::files::joinPath(where, name));
                if (!found.empty()) return found;
            }
        }
    }
    return {};
}

} // namespace

int buildPeriodList(const RegistrationPeriod& period, const ImageTypes& types, const FileLocator& locate,
                    std::vector<std::string>& list, platform::UserInterface* ui) {
    list.clear();
    // The interval is summed in 64 bits, so large day counts cannot overflow int.
    const std::int64_t step = std::int64_t{period.intervalDays} * 86400 +
                              std::int64_t{period.intervalHours} * 3600 +
                              std::int64_t{period.intervalMinutes} * 60;
    // An interval of nothing would repeat the first time until the list is full.
    if (step <= 0) return platform::kErrUnsuitable;
    const std::vector<std::string> folders = splitFolderList(period.path);
    // The end time is included: a start of 00:00, an end of 02:00 and a step of one hour give
    // three times.
    const std::int64_t last = headerTimeToSeconds(toHeaderTime(period.end));
    // Each name adds its length plus one for its NUL, matching the limit stated for
    // kPeriodListBytes.
    std::size_t bytes = 1; // the list's closing NUL
    for (std::int64_t at = headerTimeToSeconds(toHeaderTime(period.start)); at <= last; at += step) {
        if (ui) {
            ui->processEvents();
            // An interrupt clears the request and throws away any partial list, so the caller
            // never gets part of a period.
            if (ui->interruptRequested()) {
                ui->clearInterrupt();
                list.clear();
                return kPeriodListStopped;
            }
        }
        const PeriodTime t = toPeriodTime(secondsToHeaderTime(at));
        // The prefixes are gathered again at each time because the GPV models depend on the hour.
        std::vector<std::string> prefixes;
        for (int type = 0; type <= kRadarType; ++type)
            if (period.imageSlots[static_cast<std::size_t>(type)] && slotHasPeriodControl(type) &&
                !types.slot(type).name.empty())
                prefixes.push_back(types.slot(type).name);
        // Model files are looked for only at 00:00, 03:00 … 21:00 of the period's UTC fields.
        if (t.hour % 3 == 0 && t.minute == 0)
            for (int m = 0; m < kGpvModelCount; ++m)
                if (period.models[static_cast<std::size_t>(m)]) prefixes.emplace_back(kGpvModelTags[m]);
        for (const std::string& prefix : prefixes) {
            std::string found = findCandidate(folders, prefix, t, locate);
            if (found.empty()) continue;
            bytes += found.size() + 1;
            // A list cut short would register part of the period without a word.
            if (bytes > kPeriodListBytes) {
                list.clear();
                return platform::kErrTooManySelected;
            }
            list.push_back(std::move(found));
        }
    }
    // An empty list reports kErrNoSuchImage, including the case where no slot or model was ticked.
    return list.empty() ? platform::kErrNoSuchImage : kPeriodListBuilt;
}

namespace {

bool digits(const std::string& s, std::size_t from, std::size_t count) {
    // A string too short for `count` digits from `from` fails rather than being read past its end.
    if (s.size() < from + count) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// YYMM at `from` of `name`: true with a valid year and month.
bool yearMonthAt(const std::string& name, std::size_t from, int& year, int& month) {
    if (!digits(name, from, 4)) return false;
    const int yy = (name[from] - '0') * 10 + (name[from + 1] - '0');
    const int mm = (name[from + 2] - '0') * 10 + (name[from + 3] - '0');
    // "2612" gives December 2026. "6901" gives 2069, which the 2035 limit rejects, so two-digit
    // years 36 to 69 never pass.
    const int y = yy < 70 ? 2000 + yy : 1900 + yy;
    if (y > 2035 || mm < 1 || mm > 12) return false;
    year = y;
    month = mm;
    return true;
}

} // namespace

int detectVolumeMonth(const std::string& folders, const platform::DriveMap& drives,
                      RegistrationPeriod& period) {
    for (const std::string& folder : splitFolderList(folders)) {
        int year = 0, month = 0;
        bool found = false;
        std::string name;
        // Only a result of 1 from nthMatchingFile counts as a name found in the folder's "jpinf"
        // index.
        const std::string index = platform::toNativePath(shell::files::joinPath(folder, "jpinf"), drives);
        if (!index.empty() && shell::files::nthMatchingFile(index + "/jinf*.*", 1, &name, 256) == 1)
            found = yearMonthAt(name, 4, year, month);
        // The day folders are tried only when the index gave no valid YYMM, and the first one that
        // yields a valid YYMM ends the search.
        for (int day = 1; day <= 31 && !found; ++day) {
            char dayFolder[8];
            std::snprintf(dayFolder, sizeof dayFolder, "jp%02d", day);
            const std::string native =
                platform::toNativePath(shell::files::joinPath(folder, dayFolder), drives);
            if (!native.empty() && shell::files::nthMatchingFile(native + "/*.*", 1, &name, 256) == 1)
                found = yearMonthAt(name, 2, year, month);
        }
        if (found) {
            // Only the year and month are set; the days, hours and interval of `period` stay as
            // they were.
            period.start.year = period.end.year = year;
            period.start.month = period.end.month = month;
            return 1;
        }
    }
    return 0;
}

} // namespace nephow::imagedata
