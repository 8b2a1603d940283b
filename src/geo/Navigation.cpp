#include "geo/Navigation.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nephow::geo {

namespace {

struct Grid {
    double top, bottom, left, right; // UL and LL latitudes, UL and eastward UR longitudes
    double lastPixel, lastLine;      // Np - 1, Nl - 1
};

Grid imageGrid(const ImageFrame& f) {
    const double left = f.corners.ul.longitude;
    return {f.corners.ul.latitude,
            f.corners.ll.latitude,
            left,
            eastwardRight(left, f.corners.ur.longitude),
            static_cast<double>(f.width - 1),
            static_cast<double>(f.height - 1)};
}

double latitudeOfLine(const Grid& g, double j) {
    return g.top - (g.top - g.bottom) * j / g.lastLine;
}
double longitudeOfPixel(const Grid& g, double i) {
    return alignLongitude(g.left, g.right, g.left + (g.right - g.left) * i / g.lastPixel);
}
double lineOfLatitude(const Grid& g, double phi) {
    return (g.top - phi) * g.lastLine / (g.top - g.bottom);
}
double pixelOfLongitude(const Grid& g, double lam) {
    return (alignLongitude(g.left, g.right, lam) - g.left) * g.lastPixel / (g.right - g.left);
}

// Untransformed images: image grid to display and back, all divisions truncating.
IntXY rawToDisplay(const ImageFrame& f, const DisplayView& v, std::int64_t i, std::int64_t j) {
    const std::int64_t np1 = f.width - 1, nl1 = f.height - 1;
    const std::int64_t w1 = v.width - 1, h1 = v.height - 1;
    std::int64_t x = (i * w1 + np1 / 2) / np1;
    std::int64_t y = (j * h1 + nl1 / 2) / nl1;
    if (v.zoom) {
        const std::int64_t dx = v.x1 - v.x0, dy = v.y1 - v.y0;
        x = (w1 * (x - v.x0) + dx / 2) / dx;
        y = (h1 * (y - v.y0) + dy / 2) / dy;
    }
    return {static_cast<int>(x), static_cast<int>(y)};
}

IntXY rawToImage(const ImageFrame& f, const DisplayView& v, std::int64_t x, std::int64_t y) {
    const std::int64_t np1 = f.width - 1, nl1 = f.height - 1;
    const std::int64_t w1 = v.width - 1, h1 = v.height - 1;
    if (v.zoom) {
        x = (x * (v.x1 - v.x0) + w1 / 2) / w1 + v.x0;
        y = v.y0 + ((v.y1 - v.y0) * y + h1 / 2) / h1;
    }
    return {static_cast<int>((x * np1 + w1 / 2) / w1), static_cast<int>((h1 / 2 + y * nl1) / h1)};
}

} // namespace

RealXY imageToGeo(const ImageFrame& f, double pixel, double line) {
    if (!f.transformed) return {pixel, line};
    const Grid g = imageGrid(f);
    return {longitudeOfPixel(g, pixel), latitudeOfLine(g, line)};
}

GeoE4XY imageToGeoE4(const ImageFrame& f, double pixel, double line) {
    const RealXY p = imageToGeo(f, pixel, line);
    return {toGeoE4(p.x), toGeoE4(p.y)};
}

RealXY geoToImage(const ImageFrame& f, LatLon at) {
    if (!f.transformed) return {at.longitude, at.latitude};
    const Grid g = imageGrid(f);
    return {pixelOfLongitude(g, at.longitude), lineOfLatitude(g, at.latitude)};
}

IntXY geoToImageRounded(const ImageFrame& f, LatLon at) {
    const RealXY p = geoToImage(f, at);
    return {roundHalfUp(p.x), roundHalfUp(p.y)};
}

IntXY geoE4ToImage(const ImageFrame& f, GeoE4XY at) {
    return geoToImageRounded(f, {fromGeoE4(at.y), fromGeoE4(at.x)});
}

GeoCorners effectiveCorners(const ImageFrame& f, const DisplayView& view) {
    const GeoCorners& whole = f.corners;
    if (!view.zoom || !f.transformed) return whole;
    const double t = whole.ul.latitude, b = whole.lr.latitude, l = whole.ul.longitude;
    const double r = eastwardRight(l, whole.lr.longitude);
    auto lat = [&](int y) { return static_cast<float>(t - (t - b) * y / (view.height - 1)); };
    auto lon = [&](int x) {
        return static_cast<float>(alignLongitude(l, r, l + (r - l) * x / (view.width - 1)));
    };
    return {{lat(view.y0), lon(view.x0)},
            {lat(view.y0), lon(view.x1)},
            {lat(view.y1), lon(view.x0)},
            {lat(view.y1), lon(view.x1)}};
}

DisplayFrame displayFrame(const ImageFrame& f, const DisplayView& view) {
    const GeoCorners e = effectiveCorners(f, view);
    const double left = e.ul.longitude;
    return {e.ul.latitude, e.lr.latitude, left, eastwardRight(left, e.lr.longitude), view.width, view.height};
}

// floor(u) for u within the int range, without a library call.
inline int floorToInt(double u) {
    const int t = static_cast<int>(u);
    return t - (static_cast<double>(t) > u ? 1 : 0);
}

namespace {

// The placement of one point with its doubt: true when the position comes within `slack` of a rounding
// boundary, of the choice of the 360° copy, or of the int range.
struct QuickPlacer {
    double left, top, m, xs, ys, slack;
    static constexpr double kLimit = 1 << 30;

    bool place(const GeoE4XY& point, IntXY& p) const {
        const double lam = point.x * 1e-4, phi = point.y * 1e-4;
        const bool west = lam < 0;
        const double away = std::fabs(m - lam);
        const double across = west ? std::fabs(lam + 360 - m) : std::fabs(m - lam + 360);
        const double aligned = away > across ? (west ? lam + 360 : lam - 360) : lam;
        const double u = (aligned - left) * xs + 0.5, v = (top - phi) * ys + 0.5;
        if (std::fabs(away - across) < 1e-9 || !(std::fabs(u) < kLimit) || !(std::fabs(v) < kLimit))
            return false;
        p = {floorToInt(u), floorToInt(v)};
        const double fu = u - p.x, fv = v - p.y;
        return !(fu < slack || fu > 1 - slack || fv < slack || fv > 1 - slack);
    }

#if defined(__SSE2__)
    // The same placement for a run of points, two points at a time and without a branch; false when any
    // point of the run is doubtful (the caller then goes over the run point by point). The choice of the
    // 360° copy is made on the integer longitudes against the frame's two thresholds, a longitude within
    // one unit of a threshold counting as doubtful; positions carry an offset of 2^22 so that truncation
    // is the floor, and anything left of the offset or beyond the int range is doubtful.
    bool placeRun(const GeoE4XY* in, IntXY* out, std::size_t n) const {
        constexpr double kOffset = 1 << 22;
        const double low = (m - 180) * 1e4, high = (m + 180) * 1e4; // GeoE4 units
        if (!(std::fabs(low) < 1e9 && std::fabs(high) < 1e9)) return false;
        const int lowFirst = static_cast<int>(std::ceil(low)), highLast = static_cast<int>(std::floor(high));
        const __m128i below = _mm_set1_epi32(lowFirst), above = _mm_set1_epi32(highLast);
        const __m128i belowDoubt = _mm_set1_epi32(lowFirst - 2), aboveDoubt = _mm_set1_epi32(highLast + 2);
        const __m128i belowNext = _mm_set1_epi32(lowFirst + 1), aboveBefore = _mm_set1_epi32(highLast - 1);
        const __m128i east = _mm_set1_epi32(-3'600'000), westTurn = _mm_set1_epi32(3'600'000);
        const __m128i range = _mm_set1_epi32(3'600'000), minusRange = _mm_set1_epi32(-3'600'000);
        const __m128i offset = _mm_set1_epi32(1 << 22);
        const __m128d ua = _mm_set1_pd(1e-4 * xs), ub = _mm_set1_pd(0.5 - left * xs + kOffset);
        const __m128d va = _mm_set1_pd(-1e-4 * ys), vb = _mm_set1_pd(top * ys + 0.5 + kOffset);
        const __m128d lo = _mm_set1_pd(slack), hi = _mm_set1_pd(1 - slack);
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1);
        __m128i doubtI = zero;
        __m128d doubtD = _mm_setzero_pd();
        auto floorOf = [&](__m128d w) {
            const __m128i t = _mm_cvttpd_epi32(w);
            const __m128d f = _mm_sub_pd(w, _mm_cvtepi32_pd(t));
            doubtD = _mm_or_pd(doubtD, _mm_or_pd(_mm_cmplt_pd(f, lo), _mm_cmpgt_pd(f, hi)));
            return t;
        };
        std::size_t k = 0;
        for (; k + 4 <= n; k += 4) {
            const __m128 p01 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k)));
            const __m128 p23 =
                _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k + 2)));
            const __m128i x = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128i y = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
            const __m128i west = _mm_cmplt_epi32(x, zero);
            const __m128i toEast = _mm_and_si128(west, _mm_cmplt_epi32(x, below));
            const __m128i toWest = _mm_andnot_si128(west, _mm_cmpgt_epi32(x, above));
            const __m128i shift = _mm_or_si128(_mm_and_si128(toEast, westTurn), _mm_and_si128(toWest, east));
            const __m128i near =
                _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi32(x, belowDoubt), _mm_cmplt_epi32(x, belowNext)),
                             _mm_and_si128(_mm_cmpgt_epi32(x, aboveBefore), _mm_cmplt_epi32(x, aboveDoubt)));
            const __m128i wild = _mm_or_si128(_mm_cmpgt_epi32(x, range), _mm_cmplt_epi32(x, minusRange));
            doubtI = _mm_or_si128(doubtI, _mm_or_si128(near, wild));
            const __m128i aligned = _mm_add_epi32(x, shift);
            const __m128d u01 = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(aligned), ua), ub);
            const __m128d u23 =
                _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(aligned, aligned)), ua), ub);
            const __m128d v01 = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(y), va), vb);
            const __m128d v23 = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(y, y)), va), vb);
            const __m128i px = _mm_unpacklo_epi64(floorOf(u01), floorOf(u23));
            const __m128i py = _mm_unpacklo_epi64(floorOf(v01), floorOf(v23));
            // Below the offset, or beyond the int range (where truncation gives INT_MIN), is doubtful.
            doubtI = _mm_or_si128(doubtI, _mm_or_si128(_mm_cmplt_epi32(px, one), _mm_cmplt_epi32(py, one)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                             _mm_sub_epi32(_mm_unpacklo_epi32(px, py), offset));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 2),
                             _mm_sub_epi32(_mm_unpackhi_epi32(px, py), offset));
        }
        bool sure = _mm_movemask_epi8(doubtI) == 0 && _mm_movemask_pd(doubtD) == 0;
        for (; k < n; ++k)
            sure &= place(in[k], out[k]);
        return sure;
    }
#else
    bool placeRun(const GeoE4XY* in, IntXY* out, std::size_t n) const {
        bool sure = true;
        for (std::size_t k = 0; k < n; ++k)
            sure &= place(in[k], out[k]);
        return sure;
    }
#endif
};

} // namespace

void geoE4ToDisplay(const DisplayFrame& frame, const GeoE4XY* points, std::size_t count, IntXY* out) {
    // Most points are placed with multiplications only; a point whose position comes within `slack` of a
    // rounding boundary (or of the choice of the 360° copy) is placed again exactly by xOf/yOf, so the
    // result is the one-by-one placement for every point. The slack is many orders above the few ulps by
    // which the two computations can differ. Runs of points go through without a branch; a run with a
    // doubtful point is gone over again one point at a time.
    const double xs = (frame.width - 1) / (frame.right - frame.left);
    const double ys = (frame.height - 1) / (frame.top - frame.bottom);
    const QuickPlacer quick{frame.left, frame.top, (frame.left + frame.right) / 2,
                            xs,         ys,        1e-8 + 1e-9 * 720 * (std::fabs(xs) + std::fabs(ys))};
    constexpr std::size_t kRun = 128;
    for (std::size_t b = 0; b < count; b += kRun) {
        const std::size_t n = std::min(kRun, count - b);
        if (quick.placeRun(points + b, out + b, n)) continue;
        for (std::size_t k = b; k < b + n; ++k)
            if (!quick.place(points[k], out[k]))
                out[k] = {frame.xOf(fromGeoE4(points[k].x)), frame.yOf(fromGeoE4(points[k].y))};
    }
}

IntXY geoToDisplay(const ImageFrame& f, const DisplayView& view, LatLon at) {
    if (!f.transformed) return imageToDisplay(f, view, roundHalfUp(at.longitude), roundHalfUp(at.latitude));
    const DisplayFrame d = displayFrame(f, view);
    return {d.xOf(at.longitude), d.yOf(at.latitude)};
}

GeoE4XY displayToGeo(const ImageFrame& f, const DisplayView& view, int x, int y) {
    if (!f.transformed) {
        const IntXY p = displayToImage(f, view, x, y);
        return {p.x, p.y};
    }
    const DisplayFrame d = displayFrame(f, view);
    const double phi = d.top - y * (d.top - d.bottom) / (d.height - 1);
    const double lam = alignLongitude(d.left, d.right, d.left + x * (d.right - d.left) / (d.width - 1));
    return {toGeoE4(lam), toGeoE4(phi)};
}

IntXY imageToDisplay(const ImageFrame& f, const DisplayView& view, int pixel, int line) {
    if (!f.transformed) return rawToDisplay(f, view, pixel, line);
    const Grid g = imageGrid(f);
    return geoToDisplay(f, view, {latitudeOfLine(g, line), longitudeOfPixel(g, pixel)});
}

IntXY displayToImage(const ImageFrame& f, const DisplayView& view, int x, int y) {
    if (!f.transformed) return rawToImage(f, view, x, y);
    const DisplayFrame d = displayFrame(f, view);
    const double phi = d.top - y * (d.top - d.bottom) / (d.height - 1);
    const double lam = alignLongitude(d.left, d.right, d.left + x * (d.right - d.left) / (d.width - 1));
    const Grid g = imageGrid(f);
    return {roundHalfUp(pixelOfLongitude(g, lam)), roundHalfUp(lineOfLatitude(g, phi))};
}

} // namespace nephow::geo
