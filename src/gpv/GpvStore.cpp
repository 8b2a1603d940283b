/*
 * Holds the registered model runs by slot and answers which run and record supply a field at a
 * given time. registerFile reads a file through the file table and hands it to addFile, which
 * checks slot, data class, duplicates and capacity before appending. selectFile picks a run for an
 * hour, fieldAtHour pulls its record, and slotFieldSource wraps both in a FieldSource that
 * interpolatedField blends in time with integer weights. removeRun, pruneOlderThan and eraseAll
 * must keep chosenRun and the derived-field cache in step with the runs. subGridFor and
 * nearestPoint map latitude and longitude onto grid rows and columns.
 */
#include "gpv/GpvStore.h"

#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "shell/files/FileTable.h"
#include "shell/files/PathText.h"
#include "shell/files/WholeFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <new>

namespace nephow::gpv {

// Only the first two characters are compared, each upper-cased, so "sf0612.gpv" lands in slot 1.
int slotForName(std::string_view name) {
    if (name.size() < 2) return -1;
    for (int s = 0; s < kModelSlotCount; ++s)
        if (std::toupper(static_cast<unsigned char>(name[0])) == kSlotTags[s][0] &&
            std::toupper(static_cast<unsigned char>(name[1])) == kSlotTags[s][1])
            return s;
    return -1;
}

int selectFile(const std::vector<GpvFile>& files, std::int64_t hour, const SelectOptions& options,
               std::optional<std::int64_t> secondHour) {
    // The latest and the second-latest run holding the time; on equal initial times the first registered.
    int latest = -1, second = -1;
    for (int i = 0; i < static_cast<int>(files.size()); ++i) {
        const GpvFile& f = files[static_cast<std::size_t>(i)];
        // When secondHour is given, a run counts only if it holds both hours.
        if (!f.hasValidHour(hour) || (secondHour && !f.hasValidHour(*secondHour))) continue;
        const std::int64_t init = f.initialHour();
        // The strict comparisons keep the earlier-registered run as latest on equal initial times.
        // A tie with the latest falls through to the second branch, so the second run can share
        // its initial time.
        if (latest < 0 || init > files[static_cast<std::size_t>(latest)].initialHour()) {
            second = latest;
            latest = i;
        } else if (second < 0 || init > files[static_cast<std::size_t>(second)].initialHour()) {
            second = i;
        }
    }
    // Asking for the run before the latest falls back to the latest when only one run holds the
    // hour.
    if (latest >= 0) return (options.latest || second < 0) ? latest : second;
    if (!options.bracket) return -1;

    // No run has the time: the nearest bracket of valid times 1..23 hours either side.
    const auto validWithin = [](const GpvFile& f, std::int64_t from, std::int64_t to) {
        for (std::int64_t h = from; h <= to; ++h)
            if (f.hasValidHour(h)) return true;
        return false;
    };
    // The smallest d wins. For example, a run with valid times 6 and 18 and none between brackets
    // hour 12 first at d = 6. Within one d, ties on initial time keep the lower index.
    for (int d = 1; d <= 23; ++d) {
        int chosen = -1;
        for (int i = 0; i < static_cast<int>(files.size()); ++i) {
            const GpvFile& f = files[static_cast<std::size_t>(i)];
            if (!validWithin(f, hour - d, hour - 1) || !validWithin(f, hour + 1, hour + d)) continue;
            if (chosen < 0) {
                chosen = i;
                continue;
            }
            const std::int64_t a = f.initialHour(), b = files[static_cast<std::size_t>(chosen)].initialHour();
            if (options.latest ? a > b : a < b) chosen = i;
        }
        if (chosen >= 0) return chosen;
    }
    return -1;
}

bool fieldAtHour(const GpvFile& file, int serial, std::int64_t hour, std::vector<std::int16_t>& out) {
    if (!file.hasValidHour(hour)) return false;
    const std::int64_t ft = hour - file.initialHour();
    // Forecast hours outside 0..65535 are refused before narrowing to int for findRecord.
    if (ft < 0 || ft > 0xFFFF) return false;
    const std::int64_t r = file.findRecord(static_cast<int>(ft), serial);
    if (r < 0) return false;
    file.rawValues(r, out);
    return true;
}

namespace {

// Floor division for either sign, for example floorDiv(-7, 2) is -4, where plain division gives
// -3.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace

FieldSource slotFieldSource(const std::vector<GpvFile>& files, int chosen, int level, int kind,
                            const SelectOptions& options) {
    // The lambda holds `files` by reference, so the vector must outlive the returned source, and
    // runs must not be added or removed while it is in use.
    return [&files, chosen, level, kind, options](std::int64_t hour, std::vector<std::int16_t>& out) {
        const auto from = [&](int index) {
            if (index < 0 || index >= static_cast<int>(files.size())) return false;
            const GpvFile& f = files[static_cast<std::size_t>(index)];
            const int serial = f.findElement(level, kind);
            return serial != 0 && fieldAtHour(f, serial, hour, out);
        };
        if (from(chosen)) return true;
        // The fallback never brackets, and it is skipped when it would pick the chosen run again.
        // With chosen at -1, every hour goes to the fallback.
        const int other = selectFile(files, hour, SelectOptions{options.latest, false});
        return other != chosen && from(other);
    };
}

std::int16_t interpolateRaw(std::int16_t before, std::int16_t after, InterpolationWeights w) {
    const std::int64_t den = std::int64_t{w.w0} + w.w1;
    // A zero total weight returns `before` unchanged.
    if (den == 0) return before;
    // For example, n0 = n1 = 1 and m = 0 give weights 50 and 50. Before 10 and after 20 then give
    // (50 + 1000 + 500) / 100 = 15.
    const std::int64_t num = den / 2 + std::int64_t{after} * w.w0 + std::int64_t{before} * w.w1;
    // Rounded down, not toward zero: with the half added first, the mean of -4 and -6 stays -5 and a
    // field below zero is not pulled up by one.
    const std::int64_t v = floorDiv(num, den);
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

namespace {

// The field at `minute` when it falls on a whole hour that has one.
bool fieldAtMinute(const FieldSource& source, std::int64_t minute, std::vector<std::int16_t>& out) {
    // Minutes are split with floorDiv so that times before 1970 are still tested against whole
    // hours correctly.
    if (minute - floorDiv(minute, 60) * 60 != 0) return false;
    return source(floorDiv(minute, 60), out);
}

} // namespace

bool interpolatedField(const FieldSource& source, std::int64_t minute, int offsetHundredths,
                       std::vector<std::int16_t>& out) {
    // The offset's whole hours move the time; its remainder, made non-negative, weighs the two fields.
    const std::int64_t wholeHours = floorDiv(offsetHundredths, 100);
    // For example, -130 hundredths give wholeHours -2 and m 70. The time moves back two hours, and
    // the weighting adds 0.7 hour forward.
    const int m = static_cast<int>(offsetHundredths - wholeHours * 100);
    const std::int64_t t = minute + wholeHours * 60;

    std::vector<std::int16_t> before, after;
    int n0 = -1, n1 = -1;
    // The search back starts at k = 0, so a field exactly at t is taken as `before`. The search
    // forward starts at k = 1.
    for (int k = 0; k <= kMostInterpolationSteps && n0 < 0; ++k)
        if (fieldAtMinute(source, t - 30 * std::int64_t{k}, before)) n0 = k;
    if (n0 < 0) return false;
    for (int k = 1; k <= kMostInterpolationSteps && n1 < 0; ++k)
        if (fieldAtMinute(source, t + 30 * std::int64_t{k}, after)) n1 = k;
    if (n1 < 0) {
        // Without a later field, only a field exactly at t with no remainder may be returned
        // unblended.
        if (n0 != 0 || m != 0) return false;
        out = std::move(before);
        return true;
    }
    if (before.size() != after.size()) return false;
    // w0 is the distance from `before` and w1 the distance to `after`, in hundredths of an hour.
    // For example, n0 = 0, n1 = 2 and m = 25 give 25 and 75: three quarters of `before` and one
    // quarter of `after`.
    const InterpolationWeights w = interpolationWeights(n0, n1, m);
    out.resize(before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        out[i] = interpolateRaw(before[i], after[i], w);
    return true;
}

SubGrid subGridFor(const GpvHeader& grid, double north, double south, double west, double east) {
    SubGrid s;
    const double lon0 = grid.lon0, lat0 = grid.lat0, dlon = grid.dlon, dlat = grid.dlat;
    // A grid with no positive spacing or no points yields an empty sub-grid.
    if (!(dlon > 0) || !(dlat > 0) || grid.nx < 1 || grid.ny < 1) return s;
    if (west < lon0) {
        // Negative longitudes are turned east only when the box starts west of the grid. For
        // example, with lon0 = 100, west = -170 becomes 190.
        if (west < 0) west += 360;
        if (east < 0) east += 360;
    }
    const auto index = [](double v) {
        // Clamping before the cast keeps huge quotients within the int64 range.
        return static_cast<std::int64_t>(std::clamp(std::floor(v), -1e9, 1e9));
    };
    // One spacing of margin on each side. For example, lon0 = 100, dlon = 1.25, west = 120 and
    // east = 150 give columns 15 and 41.
    const std::int64_t c0 = index((west - lon0 - dlon) / dlon), c1 = index((east - lon0 + dlon) / dlon);
    // Rows count southward from lat0, so north gives the first row and south the last.
    const std::int64_t r0 = index((lat0 - north - dlat) / dlat), r1 = index((lat0 - south + dlat) / dlat);
    if (c1 < 0 || c0 > grid.nx - 1 || r1 < 0 || r0 > grid.ny - 1 || c1 < c0 || r1 < r0) return s;
    s.col0 = static_cast<int>(std::clamp<std::int64_t>(c0, 0, grid.nx - 1));
    s.col1 = static_cast<int>(std::clamp<std::int64_t>(c1, 0, grid.nx - 1));
    s.row0 = static_cast<int>(std::clamp<std::int64_t>(r0, 0, grid.ny - 1));
    s.row1 = static_cast<int>(std::clamp<std::int64_t>(r1, 0, grid.ny - 1));
    // Rounded half up to 1/10 000 degree, so the corners are those of the clamped grid points, not
    // the requested box.
    const auto e4 = [](double deg) { return static_cast<std::int32_t>(std::floor(deg * 10000 + 0.5)); };
    s.westE4 = e4(lon0 + s.col0 * dlon);
    s.eastE4 = e4(lon0 + s.col1 * dlon);
    s.northE4 = e4(lat0 - s.row0 * dlat);
    s.southE4 = e4(lat0 - s.row1 * dlat);
    s.empty = false;
    return s;
}

std::optional<std::int64_t> nearestPoint(const GpvHeader& grid, double lat, double lon) {
    if (!(grid.dlon > 0) || !(grid.dlat > 0) || !std::isfinite(lat) || !std::isfinite(lon)) return {};
    double dx = lon - grid.lon0;
    // A longitude given the other way round the globe.
    if (dx < -grid.dlon / 2) dx += 360;
    // For example, lon0 = 100, dlon = 1.25 and lon = -170 give dx = -270, which becomes 90 and
    // selects column 72 when nx exceeds 72.
    if (dx > (grid.nx - 0.5) * grid.dlon) dx -= 360;
    const double col = std::floor(dx / grid.dlon + 0.5),
                 row = std::floor((grid.lat0 - lat) / grid.dlat + 0.5);
    if (col < 0 || col > grid.nx - 1 || row < 0 || row > grid.ny - 1) return {};
    // The result is a point index counted row by row from the north-west corner.
    return static_cast<std::int64_t>(row) * grid.nx + static_cast<std::int64_t>(col);
}

int GpvStore::registerFile(shell::files::FileTable& files, platform::UserInterface& ui,
                           const std::string& path, const std::string& name, bool sameRun, bool sameName) {
    const int slot = slotForName(name);
    if (slot < 0) return platform::kErrHeader;
    // This name check runs before the file is opened, so a duplicate name costs no read.
    if (sameName)
        for (const GpvFile& f : runs[static_cast<std::size_t>(slot)])
            if (f.fullName == name) return kGpvSameName;
    const std::int64_t length = files.dataFileLength(path);
    const int n = files.openDataFile(path);
    if (n < 0 || length < 0) {
        files.closeDataFile(n);
        return platform::kErrFileNotFound;
    }
    const ByteSource read = [&](std::int64_t offset, void* dest, std::size_t count) {
        if (files.seekDataFile(n, 0, offset) != offset) return false;
        return files.readDataFile(n, dest, count) == static_cast<std::int64_t>(count);
    };
    const auto keepGoing = [&ui] {
        ui.processEvents();
        if (!ui.interruptRequested()) return true;
        // Answering anything but Yes clears the interrupt and reading goes on.
        if (ui.askYesNo(kInterruptQuestion) == platform::Answer::Yes) return false;
        ui.clearInterrupt();
        return true;
    };
    GpvFile file;
    const int rc = readGpv(read, length, name, file, keepGoing);
    // The file is closed before the read result is examined, so it is closed on failure too.
    files.closeDataFile(n);
    if (rc != kGpvRead) return rc;
    // The path is set only on a successful read. pruneOlderThan matches keepPaths against it.
    file.path = path;
    return addFile(slot, std::move(file), sameRun, sameName);
}

int GpvStore::addFile(int slot, GpvFile&& file, bool sameRun, bool sameName) {
    if (slot < 0 || slot >= kModelSlotCount) return platform::kErrHeader;
    const bool surface = file.header.dataClass == DataClass::Surface;
    // Only slot 1 takes surface runs, and slot 1 takes nothing else.
    if (surface != (slot == 1)) return platform::kErrHeader;
    std::vector<GpvFile>& list = runs[static_cast<std::size_t>(slot)];
    // Duplicates are checked before capacity, so a duplicate in a full slot reports kGpvSameName
    // or kGpvSameRun rather than the full-store error.
    for (const GpvFile& f : list) {
        if (sameName && f.fullName == file.fullName) return kGpvSameName;
        if (sameRun && f.initialHour() == file.initialHour() &&
            f.header.firstForecast == file.header.firstForecast)
            return kGpvSameRun;
    }
    if (static_cast<int>(list.size()) >= kMostFilesPerSlot) return platform::kErrStoreFull;
    list.push_back(std::move(file));
    return kGpvAdded;
}

int GpvStore::loadExternal(shell::files::FileTable& files, const std::string& path,
                           const ExternalLayout* layout) {
    std::vector<std::uint8_t> bytes;
    // Any result other than 1 from reading the bytes is returned as it came.
    if (const int read = shell::files::readDataFileBytes(files, path, bytes); read != 1) return read;
    ExternalGrid grid;
    const int rc = readExternalGrid(bytes.data(), bytes.size(), layout,
                                    std::string(shell::files::fileNamePart(path)), grid);
    if (rc == 1) external = std::move(grid);
    return rc;
}

bool GpvStore::removeRun(int slot, int index) {
    if (slot < 0 || slot >= kModelSlotCount) return false;
    std::vector<GpvFile>& list = runs[static_cast<std::size_t>(slot)];
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    // The cache is told while the run is still in the list.
    derivedFields.forget(list[static_cast<std::size_t>(index)]);
    list.erase(list.begin() + index);
    int& chosen = chosenRun[static_cast<std::size_t>(slot)];
    // For example, with chosen at 5, removing run 2 moves it to 4. Removing run 5 itself gives up
    // the choice.
    if (chosen == index)
        chosen = -1;
    else if (chosen > index)
        --chosen;
    return true;
}

int GpvStore::pruneOlderThan(int hours, std::optional<std::int64_t> newestOtherHour,
                             const std::vector<std::string>& keepPaths) {
    std::optional<std::int64_t> newest = newestOtherHour;
    bool any = false;
    for (const std::vector<GpvFile>& list : runs)
        for (const GpvFile& f : list) {
            any = true;
            if (!newest || f.initialHour() > *newest) newest = f.initialHour();
        }
    // With no runs held, nothing is removed, even when newestOtherHour is given.
    if (!any) return 0;
    // For example, newest 1000 and hours 24 give limit 976. A run whose last valid time is 975
    // goes, and one at 976 stays.
    const std::int64_t limit = *newest - std::max(hours, 1);
    int removed = 0;
    for (int slot = 0; slot < kModelSlotCount; ++slot) {
        std::vector<GpvFile>& list = runs[static_cast<std::size_t>(slot)];
        // Walking backward keeps the indices still to visit valid as removeRun erases entries and
        // shifts chosenRun.
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
            const GpvFile& f = list[static_cast<std::size_t>(i)];
            // A run with no steps is judged by its first valid time.
            const std::int64_t last = f.validHour(std::max(f.header.steps, 1) - 1);
            if (last >= limit) continue;
            if (!f.path.empty() && std::find(keepPaths.begin(), keepPaths.end(), f.path) != keepPaths.end())
                continue;
            removeRun(slot, i);
            ++removed;
        }
    }
    return removed;
}

bool GpvStore::offers(int slot, int level, int kind) const {
    if (slot < 0 || slot >= kModelSlotCount) return false;
    for (const GpvFile& f : runs[static_cast<std::size_t>(slot)])
        if (f.findElement(level, kind) != 0) return true;
    return false;
}

int GpvStore::eraseAll() {
    int removed = 0;
    for (std::vector<GpvFile>& list : runs) {
        // Only model runs are counted. The external grid is dropped without being counted.
        removed += static_cast<int>(list.size());
        list.clear();
    }
    external.reset();
    chosenRun.fill(-1);
    derivedFields.clear();
    return removed;
}

bool GpvStore::holdsData() const {
    if (external) return true;
    for (const std::vector<GpvFile>& list : runs)
        if (!list.empty()) return true;
    return false;
}

std::int64_t GpvStore::memoryBytes() const {
    std::int64_t total = 0;
    for (const std::vector<GpvFile>& list : runs)
        for (const GpvFile& f : list)
            total += static_cast<std::int64_t>(f.block.size());
    return total;
}

} // namespace nephow::gpv
