/*
 * Builds the readout of the 3 x 3 pixels around a clicked one as a pop-up of cells. countAt reads
 * a raw 1- or 2-byte count from the bottom-up row buffer, countText turns it into hex text or the
 * missing marker, and countReadout makes nine cells, each with its geographic position and its
 * value.
 */
#include "display/ValueReadout.h"

#include "geo/GeoLabel.h"
#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageFile.h"

#include <algorithm>
#include <cstdio>

namespace nephow::display {
namespace {

constexpr const char* kNoCount = "****";

std::uint32_t countAt(const imagedata::ImageFile& image, const std::uint8_t* rows, std::int64_t pixel,
                      std::int64_t line) {
    const int bpp = image.bytesPerPixel();
    // Rows are held bottom row first; line 0 is the northern one.
    const std::uint8_t* p = rows + (image.height() - 1 - line) * image.rowBytes() + pixel * bpp;
    // Two-byte counts are stored low byte first.
    return bpp == 1 ? p[0] : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

} // namespace

std::string countText(std::uint32_t count, int bytesPerPixel, std::int32_t level1, std::int32_t level2,
                      std::int32_t flags) {
    // 65535 always marks a missing 2-byte count; 255 marks a missing 1-byte count only when the
    // version flag is set.
    const bool missing = (bytesPerPixel == 2 && count == 65535) ||
                         (bytesPerPixel == 1 && count == 255 && (flags & imagedata::kFlagVersion11) != 0);
    if (missing) return kNoCount;
    std::int64_t k = std::clamp<std::int64_t>(count, level1, level2);
    // The reversal mirrors within the range: level1 0, level2 1023 and a count of 1000 give 23.
    if ((flags & imagedata::kFlagReversed) != 0) k = std::int64_t{level1} + level2 - k;
    char buf[16];
    // "%4X" pads to four places with blanks; a larger count takes more digits.
    std::snprintf(buf, sizeof buf, "%4X", static_cast<unsigned>(k));
    return buf;
}

geo::CellPopup countReadout(const imagedata::ImageFile& image, const std::uint8_t* rows, int pixel,
                            int line) {
    const imagedata::ImageHeader header = image.header();
    const geo::ImageFrame frame = imagedata::frameOf(header);
    geo::CellPopup block;
    block.across = 3;
    block.down = 3;
    block.cellColumns = kReadoutCellColumns;
    block.cellRows = kReadoutCellRows;
    // dy is the outer loop, so cells follow line by line north to south, each line west to east,
    // matching across = 3.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const std::int64_t i = std::int64_t{pixel} + dx, j = std::int64_t{line} + dy;
            // The position to a ten-thousandth of a degree, as positions are exchanged everywhere.
            const geo::GeoE4XY at = geo::imageToGeoE4(frame, static_cast<double>(i), static_cast<double>(j));
            const std::string position = geo::geoLabel(geo::fromGeoE4(at.y), 3, geo::GeoKind::Latitude) +
                                         geo::geoLabel(geo::fromGeoE4(at.x), 3, geo::GeoKind::Longitude);
            // The bounds test comes before countAt, so nothing outside the rows is read.
            const bool inside = i >= 0 && j >= 0 && i < image.width() && j < image.height();
            const std::string value = inside ? countText(countAt(image, rows, i, j), image.bytesPerPixel(),
                                                         header.level1, header.level2, image.flags())
                                             : kNoCount;
            geo::PopupCell cell;
            cell.lines.push_back({{position, geo::PopupColour::Blue}});
            cell.lines.push_back({{"Level:", geo::PopupColour::Magenta}, {value, geo::PopupColour::Black}});
            block.cells.push_back(std::move(cell));
        }
    }
    return block;
}

} // namespace nephow::display
