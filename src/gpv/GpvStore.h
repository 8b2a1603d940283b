// The five GPV slots: four model slots ("UP", "SF", "GL", "MD", up to 819 runs each, chosen by the tag the
// file name begins with) and the external single grid; registration into them, the choice of run and
// record for a time, time interpolation, value decoding and sub-grids for a view.
#pragma once

#include "gpv/ExternalGrid.h"
#include "gpv/FieldCache.h"
#include "gpv/GpvFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::shell::files {
class FileTable;
}
namespace nephow::platform {
class UserInterface;
}

namespace nephow::gpv {

inline constexpr int kModelSlotCount = 4;
inline constexpr int kExternalSlot = 4;
inline constexpr int kSlotCount = 5;
inline constexpr int kMostFilesPerSlot = 819;
inline constexpr const char* kSlotTags[kModelSlotCount] = {"UP", "SF", "GL", "MD"};
inline constexpr const char* kInterruptQuestion = "データ登録を中断しますか";

// Outcomes of adding a run besides the error codes.
inline constexpr int kGpvAdded = 1;
inline constexpr int kGpvSameRun = 5; // "制限": a run with the same initial and first forecast time is held
inline constexpr int kGpvSameName = 6; // "Date" and "Nchk": a file of this name is held

// The model slot whose tag `name` begins with (case-insensitively); -1 when none.
int slotForName(std::string_view name);

// The value a raw number of an element means: raw / scale + base.
inline double decodeValue(std::int16_t raw, const GpvElement& e) {
    return static_cast<double>(raw) / e.scale + e.base;
}

// The file of a slot chosen for a time: the latest run or the one before it ("最新初期"), and when no run
// has the time, one whose valid times bracket it within 1..23 hours ("補間" bracketing).
struct SelectOptions {
    bool latest = true;
    bool bracket = false;
};
// Index into `files` of the run chosen for `hour` (hours since 1970); -1 when none. `secondHour`, when
// given, must be a valid time of the run too.
int selectFile(const std::vector<GpvFile>& files, std::int64_t hour, const SelectOptions& options,
               std::optional<std::int64_t> secondHour = {});

// The raw field of element `serial` at valid time `hour` (hours since 1970) of `file`; false when the
// file has no such record.
bool fieldAtHour(const GpvFile& file, int serial, std::int64_t hour, std::vector<std::int16_t>& out);

// A field found at whole hours (since 1970): false when there is none.
using FieldSource = std::function<bool(std::int64_t hour, std::vector<std::int16_t>& out)>;

// The fields of element (level, kind) a slot offers for interpolation: those of run `chosen`, and for an
// hour that run does not hold, those of the run selectFile chooses for that hour with `options`.
FieldSource slotFieldSource(const std::vector<GpvFile>& files, int chosen, int level, int kind,
                            const SelectOptions& options);

// The field at `minute` (minutes since 1970, on the half hour) interpolated in time from the fields
// `source` finds 30-minute steps before and after, with the display's time offset `offsetHundredths`
// (hundredths of an hour; its whole hours shift the time, the rest weighs the two fields). Integer
// arithmetic on the raw values; false when no field can be given.
bool interpolatedField(const FieldSource& source, std::int64_t minute, int offsetHundredths,
                       std::vector<std::int16_t>& out);

// Half-hour steps searched each way by the interpolation.
inline constexpr int kMostInterpolationSteps = 48;
// The weights of the field after (w0) and before (w1) for n0 steps back, n1 steps forward and the offset
// remainder m (0..99): exposed for the tables that check them.
struct InterpolationWeights {
    int w0 = 0, w1 = 0;
};
inline InterpolationWeights interpolationWeights(int n0, int n1, int m) {
    return {50 * n0 + m, 50 * n1 - m};
}
// ((w0 + w1) / 2 + after * w0 + before * w1) / (w0 + w1) in integers, the quotient rounded down.
std::int16_t interpolateRaw(std::int16_t before, std::int16_t after, InterpolationWeights w);

// The rows and columns of a grid covering a latitude/longitude box, with one grid spacing of margin,
// clamped to the grid; `empty` when the box lies wholly outside.
struct SubGrid {
    bool empty = true;
    int col0 = 0, col1 = 0, row0 = 0, row1 = 0;
    // The snapped corners, 1/10 000 degree.
    std::int32_t northE4 = 0, southE4 = 0, westE4 = 0, eastE4 = 0;
};
SubGrid subGridFor(const GpvHeader& grid, double north, double south, double west, double east);

// The value of a field at a latitude/longitude: the nearest grid point; nothing outside the grid.
std::optional<std::int64_t> nearestPoint(const GpvHeader& grid, double lat, double lon);

class GpvStore {
public:
    // The runs of each model slot in registration order (not "slots": a word Qt takes).
    std::array<std::vector<GpvFile>, kModelSlotCount> runs;
    std::optional<ExternalGrid> external;
    // The run of each model slot chosen in the GPV list to be shown (an index into `runs`); -1 while the
    // run follows the time of the image on screen. Kept on its run when others are removed.
    std::array<int, kModelSlotCount> chosenRun{-1, -1, -1, -1};
    // The derived fields computed from the runs, kept for the frames that show them again; a run's fields
    // go with the run.
    mutable DerivedFieldCache derivedFields;

    // Registration of one file read through `files` into the slot its name chooses (see ModelGridReader
    // of the registration). Asks "データ登録を中断しますか" when the interrupt is requested between records.
    int registerFile(shell::files::FileTable& files, platform::UserInterface& ui, const std::string& path,
                     const std::string& name, bool sameRun, bool sameName);
    // Appends a run already read to `slot`: the data class must fit the slot (surface runs only in the
    // "SF" slot), a full slot takes no more (-9), and the "制限" rule.
    int addFile(int slot, GpvFile&& file, bool sameRun, bool sameName);

    // The external grid of the fifth slot read from `path` (plain or SZDD) with its own header, else in
    // `layout`; the grid held before is kept when the file is refused. 1 or a negative code.
    int loadExternal(shell::files::FileTable& files, const std::string& path, const ExternalLayout* layout);

    // The GPV list's "&Del": run `index` of `slot` removed (a choice of that run given up); false when there
    // is no such run.
    bool removeRun(int slot, int index);
    // "Term" after a registration: removes every run all of whose valid times lie more than `hours` (at
    // least 1) before the newest data, the later of `newestOtherHour` (the newest image, hours since 1970)
    // and the newest initial time of a run; runs registered from a path of `keepPaths` (this registration's
    // files) stay. A run still forecasting for the kept hours stays too: its initial time alone may be
    // older. Returns how many runs were removed.
    int pruneOlderThan(int hours, std::optional<std::int64_t> newestOtherHour,
                       const std::vector<std::string>& keepPaths);
    // Whether a run of `slot` holds element `kind` at `level` (any level in the surface slot): what the
    // display's available-element flags are made of.
    bool offers(int slot, int level, int kind) const;

    // "全GPV": every model run and the external grid removed, the choices given up; how many runs were
    // removed.
    int eraseAll();
    // Whether any model run or the external grid is held: what greys "全GPV" and the GPV list.
    bool holdsData() const;
    // Bytes held by the runs of every slot.
    std::int64_t memoryBytes() const;
};

} // namespace nephow::gpv
