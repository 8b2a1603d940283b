/*
 * Measures the frequency of image values over an area. A polygon or ellipse mask is built on the
 * display raster, memberPixels picks the image pixels whose display position falls on that mask,
 * and frequencyStatistics turns them into a raw-count histogram with its moments. histogramGraph,
 * levelTable and classTable work from that histogram, while regression and speedFrequency take
 * their own sample pairs. The export functions format the results as tab-separated clipboard text.
 * There is no shared state: every input arrives as an accessor, and the results return 1, or -11
 * for unsuitable input, or -1 when memory runs out.
 */
#include "analysis/Frequency.h"

#include "platform/Numeric.h"
#include "shell/SettingEntry.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace nephow::analysis {
namespace {

constexpr int kUnsuitable = -11;
constexpr int kNoMemory = -1;
// Member count below which the graph and the level and class tables are refused.
constexpr std::uint64_t kFewestForTables = 10;

// "%f" in the C locale.
std::string real(double v) {
    return shell::formatSettingFixed(v, 6);
}

// Negative levels and levels beyond the marks span count as unmarked, so a short or empty span is
// accepted.
bool markedLevel(std::span<const std::uint8_t> marks, long long level) {
    return level >= 0 && static_cast<std::size_t>(level) < marks.size() &&
           marks[static_cast<std::size_t>(level)] != 0;
}

// The size is stored before allocation, so on failure out is reset to an empty mask rather than
// keeping a size with no bits.
int allocateMask(int width, int height, AreaMask& out) {
    if (width < 1 || height < 1) return kUnsuitable;
    try {
        out.width = width;
        out.height = height;
        out.bits.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        out = {};
        return kNoMemory;
    }
    return 1;
}

// Appends `line` when the text stays within `cap` bytes.
bool appendCapped(std::string& text, const std::string& line, std::size_t cap) {
    if (text.size() + line.size() > cap) return false;
    text += line;
    return true;
}

} // namespace

int polygonMask(int width, int height, std::span<const MaskPoint> vertices, AreaMask& out) {
    if (vertices.size() < 3) return kUnsuitable;
    const int made = allocateMask(width, height, out);
    if (made < 0) return made;
    std::vector<double> xs;
    for (int y = 0; y < height; ++y) {
        xs.clear();
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            const MaskPoint& a = vertices[k];
            const MaskPoint& b = vertices[(k + 1) % vertices.size()];
            // Half-open in y, so that a vertex on the scan line is counted once.
            if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            // The span is clipped to the raster, so a polygon reaching beyond the edges fills only
            // its visible part.
            const double from = std::max(std::ceil(xs[k]), 0.0);
            const double to = std::min(std::ceil(xs[k + 1]) - 1, static_cast<double>(width - 1));
            for (double x = from; x <= to; ++x)
                out.bits[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = 1;
        }
    }
    return 1;
}

int ellipseMask(int width, int height, double cx, double cy, double rx, double ry, AreaMask& out) {
    // The negated comparisons also reject NaN radii.
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(cx) || !std::isfinite(cy)) return kUnsuitable;
    const int made = allocateMask(width, height, out);
    if (made < 0) return made;
    // Only the ellipse's bounding box, clipped to the raster, is tested. For cx = 10, cy = 10, rx
    // = 3, ry = 2 that is x 7..13 and y 8..12, and (13,10) is in because u = 1 and v = 0.
    const int y0 = static_cast<int>(std::max(0.0, std::floor(cy - ry)));
    const int y1 = static_cast<int>(std::min(height - 1.0, std::ceil(cy + ry)));
    const int x0 = static_cast<int>(std::max(0.0, std::floor(cx - rx)));
    const int x1 = static_cast<int>(std::min(width - 1.0, std::ceil(cx + rx)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v <= 1) out.bits[static_cast<std::size_t>(y) * width + x] = 1;
        }
    return 1;
}

std::vector<PixelPos> memberPixels(const AreaMask& mask, PixelBox box, int width, int height,
                                   const PixelToDisplay& toDisplay) {
    std::vector<PixelPos> out;
    // Without a converter there is no way to place pixels on the mask, so no pixel is a member.
    if (!toDisplay) return out;
    // The box comes from the area's vertices and may reach beyond the image.
    const int x0 = std::max(std::min(box.x0, box.x1), 0), x1 = std::min(std::max(box.x0, box.x1), width - 1);
    const int y0 = std::max(std::min(box.y0, box.y1), 0), y1 = std::min(std::max(box.y0, box.y1), height - 1);
    for (int line = y0; line <= y1; ++line)
        for (int pixel = x0; pixel <= x1; ++pixel) {
            const MaskPoint d = toDisplay(pixel, line);
            // Non-finite or huge display positions are skipped, so rounding only sees moderate
            // values; mask.at then rejects anything off the raster.
            if (!std::isfinite(d.x) || !std::isfinite(d.y) || std::fabs(d.x) > 1e9 || std::fabs(d.y) > 1e9)
                continue;
            if (mask.at(roundHalfUp(d.x), roundHalfUp(d.y))) out.push_back({pixel, line});
        }
    return out;
}

int frequencyStatistics(std::span<const PixelPos> members, const PixelCount& count, const CountValue& value,
                        int level2, int calibrationCount, std::span<const std::uint8_t> marks,
                        FrequencyStatistics& out) {
    // Cleared first, so every failure leaves empty statistics.
    out = {};
    if (!count || !value) return kUnsuitable;
    // For example, level2 = 255 and a calibration count of 255 give max(256, 257, 1) = 257 bins.
    const long long bins = std::max<long long>(
        {static_cast<long long>(level2) + 1, static_cast<long long>(calibrationCount) + 2, 1});
    if (bins > (1LL << 24)) return kUnsuitable; // no image has that many levels
    try {
        out.histogram.assign(static_cast<std::size_t>(bins), 0);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    for (const PixelPos& p : members) {
        const std::optional<std::uint32_t> c = count(p.pixel, p.line);
        // A missing count, or one beyond the last bin, is left out of every total.
        if (!c || *c >= static_cast<std::uint64_t>(bins)) continue;
        ++out.histogram[*c];
        // The strict comparisons keep the first pixel in scan order when the extreme occurs more
        // than once.
        if (out.n == 0 || *c < out.minCount) out.minCount = *c, out.minAt = p;
        if (out.n == 0 || *c > out.maxCount) out.maxCount = *c, out.maxAt = p;
        ++out.n;
        if (markedLevel(marks, *c)) ++out.marked;
    }
    if (out.n == 0) return kUnsuitable;
    out.minValue = value(out.minCount);
    out.maxValue = value(out.maxCount);
    // Every member of a level has that level's value, so the moments run over the bins. A running mean
    // (weighted West update) keeps a uniform area's deviation exactly 0 where sumsq/n - mean^2 would
    // leave rounding noise, or a negative radicand.
    double weight = 0, mean = 0, m2 = 0;
    // Worked example: 2 members at value 1 and 1 at value 4 give weight 2, mean 1, m2 0 after the
    // first bin; then delta 3, mean 2, m2 6, and the deviation is sqrt(6/3) = sqrt 2.
    for (std::size_t level = 0; level < out.histogram.size(); ++level) {
        const std::uint64_t k = out.histogram[level];
        if (k == 0) continue;
        const double x = value(static_cast<std::uint32_t>(level));
        const double w = static_cast<double>(k);
        weight += w;
        const double delta = x - mean;
        mean += delta * w / weight;
        m2 += w * delta * (x - mean);
    }
    out.mean = mean;
    out.stdev = std::sqrt(std::max(0.0, m2 / weight));
    return 1;
}

bool histogramGraph(const FrequencyStatistics& s, int calibrationCount, int left, int top, int width,
                    int height, std::span<const std::uint8_t> marks, HistogramGraph& out) {
    out = {};
    // Only bins 0 to the calibration count are drawn, so the extra bin made by the +2 in
    // frequencyStatistics stays out of the graph.
    if (s.n < kFewestForTables || calibrationCount < 0 || s.histogram.empty()) return false;
    const std::size_t levels = std::min(s.histogram.size(), static_cast<std::size_t>(calibrationCount) + 1);
    const auto first = s.histogram.begin(), last = first + static_cast<std::ptrdiff_t>(levels);
    const std::uint64_t cmin = *std::min_element(first, last), cmax = *std::max_element(first, last);
    // The floor of 10 avoids a zero divisor when all bins are equal, and it keeps small
    // differences from filling the full height.
    const std::uint64_t crange = std::max<std::uint64_t>(cmax - cmin, 10);
    const long long bottom = static_cast<long long>(top) + height;
    for (std::size_t i = 0; i < levels; ++i) {
        // With calibration count 255, width 512 and i = 10, the bar lands at x = left + 20.
        const long long x =
            left + static_cast<long long>(i) * width / (static_cast<long long>(calibrationCount) + 1);
        const long long y =
            bottom - static_cast<long long>((s.histogram[i] - cmin) *
                                            static_cast<std::uint64_t>(std::max(height, 0)) / crange);
        out.bars.push_back({static_cast<int>(i), static_cast<int>(x), static_cast<int>(y),
                            markedLevel(marks, static_cast<long long>(i))});
    }
    // Taken over the drawn levels only; max_element returns the first of equal maxima.
    const auto mode = std::max_element(first, last);
    out.modeLevel = static_cast<int>(mode - first);
    // Integer division truncates, so 333 of 1000 members gives 33.
    out.modePercent = static_cast<int>(*mode * 100 / s.n);
    return true;
}

int levelTable(const FrequencyStatistics& s, int level1, int level2, bool reversed, const CountValue& value,
               std::span<const std::uint8_t> marks, std::vector<LevelRow>& out) {
    out.clear();
    if (s.n < kFewestForTables || level2 < level1 || level1 < 0 || !value) return kUnsuitable;
    for (int level = level1; level <= level2; ++level) {
        // Levels beyond the histogram get count 0 instead of failing.
        const std::uint64_t k = static_cast<std::size_t>(level) < s.histogram.size()
                                    ? s.histogram[static_cast<std::size_t>(level)]
                                    : 0;
        // With level1 0 and level2 255, level 10 of a reversed table is stored as 245.
        out.push_back({level, reversed ? level1 + level2 - level : level,
                       value(static_cast<std::uint32_t>(level)), k,
                       static_cast<double>(k) * 100.0 / static_cast<double>(s.n), markedLevel(marks, level)});
    }
    return 1;
}

int classTable(const FrequencyStatistics& s, int level1, int level2, const CountValue& value, double interval,
               double lower, double upper, std::vector<ClassRow>& out) {
    out.clear();
    if (s.n < kFewestForTables || !value || !std::isfinite(interval) || !std::isfinite(lower) ||
        !std::isfinite(upper) || !(upper >= lower) || !(interval > 0.0001))
        return kUnsuitable;
    // Bounds by multiplication, with a hair of room so that 0.1 steps keep their last bound.
    const double span = std::floor((upper - lower) / interval + 1e-9);
    // Caps the row count, since the table is built and searched linearly.
    if (!(span < 1'000'000)) return kUnsuitable;
    const long rows = static_cast<long>(span) + 1;
    for (long k = 0; k < rows; ++k)
        out.push_back({lower + static_cast<double>(k) * interval, 0, 0});
    // A negative level1 starts at 0, and the scan stops at the end of the histogram.
    for (int level = std::max(level1, 0); level <= level2; ++level) {
        if (static_cast<std::size_t>(level) >= s.histogram.size()) break;
        const std::uint64_t k = s.histogram[static_cast<std::size_t>(level)];
        if (k == 0) continue;
        const double v = value(static_cast<std::uint32_t>(level));
        const auto row =
            std::find_if(out.begin(), out.end(), [v](const ClassRow& r) { return v <= r.bound; });
        if (row != out.end()) row->count += k;
    }
    for (ClassRow& r : out)
        r.percent = static_cast<double>(r.count) * 100.0 / static_cast<double>(s.n);
    return 1;
}

long classBarLength(std::uint64_t count, std::uint64_t n, long room) {
    if (n == 0 || room <= 0) return 0;
    // Rounded half up: count 1, n 3 and room 100 give (100 + 1)/3 = 33, and count 2 gives 67.
    return static_cast<long>((count * static_cast<std::uint64_t>(room) + n / 2) / n);
}

int regression(std::span<const RegressionPair> pairs, bool auxiliaryLine, Regression& out) {
    out = {};
    double sx = 0, sy = 0;
    std::uint64_t n = 0;
    for (const RegressionPair& p : pairs) {
        // The second pass applies the same filter, so both passes see the same n pairs.
        if (isMissingReal(p.x) || isMissingReal(p.y) || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (n == 0 || p.x < out.minX) out.minX = p.x;
        if (n == 0 || p.x > out.maxX) out.maxX = p.x;
        sx += p.x;
        sy += p.y;
        ++n;
    }
    out.n = n;
    if (n < 2) return kUnsuitable;
    // Sums about the means: the same Sxx, Syy, Sxy as the raw sums, without their cancellation.
    const double mx = sx / static_cast<double>(n), my = sy / static_cast<double>(n);
    double sxx = 0, syy = 0, sxy = 0;
    for (const RegressionPair& p : pairs) {
        if (isMissingReal(p.x) || isMissingReal(p.y) || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        sxx += (p.x - mx) * (p.x - mx);
        syy += (p.y - my) * (p.y - my);
        sxy += (p.x - mx) * (p.y - my);
    }
    // Sxx is 0 when every kept x is equal, which leaves the slope undefined.
    if (!(sxx > 0)) return kUnsuitable;
    out.slope = sxy / sxx;
    // This is mean y minus slope times mean x.
    out.intercept = (sy - out.slope * sx) / static_cast<double>(n);
    // Clamped because rounding can push the quotient just past plus or minus 1.
    if (syy > 0) out.r = std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
    // The point where the fitted line meets y = x. For slope 0.5 and intercept 2 that is 2/0.5 =
    // 4.
    if (auxiliaryLine && std::fabs(1 - out.slope) > 0.001) out.fixedPoint = out.intercept / (1 - out.slope);
    return 1;
}

int speedFrequency(std::span<const WindSample> samples, int step, int lower, int upper, SpeedFrequency& out) {
    out = {};
    // Whole knots up to the upper class value; no wind comes near this bound.
    if (upper > 100'000) return kUnsuitable;
    constexpr double kKnot = 0.514;
    constexpr double kNoGpvValue = -99999;
    // Holds rounded speeds 0..upper; a negative upper leaves one unused bin.
    std::vector<std::uint64_t> histogram(static_cast<std::size_t>(std::max(upper, 0)) + 1, 0);
    double weight = 0, mean = 0, m2 = 0;
    for (const WindSample& w : samples) {
        if (w.u == kNoGpvValue || w.v == kNoGpvValue || !std::isfinite(w.u) || !std::isfinite(w.v)) continue;
        // A sample with u = 3 and v = 4 has 5 m/s, which is about 9.73 knots and goes to bin 10.
        const double speed = std::sqrt(w.u * w.u + w.v * w.v) / kKnot;
        if (out.n == 0 || speed < out.minSpeed) out.minSpeed = speed, out.minAt = w;
        if (out.n == 0 || speed > out.maxSpeed) out.maxSpeed = speed, out.maxAt = w;
        ++out.n;
        weight += 1;
        const double delta = speed - mean;
        mean += delta / weight;
        m2 += delta * (speed - mean);
        const long long k = roundHalfUpLL(speed);
        if (k >= 0 && k <= upper) ++histogram[static_cast<std::size_t>(k)];
    }
    if (out.n == 0) return kUnsuitable;
    out.mean = mean;
    out.stdev = std::sqrt(std::max(0.0, m2 / weight));
    // When fewer than 4 members are kept or the classes are invalid, the statistics are returned
    // without class rows.
    if (out.n < 4 || step <= 0 || upper < lower || upper < 0) return 1;
    long long from = 0;
    // With lower 0, step 5 and upper 12, the rows are 0 (speed 0), 5 (speeds 1..5) and 10 (speeds
    // 6..10); rounded speeds 11 and 12 fall in no row.
    for (long long c = std::max(lower, 0); c <= upper; c += step) {
        std::uint64_t sum = 0;
        for (long long k = from; k <= c; ++k)
            sum += histogram[static_cast<std::size_t>(k)];
        out.rows.push_back({static_cast<int>(c), sum});
        from = c + 1;
    }
    return 1;
}

std::string regressionText(const Regression& r, const std::string& yName, const std::string& xName) {
    const std::string b = real(r.intercept);
    // The intercept's own minus sign is kept, and otherwise "+" is prepended, giving for example
    // "y = 0.500000 x x +2.000000".
    return yName + " = " + real(r.slope) + " x " + xName + " " + (b[0] == '-' ? b : "+" + b);
}

std::string statisticsExport(const FrequencyStatistics& s, const std::string& typeName, int calibrationCount,
                             const CountValue& value) {
    std::string text = "Value (" + typeName + ")\tCount\r\n";
    // Without a converter only the header is returned.
    if (!value) return text;
    const std::size_t last =
        std::min(s.histogram.size(), static_cast<std::size_t>(std::max(calibrationCount, 0)) + 1);
    for (std::size_t level = 0; level < last; ++level)
        text += real(value(static_cast<std::uint32_t>(level))) + "\t" + std::to_string(s.histogram[level]) +
                "\r\n";
    return text;
}

std::string memberPositionsExport(std::span<const PixelPos> members, const PixelGeo& geo) {
    std::string text;
    // The header is added first and fits the cap; the member lines then stop at the first one that
    // would pass it.
    appendCapped(text, "Latitude\tLongitude\r\n", kMemberExportCap);
    if (!geo) return text;
    for (const PixelPos& p : members) {
        const MaskPoint g = geo(p.pixel, p.line);
        if (!appendCapped(text, real(g.x) + "\t" + real(g.y) + "\r\n", kMemberExportCap)) break;
    }
    return text;
}

std::string levelTableExport(std::span<const LevelRow> rows, const std::string& unit) {
    std::string text = "Level\tValue (" + unit + ")\tCount\tRatio\r\n";
    for (const LevelRow& r : rows)
        text += std::to_string(r.level) + "\t" + real(r.value) + "\t" + std::to_string(r.count) + "\t" +
                real(r.percent) + "\r\n";
    return text;
}

std::string classTableExport(std::span<const ClassRow> rows, const std::string& unit) {
    std::string text = "Value (" + unit + ")\tCount\tRatio\r\n";
    for (const ClassRow& r : rows)
        text += real(r.bound) + "\t" + std::to_string(r.count) + "\t" + real(r.percent) + "\r\n";
    return text;
}

std::string regressionExport(std::span<const RegressionPair> pairs, const std::string& xName,
                             const std::string& xUnit, const std::string& yName, const std::string& yUnit) {
    std::size_t n = 0;
    // Pairs with a missing x or y are skipped both here and when writing, so the cap grows by 32
    // bytes for each pair written.
    for (const RegressionPair& p : pairs)
        n += !(isMissingReal(p.x) || isMissingReal(p.y));
    const std::size_t cap = n * 32 + 32;
    std::string text;
    appendCapped(text, xName + " (" + xUnit + ")\t" + yName + " (" + yUnit + ")\r\n", cap);
    for (const RegressionPair& p : pairs) {
        if (isMissingReal(p.x) || isMissingReal(p.y)) continue;
        if (!appendCapped(text, real(p.x) + "\t" + real(p.y) + "\r\n", cap)) break;
    }
    return text;
}

} // namespace nephow::analysis
