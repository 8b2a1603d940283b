// make_demo: writes one synthetic day of geostationary imagery over East Asia and the western Pacific as
// a data volume NEPHOW registers: day folder "jp12", files "IR20261212.z0300" and so on, an index file
// "jpinf/jinf2612"; the water-vapour and visible files SZDD-compressed.
//
//   make_demo [--sources DIR] [--from HHMM] [--to HHMM] [--no-szdd] OUTPUT_DIR
//
// Channels IR, WV, VS, I2 (1-byte) and I4 (2-byte), every 30 minutes, on a 1/16 degree latitude/longitude
// grid (the nodes of the committed land/sea mask and terrain). Weather: a mid-latitude low with its
// cold front and cloud shield moving north-east, a tropical cyclone with spiral bands and a cold central
// dense overcast moving west-north-west, cloud streets of a winter monsoon outbreak downwind of the coast,
// scattered tropical and afternoon land convection, jet cirrus. Deterministic: no clock, no random device.
#include "shell/codec/Lzss.h"

#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1276; // 100 .. 179.6875 E
constexpr int kHeight = 960; // 60 .. 0.0625 N
constexpr double kStep = 0.0625;
constexpr double kLon0 = 100.0;
constexpr double kLat0 = 60.0;
constexpr int kYear = 2026, kMonth = 12, kDay = 12;
constexpr double kPi = 3.14159265358979;
constexpr double kDeg = kPi / 180.0;

struct Options {
    std::string out;
    std::string sources;
    int fromMinutes = 0;
    int toMinutes = 23 * 60 + 30;
    bool szdd = true;
};

// Deterministic generator (splitmix64): the same volume on every machine.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
};

double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Tileable fractal value noise, 0..1; octaves from `firstPeriod` down to `lastPeriod` texels.
class NoiseTexture {
public:
    static constexpr int kSize = 1024;
    NoiseTexture(uint64_t seed, int firstPeriod, int lastPeriod) : v_(size_t(kSize) * kSize, 0.0f) {
        Rng rng(seed);
        double amp = 1.0, total = 0.0;
        for (int period = firstPeriod; period >= lastPeriod; period /= 2) {
            int n = kSize / period;
            std::vector<float> lattice(size_t(n) * n);
            for (auto& x : lattice)
                x = float(rng.uniform());
            for (int y = 0; y < kSize; ++y) {
                int y0 = y / period, y1 = (y0 + 1) % n;
                double fy = smoothstep(0, 1, double(y % period) / period);
                for (int x = 0; x < kSize; ++x) {
                    int x0 = x / period, x1 = (x0 + 1) % n;
                    double fx = smoothstep(0, 1, double(x % period) / period);
                    double a = lattice[size_t(y0) * n + x0] * (1 - fx) + lattice[size_t(y0) * n + x1] * fx;
                    double b = lattice[size_t(y1) * n + x0] * (1 - fx) + lattice[size_t(y1) * n + x1] * fx;
                    v_[size_t(y) * kSize + x] += float(amp * (a * (1 - fy) + b * fy));
                }
            }
            total += amp;
            amp *= 0.55;
        }
        for (auto& x : v_)
            x = float(x / total);
    }
    // Sample at texel position (x, y), wrapping.
    float at(double x, double y) const {
        int ix = int(std::floor(x)) & (kSize - 1), iy = int(std::floor(y)) & (kSize - 1);
        return v_[size_t(iy) * kSize + ix];
    }

private:
    std::vector<float> v_;
};

// --- calibration ----------------------------------------------------------------------------------

double planck(double wavelengthUm, double t) {
    const double c1 = 1.191042e8, c2 = 1.4387752e4; // W um^4 / (m^2 sr), um K
    return c1 / (std::pow(wavelengthUm, 5) * (std::exp(c2 / (wavelengthUm * t)) - 1.0));
}
double inversePlanck(double wavelengthUm, double radiance) {
    const double c1 = 1.191042e8, c2 = 1.4387752e4;
    return c2 / (wavelengthUm * std::log(c1 / (std::pow(wavelengthUm, 5) * radiance) + 1.0));
}

// One channel's count <-> value table. Counts run level1..level2; entry k is the value of count k.
struct Channel {
    const char* shortName; // file name prefix
    const char* ident;     // identification text, channel after '-'
    int bytesPerPixel;
    int level2;
    std::vector<double> value; // per count 0..level2
    bool temperature;
    double wavelength; // radiance-linear tables; 0: linear in temperature
    bool descending;

    std::vector<uint16_t> lut; // count per 0.01 K from 180 K, or per 1/10000 of albedo

    int countOf(double v) const {
        if (!temperature) return lut[size_t(std::lround(std::clamp(v, 0.0, 1.0) * 10000.0))];
        return lut[size_t(std::lround((std::clamp(v, 180.0, 330.0) - 180.0) * 100.0))];
    }
    int exactCount(double v) const {
        double c;
        if (!temperature) {
            c = std::sqrt(std::clamp(v, 0.0, 1.0)) * level2; // albedo, square-root scaled counts
        } else if (wavelength > 0) {
            double lo = planck(wavelength, 180.0), hi = planck(wavelength, 330.0);
            double x = (planck(wavelength, std::clamp(v, 180.0, 330.0)) - lo) / (hi - lo);
            c = (descending ? 1.0 - x : x) * level2;
        } else {
            double x = (std::clamp(v, 180.0, 330.0) - 180.0) / 150.0;
            c = (descending ? 1.0 - x : x) * level2;
        }
        return std::clamp(int(std::lround(c)), 0, level2);
    }
};

Channel makeChannel(const char* name, const char* ident, int bpp, int level2, bool temperature,
                    double wavelength, bool descending) {
    Channel ch{name, ident, bpp, level2, {}, temperature, wavelength, descending, {}};
    ch.value.resize(size_t(level2) + 1);
    for (int c = 0; c <= level2; ++c) {
        double x = double(c) / level2;
        if (descending) x = 1.0 - x;
        if (!temperature) {
            ch.value[c] = x * x;
        } else if (wavelength > 0) {
            double lo = planck(wavelength, 180.0), hi = planck(wavelength, 330.0);
            ch.value[c] = inversePlanck(wavelength, lo + x * (hi - lo));
        } else {
            ch.value[c] = 180.0 + 150.0 * x;
        }
    }
    for (int k = 0; k <= 15000; ++k)
        ch.lut.push_back(uint16_t(ch.exactCount(temperature ? 180.0 + k / 100.0 : k / 10000.0)));
    return ch;
}

// --- file layout ------------------------------------------------------------------------------------

void put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    auto u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(u >> (8 * i));
}
void putF(std::vector<uint8_t>& b, size_t at, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    put32(b, at, int32_t(u));
}
void putText(std::vector<uint8_t>& b, size_t at, size_t width, const char* s) {
    for (size_t i = 0; i < width && s[i]; ++i)
        b[at + i] = uint8_t(s[i]);
}

struct Moment {
    int hour, minute, second, ms;
};
Moment momentOf(double secondsOfDay) {
    auto total = int64_t(std::floor(secondsOfDay * 1000.0 + 0.5));
    return {int(total / 3600000), int(total / 60000 % 60), int(total / 1000 % 60), int(total % 1000)};
}

std::vector<uint8_t> imageFile(const Channel& ch, const std::vector<int>& counts, double startSec,
                               double endSec) {
    const int calCount = ch.level2 + 2;
    const int lc = (calCount * 4 + 263) & ~255;
    const int rowBytes = kWidth * ch.bytesPerPixel;
    const int records = (4 + rowBytes + 255) / 256;
    const size_t recLen = size_t(records) * 256;
    std::vector<uint8_t> b(256 + size_t(lc) + recLen * kHeight, 0);

    put32(b, 0, 256);
    putText(b, 4, 8, ch.ident);
    putText(b, 12, 8, "KESTR9");
    // Seconds from 00 UTC of the volume's day; the scans of the 00 UTC images begin the evening before.
    auto putTime = [&](size_t at, double sec) {
        const int day = sec < 0 ? kDay - 1 : kDay;
        Moment m = momentOf(sec < 0 ? sec + 86400.0 : sec);
        put32(b, at, kYear / 100);
        put32(b, at + 4, kYear % 100);
        put32(b, at + 8, kMonth);
        put32(b, at + 12, day);
        put32(b, at + 16, m.hour);
        put32(b, at + 20, m.minute);
        put32(b, at + 24, m.second);
        return m.ms;
    };
    put32(b, 52, putTime(24, startSec));
    put32(b, 84, putTime(56, endSec));
    put32(b, 88, 1);
    put32(b, 92, 2750); // the scan before resampling
    put32(b, 96, 2750);
    putF(b, 100, float(kStep));
    putF(b, 104, float(kStep));
    put32(b, 108, kWidth);
    put32(b, 112, kHeight);
    put32(b, 116, records);
    put32(b, 120, ch.bytesPerPixel);
    const float corners[8] = {float(kLat0),
                              float(kLon0),
                              float(kLat0),
                              float(kLon0 + (kWidth - 1) * kStep),
                              float(kLat0 - (kHeight - 1) * kStep),
                              float(kLon0),
                              float(kLat0 - (kHeight - 1) * kStep),
                              float(kLon0 + (kWidth - 1) * kStep)};
    for (int i = 0; i < 8; ++i)
        putF(b, 124 + 4 * i, corners[i]);
    put32(b, 156, calCount);
    put32(b, 160, 0);
    put32(b, 164, ch.level2);
    putF(b, 192, 0.0012f); // attitude, small
    putF(b, 196, -0.0008f);
    putF(b, 200, 0.0021f);
    putF(b, 204, 0.013f); // sub-satellite point and distance
    putF(b, 208, 140.69f);
    putF(b, 212, 42164160.0f);
    putText(b, 248, 8, "1.1");

    put32(b, 256, lc);
    for (int c = 0; c <= ch.level2; ++c)
        putF(b, 256 + 4 * size_t(c + 1), float(ch.value[c]));

    size_t at = 256 + size_t(lc);
    for (int r = 0; r < kHeight; ++r, at += recLen) {
        put32(b, at, int32_t(recLen));
        const int* row = &counts[size_t(r) * kWidth];
        for (int x = 0; x < kWidth; ++x) {
            b[at + 4 + size_t(x) * ch.bytesPerPixel] = uint8_t(row[x]);
            if (ch.bytesPerPixel == 2) b[at + 5 + size_t(x) * 2] = uint8_t(row[x] >> 8);
        }
    }
    return b;
}

// --- the static scene ---------------------------------------------------------------------------------

struct Scene {
    std::vector<uint8_t> land;      // 1 land, 0 water
    std::vector<int16_t> elevation; // metres
    std::vector<float> fetch;       // grid steps of open water upwind (north-west) of a sea pixel
    NoiseTexture detail{0x51A7E11, 64, 2};
    NoiseTexture cirrus{0xC1220, 256, 4};
    NoiseTexture moisture{0x3015, 512, 32};
};

bool readGz(const std::string& path, void* into, size_t bytes) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    size_t got = 0;
    auto* p = static_cast<char*>(into);
    while (got < bytes) {
        int n = gzread(f, p + got, unsigned(std::min<size_t>(bytes - got, 1u << 20)));
        if (n <= 0) break;
        got += size_t(n);
    }
    gzclose(f);
    return got == bytes;
}

bool loadScene(const std::string& dir, Scene& s) {
    const size_t n = size_t(kWidth) * kHeight;
    s.land.resize(n);
    s.elevation.resize(n);
    if (!readGz(dir + "/landmask.u8.gz", s.land.data(), n)) {
        std::fprintf(stderr, "make_demo: cannot read %s/landmask.u8.gz\n", dir.c_str());
        return false;
    }
    std::vector<uint8_t> raw(n * 2);
    if (!readGz(dir + "/elevation.i16le.gz", raw.data(), raw.size())) {
        std::fprintf(stderr, "make_demo: cannot read %s/elevation.i16le.gz\n", dir.c_str());
        return false;
    }
    for (size_t i = 0; i < n; ++i)
        s.elevation[i] = int16_t(uint16_t(raw[2 * i] | (raw[2 * i + 1] << 8)));
    s.fetch.assign(n, 0.0f);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            size_t i = size_t(y) * kWidth + x;
            if (s.land[i]) continue;
            float up = (y > 0 && x > 0) ? s.fetch[i - kWidth - 1] : 60.0f; // open sea beyond the edge
            s.fetch[i] = up + 1.0f;
        }
    return true;
}

struct Cell {
    double lat, lon, birth, life, radius, top;
};

std::vector<Cell> makeCells(const Scene& s) {
    Rng rng(0xC0FFEE);
    std::vector<Cell> cells;
    for (int i = 0; i < 520; ++i) { // tropical oceans, densest near 7 N
        double lat =
            std::clamp(7.0 + 6.5 * (rng.uniform() + rng.uniform() + rng.uniform() - 1.5) * 2.0, 0.5, 26.0);
        cells.push_back({lat, rng.range(100, 180), rng.range(-8, 24), rng.range(2.5, 8), rng.range(0.2, 0.9),
                         rng.range(196, 222)});
    }
    for (int tries = 0, made = 0; made < 260 && tries < 200000; ++tries) { // afternoon land storms
        int x = int(rng.uniform() * kWidth), y = int(rng.uniform() * kHeight);
        double lat = kLat0 - y * kStep, lon = kLon0 + x * kStep;
        if (!s.land[size_t(y) * kWidth + x] || lat > 22.0) continue;
        double localNoonUtc = 12.0 - lon / 15.0;
        double birth = localNoonUtc + rng.range(1.0, 4.5);
        if (birth < -6) birth += 24;
        cells.push_back({lat, lon, birth, rng.range(2, 5), rng.range(0.15, 0.6), rng.range(200, 228)});
        ++made;
    }
    return cells;
}

// --- one moment of weather --------------------------------------------------------------------------

struct Fields {
    std::vector<float> ir, wv, vs, i2, i4;
};

void synthesise(const Scene& s, const std::vector<Cell>& cells, double t, Fields& f) {
    const size_t n = size_t(kWidth) * kHeight;
    for (auto* v : {&f.ir, &f.wv, &f.vs, &f.i2, &f.i4})
        v->assign(n, 0.0f);

    // Convection splatted into its own layer.
    std::vector<float> convCover(n, 0.0f), convTop(n, 330.0f);
    for (const Cell& c : cells) {
        double age = t - c.birth;
        if (age < 0 || age > c.life) continue;
        double phase = age / c.life;
        double strength = std::sin(kPi * std::min(1.0, phase * 1.3));
        double radius = c.radius * (0.5 + 1.2 * phase); // the anvil spreads as the storm ages
        double lat = c.lat + 0.03 * age, lon = c.lon - 0.18 * age;
        int cx = int((lon - kLon0) / kStep), cy = int((kLat0 - lat) / kStep),
            rp = int(radius * 1.6 / kStep) + 1;
        for (int y = std::max(0, cy - rp); y <= std::min(kHeight - 1, cy + rp); ++y)
            for (int x = std::max(0, cx - rp); x <= std::min(kWidth - 1, cx + rp); ++x) {
                double dx = (x - cx) * kStep, dy = (y - cy) * kStep,
                       r = std::sqrt(dx * dx + dy * dy) / radius;
                if (r > 1.6) continue;
                double cover =
                    strength * std::exp(-r * r * 1.4) * (0.6 + 0.8 * s.detail.at(x * 2.0, y * 2.0));
                size_t i = size_t(y) * kWidth + x;
                convCover[i] = float(std::max(double(convCover[i]), cover));
                double top = c.top + (1.0 - strength) * 25.0 + r * r * 10.0;
                convTop[i] = float(std::min(double(convTop[i]), top));
            }
    }

    // The mid-latitude low and the tropical cyclone move through the day.
    const double lowLat = 40.0 + 0.12 * t, lowLon = 131.0 + 0.75 * t;
    const double tcLat = 14.0 + 0.15 * t, tcLon = 134.0 - 0.30 * t;
    const double declination = -23.0 * kDeg;
    const double eotHours = 6.8 / 60.0; // the sun runs early in mid-December

    auto rows = [&](int yFrom, int yTo) {
        for (int y = yFrom; y < yTo; ++y) {
            const double lat = kLat0 - y * kStep;
            const double coslat = std::cos(lat * kDeg);
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = size_t(y) * kWidth + x;
                const double lon = kLon0 + x * kStep;
                const bool land = s.land[i] != 0;
                const double elev = std::max(0, int(s.elevation[i]));
                const double d1 = s.detail.at(x - 2.2 * t * 16, y + 0.3 * t * 16);

                // Sun.
                const double hourAngle = ((t + eotHours - 12.0) * 15.0 + lon) * kDeg;
                const double cosZ = std::sin(lat * kDeg) * std::sin(declination) +
                                    coslat * std::cos(declination) * std::cos(hourAngle);
                const double sun = std::max(0.0, cosZ);
                const double localTime = std::fmod(t + lon / 15.0 + 48.0, 24.0);

                // Surface: sea by latitude, land colder in winter with a diurnal cycle and lapse rate.
                double ts, surfAlbedo;
                if (land) {
                    double diurnal = 7.5 * std::cos(2 * kPi * (localTime - 13.5) / 24.0) *
                                     (0.6 + 0.4 * smoothstep(5, 30, lat));
                    ts = 300.0 - 1.0 * std::max(0.0, lat - 12.0) - 0.0065 * elev + diurnal;
                    double snow = std::max(smoothstep(38, 50, lat) * smoothstep(274, 262, ts),
                                           smoothstep(3000, 4500, elev));
                    surfAlbedo = 0.13 + 0.08 * d1 + snow * (0.3 + 0.15 * d1);
                } else {
                    ts = 301.5 - 27.0 * smoothstep(14, 55, lat) +
                         1.5 * std::exp(-std::pow((lat - 32) / 3.0, 2));
                    surfAlbedo = 0.055;
                }
                ts += (d1 - 0.5) * 1.5;

                // Layers from the lowest to the highest: cover (emissivity), top temperature, albedo.
                struct Layer {
                    double cover, top, albedo;
                };
                std::array<Layer, 6> layers{};
                int nl = 0;

                // Trade cumulus in the tropics.
                {
                    double c = std::clamp((d1 - 0.55) * 3.0, 0.0, 0.6) * (1.0 - smoothstep(22, 30, lat));
                    if (c > 0) layers[nl++] = {c, ts - 9.0, 0.35 * c};
                }
                // Cold front trailing south-west from the low: a band just ahead of the front line.
                double behindFront = 0.0;
                {
                    double back = lowLon + 3.0 - lon; // degrees west of the front's head
                    double frontLat = lowLat - 3.0 - 0.55 * back - 0.006 * back * back;
                    double slope = 0.55 + 0.012 * back;
                    double d = (lat - frontLat) / std::sqrt(1.0 + slope * slope) + (d1 - 0.5) * 1.6;
                    double head = smoothstep(-3.0, 1.0, back);
                    double taper = (1.0 - smoothstep(26, 34, back)) * head;
                    behindFront = smoothstep(0.5, 3.0, d) * (1.0 - smoothstep(6.0, 12.0, d)) *
                                  (1.0 - smoothstep(30, 40, back)) * head;
                    if (taper > 0) {
                        double width = 1.5 + 1.3 * std::exp(-back / 10.0);
                        double c = std::exp(-std::pow((d + 0.6) / width, 2)) * taper *
                                   std::clamp(0.35 + 1.1 * d1, 0.0, 1.2);
                        if (c > 0.02)
                            layers[nl++] = {std::min(1.0, c), 218.0 + 0.6 * back + 16.0 * (1.0 - d1),
                                            std::min(0.85, 0.8 * c)};
                    }
                }
                // Winter monsoon cloud streets over open water behind the front.
                {
                    double outbreak = smoothstep(24, 30, lat) * (1.0 - smoothstep(45, 48, lat)) * behindFront;
                    if (!land && outbreak > 0) {
                        double along =
                            (lat + (lon - 100.0) * 0.8) / 0.045; // streets lie north-west to south-east
                        double streak = 0.5 + 0.5 * std::sin(along + 4.0 * d1);
                        double cells = s.detail.at(x * 3.0, y * 3.0);
                        double c = outbreak * smoothstep(4, 18, s.fetch[i]) *
                                   std::clamp(1.4 * streak * cells + 0.1, 0.0, 1.0) *
                                   (0.6 + 0.4 * smoothstep(15, 60, s.fetch[i]));
                        if (c > 0.02)
                            layers[nl++] = {c, 258.0 + 4.0 * d1 + std::min(6.0, s.fetch[i] / 40.0), 0.55 * c};
                    }
                }
                // The low's cloud shield and comma head.
                {
                    double dx = (lon - lowLon) * coslat, dy = lat - lowLat;
                    double shield = std::exp(-std::pow((dx - 4.0) / 7.0, 2) - std::pow((dy - 2.0) / 4.0, 2));
                    double r = std::sqrt(dx * dx + dy * dy), theta = std::atan2(dy, dx);
                    double comma = std::exp(-std::pow((r - 3.2) / 1.2, 2)) *
                                   smoothstep(-0.3, 1.2, std::sin(theta + 0.4));
                    double c = std::min(1.0, std::max(shield, comma) * std::clamp(0.3 + 1.1 * d1, 0.0, 1.3));
                    if (c > 0.02) layers[nl++] = {c, 224.0 + 12.0 * (1.0 - c) + 6.0 * d1, 0.75 * c};
                }
                // Tropical cyclone: central dense overcast, eye, spiral bands turning anticlockwise inwards.
                {
                    double dx = (lon - tcLon) * coslat, dy = lat - tcLat;
                    double r = std::sqrt(dx * dx + dy * dy);
                    if (r < 10.0) {
                        double theta = std::atan2(dy, dx);
                        double cover, top;
                        if (r < 1.7) {
                            double eye = std::exp(-std::pow(r / 0.16, 2));
                            cover = 1.0 - 0.9 * eye;
                            top = 192.0 + 14.0 * std::pow(r / 1.7, 2) + 4.0 * d1;
                        } else {
                            double phase = theta - std::log(r / 0.9) / std::tan(17.0 * kDeg) + 0.25 * t;
                            double band = std::pow(0.5 + 0.5 * std::cos(2.0 * phase), 3.0);
                            cover = std::min(1.0, band * std::exp(-(r - 1.7) / 3.5) * (0.5 + 1.3 * d1) +
                                                      0.35 * std::exp(-(r - 1.7) / 1.5)) *
                                    (1.0 - smoothstep(6.0, 9.5, r));
                            top = 205.0 + 3.0 * r + 8.0 * d1;
                        }
                        if (cover > 0.02) layers[nl++] = {cover, top, 0.85 * cover};
                    }
                }
                // Deep convection.
                if (convCover[i] > 0.02)
                    layers[nl++] = {std::min(1.0f, convCover[i]), convTop[i], 0.85 * convCover[i]};

                // Radiation fog and low stratus: in the basins and plains and over the cold shelf seas
                // west of Kyushu, forming after dusk and burning off in the morning. Its top is hardly
                // colder than the ground, so the infrared image barely shows it; the 3.7 micrometre
                // channel sees the small droplets (below).
                double fog = 0.0;
                if (nl < int(layers.size())) {
                    const double night =
                        smoothstep(17.5, 20.5, localTime) + 1.0 - smoothstep(7.5, 10.5, localTime);
                    const double region =
                        smoothstep(24, 28, lat) * (1.0 - smoothstep(40, 44, lat)) *
                        smoothstep(104, 108, lon) * (1.0 - smoothstep(128, 131, lon)) *
                        (land ? 1.0 - smoothstep(300, 700, elev) : 1.0 - smoothstep(35, 40, lat));
                    const double patch = s.moisture.at(x * 1.7 + 2900.0, y * 1.7 + 700.0);
                    fog = std::clamp((patch - 0.45) * 4.0, 0.0, 1.0) * region * std::min(1.0, night);
                    if (fog > 0.02) layers[nl++] = {fog, ts - 1.2, 0.5 * fog};
                }

                double ir = ts, albedo = surfAlbedo, lowCover = 0.0;
                double wvCloudCover = 0.0, wvCloudTop = 330.0;
                for (int k = 0; k < nl; ++k) {
                    const Layer& l = layers[k];
                    ir = ir * (1.0 - l.cover) + l.top * l.cover;
                    albedo = albedo + (1.0 - albedo) * l.albedo;
                    if (l.top > 250.0) lowCover = std::max(lowCover, l.cover);
                    if (l.top < 248.0) {
                        wvCloudCover = std::max(wvCloudCover, l.cover);
                        wvCloudTop = std::min(wvCloudTop, l.top);
                    }
                }
                // Jet-stream cirrus, thin and semi-transparent.
                double ci = s.cirrus.at(x - 1.6 * t * 16, y);
                double ciCover = std::clamp((ci - 0.58) * 3.0, 0.0, 0.55) * smoothstep(24, 30, lat) *
                                 (1.0 - smoothstep(48, 55, lat));
                ir = ir * (1.0 - ciCover) + 228.0 * ciCover;
                albedo = albedo + (1.0 - albedo) * 0.25 * ciCover;

                // Water vapour: smooth upper-level moisture, moist tropics, a dry slot behind the front.
                double m = s.moisture.at(x - 0.8 * t * 16, y + 0.2 * t * 16);
                double wvClear = 244.0 - 30.0 * (m - 0.5) - 6.0 * (1.0 - smoothstep(10, 25, lat)) +
                                 9.0 * behindFront - 6.0 * smoothstep(40, 58, lat);
                double wvCover = std::max(wvCloudCover, ciCover);
                double wv =
                    wvClear * (1.0 - wvCover) + std::min(wvClear, std::min(wvCloudTop, 232.0)) * wvCover;

                double moistLow = 1.0 - smoothstep(15, 35, lat);
                // Split window: thin cirrus is warmer at 10.8 than at 12 micrometres (ice absorbs more at
                // 12), most for semi-transparent cover; low-level moisture lowers 12 micrometres a little.
                double i2 =
                    ir - 0.6 - 9.0 * ciCover * (1.0 - 0.5 * ciCover) - 1.8 * moistLow * (1.0 - wvCover);
                // 3.7 micrometres: sunlight reflected by day; at night water-droplet cloud emits less there
                // than at 10.8, so low cloud and fog are colder in I4 than in IR.
                double i4 = sun > 0 ? ir + sun * (3.0 + 28.0 * lowCover + 6.0 * (land ? 1.0 : 0.0))
                                    : ir - 3.5 * lowCover - 4.0 * fog;

                f.ir[i] = float(ir);
                f.wv[i] = float(wv);
                f.vs[i] = float(albedo * sun);
                f.i2[i] = float(i2);
                f.i4[i] = float(i4);
            }
        }
    };
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w)
        pool.emplace_back(rows, kHeight * w / workers, kHeight * (w + 1) / workers);
    for (auto& th : pool)
        th.join();
}

// --- output ---------------------------------------------------------------------------------------

bool writeFile(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "make_demo: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) std::fprintf(stderr, "make_demo: write failed: %s\n", path.c_str());
    return ok;
}

// SZDD: the 14-byte head, then the program's own LZSS stream (the same encoder that compresses rows in
// memory; msexpand and the file layer read it back in the demo test).
std::vector<uint8_t> szdd(const std::vector<uint8_t>& in, char lastNameChar) {
    const size_t n = in.size();
    std::vector<uint8_t> out = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', uint8_t(lastNameChar)};
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(n >> (8 * i)));
    // A flag byte per eight literals: the stream never grows by more than an eighth.
    const size_t limit = n + n / 8 + 2;
    const size_t head = out.size();
    out.resize(head + limit);
    const std::optional<size_t> size =
        nephow::shell::codec::lzssCompress(in.data(), n, out.data() + head, limit);
    out.resize(head + size.value_or(0));
    return out;
}

int parseHhmm(const char* s) {
    int v = std::atoi(s);
    int h = v / 100, m = v % 100;
    if (std::strlen(s) != 4 || h > 23 || (m != 0 && m != 30)) return -1;
    return h * 60 + m;
}

int usage() {
    std::fprintf(stderr, "usage: make_demo [--sources DIR] [--from HHMM] [--to HHMM] [--no-szdd] OUTPUT_DIR\n"
                         "  times are UTC on the half hour, 0000 .. 2330\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    o.sources = NEPHOW_DEMO_SOURCES;
    for (int a = 1; a < argc; ++a) {
        std::string arg = argv[a];
        if (arg == "--sources" && a + 1 < argc) {
            o.sources = argv[++a];
        } else if ((arg == "--from" || arg == "--to") && a + 1 < argc) {
            int m = parseHhmm(argv[++a]);
            if (m < 0) return usage();
            (arg == "--from" ? o.fromMinutes : o.toMinutes) = m;
        } else if (arg == "--no-szdd") {
            o.szdd = false;
        } else if (!arg.empty() && arg[0] != '-' && o.out.empty()) {
            o.out = arg;
        } else {
            return usage();
        }
    }
    if (o.out.empty() || o.fromMinutes > o.toMinutes) return usage();

    Scene scene;
    if (!loadScene(o.sources, scene)) return 1;
    const std::vector<Cell> cells = makeCells(scene);

    char day[8];
    std::snprintf(day, sizeof day, "jp%02d", kDay);
    const std::string dayDir = o.out + "/" + day, infDir = o.out + "/jpinf";
    for (const std::string& d : {o.out, dayDir, infDir})
        if (mkdir(d.c_str(), 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "make_demo: cannot create %s: %s\n", d.c_str(), std::strerror(errno));
            return 1;
        }

    // IR, I2 and WV tables descend (count 0 is the warmest), I4 and VS ascend.
    const std::array<Channel, 5> channels = {
        makeChannel("IR", "KES9-IR1", 1, 254, true, 10.8, true),
        makeChannel("WV", "KES9-WV", 1, 254, true, 0.0, true),
        makeChannel("VS", "KES9-VIS", 1, 254, false, 0.0, false),
        makeChannel("I2", "KES9-IR2", 1, 254, true, 12.0, true),
        makeChannel("I4", "KES9-IR4", 2, 1023, true, 0.0, false),
    };

    Fields f;
    const std::array<const std::vector<float>*, 5> fieldOf = {&f.ir, &f.wv, &f.vs, &f.i2, &f.i4};
    std::string index;
    std::vector<int> counts(size_t(kWidth) * kHeight);
    for (int minutes = o.fromMinutes; minutes <= o.toMinutes; minutes += 30) {
        // A full-hour image starts 28 minutes before its hour, a half-hour one 40 minutes before; the scan of
        // the region takes 6 minutes 40 seconds. Files are named by the nominal time.
        const double start = minutes * 60.0 - (minutes % 60 == 0 ? 28 * 60.0 : 40 * 60.0) + 9.25;
        const double end = start + 400.0;
        synthesise(scene, cells, (start + end) / 2.0 / 3600.0, f);
        for (const Channel& ch : channels) {
            const std::vector<float>& v = *fieldOf[&ch - channels.data()];
            for (size_t i = 0; i < counts.size(); ++i)
                counts[i] = ch.countOf(v[i]);
            // The scan of the south-eastern corner left a few pixels without data.
            const int noData = ch.bytesPerPixel == 2 ? 65535 : 255;
            for (int y = kHeight - 3; y < kHeight; ++y)
                counts[size_t(y) * kWidth + kWidth - 1] = noData;
            char name[32];
            std::snprintf(name, sizeof name, "%s%4d%02d%02d.z%02d%02d", ch.shortName, kYear, kMonth, kDay,
                          minutes / 60, minutes % 60);
            const std::string path = dayDir + "/" + name;
            // Water-vapour and visible files are stored compressed, as on the distributed volumes.
            std::vector<uint8_t> file = imageFile(ch, counts, start, end);
            if (o.szdd && (ch.shortName[0] == 'W' || ch.shortName[0] == 'V'))
                file = szdd(file, name[std::strlen(name) - 1]);
            if (!writeFile(path, file)) return 1;
            index += std::string(day) + "\\" + name + "\r\n";
        }
    }
    char inf[16];
    std::snprintf(inf, sizeof inf, "jinf%02d%02d", kYear % 100, kMonth);
    if (!writeFile(infDir + "/" + inf, std::vector<uint8_t>(index.begin(), index.end()))) return 1;
    return 0;
}
