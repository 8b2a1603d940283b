/*
 * Implements the workbench's thermodynamic formulas on its header's constants: Magnus-form vapour
 * pressure and its inverses, humidity, potential temperature and the parcel quantities built on
 * them. The condensation level and the moist adiabat each solve one equation by Newton's method.
 * Both give nothing when a step leaves the domain, turns non-finite or does not settle. θe and the
 * Showalter index chain them and pass on any failure.
 */
#include "gpv/Thermo.h"

#include <algorithm>
#include <cmath>

namespace nephow::gpv::thermo {

bool withinGuard(double t, double p) {
    return t >= -150 && t <= 50 && p >= 10 && p <= 1100;
}

double latentHeat(double t) {
    return 2577902.8 - 1459.6959 * t + 9.92134 * t * t;
}

double saturationVaporPressure(double t) {
    // At 0 °C the exponent is 0, so es is exactly kMagnusE0.
    return kMagnusE0 * std::exp(kMagnusA * t / (t + kMagnusB));
}

double dewPointFromRH(double t, double rh) {
    rh = std::max(rh, 1e-6);
    const double g = std::log(rh / 100) + kMagnusA * t / (t + kMagnusB);
    // This inverts the Magnus form: RH 100 gives g = a t/(t + b) and so td = t. The min keeps an
    // RH above 100 from raising td over t.
    const double td = kMagnusB * g / (kMagnusA - g);
    return std::min(t, td);
}

double relativeHumidityFromDewPoint(double t, double td) {
    const double rh = 100 * std::exp(kMagnusA * td / (td + kMagnusB) - kMagnusA * t / (t + kMagnusB));
    return std::clamp(rh, 0.0, 100.0);
}

double specificHumidity(double p, double td) {
    const double e = saturationVaporPressure(td);
    return kEpsilon * e / (p - kOneMinusEpsilon * e);
}

double potentialTemperature(double p, double t) {
    // Input is in °C and the result in K: 10 °C at 850 hPa gives 283.15 x (1000/850)^0.2856 ≈
    // 296.6 K.
    return (t + kKelvin) * std::pow(1000 / p, kKappa);
}

std::optional<Lcl> liftingCondensationLevel(double p, double t, double td) {
    if (!std::isfinite(p) || !std::isfinite(t) || !std::isfinite(td) || p <= 0 || t <= -kKelvin ||
        td <= -kMagnusB)
        return std::nullopt;
    // Along a dry ascent θ and the mixing ratio both hold. That leaves one equation in the
    // condensation temperature x: cp/Rd ln(x + 273.15) - a x/(x + b) equals k.
    const double k = kCpOverRd * std::log(t + kKelvin) - kMagnusA * td / (td + kMagnusB);
    // Newton starts from Td. When Td equals T, f is 0 at once and the answer is p and T
    // themselves.
    double x = td;
    for (int step = 0; step < kMostLclSteps; ++step) {
        if (x <= -kKelvin || x <= -kMagnusB) return std::nullopt;
        const double f = kCpOverRd * std::log(x + kKelvin) - kMagnusA * x / (x + kMagnusB) - k;
        const double df = kCpOverRd / (x + kKelvin) - kMagnusAB / ((x + kMagnusB) * (x + kMagnusB));
        const double dx = f / df;
        if (!std::isfinite(dx)) return std::nullopt;
        x -= dx;
        if (std::fabs(dx) < kNewtonTolerance) {
            // The vapour pressure scales with p along the dry ascent, so es(x) is reached at p
            // es(x)/es(Td).
            const double pl = p * saturationVaporPressure(x) / saturationVaporPressure(td);
            if (!std::isfinite(pl) || !std::isfinite(x)) return std::nullopt;
            return Lcl{pl, x};
        }
    }
    return std::nullopt;
}

double dewPointOf(Humidity mode, double t, double h) {
    double td = h;
    if (mode == Humidity::Depression)
        td = t - h;
    else if (mode == Humidity::RelativeHumidity)
        td = dewPointFromRH(t, h);
    return std::min(td, t);
}

std::optional<double> equivalentPotentialTemperature(Humidity mode, double p, double t, double h) {
    if (!std::isfinite(h)) return std::nullopt;
    const double td = dewPointOf(mode, t, h);
    const std::optional<Lcl> lcl = liftingCondensationLevel(p, t, td);
    if (!lcl) return std::nullopt;
    const double el = saturationVaporPressure(lcl->temperature);
    // The dry-air partial pressure must stay positive for the mixing ratio and the power.
    if (!(lcl->pressure - el > 0)) return std::nullopt;
    const double w = kEpsilon * el / (lcl->pressure - el);
    const double tlk = lcl->temperature + kKelvin;
    const double theta = tlk * std::pow(1000 / (lcl->pressure - el), kKappa) *
                         std::exp(latentHeat(lcl->temperature) * w / (kCp * tlk));
    if (!std::isfinite(theta)) return std::nullopt;
    return theta;
}

std::optional<double> moistAdiabatTemperature(double p1, double t1, double p2) {
    if (!std::isfinite(p1) || !std::isfinite(t1) || !std::isfinite(p2) || p2 <= 0 || t1 <= -kKelvin ||
        t1 <= -kMagnusB)
        return std::nullopt;
    const double e1 = saturationVaporPressure(t1);
    if (!(p1 - e1 > 0)) return std::nullopt;
    const double w1 = kEpsilon * e1 / (p1 - e1);
    // s1 is the saturated parcel's conserved quantity at p1. The search seeks the temperature at
    // p2 that gives it again.
    const double s1 =
        kCp * std::log(t1 + kKelvin) - kRd * std::log(p1 - e1) + latentHeat(t1) * w1 / (t1 + kKelvin);
    // The first guess changes T linearly with pressure: 100 hPa less starts 5.4 K colder.
    double x = t1 + 0.054 * (p2 - p1);
    for (int step = 0; step < kMostMoistSteps; ++step) {
        if (x <= -kKelvin || x <= -kMagnusB) return std::nullopt;
        const double e = saturationVaporPressure(x);
        if (!(p2 - e > 0)) return std::nullopt; // so warm that the parcel would be all vapour
        const double w = kEpsilon * e / (p2 - e);
        const double l = latentHeat(x);
        const double f = kCp * std::log(x + kKelvin) - kRd * std::log(p2 - e) + l * w / (x + kKelvin) - s1;
        const double df = kCp / (x + kKelvin) +
                          l * w * kMagnusA * kMagnusB / ((x + kMagnusB) * (x + kMagnusB) * (x + kKelvin));
        const double dx = f / df;
        if (!std::isfinite(dx)) return std::nullopt;
        x -= dx;
        if (std::fabs(dx) < kNewtonTolerance)
            return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> showalterIndex(Humidity mode, double t850, double h850, double p850, double p500,
                                     double t500) {
    if (!std::isfinite(h850) || !std::isfinite(t500)) return std::nullopt;
    const double td = dewPointOf(mode, t850, h850);
    const std::optional<Lcl> lcl = liftingCondensationLevel(p850, t850, td);
    if (!lcl) return std::nullopt;
    const std::optional<double> parcel = moistAdiabatTemperature(lcl->pressure, lcl->temperature, p500);
    if (!parcel) return std::nullopt;
    // Positive when the lifted parcel ends colder than the environment at p500.
    return t500 - *parcel;
}

double bulkRichardsonNumber(double t1, double t2, double p1, double p2, double z1, double z2, double u1,
                            double u2, double v1, double v2) {
    const double th1 = potentialTemperature(p1, t1), th2 = potentialTemperature(p2, t2);
    const double s = (u2 - u1) * (u2 - u1) + (v2 - v1) * (v2 - v1);
    if (s < 0.001) return 300;
    // With mean θ 300 K, Δθ 2 K, Δz 1000 m and a shear of 10 m/s, this gives 9.80665/300 x 2 x
    // 1000/100 ≈ 0.65.
    return kGravity / ((th1 + th2) / 2) * (th2 - th1) * (z2 - z1) / s;
}

namespace {

constexpr double kTableP[] = {1013.25, 898.76, 795.01, 701.21, 616.60, 540.48, 472.17,
                              411.05,  356.51, 308.00, 264.99, 121.11, 55.293};
constexpr double kTableT[] = {288.15,  281.651, 275.154, 268.659, 262.166, 255.676, 249.187,
                              242.700, 236.215, 229.733, 223.252, 216.65,  216.65};
constexpr double kTableZ[] = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 15000, 20000};

} // namespace

std::optional<double> standardAtmosphereHeight(double p) {
    if (!std::isfinite(p)) return std::nullopt;
    if (p >= kTableP[0]) return 0.0;
    if (p < kTableP[12]) return 20000.0;
    for (int i = 1; i <= 12; ++i) {
        // The layer with P[i] <= p < P[i-1] is found. Its temperature at p is taken linear in ln
        // p, and the hypsometric height is added above the lower node. For example, 950 hPa gives
        // about 284.66 K and 537 m.
        if (!(kTableP[i] <= p && p < kTableP[i - 1])) continue;
        const double t = kTableT[i] + (kTableT[i - 1] - kTableT[i]) * std::log(p / kTableP[i]) /
                                          std::log(kTableP[i - 1] / kTableP[i]);
        return kTableZ[i - 1] + kRd * t * std::log(kTableP[i - 1] / p) / kGravity;
    }
    return std::nullopt;
}

double alignLongitude(double a, double b, double d) {
    const double e = (a + b) / 2;
    // d moves by 360 when that brings it nearer the middle: a = 170 and b = 190 give a middle of
    // 180, and d = -175 becomes 185.
    if (d < 0 && std::fabs(e - d) > std::fabs(d + 360 - e)) return d + 360;
    if (d >= 0 && std::fabs(d - e) > std::fabs(e - d + 360)) return d - 360;
    return d;
}

} // namespace nephow::gpv::thermo
