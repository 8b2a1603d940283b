/*
 * Computes the satellite and sun angles at a ground point (height 0) through viewingGeometry,
 * formats each one as degree text beside its label, and sizes the pop-up window from the widest
 * label. Label width is counted in half-width cells by displayCells.
 */
#include "geo/ViewingGeometryPopup.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cstdio>

namespace nephow::geo {
namespace {

constexpr int kExtraColumns = 10;
constexpr int kExtraRows = 2;

std::string degreesText(double radians) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%6.1f", radToDeg(radians));
    return buf;
}

} // namespace

// Takes each character's byte length from its lead byte and rebuilds the code point from it. A
// sequence cut off by the end of the string is clamped to the bytes that remain. A stray
// continuation byte counts as one byte of two cells.
int displayCells(const std::string& utf8) {
    int cells = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        len = std::min(len, utf8.size() - i);
        unsigned cp = c;
        if (len > 1) {
            // The lead byte's payload mask is 0x1F for two bytes, 0x0F for three and 0x07 for
            // four.
            cp = c & (0xFFu >> (len + 1));
            for (std::size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        }
        cells += (cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F)) ? 1 : 2;
        i += len;
    }
    return cells;
}

ViewingGeometryPopup viewingGeometryPopup(const SatellitePosition& sat, const UtcTime& start, LatLon at) {
    const ViewingGeometry g = viewingGeometry(sat, start, at.latitude, at.longitude, 0);
    ViewingGeometryPopup popup;
    popup.lines = {
        {"衛星天頂角(度)：", degreesText(g.satelliteZenith)},
        {"衛星方位角(度)：", degreesText(g.satelliteAzimuth)},
        {"太陽天頂角(度)：", degreesText(g.sunZenith)},
        {"太陽方位角(度)：", degreesText(g.sunAzimuth)},
    };
    if (sat.sunGlint) popup.lines.push_back({"SunGlint角(度)：", degreesText(g.glint)});
    int widest = 0;
    for (const PopupLine& l : popup.lines)
        widest = std::max(widest, displayCells(l.label));
    // For example, "衛星天頂角(度)：" counts 5×2 + 1 + 2 + 1 + 2 = 16 cells, giving 26 columns. Rows are
    // 6, or 7 with the glint line.
    popup.columns = widest + kExtraColumns;
    popup.rows = static_cast<int>(popup.lines.size()) + kExtraRows;
    return popup;
}

} // namespace nephow::geo
