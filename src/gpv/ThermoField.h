// θe of a whole field at once: the formula of Thermo.h arranged for many points. The condensation
// temperature is read from a table of the inverse of the condensation equation (cubic Hermite between
// nodes, within 1e-8 K of its root) instead of a Newton search per point, and the exponentials and
// logarithms are evaluated on vectors of points, step by step over chunks of them. The result follows
// thermo::equivalentPotentialTemperature within 1e-6 K; points outside the table's range go through that
// formula itself.
#pragma once

#include "gpv/Thermo.h"

#include <cstdint>
#include <optional>
#include <span>

namespace nephow::gpv::thermo {

// The temperature T_L (°C) of the lifting condensation level of a parcel with T and Td from the table;
// nothing where the table does not reach (a dew point near -200 °C or below, or a temperature above 60 °C).
std::optional<double> tabulatedCondensationTemperature(double t, double td);

// The instructions a field is computed with: the widest vectors the processor has, or those of the base
// instruction set (for comparison; both follow the formula alike).
enum class FieldInstructions { Widest, Base };

// θe (K) at every point with the derived fields' rules: a point outside the guard (-150..50 °C,
// 10..1100 hPa) or with a humidity that is not a number has no value, and a negative depression or
// relative humidity counts as 0. `p` holds one pressure for all points or one per point; `t`, `h`, `out`
// and `valid` are as long as each other.
void equivalentPotentialTemperatureField(Humidity mode, std::span<const double> p, std::span<const double> t,
                                         std::span<const double> h, std::span<double> out,
                                         std::span<std::uint8_t> valid,
                                         FieldInstructions instructions = FieldInstructions::Widest);

} // namespace nephow::gpv::thermo
