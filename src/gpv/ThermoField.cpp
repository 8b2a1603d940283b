#include "gpv/ThermoField.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace nephow::gpv::thermo {

namespace {

// ---- The inverse of the condensation equation --------------------------------------------------------
//
// The condensation temperature x of a parcel solves g(x) = K with g(x) = cp/Rd ln(x + 273.15) - a x/(x + b)
// and K = cp/Rd ln(T + 273.15) - a Td/(Td + b). g falls steadily from -200 to 60 °C, so x is a smooth
// function of K there: tabulated at evenly spaced K with the slope dx/dK = 1/g'(x) at each node, a cubic
// Hermite piece between two nodes meets the root within about 1e-8 K (the Newton search of the formula
// stops within about 1e-6 K of it).

constexpr double kTableWarmest = 60;   // °C, the table's first node
constexpr double kTableColdest = -200; // °C, its last
constexpr int kTableNodes = 2048;

double condensationG(double x) {
    return kCpOverRd * std::log(x + kKelvin) - kMagnusA * x / (x + kMagnusB);
}
double condensationSlope(double x) {
    return kCpOverRd / (x + kKelvin) - kMagnusAB / ((x + kMagnusB) * (x + kMagnusB));
}

struct CondensationTable {
    double first = 0; // K at node 0
    double step = 0;  // K between nodes
    double perStep = 0;
    std::vector<double> x;     // the root at each node
    std::vector<double> slope; // dx/dK at each node, times the step

    CondensationTable() {
        first = condensationG(kTableWarmest);
        const double last = condensationG(kTableColdest);
        step = (last - first) / (kTableNodes - 1);
        perStep = 1 / step;
        x.resize(kTableNodes);
        slope.resize(kTableNodes);
        // Each node's root by Newton from the previous node's root, so that a few steps settle it.
        double root = kTableWarmest;
        for (int i = 0; i < kTableNodes; ++i) {
            const double k = i == kTableNodes - 1 ? last : first + i * step;
            for (int s = 0; s < 30; ++s) {
                const double dx = (condensationG(root) - k) / condensationSlope(root);
                root -= dx;
                if (std::fabs(dx) < 1e-13) break;
            }
            x[static_cast<std::size_t>(i)] = root;
            slope[static_cast<std::size_t>(i)] = step / condensationSlope(root);
        }
    }

    // The root for K at fractional node u (0 <= u < nodes - 1).
    double at(double u) const {
        const int whole = static_cast<int>(u); // a signed conversion is one instruction, an unsigned not
        const auto i = static_cast<std::size_t>(whole);
        const double f = u - whole;
        const double f2 = f * f, f3 = f2 * f;
        return (2 * f3 - 3 * f2 + 1) * x[i] + (f3 - 2 * f2 + f) * slope[i] + (3 * f2 - 2 * f3) * x[i + 1] +
               (f3 - f2) * slope[i + 1];
    }
};

const CondensationTable& condensationTable() {
    static const CondensationTable table;
    return table;
}

// ---- Exponential and logarithm of several points at a time --------------------------------------------
//
// Both are accurate to about 1e-12 of their value over the ranges used here (θe needs 1e-7), with no
// branch, so that every lane takes the same path.

// A vector type V of doubles comes with I, the vector of 64-bit integers of the same width (what a
// comparison of two V gives), and U, its unsigned counterpart. Two doubles a vector is one register of the
// base instruction set (SSE2 on x86-64, NEON on ARM); four are one AVX register.
using V2 = double __attribute__((vector_size(16)));
using I2 = std::int64_t __attribute__((vector_size(16)));
using U2 = std::uint64_t __attribute__((vector_size(16)));
using V4 = double __attribute__((vector_size(32)));
using I4 = std::int64_t __attribute__((vector_size(32)));
using U4 = std::uint64_t __attribute__((vector_size(32)));

constexpr double kShift = 0x1.8p52; // adding it rounds to a whole number kept in the low bits
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLog2E = 1.44269504088896338700e+00;

// The helpers are inlined into the function of each instruction set, so that they are compiled for it;
// none of them is ever called across the boundary the compiler warns about (the calling convention of
// 32-byte vectors with and without AVX).
#pragma GCC diagnostic ignored "-Wpsabi"
#define NEPHOW_LANE_INLINE [[gnu::always_inline]] inline

template <typename V> NEPHOW_LANE_INLINE V splat(double v) {
    return V{} + v;
}
template <typename I, typename V> NEPHOW_LANE_INLINE I bitsOf(const V& v) {
    I i;
    std::memcpy(&i, &v, sizeof i);
    return i;
}
template <typename V, typename I> NEPHOW_LANE_INLINE V fromBits(const I& i) {
    V v;
    std::memcpy(&v, &i, sizeof v);
    return v;
}
template <typename V, typename I> NEPHOW_LANE_INLINE V select(const I& mask, const V& yes, const V& no) {
    return fromBits<V>((bitsOf<I>(yes) & mask) | (bitsOf<I>(no) & ~mask));
}

// e^y for -700 <= y <= 700 (held there): y = n ln 2 + r with |r| <= ln 2 / 2, e^r by its series to r^11.
template <typename V, typename I> NEPHOW_LANE_INLINE V expV(const V& argument) {
    V y = select<V, I>(argument < -700.0, splat<V>(-700), argument);
    y = select<V, I>(y > 700.0, splat<V>(700), y);
    const V shifted = y * kLog2E + kShift;
    const V n = shifted - kShift;
    const I whole = bitsOf<I>(shifted) - bitsOf<I>(splat<V>(kShift));
    const V r = (y - n * kLn2Hi) - n * kLn2Lo;
    V p = splat<V>(1.0 / 39916800);
    p = p * r + 1.0 / 3628800;
    p = p * r + 1.0 / 362880;
    p = p * r + 1.0 / 40320;
    p = p * r + 1.0 / 5040;
    p = p * r + 1.0 / 720;
    p = p * r + 1.0 / 120;
    p = p * r + 1.0 / 24;
    p = p * r + 1.0 / 6;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    return p * fromBits<V>((whole + 1023) << 52);
}

// ln x for a positive normal x: x = 2^e m with sqrt(1/2) <= m < sqrt(2), ln m = 2 atanh(s) with
// s = (m - 1)/(m + 1), |s| <= 0.172, by its series to s^13 (within 1e-11 of it).
template <typename V, typename I, typename U> NEPHOW_LANE_INLINE V logV(const V& x) {
    const I bits = bitsOf<I>(x);
    I e = (I)((U)bits >> 52) - 1023; // the sign bit is clear
    V m = fromBits<V>((bits & 0x000FFFFFFFFFFFFF) | 0x3FF0000000000000);
    const I big = m > 1.4142135623730951;
    m = select<V, I>(big, m * 0.5, m);
    e -= big; // big is -1 where true
    const V ed = fromBits<V>(e + bitsOf<I>(splat<V>(kShift))) - kShift;
    const V s = (m - 1.0) / (m + 1.0);
    const V s2 = s * s;
    V q = splat<V>(1.0 / 13);
    q = q * s2 + 1.0 / 11;
    q = q * s2 + 1.0 / 9;
    q = q * s2 + 1.0 / 7;
    q = q * s2 + 1.0 / 5;
    q = q * s2 + 1.0 / 3;
    const V lnM = 2.0 * s + 2.0 * s * (s2 * q);
    return ed * kLn2Hi + (ed * kLn2Lo + lnM);
}

template <typename I> NEPHOW_LANE_INLINE bool lane(const I& mask, std::size_t k) {
    return mask[k] != 0;
}

struct FieldArguments {
    Humidity mode;
    std::span<const double> p, t, h;
    std::span<double> out;
    std::span<std::uint8_t> valid;
    std::vector<std::size_t>* exact; // points the table does not reach
};

// The field by vectors of type V: the points go in chunks, each step of the formula over the whole chunk
// before the next, since the steps are long chains of dependent operations and only independent points
// let the processor overlap them.
template <typename V, typename I, typename U>
NEPHOW_LANE_INLINE void fieldByVectors(const FieldArguments& a) {
    constexpr std::size_t kLanes = sizeof(V) / sizeof(double);
    constexpr std::size_t kChunk = 128 / kLanes; // vectors
    const CondensationTable& table = condensationTable();
    const std::size_t n = a.t.size();
    const bool onePressure = a.p.size() == 1;
    const Humidity mode = a.mode;
    V pv[kChunk], tv[kChunk], td[kChunk], tdTerm[kChunk], u[kChunk], x[kChunk], r[kChunk], ea[kChunk],
        eb[kChunk];
    I ok[kChunk], tabled[kChunk], dry[kChunk];
    for (std::size_t c0 = 0; c0 < n; c0 += kChunk * kLanes) {
        const std::size_t inChunk = std::min(kChunk * kLanes, n - c0);
        const std::size_t vectors = (inChunk + kLanes - 1) / kLanes;
        // The inputs, a partial vector filled with a harmless point that is never written back; the guard
        // and a humidity that is a number.
        for (std::size_t v = 0; v < vectors; ++v) {
            V pp = splat<V>(onePressure ? a.p[0] : 1000), tt = splat<V>(0), hh = splat<V>(0);
            const std::size_t k0 = c0 + v * kLanes;
            if (k0 + kLanes <= n) { // a whole vector: loaded as one
                std::memcpy(&tt, a.t.data() + k0, sizeof tt);
                std::memcpy(&hh, a.h.data() + k0, sizeof hh);
                if (!onePressure) std::memcpy(&pp, a.p.data() + k0, sizeof pp);
            } else {
                for (std::size_t k = k0; k < n; ++k) {
                    if (!onePressure) pp[k - k0] = a.p[k];
                    tt[k - k0] = a.t[k];
                    hh[k - k0] = a.h[k];
                }
            }
            const I good = (tt >= -150.0) & (tt <= 50.0) & (pp >= 10.0) & (pp <= 1100.0) & (hh == hh) &
                           (hh < HUGE_VAL) & (hh > -HUGE_VAL);
            hh = select<V, I>(good, hh, splat<V>(0));
            if (mode != Humidity::DewPoint) hh = select<V, I>(hh < 0.0, splat<V>(0), hh); // negative: 0
            if (mode == Humidity::RelativeHumidity) hh = select<V, I>(hh < 1e-6, splat<V>(1e-6), hh);
            pv[v] = pp;
            tv[v] = tt;
            td[v] = hh;
            ok[v] = good;
        }
        // The dew point of the humidity argument, never above T.
        if (mode == Humidity::RelativeHumidity)
            for (std::size_t v = 0; v < vectors; ++v)
                ea[v] = logV<V, I, U>(td[v] / 100.0);
        for (std::size_t v = 0; v < vectors; ++v) {
            V d;
            if (mode == Humidity::DewPoint) {
                d = td[v];
            } else if (mode == Humidity::Depression) {
                d = tv[v] - td[v];
            } else {
                const V g = ea[v] + kMagnusA * tv[v] / (tv[v] + kMagnusB);
                d = kMagnusB * g / (kMagnusA - g);
            }
            d = select<V, I>(d > tv[v], tv[v], d);
            const I usable = d > -kMagnusB;
            d = select<V, I>(usable, d, splat<V>(0));
            td[v] = d;
            tdTerm[v] = kMagnusA * d / (d + kMagnusB);
            tabled[v] = usable;
        }
        // The condensation temperature from the table.
        for (std::size_t v = 0; v < vectors; ++v)
            ea[v] = logV<V, I, U>(tv[v] + kKelvin);
        for (std::size_t v = 0; v < vectors; ++v) {
            const V uu = (kCpOverRd * ea[v] - tdTerm[v] - table.first) * table.perStep;
            tabled[v] &= (uu >= 0.0) & (uu < static_cast<double>(kTableNodes - 1));
            u[v] = select<V, I>(tabled[v], uu, splat<V>(0));
        }
        for (std::size_t v = 0; v < vectors; ++v)
            for (std::size_t l = 0; l < kLanes; ++l)
                x[v][l] = table.at(u[v][l]);
        // The formula's e_L = es(T_L) and p_L = p es(T_L)/es(Td) put together: the mixing ratio is the
        // parcel's, w = e es(Td)/(p - es(Td)), and p_L - e_L = (p - es(Td)) exp(r - a Td/(Td + b)) with
        // r = a T_L/(T_L + b), so that one exponential serves where three were.
        for (std::size_t v = 0; v < vectors; ++v)
            eb[v] = kMagnusE0 * expV<V, I>(tdTerm[v]); // es(Td)
        for (std::size_t v = 0; v < vectors; ++v) {
            const V dryAir = pv[v] - eb[v]; // p - es(Td)
            dry[v] = dryAir > 0.0;
            const V dd = select<V, I>(dry[v], dryAir, splat<V>(1));
            const V tlk = x[v] + kKelvin;
            const V rl = kMagnusA * x[v] / (x[v] + kMagnusB);
            // One division for 1/(p - es(Td)) and the latent-heat term's 1/T_LK.
            const V inverse = 1.0 / (dd * tlk);
            const V latent = 2577902.8 - 1459.6959 * x[v] + 9.92134 * x[v] * x[v];
            // The latent-heat term L w/(cp T_LK), and the part of kappa ln(1000/(p_L - e_L)) that needs no
            // logarithm.
            r[v] = latent * (kEpsilon / kCp) * eb[v] * inverse + kKappa * (tdTerm[v] - rl);
            eb[v] = 1000.0 * inverse * tlk; // 1000/(p - es(Td))
        }
        for (std::size_t v = 0; v < vectors; ++v) {
            const V exponent = kKappa * logV<V, I, U>(eb[v]) + r[v];
            // Beyond what an exponential holds the formula decides (it gives no value).
            tabled[v] &= (exponent > -690.0) & (exponent < 690.0);
            r[v] = exponent;
        }
        for (std::size_t v = 0; v < vectors; ++v)
            ea[v] = (x[v] + kKelvin) * expV<V, I>(r[v]);
        for (std::size_t v = 0; v < vectors; ++v)
            for (std::size_t l = 0; l < kLanes; ++l) {
                const std::size_t k = c0 + v * kLanes + l;
                if (k >= n) break;
                if (!lane(ok[v], l)) {
                    a.valid[k] = 0;
                    a.out[k] = 0;
                } else if (!lane(tabled[v], l)) {
                    a.exact->push_back(k);
                } else {
                    const bool good = lane(dry[v], l) && std::isfinite(ea[v][l]);
                    a.valid[k] = good ? 1 : 0;
                    a.out[k] = good ? ea[v][l] : 0;
                }
            }
    }
}

void fieldBase(const FieldArguments& a) {
    fieldByVectors<V2, I2, U2>(a);
}

#if defined(__x86_64__)
#define NEPHOW_FIELD_AVX2 1
[[gnu::target("avx2,fma")]] void fieldAvx2(const FieldArguments& a) {
    fieldByVectors<V4, I4, U4>(a);
}
bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return have;
}
#endif

} // namespace

std::optional<double> tabulatedCondensationTemperature(double t, double td) {
    if (!std::isfinite(t) || !std::isfinite(td) || t <= -kKelvin || td <= -kMagnusB) return std::nullopt;
    const CondensationTable& table = condensationTable();
    const double k = kCpOverRd * std::log(t + kKelvin) - kMagnusA * td / (td + kMagnusB);
    const double u = (k - table.first) * table.perStep;
    if (!(u >= 0 && u < kTableNodes - 1)) return std::nullopt;
    return table.at(u);
}

void equivalentPotentialTemperatureField(Humidity mode, std::span<const double> p, std::span<const double> t,
                                         std::span<const double> h, std::span<double> out,
                                         std::span<std::uint8_t> valid, FieldInstructions instructions) {
    const std::size_t n = t.size();
    if (h.size() != n || out.size() != n || valid.size() != n || (p.size() != 1 && p.size() != n)) return;
    std::vector<std::size_t> exact;
    const FieldArguments a{mode, p, t, h, out, valid, &exact};
#ifdef NEPHOW_FIELD_AVX2
    if (instructions == FieldInstructions::Widest && haveAvx2())
        fieldAvx2(a);
    else
        fieldBase(a);
#else
    (void)instructions;
    fieldBase(a);
#endif
    // Points beyond the table's reach: the formula itself.
    for (const std::size_t k : exact) {
        double hk = h[k];
        if (mode != Humidity::DewPoint) hk = std::max(hk, 0.0);
        const std::optional<double> v =
            equivalentPotentialTemperature(mode, p.size() == 1 ? p[0] : p[k], t[k], hk);
        valid[k] = v ? 1 : 0;
        out[k] = v ? *v : 0;
    }
}

} // namespace nephow::gpv::thermo
