/*
 * Finds the most unstable low-level parcel of a sounding and lifts it, dry to its condensation
 * level and moist above it. The levels are cleaned and sorted by descending pressure.
 * Interpolation in ln p gives environment values at any pressure, and the ascent is kept as a list
 * of pressure and parcel-minus-environment points. The inhibition is summed over that list up to
 * the level of free convection, then the buoyant area from there to an equilibrium level, with
 * extra passes that may look past a low one.
 */
#include "gpv/Parcel.h"

#include "gpv/Thermo.h"

#include <algorithm>
#include <cmath>

namespace nephow::gpv {
namespace {

using namespace thermo;

// A level counts only when all three values are finite and the pressure is positive.
bool usable(const SoundingLevel& l) {
    return std::isfinite(l.pressure) && l.pressure > 0 && std::isfinite(l.temperature) &&
           std::isfinite(l.depression);
}

// A point of the ascent: pressure and parcel minus environment temperature.
struct PathPoint {
    double p = 0, d = 0;
};

// The layer's area, Rd x mean difference x ln(p_lower / p_upper) (J/kg).
double area(const PathPoint& lo, const PathPoint& hi) {
    // Positive when the parcel is warmer, since lo is the higher-pressure point. d of 2 and 0 K
    // from 1000 to 900 hPa gives 287.04 x 1 x ln(1000/900) ≈ 30.2 J/kg.
    return kRd * (lo.d + hi.d) / 2 * std::log(lo.p / hi.p);
}

// Where d crosses zero in the layer, linear in ln p.
double crossing(const PathPoint& lo, const PathPoint& hi) {
    // Equal differences would divide by zero, so the layer base is answered. Otherwise d = -1 at
    // 900 and +1 at 800 give f = 0.5, and the crossing lies at exp of the mean log, about 848.5
    // hPa.
    if (hi.d == lo.d) return lo.p;
    const double f = (0 - lo.d) / (hi.d - lo.d);
    return std::exp(std::log(lo.p) + f * (std::log(hi.p) - std::log(lo.p)));
}

struct Cape {
    double value = 0;
    std::optional<double> el;
};

Cape capeFor(const std::vector<PathPoint>& path, std::size_t lfc, double limit) {
    Cape c;
    for (std::size_t k = lfc; k + 1 < path.size(); ++k) {
        const PathPoint& lo = path[k];
        const PathPoint& hi = path[k + 1];
        // Layers whose top pressure is at least the limit are summed whatever their sign. A pass
        // with a lower limit therefore looks for an equilibrium level only above it.
        if (hi.p >= limit) {
            c.value += area(lo, hi);
            continue;
        }
        // A layer already colder at its base ends the pass there without being added.
        if (lo.d < 0) {
            c.el = lo.p;
            return c;
        }
        if (hi.d <= 0) {
            const double pc = crossing(lo, hi);
            c.value += area(lo, PathPoint{pc, 0});
            c.el = pc;
            return c;
        }
        c.value += area(lo, hi);
    }
    return c;
}

} // namespace

std::optional<SoundingPoint> soundingAt(const std::vector<SoundingLevel>& levels, double p) {
    if (!std::isfinite(p) || p <= 0) return std::nullopt;
    const SoundingLevel* below = nullptr; // the nearest level at or below p in the atmosphere
    const SoundingLevel* above = nullptr;
    for (const SoundingLevel& l : levels) {
        if (!usable(l)) continue;
        // Levels may come in any order. below keeps the smallest pressure not under p, and above
        // keeps the largest not over p. On equal pressures the first level seen stays, and a p
        // beyond either end finds no side.
        if (l.pressure >= p && (!below || l.pressure < below->pressure)) below = &l;
        if (l.pressure <= p && (!above || l.pressure > above->pressure)) above = &l;
    }
    if (!below || !above) return std::nullopt;
    const double dep = [](double d) { return std::max(d, 0.0); }(below->depression);
    if (below->pressure == above->pressure) return SoundingPoint{below->temperature, dep};
    // Between 1000 hPa at 20 °C and 900 hPa at 14 °C, p = 950 gives f ≈ 0.487 and T ≈ 17.08 °C.
    const double f = std::log(below->pressure / p) / std::log(below->pressure / above->pressure);
    return SoundingPoint{below->temperature + f * (above->temperature - below->temperature),
                         dep + f * (std::max(above->depression, 0.0) - dep)};
}

ParcelResult parcelAscent(std::vector<SoundingLevel> levels) {
    ParcelResult r;
    levels.erase(
        std::remove_if(levels.begin(), levels.end(), [](const SoundingLevel& l) { return !usable(l); }),
        levels.end());
    std::sort(levels.begin(), levels.end(),
              [](const SoundingLevel& a, const SoundingLevel& b) { return a.pressure > b.pressure; });
    for (SoundingLevel& l : levels)
        l.depression = std::max(l.depression, 0.0); // a depression below 0 counts as 0
    if (levels.size() < 2) return r;

    // 1. The start: the candidate of largest θe between the bound and 850 hPa.
    const double lowest = levels.front().pressure;
    // A ground level at 1010 hPa gives a bound of 985 hPa. A ground level at 1045 hPa or more
    // gives 1020 hPa.
    const double bound = lowest < 1045 ? lowest - 25 : 1020;
    struct Candidate {
        double p, t, dep;
    };
    std::vector<Candidate> candidates;
    if (const auto b = soundingAt(levels, bound))
        candidates.push_back({bound, b->temperature, b->depression});
    for (const SoundingLevel& l : levels)
        if (l.pressure <= bound && l.pressure >= 850)
            candidates.push_back({l.pressure, l.temperature, l.depression});
    if (const auto s = soundingAt(levels, 850)) candidates.push_back({850, s->temperature, s->depression});
    const Candidate* start = nullptr;
    double best = 0;
    for (const Candidate& c : candidates) {
        const std::optional<double> te =
            equivalentPotentialTemperature(Humidity::Depression, c.p, c.t, c.dep);
        if (te && (!start || *te > best)) {
            start = &c;
            best = *te;
        }
    }
    if (!start) return r;
    r.startPressure = start->p;

    // 2. The condensation level, then the path: dry below it, moist above.
    Lcl lcl{start->p, start->t};
    // A depression of at most 0.01 K counts as saturated, so the condensation level is the start
    // itself.
    if (start->dep > 0.01) {
        const std::optional<Lcl> found = liftingCondensationLevel(start->p, start->t, start->t - start->dep);
        if (!found) return r;
        lcl = *found;
    }
    r.lclPressure = lcl.pressure;
    std::vector<double> pressures{start->p};
    // The condensation level is made a node so that the switch from dry to moist falls exactly on
    // it.
    if (lcl.pressure < start->p) pressures.push_back(lcl.pressure);
    for (const SoundingLevel& l : levels)
        if (l.pressure < start->p && l.pressure != lcl.pressure) pressures.push_back(l.pressure);
    std::sort(pressures.begin(), pressures.end(), std::greater<>());

    std::vector<PathPoint> path;
    double parcelP = start->p, parcelT = start->t;
    for (const double p : pressures) {
        const std::optional<SoundingPoint> env = soundingAt(levels, p);
        if (!env) break;
        double tp = 0;
        // At and below the condensation level the parcel keeps that level's θ.
        if (p >= lcl.pressure) {
            tp = (lcl.temperature + kKelvin) * std::pow(p / lcl.pressure, kKappa) - kKelvin;
        } else {
            // The condensation level is a point of the path, so the step before is at or above it.
            const std::optional<double> moist = moistAdiabatTemperature(parcelP, parcelT, p);
            if (!moist) break;
            tp = *moist;
        }
        // The start gets its own temperature, so its difference carries no round-off.
        if (p == start->p) tp = start->t;
        path.push_back({p, tp - env->temperature});
        parcelP = p;
        parcelT = tp;
    }
    if (path.size() < 2) return r;

    // 4. The inhibition up to the level of free convection.
    double negative = 0;
    std::optional<std::size_t> lfcIndex;
    // Layers are walked upward until the first whose top is at least as warm as the environment.
    // Each layer before it adds its area to the inhibition sum.
    for (std::size_t k = 0; k + 1 < path.size() && !lfcIndex; ++k) {
        const PathPoint& lo = path[k];
        const PathPoint& hi = path[k + 1];
        if (hi.d < 0) {
            negative += area(lo, hi);
            continue;
        }
        if (lo.d >= 0) {
            lfcIndex = k; // already as warm at the level below
            r.lfcPressure = lo.p;
        } else {
            const double pc = crossing(lo, hi);
            negative += area(lo, PathPoint{pc, 0});
            // The crossing is inserted so that the CAPE passes start from a point of zero
            // difference.
            path.insert(path.begin() + static_cast<std::ptrdiff_t>(k) + 1, PathPoint{pc, 0});
            lfcIndex = k + 1;
            r.lfcPressure = pc;
        }
    }
    // A condensation level or LFC at 500 hPa or higher returns without CAPE or CIN.
    if (lcl.pressure <= 500 || (r.lfcPressure && *r.lfcPressure <= 500)) return r;
    if (!lfcIndex) {
        r.cape = 0.0;
        r.cin = std::max(0.0, -negative);
        return r;
    }
    r.cin = std::max(0.0, -negative);

    // 5, 6. CAPE up to the equilibrium level; when that lies low, the passes with higher limits.
    Cape chosen = capeFor(path, *lfcIndex, start->p);
    // When the first pass finds CAPE ending at 300 hPa or lower down, higher limits are tried. The
    // largest CAPE that still has an equilibrium level wins, so a pass summing past a cold layer
    // near 700 hPa can replace the first.
    if (chosen.value != 0 && chosen.el && *chosen.el >= 300) {
        for (const double limit : {800.0, 700.0, 600.0, 500.0, 400.0, 300.0}) {
            const Cape c = capeFor(path, *lfcIndex, limit);
            if (c.el && c.value > chosen.value) chosen = c;
        }
    }
    r.cape = std::max(0.0, chosen.value);
    r.elPressure = chosen.el;
    return r;
}

} // namespace nephow::gpv
