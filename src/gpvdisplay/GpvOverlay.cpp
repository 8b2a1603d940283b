/*
 * Turns the GPV store into frames that can be drawn over a view. viewMapping builds a linear
 * latitude/longitude-to-pixel mapping and a key that describes it; runFor picks a run for the time
 * shown; fieldContext and fieldAt fetch a decoded field, read at a valid hour, interpolated across
 * runs, or derived; isentropicField interpolates an element onto a θ surface. GpvOverlay::compute
 * walks each enabled row and column of a slot and fills a CellDrawing per cell through subValues,
 * isolinesOf, hatchOf and windOf. frames caches each computed frame under a key made from
 * settingsKey, the time, the view, the chosen run and the runs held, and empties the whole cache
 * when it reaches kMostCached.
 */
#include "gpvdisplay/GpvOverlay.h"

#include "geo/GeoE4.h"
#include "geo/Geodesy.h"
#include "geo/Navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace nephow::gpvdisplay {
namespace {

// Components are divided by this to give knots for wind speeds, barbs and arrows.
constexpr double kKnot = 0.514; // m/s in a knot, as the wind symbols count
// Arrow length in km is size × speed in knots × this; size 1 at 10 knots gives 18.504 km.
constexpr double kKmPerKnotHour = 1.8504;
constexpr double kSymbolSpacing = 20; // pixels between wind symbols at least
// When this many frames are held, frames drops them all before computing a new one.
constexpr std::size_t kMostCached = 96;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    // The quotient is rounded down rather than toward zero: -7 / 60 gives q = 0 with a remainder
    // and mixed signs, so -1. This matters for negative offsets and minutes.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The minute the fields are looked up at: the nominal time moved by the offset's whole hours.
std::int64_t shiftedMinute(std::int64_t minute, int offsetHundredths) {
    // Only whole hours move the time: an offset of -150 hundredths gives -2 hours, that is -120
    // minutes. A fractional offset is caught later by the whole-hour tests in runFor and fieldAt.
    return minute + floorDiv(offsetHundredths, 100) * 60;
}

platform::Point rounded(const analysis::ContourPoint& p) {
    // floor(x + 0.5) rounds halves up on both sides of zero (-0.5 gives 0), where a plain cast
    // would truncate toward zero.
    return {static_cast<int>(std::floor(p.x + 0.5)), static_cast<int>(std::floor(p.y + 0.5))};
}

bool isWindColumn(int slot, int column) {
    return isSurfaceSlot(slot) ? column == 2 : column == kColWind;
}
bool isIsotachColumn(int slot, int column) {
    return isSurfaceSlot(slot) ? column == 3 : column == kColIsotach;
}

// The level a row asks the file for: the surface row and the surface slot hold level 0.
int fileLevel(int slot, int row) {
    // The isentropic row's negative level is clamped to 0 too, so compute tests rowLevel itself to
    // recognise that row.
    return std::max(0, rowLevel(slot, row));
}

std::optional<gpv::GridField> decodeRaw(const std::vector<std::int16_t>& raw, const gpv::GpvFile& f,
                                        int serial) {
    // The element serial is 1-based. Raw data whose size is not the file's point count gives
    // nothing.
    if (serial < 1 || serial > static_cast<int>(f.elements.size()) ||
        raw.size() != static_cast<std::size_t>(f.points()))
        return {};
    const gpv::GpvElement& e = f.elements[static_cast<std::size_t>(serial - 1)];
    gpv::GridField g = gpv::GridField::sized(f.header.nx, f.header.ny);
    for (std::size_t k = 0; k < raw.size(); ++k) {
        g.values[k] = gpv::decodeValue(raw[k], e);
        g.valid[k] = 1;
    }
    return g;
}

// A valid mask shorter than the raw data leaves the points beyond it invalid; invalid points hold
// 0, not a decoded value.
std::optional<gpv::GridField> fromDerived(const gpv::DerivedField& d, const gpv::GpvHeader& h) {
    gpv::GridField g = gpv::GridField::sized(h.nx, h.ny);
    if (d.raw.size() != g.size()) return {};
    for (std::size_t k = 0; k < g.size(); ++k) {
        g.valid[k] = k < d.valid.size() ? d.valid[k] : 0;
        g.values[k] = g.valid[k] ? gpv::decodeValue(d.raw[k], d.element) : 0.0;
    }
    return g;
}

} // namespace

ViewMapping viewMapping(const geo::ImageFrame& frame, const geo::DisplayView& view) {
    ViewMapping m;
    m.width = view.width;
    m.height = view.height;
    // Any change of transform, sizes, zoom box or corners yields a new key; the zoom's x1 and y1
    // are packed into one number as x1 × 10000 + y1.
    char key[256];
    std::snprintf(
        key, sizeof key, "%d %d %d %d %d %d %d %d %d %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f",
        frame.transformed ? 1 : 0, static_cast<int>(frame.width), static_cast<int>(frame.height), view.width,
        view.height, view.zoom ? 1 : 0, view.zoom ? view.x0 : 0, view.zoom ? view.y0 : 0,
        view.zoom ? view.x1 * 10000 + view.y1 : 0, static_cast<double>(frame.corners.ul.latitude),
        static_cast<double>(frame.corners.ul.longitude), static_cast<double>(frame.corners.ur.latitude),
        static_cast<double>(frame.corners.ur.longitude), static_cast<double>(frame.corners.ll.latitude),
        static_cast<double>(frame.corners.ll.longitude), static_cast<double>(frame.corners.lr.latitude),
        static_cast<double>(frame.corners.lr.longitude));
    m.key = key;
    // A raw scan has no latitude/longitude grid to lay model fields on.
    if (!frame.transformed || view.width < 2 || view.height < 2) return m;
    const geo::DisplayFrame f = geo::displayFrame(frame, view);
    // The negated tests also reject NaN edges.
    if (!(f.right > f.left) || !(f.top > f.bottom)) return m;
    m.north = f.top;
    m.south = f.bottom;
    m.west = f.left;
    m.east = f.right;
    m.linear = true;
    // Pixels per degree across the view: 801 pixels over 40 degrees of longitude gives 20. The
    // north edge maps to y = 0 and the west edge to x = 0, with the longitude aligned to the
    // left-right span first.
    const double sx = (f.width - 1) / (f.right - f.left), sy = (f.height - 1) / (f.top - f.bottom);
    const double left = f.left, right = f.right, top = f.top;
    m.place = [=](double lat, double lon) {
        return analysis::ContourPoint{(geo::alignLongitude(left, right, lon) - left) * sx, (top - lat) * sy};
    };
    return m;
}

WindPoint windFromComponents(double u, double v) {
    WindPoint w;
    const double uk = u / kKnot, vk = v / kKnot;
    w.speed = std::sqrt(uk * uk + vk * vk);
    // A calm wind keeps the WindPoint's default direction.
    if (std::fabs(uk) < 0.001 && std::fabs(vk) < 0.001) return w;
    // atan2(u, v) is the bearing the wind blows toward; adding 180 gives where it comes from. For
    // example, u = 5, v = 0 (blowing east) gives 90 + 180 = 270. Only results above 360 are
    // wrapped, so a northerly comes out as 360.
    double d = std::atan2(uk, vk) * 180.0 / 3.14159 + 180.0;
    if (d > 360) d -= 360;
    w.direction = d;
    return w;
}

int thinningStep(double spacing) {
    // A spacing that is not positive or not finite gives 0, which windOf takes as "draw no
    // symbols".
    if (!(spacing > 0) || !std::isfinite(spacing)) return 0;
    // The step is the least whole number of grid points that puts symbols 20 pixels apart: a
    // spacing of 6 pixels gives ceil(3.33) = 4.
    const double a = std::ceil(kSymbolSpacing / spacing);
    return a < 1 ? 1 : (a > 1e6 ? 1000000 : static_cast<int>(a));
}

int barbCode(double size) {
    // A size of 1 or less, a non-finite size or one above 1e5 gives 10; otherwise the size is
    // scaled by 1000 and offset, so 1.5 gives 1510.
    if (!(size > 1) || !std::isfinite(size) || size > 1e5) return 10;
    return static_cast<int>(std::floor(size * 1000 + 0.5)) + 10;
}

double arrowLengthKm(double size, double speed) {
    // Below half a knot, or for a non-finite speed, no arrow length is given.
    if (!(speed >= 0.5) || !std::isfinite(speed)) return 0;
    return size * speed * kKmPerKnotHour;
}

int runFor(const gpv::GpvStore& store, int slot, std::int64_t minute, bool latest, bool interpolate,
           int offsetHundredths) {
    if (slot < 0 || slot >= gpv::kModelSlotCount) return -1;
    const auto& files = store.runs[static_cast<std::size_t>(slot)];
    if (files.empty()) return -1;
    // A run chosen in the GPV list is drawn whatever the time.
    const int chosen = store.chosenRun[static_cast<std::size_t>(slot)];
    // The chosen run's index is returned without checking that it holds the time.
    if (chosen >= 0 && chosen < static_cast<int>(files.size())) return chosen;
    const std::int64_t t = shiftedMinute(minute, offsetHundredths);
    const std::int64_t hour = floorDiv(t, 60);
    // The time counts as whole only when it falls on the hour and the offset is whole hours; an
    // offset of 150 hundredths is never whole, so it needs interpolation.
    const bool whole = t - hour * 60 == 0 && offsetHundredths % 100 == 0;
    if (!interpolate && !whole) return -1;
    return gpv::selectFile(files, hour, gpv::SelectOptions{latest, interpolate});
}

FieldContext fieldContext(const gpv::GpvStore& store, const GpvDisplaySettings& settings, int slot, int run,
                          std::int64_t minute) {
    // Indexes the slot's settings without a range check; callers pass a slot already checked.
    const SlotSettings& ss = settings.models[static_cast<std::size_t>(slot)];
    FieldContext ctx;
    ctx.store = &store;
    ctx.run = run;
    ctx.minute = minute;
    ctx.interpolate = settings.interpolate;
    ctx.latest = ss.latest;
    ctx.calc = ss.calc;
    ctx.offsetHundredths = settings.offsetHundredths;
    ctx.derived.ssiLower = settings.ssiLower;
    ctx.derived.ssiUpper = settings.ssiUpper;
    // Only the kSwAvor bit of the derived switches reaches the derivation here.
    ctx.derived.absoluteVorticityAdvection = (settings.derived & kSwAvor) != 0;
    ctx.derived.differenceKind = settings.specialKind;
    ctx.derived.differenceLevel1 = settings.specialLevel1;
    ctx.derived.differenceLevel2 = settings.specialLevel2;
    return ctx;
}

std::optional<gpv::GridField> fieldAt(const FieldContext& c, const FieldRequest& r) {
    if (!c.store || r.slot < 0 || r.slot >= gpv::kModelSlotCount) return {};
    const auto& files = c.store->runs[static_cast<std::size_t>(r.slot)];
    if (c.run < 0 || c.run >= static_cast<int>(files.size())) return {};
    const gpv::GpvFile& f = files[static_cast<std::size_t>(c.run)];
    const std::int64_t t = shiftedMinute(c.minute, c.offsetHundredths);
    const std::int64_t hour = floorDiv(t, 60);
    const bool whole = t - hour * 60 == 0 && c.offsetHundredths % 100 == 0;

    const auto derive = [&]() -> std::optional<gpv::GridField> {
        // Derived fields are taken at the run's valid time at or before the time shown.
        std::int64_t h = hour;
        if (!whole && !c.interpolate) return {};
        // Steps back one hour at a time to the run's newest valid hour not after the time shown:
        // with valid hours every 3 hours and hour 14 shown, it uses 12.
        while (h >= f.initialHour() && !f.hasValidHour(h))
            --h;
        if (h < f.initialHour()) return {};
        const auto d = gpv::deriveField(f, static_cast<int>(h - f.initialHour()), r.level, r.kind, c.derived);
        if (!d) return {};
        return fromDerived(*d, f.header);
    };

    const int serial = f.findElement(r.level, r.kind);
    // With calc on, or when the file lacks the element (serial 0), derivation is tried first. When
    // the element is absent and derivation fails, there is nothing to draw; with calc on and the
    // element present, the file is read instead.
    if (c.calc || serial == 0) {
        if (auto d = derive()) return d;
        if (serial == 0) return {};
    }
    if (c.interpolate) {
        const gpv::FieldSource source =
            gpv::slotFieldSource(files, c.run, r.level, r.kind, gpv::SelectOptions{c.latest, false});
        std::vector<std::int16_t> raw;
        if (!gpv::interpolatedField(source, c.minute, c.offsetHundredths, raw)) return {};
        return decodeRaw(raw, f, serial);
    }
    // Without interpolation, the file is read only at whole hours.
    if (!whole) return {};
    std::vector<std::int16_t> raw;
    if (!gpv::fieldAtHour(f, serial, hour, raw)) return {};
    return decodeRaw(raw, f, serial);
}

std::string OverlayFrame::timeLabel() const {
    // A frame without a run has no label.
    if (run < 0) return {};
    const gpv::GpvTime t = gpv::timeOfHour(initialHour);
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02dUTC FT=%d", t.year, t.month, t.day, t.hour,
                  forecastHours);
    return text;
}

std::optional<gpv::GridField> isentropicField(const FieldContext& c, int slot, int kind, int theta,
                                              bool equivalent, bool pressure) {
    // The levels bottom up with the surface's temperature (θe or θ) and the element.
    struct Level {
        int p;
        gpv::GridField th, value;
    };
    std::vector<Level> levels;
    constexpr int n = static_cast<int>(std::size(gpv::kStandardLevels));
    // Walks kStandardLevels from last to first; a level lacking θ or the element is skipped, so
    // the pairs below bracket only levels both fields have.
    for (int k = n - 1; k >= 0; --k) {
        const int p = gpv::kStandardLevels[k];
        auto th = fieldAt(
            c, {slot, p, equivalent ? gpv::kEquivalentPotentialTemperature : gpv::kPotentialTemperature});
        if (!th) continue;
        std::optional<gpv::GridField> value;
        // With the pressure option, the height element is replaced by the level's pressure, the
        // same at every point.
        if (kind == gpv::kHeight && pressure) {
            value = gpv::GridField::sized(th->nx, th->ny);
            std::fill(value->values.begin(), value->values.end(), static_cast<double>(p));
            std::fill(value->valid.begin(), value->valid.end(), std::uint8_t{1});
        } else {
            value = fieldAt(c, {slot, p, kind});
        }
        if (!value || value->size() != th->size()) continue;
        levels.push_back({p, std::move(*th), std::move(*value)});
    }
    // At least two levels are needed to bracket a θ value.
    if (levels.size() < 2) return {};
    gpv::GridField out = gpv::GridField::sized(levels[0].th.nx, levels[0].th.ny);
    for (std::size_t k = 0; k < out.size(); ++k) {
        // The first pair in gathered order that brackets θ wins. Points no pair brackets keep the
        // validity GridField::sized gave them.
        for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
            const Level& a = levels[i];
            const Level& b = levels[i + 1];
            if (!a.th.valid[k] || !b.th.valid[k] || !a.value.valid[k] || !b.value.valid[k]) continue;
            const double ta = a.th.values[k], tb = b.th.values[k];
            // A positive product means θ lies outside both levels' values; equal values would
            // divide by zero.
            if ((theta - ta) * (theta - tb) > 0 || ta == tb) continue;
            // The surface's temperature taken linear in ln p between the two levels: the element at the
            // same fraction of the way (the pressure itself through ln p).
            const double f = (theta - ta) / (tb - ta);
            out.values[k] = kind == gpv::kHeight && pressure
                                ? std::exp(std::log(a.p) + f * (std::log(b.p) - std::log(a.p)))
                                : a.value.values[k] + f * (b.value.values[k] - a.value.values[k]);
            out.valid[k] = 1;
            break;
        }
    }
    return out;
}

namespace {

std::vector<float> subValues(const gpv::GridField& g, const SubGridView& s) {
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(s.rows()) * static_cast<std::size_t>(s.columns()));
    for (int r = 0; r < s.rows(); ++r)
        for (int c = 0; c < s.columns(); ++c) {
            // Samples every step-th point starting at the subgrid's first row and column.
            const std::size_t k = static_cast<std::size_t>(s.sub.row0 + r * s.step) * g.nx +
                                  static_cast<std::size_t>(s.sub.col0 + c * s.step);
            const double v = g.values[k];
            // Invalid or non-finite values become the contour engine's missing mark.
            out.push_back(g.valid[k] && std::isfinite(v) ? static_cast<float>(v) : analysis::kContourMissing);
        }
    return out;
}

} // namespace

void isolinesOf(const std::vector<float>& values, const SubGridView& s, const ElementStyle& st,
                const ViewMapping& view, std::uint32_t rgb, CellDrawing& cell) {
    analysis::ContourGrid grid{s.rows(), s.columns(), values};
    // The grid needs at least 2 × 2 samples and a positive interval.
    if (grid.rows < 2 || grid.columns < 2 || !(st.interval > 0)) return;
    // Only the levels the field reaches are traced; the first level kept stays a whole number of bold
    // intervals from the first value, so the bold lines do not move with the area shown.
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const float v : values)
        if (v != analysis::kContourMissing) lo = std::min(lo, v), hi = std::max(hi, v);
    if (lo > hi) return;
    analysis::ContourStyle cs;
    const double bold = 5 * st.interval;
    double lower = st.first;
    // The lower bound is raised in whole bold steps: with first 0, interval 4 (bold 20) and the
    // lowest value 47, lower becomes 40. When the field starts below first, lower stays at first.
    if (lo > lower) lower += std::floor((lo - lower) / bold) * bold;
    const double upper = std::min<double>(st.last, hi);
    // A field lying wholly above the last level draws nothing.
    if (upper < lower) return;
    cs.lower = lower;
    cs.upper = upper;
    cs.interval = st.interval;
    cs.boldInterval = bold;
    cs.boldEveryFifth = st.bold;
    cs.dashedNegatives = false;
    cs.reverseNegatives = st.reverse;
    cs.labels = st.values;
    cs.labelDecimals = st.interval < 1 ? 1 : 0;
    // The low 4 bits of the width select the pen; the dash style sits in the bits above them.
    cs.lineCode = (st.width % 16) | (st.dashed ? analysis::kStyleDash << 4 : 0);
    cs.lineColour = rgb;
    cs.labelColour = rgb;
    cs.shortestDrawn = 2; // a model grid is coarse: a small closed isoline of few points is a real centre
    // Fractional row and column positions go through the subgrid's latitude and longitude, then
    // through the view mapping.
    const auto place = [&](double r, double c) { return view.place(s.latOf(r), s.lonOf(c)); };
    analysis::contour(grid, cs, place, cell.isolines);
}

void hatchOf(std::vector<float> values, const SubGridView& s, const Shading& h, const ViewMapping& view,
             CellDrawing& cell) {
    // Hatching needs a pattern and a linear view.
    if (h.pattern <= 0 || !view.linear) return;
    const analysis::ContourPoint a = view.place(s.latOf(0), s.lonOf(0));
    const analysis::ContourPoint b = view.place(s.latOf(s.rows() - 1), s.lonOf(s.columns() - 1));
    HatchDrawing d;
    d.rows = s.rows();
    d.columns = s.columns();
    // The rectangle runs from the placed first sample to the placed last one.
    d.rect = {rounded(a).x, rounded(a).y, rounded(b).x, rounded(b).y};
    d.choice = h.pattern;
    d.lower = h.min;
    d.upper = h.max;
    // values arrives as a copy, so compute's vector is left intact for isolinesOf.
    d.values = std::move(values);
    cell.hatch = std::move(d);
}

namespace {

void windOf(const gpv::GpvHeader& g, const gpv::GridField& u, const gpv::GridField& v, const SubGridView& s,
            const ElementStyle& st, int spacing, bool dots, const ViewMapping& view, CellDrawing& cell) {
    // The display spacing of the file's grid points over the drawn area (at its middle).
    const double midLat = s.latOf((s.rows() - 1) / 2.0), midLon = s.lonOf((s.columns() - 1) / 2.0);
    const analysis::ContourPoint p0 = view.place(midLat, midLon);
    // The pixel distance of one grid step, measured at the middle of the drawn area, in each
    // direction.
    const double dx = std::fabs(view.place(midLat, midLon + g.dlon).x - p0.x);
    const double dy = std::fabs(view.place(midLat - g.dlat, midLon).y - p0.y);
    // A fixed barbSpacing applies the same step to rows and columns; without it, each direction
    // gets its own thinning.
    const int a = spacing > 0 ? spacing : thinningStep(dx);
    const int b = spacing > 0 ? spacing : thinningStep(dy);
    if (a <= 0 || b <= 0) return;
    const double size = st.interval;
    const int code = barbCode(size);
    // Every a-th column and b-th row of the whole grid, so that panning keeps the same points.
    for (int r = s.sub.row0; r <= s.sub.row1; ++r) {
        if (r % b != 0) continue;
        for (int c = s.sub.col0; c <= s.sub.col1; ++c) {
            if (c % a != 0) continue;
            const std::size_t k = static_cast<std::size_t>(r) * g.nx + static_cast<std::size_t>(c);
            if (!u.valid[k] || !v.valid[k]) continue;
            const WindPoint w = windFromComponents(u.values[k], v.values[k]);
            // The position comes from the header at the full-grid index plus the display shift, so
            // symbols ignore the shrink step.
            const double lat = g.lat0 - r * g.dlat + s.shiftLat, lon = g.lon0 + c * g.dlon + s.shiftLon;
            const platform::Point at = rounded(view.place(lat, lon));
            // Points off the view get neither a dot nor a symbol.
            if (at.x < 0 || at.y < 0 || at.x >= view.width || at.y >= view.height) continue;
            // "dot": every grid point a symbol may stand on is marked, also where the speed leaves it out.
            if (dots) cell.dots.push_back(at);
            // Speeds in knots outside the element's first to last range are left out.
            if (w.speed < st.first || w.speed > st.last) continue;
            if (st.bold) {
                // South of the equator the speed is passed negated.
                cell.barbs.push_back({at, code, w.direction, lat < 0 ? -w.speed : w.speed});
                continue;
            }
            // The arrow points where the wind blows.
            const double km = arrowLengthKm(size, w.speed);
            // The direction is where the wind comes from; turning it by 180 degrees gives the
            // heading of the arrow.
            double towards = w.direction - 180;
            if (towards < 0) towards += 360;
            const geo::LatLon end = geo::destinationPoint(lat, lon, towards, km);
            cell.arrows.push_back({at, rounded(view.place(end.latitude, end.longitude))});
        }
    }
}

} // namespace

OverlayFrame GpvOverlay::compute(const gpv::GpvStore& store, const GpvDisplaySettings& settings, int slot,
                                 std::int64_t minute, const ViewMapping& view) {
    OverlayFrame out;
    out.slot = slot;
    // Without a placement function, as for a raw scan, the frame has only its slot and no cells.
    if (slot < 0 || slot >= gpv::kModelSlotCount || !view.place) return out;
    const SlotSettings& ss = settings.models[static_cast<std::size_t>(slot)];
    const int run = runFor(store, slot, minute, ss.latest, settings.interpolate, settings.offsetHundredths);
    if (run < 0) return out;
    const gpv::GpvFile& f = store.runs[static_cast<std::size_t>(slot)][static_cast<std::size_t>(run)];
    out.run = run;
    out.initialHour = f.initialHour();
    // Forecast hours are the floored shifted hour less the run's initial hour, as in the output
    // text.
    out.forecastHours =
        static_cast<int>(floorDiv(shiftedMinute(minute, settings.offsetHundredths), 60) - f.initialHour());

    SubGridView s;
    s.lat0 = f.header.lat0;
    s.lon0 = f.header.lon0;
    s.dlat = f.header.dlat;
    s.dlon = f.header.dlon;
    s.shiftLat = settings.shiftLat;
    s.shiftLon = settings.shiftLon;
    s.sub = gpv::subGridFor(f.header, view.north - s.shiftLat, view.south - s.shiftLat,
                            view.west - s.shiftLon, view.east - s.shiftLon);
    if (s.sub.empty) return out;
    // A shrink below 1 is treated as 1, which samples every point.
    s.step = std::max(1, ss.shrink);

    const FieldContext ctx = fieldContext(store, settings, slot, run, minute);

    for (int row = 0; row < rowCount(slot); ++row) {
        if (!ss.rowOn[static_cast<std::size_t>(row)]) continue;
        const int level = fileLevel(slot, row);
        // fileLevel clamps negatives, so the raw row level tells the isentropic row apart.
        const bool isentropic = rowLevel(slot, row) < 0;
        const auto fetch = [&](int kind) {
            return isentropic ? isentropicField(ctx, slot, kind, ss.theta, ss.selThe != 0, ss.press)
                              : fieldAt(ctx, {slot, level, kind});
        };
        for (int col = 0; col < kColumns; ++col) {
            if (!ss.on[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]) continue;
            if (!cellDraws(settings, slot, row, col)) continue;
            const ElementStyle& st = ss.style(row, col);
            CellDrawing cell;
            cell.row = row;
            cell.column = col;
            const shell::Rgb rgb = ss.colour[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
            cell.colour = {rgb.r, rgb.g, rgb.b};
            // The pen width is 1 to 16 pixels, from the low 4 bits of the style width.
            cell.penWidth = st.width % 16 + 1;
            // The colour packed as 0xRRGGBB for the contour engine.
            const std::uint32_t colour = (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
            const bool wind = isWindColumn(slot, col), isotach = isIsotachColumn(slot, col);
            std::optional<gpv::GridField> field;
            if (wind || isotach) {
                const auto u = fetch(gpv::kWindU);
                const auto v = fetch(gpv::kWindV);
                // Components of different sizes are skipped, as are missing ones.
                if (!u || !v || u->size() != v->size()) continue;
                if (wind) {
                    windOf(f.header, *u, *v, s, st, settings.barbSpacing, settings.barbDot, view, cell);
                    // The wind cell is kept even when no symbol fell inside the view.
                    out.cells.push_back(std::move(cell));
                    continue;
                }
                gpv::GridField speed = gpv::GridField::sized(u->nx, u->ny);
                for (std::size_t k = 0; k < speed.size(); ++k) {
                    speed.valid[k] = u->valid[k] && v->valid[k];
                    speed.values[k] = windFromComponents(u->values[k], v->values[k]).speed;
                }
                field = std::move(speed);
            } else {
                for (const int kind : kindsOf(slot, row, col, settings.derived)) {
                    if (kind < 0) break; // the external pressure field has no grid of this run
                    field = fetch(kind);
                    if (field) break;
                }
            }
            if (!field) continue;
            std::vector<float> values = subValues(*field, s);
            // Isotachs get no hatch; other cells look up the shading by their element's stem.
            if (ss.fill && !isotach) {
                if (const Shading* h = settings.findShading(limitsOf(slot, row, col).stem))
                    hatchOf(values, s, *h, view, cell);
            }
            // Isolines are traced also for filled cells, above their hatch.
            isolinesOf(values, s, st, view, colour, cell);
            out.cells.push_back(std::move(cell));
        }
    }
    return out;
}

std::string settingsKey(const GpvDisplaySettings& s, int slot) {
    // Joins the drawing settings into one string that frames puts into its cache key, so changing
    // any setting listed here computes a new frame.
    std::string key =
        std::to_string(slot) + '|' + std::to_string(s.derived) + '|' + std::to_string(s.interpolate) + '|' +
        std::to_string(s.offsetHundredths) + '|' + std::to_string(s.shiftLat) + '|' +
        std::to_string(s.shiftLon) + '|' + std::to_string(s.barbSpacing) + std::to_string(s.barbDot) + '|' +
        std::to_string(s.ssiLower) + ',' + std::to_string(s.ssiUpper) + '|' + std::to_string(s.specialKind) +
        ',' + std::to_string(s.specialLevel1) + ',' + std::to_string(s.specialLevel2);
    // An out-of-range slot gets only the settings shared by all slots.
    if (slot < 0 || slot >= gpv::kModelSlotCount) return key;
    const SlotSettings& ss = s.models[static_cast<std::size_t>(slot)];
    key += '|' + std::to_string(ss.shrink) + std::to_string(ss.latest) + std::to_string(ss.fill) +
           std::to_string(ss.calc);
    for (int r = 0; r < rowCount(slot); ++r) {
        // Only enabled cells add to the key, so restyling a cell that is off keeps the cached
        // frame.
        if (!ss.rowOn[static_cast<std::size_t>(r)]) continue;
        for (int c = 0; c < kColumns; ++c) {
            if (!ss.on[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) continue;
            const ElementStyle& st = ss.style(r, c);
            const shell::Rgb& rgb = ss.colour[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            char cell[160];
            std::snprintf(cell, sizeof cell, "|%d,%d:%g,%g,%g,%d%d%d%d,%d,%02x%02x%02x", r, c, st.interval,
                          st.first, st.last, st.dashed, st.values, st.bold, st.reverse, st.width, rgb.r,
                          rgb.g, rgb.b);
            key += cell;
            // The shading enters the key only when fill is on and its pattern draws.
            if (ss.fill)
                if (const Shading* h = s.findShading(limitsOf(slot, r, c).stem); h && h->pattern > 0)
                    key += "h" + std::to_string(h->pattern) + ',' + std::to_string(h->min) + ',' +
                           std::to_string(h->max);
        }
    }
    return key;
}

std::vector<const OverlayFrame*> GpvOverlay::frames(const gpv::GpvStore& store,
                                                    const GpvDisplaySettings& settings, std::int64_t minute,
                                                    const ViewMapping& view) {
    std::vector<const OverlayFrame*> out;
    std::vector<int> drawn; // the slots drawn
    // The selected model slot comes first, then the surface slot when the surface is on and not
    // already selected.
    if (settings.selected >= 0 && settings.selected < gpv::kModelSlotCount)
        drawn.push_back(settings.selected);
    if (settings.surface && settings.selected != kSurfaceSlot) drawn.push_back(kSurfaceSlot);
    for (const int slot : drawn) {
        const auto& runs = store.runs[static_cast<std::size_t>(slot)];
        // The runs held name the data: a run added or removed draws afresh.
        std::string key = settingsKey(settings, slot) + '#' + std::to_string(minute) + '#' + view.key + '#' +
                          std::to_string(store.chosenRun[static_cast<std::size_t>(slot)]);
        for (const gpv::GpvFile& f : runs)
            key += '@' + f.fullName + ':' + std::to_string(f.initialHour());
        // The returned pointers are owned by unique_ptr entries in cache_, so each stays valid
        // until its entry is dropped.
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            // At the limit the whole cache is dropped, not just the oldest entry.
            if (cache_.size() >= kMostCached) clear();
            ++computations_;
            it = cache_
                     .emplace(key,
                              std::make_unique<OverlayFrame>(compute(store, settings, slot, minute, view)))
                     .first;
        }
        out.push_back(it->second.get());
    }
    return out;
}

} // namespace nephow::gpvdisplay
