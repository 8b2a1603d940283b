// The value readout of the "情報" pop-up ("較正"): the counts of the displayed image in the 3 x 3 block
// around a clicked pixel, as cells of coloured text that the pop-up window paints.
#pragma once

#include "geo/PopupCells.h"

#include <cstdint>
#include <string>

namespace nephow::imagedata {
struct ImageFile;
}

namespace nephow::display {

inline constexpr int kReadoutCellColumns = 16; // half-width character widths of one cell
inline constexpr int kReadoutCellRows = 3;     // lines of one cell: position, value and a blank line

// The value text of one count of an image with these header fields: "****" for a missing count (65535 of
// 2-byte pixels, 255 of 1-byte pixels of a version "1.1" image), otherwise "%4X" of the count limited to
// level1..level2. Counts in memory are inverted for a reversed calibration (bit 0 of the flags), so the
// readout inverts them back to the counts the file holds.
std::string countText(std::uint32_t count, int bytesPerPixel, std::int32_t level1, std::int32_t level2,
                      std::int32_t flags);

// The block around image pixel (pixel, line) of a coordinate-transformed `image` whose uncompressed rows
// (bottom row first) are `rows`: columns west to east, lines north to south. Each cell shows its
// position (latitude and longitude with three decimals, written together) in blue, then "Level:" in
// magenta and the count's text in black; a cell outside the image shows "****" as its count.
geo::CellPopup countReadout(const imagedata::ImageFile& image, const std::uint8_t* rows, int pixel, int line);

} // namespace nephow::display
