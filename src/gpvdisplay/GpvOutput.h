// "データ出力": the selected slot's fields at the time shown written as comma-separated text. A line
// ",FT=<hours>" opens the forecast time; each element drawn has a header "<level>,<element>" (level
// "Srf" on the surface, wind as " U (m/s)" and " V (m/s)") followed by its grid rows, north first, the
// values "%f" separated by commas; a point without a value is written -9999.000000.
#pragma once

#include "gpv/ExternalGrid.h"
#include "gpv/GpvStore.h"
#include "gpvdisplay/GpvDisplaySettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::gpvdisplay {

// A latitude/longitude box in degrees: the area the view shows.
struct OutputArea {
    double north = 0, south = 0, west = 0, east = 0;
};

// The text of the slot's enabled elements at `minute` over the grid points covering `area` (with one grid
// spacing of margin, the display's latitude/longitude shift applied as the overlay applies it; the whole
// grid when none); empty when no run holds the time or the area lies outside the grid. The isentropic row
// is written under "The<theta>" (for example "The330").
std::string gpvDataText(const gpv::GpvStore& store, const GpvDisplaySettings& settings, int slot,
                        std::int64_t minute, const std::optional<OutputArea>& area = {});

// The external slot's grid as "データ出力" writes it: a line ",EXT=<file name>", then "Srf,EXT" and its
// rows over `area` as a model field's are written (the display's shift applied; the whole grid when
// none). Empty when the area lies outside the grid.
std::string externalDataText(const gpv::ExternalGrid& grid, const GpvDisplaySettings& settings,
                             const std::optional<OutputArea>& area = {});

// Writes the text to `path`; a failed write asks "データ保存ができません\n再実行しますか". 1, or -10 when it
// was not written, 0 when there was nothing to write.
int writeGpvData(const std::string& path, const std::string& text, platform::UserInterface* ui);

} // namespace nephow::gpvdisplay
