// The external slot ("E&XT") of the GPV display: the single grid a user brings, named by the slot's
// file-name pattern for the image's nominal time, read in its own header's layout or the panel's, and
// drawn as isolines (and a hatch band) through the same contour engine as the model elements. It is drawn
// when the slot is selected, and in place of the sea-level pressure of the surface row while
// "Psea=>EXT" is on. Loaded grids and computed frames are kept per file, layout, time, style and view.
#pragma once

#include "gpv/ExternalGrid.h"
#include "gpvdisplay/GpvDisplaySettings.h"
#include "gpvdisplay/GpvOverlay.h"
#include "shell/files/FileTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::platform {
class DriveMap;
}

namespace nephow::gpvdisplay {

// The file name of `pattern` for a time (minutes since 1970, UTC), as the program builds its data file
// names ("%4d%02d%02d%02d"): each "%d" conversion, with an optional '0' flag and width ("%4d", "%02d"),
// takes the next of year, month, day, hour and minute; "%%" is a '%'. Nothing for a pattern with any
// other conversion, more than five, or no text.
std::optional<std::string> expandExternalPattern(std::string_view pattern, std::int64_t minute);

// Finds an expanded name: the native path of the file it names, or "" when there is none. `day` is the
// day of month of the time (data volumes keep a day's files in "jpDD").
using ExternalLocator = std::function<std::string(const std::string& name, int day)>;
// The usual search: a name with a drive or beginning with a separator is that file; any other is looked
// for in each folder of `dataFolders` (";"-separated, the registration's "Path") as folder\jpDD\name,
// then folder\name, and last in `programFolder` (a native path).
ExternalLocator externalLocator(std::string dataFolders, std::string programFolder,
                                const platform::DriveMap& drives);

// What the last frame found: the panel's status line.
struct ExternalStatus {
    int code = 0;     // 1 read, 0 nothing asked, else the error table's code
    std::string name; // the expanded name (or the pattern when it cannot be expanded)
    std::string text; // the panel's line, UTF-8
};

// The rows and columns of an external grid covering a latitude/longitude box, with a point's margin,
// as a model grid's are taken.
gpv::SubGrid externalSubGrid(const gpv::ExternalGrid& grid, double north, double south, double west,
                             double east);

// The isolines (and the band of `shading`) of an external grid over the visible area, shifted by the
// display adjustment's latitude and longitude.
CellDrawing externalCell(const gpv::ExternalGrid& grid, const ElementStyle& style, shell::Rgb colour,
                         const Shading& shading, bool fill, double shiftLat, double shiftLon,
                         const ViewMapping& view);

class ExternalOverlay {
public:
    explicit ExternalOverlay(ExternalLocator locate = {}) : locate_(std::move(locate)) {}
    void setLocator(ExternalLocator locate) { locate_ = std::move(locate); }

    // The external frames of `minute` on `view`: the external slot's own when it is selected, the
    // pressure column of the selected upper-air slot's surface row while "Psea=>EXT" is on. Empty when
    // neither asks for the grid or it cannot be read (status() says why).
    std::vector<const OverlayFrame*> frames(const GpvDisplaySettings& settings, std::int64_t minute,
                                            const ViewMapping& view);
    // Whether the settings draw the external grid at all.
    static bool wanted(const GpvDisplaySettings& settings);

    const ExternalStatus& status() const { return status_; }
    // The grid of the last frame; null when none was read.
    const gpv::ExternalGrid* grid() const { return grid_; }
    // How many times a file was read, and frames computed.
    int reads() const { return reads_; }
    int computations() const { return computations_; }
    // Changes whenever kept frames are dropped.
    int generation() const { return generation_; }

private:
    const gpv::ExternalGrid* load(const GpvDisplaySettings& settings, std::int64_t minute);

    ExternalLocator locate_;
    shell::files::FileTable files_;
    struct Loaded {
        int code = 0;
        std::unique_ptr<gpv::ExternalGrid> grid;
    };
    std::map<std::string, Loaded> grids_;
    std::map<std::string, std::unique_ptr<OverlayFrame>> frames_;
    ExternalStatus status_;
    const gpv::ExternalGrid* grid_ = nullptr;
    std::string gridKey_;
    int reads_ = 0, computations_ = 0, generation_ = 0;
};

} // namespace nephow::gpvdisplay
