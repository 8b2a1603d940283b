/*
 * Builds and saves the comma-separated text of "データ出力". gpvDataText picks the run through runFor
 * and fetches each enabled cell through fieldContext, fieldAt, isentropicField and kindsOf, the
 * same chain GpvOverlay::compute uses, so the file holds the fields the overlay draws.
 * externalDataText writes the user's external grid in the same row format. Both choose a SubGrid,
 * either the area box moved back by the display shift or the whole grid, and hand it to the shared
 * appendRows template. writeGpvData then saves the text; an empty string, which is how both
 * builders report "nothing", is not written at all.
 */
#include "gpvdisplay/GpvOutput.h"

#include "gpvdisplay/GpvExternal.h"
#include "gpvdisplay/GpvOverlay.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "shell/files/AtomicWrite.h"

#include <cmath>
#include <cstdio>

namespace nephow::gpvdisplay {
namespace {

// The rows of `a` north first, the values "%f" separated by commas; `valueAt(row, column)` gives NaN for a
// point without a value, written -9999.000000.
template <class ValueAt> void appendRows(std::string& out, const gpv::SubGrid& a, ValueAt valueAt) {
    char v[64];
    for (int r = a.row0; r <= a.row1; ++r) {
        for (int c = a.col0; c <= a.col1; ++c) {
            const double x = valueAt(r, c);
            // NaN and infinities both become -9999.0, which "%f" prints as -9999.000000.
            std::snprintf(v, sizeof v, "%f", std::isfinite(x) ? x : -9999.0);
            // A comma goes only before columns after the first, so a row has no trailing comma;
            // each row ends with CRLF.
            if (c > a.col0) out += ',';
            out += v;
        }
        out += "\r\n";
    }
}

void appendRows(std::string& out, const gpv::GridField& f, const gpv::SubGrid& a) {
    appendRows(out, a, [&f](int r, int c) {
        // Row-major index into the whole field; an invalid point is turned into NaN so the
        // template writes the missing mark.
        const std::size_t k = static_cast<std::size_t>(r) * f.nx + static_cast<std::size_t>(c);
        return f.valid[k] ? f.values[k] : std::nan("");
    });
}

// Only the far bounds and the empty flag are set; the near bounds keep the SubGrid's own defaults.
gpv::SubGrid wholeGrid(int nx, int ny) {
    gpv::SubGrid a;
    a.empty = false;
    a.col1 = nx - 1;
    a.row1 = ny - 1;
    return a;
}

} // namespace

std::string gpvDataText(const gpv::GpvStore& store, const GpvDisplaySettings& settings, int slot,
                        std::int64_t minute, const std::optional<OutputArea>& area) {
    // An empty result for a slot outside the model slots makes writeGpvData skip the write.
    if (slot < 0 || slot >= gpv::kModelSlotCount) return {};
    const SlotSettings& ss = settings.models[static_cast<std::size_t>(slot)];
    const int run = runFor(store, slot, minute, ss.latest, settings.interpolate, settings.offsetHundredths);
    if (run < 0) return {};
    const gpv::GpvFile& f = store.runs[static_cast<std::size_t>(slot)][static_cast<std::size_t>(run)];
    gpv::SubGrid a;
    if (area) {
        // The overlay draws a grid point at its latitude plus shiftLat, so the area is moved back
        // by the shift: with shiftLat 0.5, a north edge of 40 reads grid rows up to 39.5.
        a = gpv::subGridFor(f.header, area->north - settings.shiftLat, area->south - settings.shiftLat,
                            area->west - settings.shiftLon, area->east - settings.shiftLon);
        if (a.empty) return {};
    } else {
        a = wholeGrid(f.header.nx, f.header.ny);
    }
    // The same lookup as the overlay's, so the file holds what is drawn (the derived switches included).
    const FieldContext ctx = fieldContext(store, settings, slot, run, minute);

    // The offset is taken in whole hours rounded down: 250 gives +120 minutes, -150 gives
    // -((150+99)/100) = -2 hours, that is -120 minutes.
    const std::int64_t t =
        minute + (settings.offsetHundredths >= 0 ? settings.offsetHundredths / 100
                                                 : -((-settings.offsetHundredths + 99) / 100)) *
                     60;
    // Floor division, so t = -30 gives hour -1, not 0; FT is that hour less the run's initial
    // hour.
    const std::int64_t hour = t >= 0 ? t / 60 : -((-t + 59) / 60);
    std::string out = ",FT=" + std::to_string(hour - f.initialHour()) + "\r\n";
    for (int row = 0; row < rowCount(slot); ++row) {
        const int level = rowLevel(slot, row);
        if (!ss.rowOn[static_cast<std::size_t>(row)]) continue;
        const bool isentropic = level < 0;
        // A negative row level marks the isentropic row, and 0 marks the surface row.
        const std::string levelText = isentropic   ? "The" + std::to_string(ss.theta)
                                      : level == 0 ? "Srf"
                                                   : std::to_string(level);
        // The same fields as the overlay draws: the isentropic row interpolated onto its surface.
        const auto fetch = [&](int kind) {
            return isentropic ? isentropicField(ctx, slot, kind, ss.theta, ss.selThe != 0, ss.press)
                              : fieldAt(ctx, {slot, level, kind});
        };
        for (int col = 0; col < kColumns; ++col) {
            if (!ss.on[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]) continue;
            if (!cellDraws(settings, slot, row, col)) continue;
            const bool wind = isSurfaceSlot(slot) ? col == 2 : col == kColWind;
            const bool isotach = isSurfaceSlot(slot) ? col == 3 : col == kColIsotach;
            if (wind || isotach) {
                const auto u = fetch(gpv::kWindU);
                const auto v = fetch(gpv::kWindV);
                // When either component is missing, the cell is left out of the file with no
                // header.
                if (!u || !v) continue;
                if (wind) {
                    out += levelText + ", U (m/s)\r\n";
                    appendRows(out, *u, a);
                    out += levelText + ", V (m/s)\r\n";
                    appendRows(out, *v, a);
                    continue;
                }
                // The isotach is written in the unit windFromComponents returns, which divides
                // both components by its knot constant.
                gpv::GridField speed = gpv::GridField::sized(u->nx, u->ny);
                for (std::size_t k = 0; k < speed.size(); ++k) {
                    speed.valid[k] = u->valid[k] && v->valid[k];
                    speed.values[k] = windFromComponents(u->values[k], v->values[k]).speed;
                }
                out += levelText + "," + captionOf(slot, row, col, settings.derived) + "\r\n";
                appendRows(out, speed, a);
                continue;
            }
            // The first kind that yields a field is written; a negative kind ends the list.
            for (const int kind : kindsOf(slot, row, col, settings.derived)) {
                if (kind < 0) break;
                if (const auto field = fetch(kind)) {
                    out += levelText + "," + captionOf(slot, row, col, settings.derived) + "\r\n";
                    appendRows(out, *field, a);
                    break;
                }
            }
        }
    }
    return out;
}

std::string externalDataText(const gpv::ExternalGrid& g, const GpvDisplaySettings& settings,
                             const std::optional<OutputArea>& area) {
    // A grid with no points, or with fewer values than nx × ny, gives empty text, so nothing is
    // saved.
    if (g.nx < 1 || g.ny < 1 ||
        g.values.size() < static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny))
        return {};
    gpv::SubGrid a;
    if (area) {
        a = externalSubGrid(g, area->north - settings.shiftLat, area->south - settings.shiftLat,
                            area->west - settings.shiftLon, area->east - settings.shiftLon);
        if (a.empty) return {};
    } else {
        a = wholeGrid(g.nx, g.ny);
    }
    // The file name is stored in UTF-8 and written in CP932, like the rest of the file's text.
    std::string out = ",EXT=" + platform::utf8ToCp932(g.fullName) + "\r\nSrf,EXT\r\n";
    appendRows(out, a, [&g](int r, int c) {
        // The grid is indexed column first; its missing value becomes NaN and is written as
        // -9999.000000.
        const double v = g.at(c, r);
        return v == gpv::kExternalMissing ? std::nan("") : v;
    });
    return out;
}

int writeGpvData(const std::string& path, const std::string& text, platform::UserInterface* ui) {
    // Returns 1 when saved, kErrCannotSave when saveWithRetry fails.
    if (text.empty()) return 0;
    return shell::files::saveWithRetry(path, text, ui) ? 1 : platform::kErrCannotSave;
}

} // namespace nephow::gpvdisplay
