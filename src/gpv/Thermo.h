// The meteorological formulas of the workbench, with its own constants (they differ a little from the
// textbook ones on purpose: the derived fields, the emagram and the plots all use these). Temperatures
// in °C unless named K, pressures in hPa, heights in m, wind components in m/s.
//
// Functions that iterate, or that can meet an argument outside their domain, answer std::nullopt
// instead of a value: a NaN, an iteration that does not settle or a logarithm of a non-positive number
// never turns into a number.
#pragma once

#include <optional>

namespace nephow::gpv::thermo {

inline constexpr double kKelvin = 273.15;
inline constexpr double kRd = 287.04; // J kg-1 K-1
inline constexpr double kCp = 1005;   // J kg-1 K-1
inline constexpr double kCpOverRd = 3.5012541806020065;
inline constexpr double kKappa = 0.2856119402985075; // Rd / cp
inline constexpr double kGravity = 9.80665;          // m s-2
inline constexpr double kMagnusA = 17.71657;
inline constexpr double kMagnusB = 244.06125;  // °C
inline constexpr double kMagnusE0 = 6.1012471; // hPa
inline constexpr double kMagnusAB = 4323.9282199125;
inline constexpr double kEpsilon = 0.62198; // water / air molar ratio
inline constexpr double kOneMinusEpsilon = 0.37802;
inline constexpr double kTwoOmega = 0.0001458423471519428; // s-1
inline constexpr double kKnot = 0.514;                     // m/s
inline constexpr double kFeetPerMetre = 3.281;
inline constexpr double kPi = 3.14159; // the geodesy's pi, also for the Coriolis term

inline constexpr int kMostLclSteps = 50;
inline constexpr int kMostMoistSteps = 20;
inline constexpr double kNewtonTolerance = 0.001;

// The derived fields' guard: -150..50 °C and 10..1100 hPa (a NaN is outside).
bool withinGuard(double t, double p);

// Latent heat of vaporisation L(T), J/kg.
double latentHeat(double t);
// es(T), hPa.
double saturationVaporPressure(double t);
// Td from T and RH (%); RH below 1e-6 counts as 1e-6; never above T.
double dewPointFromRH(double t, double rh);
// RH (%) from T and Td, held to 0..100.
double relativeHumidityFromDewPoint(double t, double td);
// q (kg/kg) at p from the dew point.
double specificHumidity(double p, double td);
// θ (K).
double potentialTemperature(double p, double t);

struct Lcl {
    double pressure = 0;    // hPa
    double temperature = 0; // °C
};
// The lifting condensation level of a parcel at p with T and Td (Newton on the temperature, at most
// kMostLclSteps steps).
std::optional<Lcl> liftingCondensationLevel(double p, double t, double td);

// What the humidity argument of θe and the Showalter index is.
enum class Humidity : int { Depression = 0, DewPoint = 1, RelativeHumidity = 2 };
// The dew point the humidity argument gives, never above T.
double dewPointOf(Humidity mode, double t, double h);

// θe (K) through the lifting condensation level.
std::optional<double> equivalentPotentialTemperature(Humidity mode, double p, double t, double h);
// The temperature at p2 of a saturated parcel that is at p1 with T1 (Newton on its saturated entropy,
// at most kMostMoistSteps steps; nothing when it does not settle).
std::optional<double> moistAdiabatTemperature(double p1, double t1, double p2);
// The Showalter index (K): T500 minus the temperature of the 850 hPa parcel lifted to p500.
std::optional<double> showalterIndex(Humidity mode, double t850, double h850, double p850, double p500,
                                     double t500);
// The bulk Richardson number of the layer between levels 1 and 2; 300 when the winds hardly differ.
double bulkRichardsonNumber(double t1, double t2, double p1, double p2, double z1, double z2, double u1,
                            double u2, double v1, double v2);
// The height (m) of pressure p in the standard atmosphere table: 0 from 1013.25 hPa, 20 000 below
// 55.293 hPa.
std::optional<double> standardAtmosphereHeight(double p);
// Brings longitude d within 180 degrees of the middle of the interval a..b.
double alignLongitude(double a, double b, double d);

} // namespace nephow::gpv::thermo
