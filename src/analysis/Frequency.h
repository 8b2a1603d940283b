// Frequency measurement of an area: the membership mask of a polygon or circle over a display raster, the
// member pixels of an image, and the four tables made of them (statistics with the raw-count histogram,
// the level table, the value-class table, the regression against a second type), with their clipboard
// texts. Inputs are plain accessors; nothing here knows the image store or a window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nephow::analysis {

// A one-bit mask of the display raster's size (one byte a pixel, 0 or 1).
struct AreaMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               bits[static_cast<std::size_t>(y) * width + x] != 0;
    }
};

struct MaskPoint {
    double x = 0;
    double y = 0;
};

// The filled polygon through `vertices` (even-odd; a pixel is in when its position is, the left border
// included and the right one not). -11 with fewer than 3 vertices or an empty raster, -1 when memory
// fails, else 1.
int polygonMask(int width, int height, std::span<const MaskPoint> vertices, AreaMask& out);
// The filled ellipse of radii rx, ry around (cx, cy): pixels whose position lies within it.
int ellipseMask(int width, int height, double cx, double cy, double rx, double ry, AreaMask& out);

struct PixelPos {
    int pixel = 0;
    int line = 0;
    friend bool operator==(const PixelPos&, const PixelPos&) = default;
};

// A bounding box in pixel/line (inclusive).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Where an image pixel lies on the display raster.
using PixelToDisplay = std::function<MaskPoint(int pixel, int line)>;
// The image pixels of `box` (clipped to width x height) whose display position (rounded) falls on a set
// mask pixel, in scan order: lines top to bottom, pixels left to right.
std::vector<PixelPos> memberPixels(const AreaMask& mask, PixelBox box, int width, int height,
                                   const PixelToDisplay& toDisplay);

// The raw counts of an image: a pixel's count, or none for a missing count.
using PixelCount = std::function<std::optional<std::uint32_t>(int pixel, int line)>;
// The calibrated value of a count.
using CountValue = std::function<double(std::uint32_t count)>;

// Statistics (kind 1).
struct FrequencyStatistics {
    std::uint64_t n = 0;
    // One bin per raw count: max(level2 + 1, calibration count + 2) bins.
    std::vector<std::uint64_t> histogram;
    double mean = 0;
    double stdev = 0; // population standard deviation
    std::uint32_t minCount = 0, maxCount = 0;
    double minValue = 0, maxValue = 0;
    PixelPos minAt, maxAt;    // the first pixel of each in scan order
    std::uint64_t marked = 0; // members on levels marked in the enhancement
};
// -11 when no member has a valid count. A count beyond the histogram (a header whose level2 and table
// disagree with the data) is taken as missing; `marks` is looked up only within its size.
int frequencyStatistics(std::span<const PixelPos> members, const PixelCount& count, const CountValue& value,
                        int level2, int calibrationCount, std::span<const std::uint8_t> marks,
                        FrequencyStatistics& out);

// The histogram graph of kind 1 in a rectangle: level i (0..L, L the calibration count) at
// x = left + i width/(L + 1), its bar from the bottom up to bottom - (count - cmin) height/crange, cmin and
// cmax the smallest and largest bin counts and crange = cmax - cmin, at least 10.
struct HistogramBar {
    int level = 0;
    int x = 0;
    int top = 0; // the bar runs from here down to the rectangle's bottom
    bool marked = false;
};
struct HistogramGraph {
    std::vector<HistogramBar> bars;
    int modeLevel = 0;   // the most frequent level (the lowest of equals)
    int modePercent = 0; // its count as a whole percentage of n
};
// False (nothing to draw) with fewer than 10 members.
bool histogramGraph(const FrequencyStatistics& s, int calibrationCount, int left, int top, int width,
                    int height, std::span<const std::uint8_t> marks, HistogramGraph& out);

// The level table (kind 2): every level from level1 to level2.
struct LevelRow {
    int level = 0;     // the level index
    int fileLevel = 0; // as stored in the file: level1 + level2 - level for a table reversed on loading
    double value = 0;
    std::uint64_t count = 0;
    double percent = 0;
    bool marked = false;
};
// -11 with fewer than 10 members or level2 < level1.
int levelTable(const FrequencyStatistics& s, int level1, int level2, bool reversed, const CountValue& value,
               std::span<const std::uint8_t> marks, std::vector<LevelRow>& out);

// The value-class table (kind 3): class bounds J = lower, lower + interval, ... while J <= upper; each
// level (from level1 up) goes to the first class whose bound is at least its value, so the first class
// also holds everything below lower and levels above the last bound are not counted.
struct ClassRow {
    double bound = 0;
    std::uint64_t count = 0;
    double percent = 0;
};
// -11 with fewer than 10 members, upper < lower or an interval of 0.0001 or less.
int classTable(const FrequencyStatistics& s, int level1, int level2, const CountValue& value, double interval,
               double lower, double upper, std::vector<ClassRow>& out);
// The bar of a class row: (count x room + n/2)/n pixels.
long classBarLength(std::uint64_t count, std::uint64_t n, long room);

// Regression (kind 4) of y (second type) on x (current type).
struct RegressionPair {
    double x = 0;
    double y = 0;
};
struct Regression {
    std::uint64_t n = 0;
    double slope = 0;
    double intercept = 0;
    std::optional<double> r;          // only when Syy > 0
    std::optional<double> fixedPoint; // x* = b/(1 - a), with the auxiliary line and |1 - a| > 0.001
    double minX = 0, maxX = 0;
};
// Pairs holding the missing value 9999 are dropped. -11 with fewer than 2 pairs left or Sxx = 0.
int regression(std::span<const RegressionPair> pairs, bool auxiliaryLine, Regression& out);
// "%s = %f x %s %+f": second type name, slope, current type name, intercept.
std::string regressionText(const Regression& r, const std::string& yName, const std::string& xName);

// Wind-speed frequency of model grid points (kind 5): speed = sqrt(u^2 + v^2)/0.514 knots.
struct WindSample {
    double u = 0, v = 0; // m/s
    double latitude = 0, longitude = 0;
};
struct SpeedClassRow {
    int bound = 0; // whole knots
    std::uint64_t count = 0;
};
struct SpeedFrequency {
    std::uint64_t n = 0;
    double minSpeed = 0, maxSpeed = 0, mean = 0, stdev = 0;
    WindSample minAt, maxAt;         // the first of each
    std::vector<SpeedClassRow> rows; // with at least 4 members and valid classes
};
// Samples whose component is the missing value -99999 are left out. Classes c = lower, lower + step, ...
// while c <= upper; row c counts the rounded speeds from the previous bound + 1 (from 0 for the first) up
// to c, so a speed above upper is in the statistics only. A negative lower counts from 0. -11 without
// members or with an upper class value above 100 000 knots.
int speedFrequency(std::span<const WindSample> samples, int step, int lower, int upper, SpeedFrequency& out);

// Clipboard texts (tab-separated, CR LF, numbers in the C locale).
// Kind 1: "Value (<type>)\tCount", then value and count of every level 0..calibration count.
std::string statisticsExport(const FrequencyStatistics& s, const std::string& typeName, int calibrationCount,
                             const CountValue& value);
// Kind 1 with Shift: the header naming the two columns, then latitude and longitude of every member, the
// whole text at most 1 024 000 bytes (whole lines only).
using PixelGeo = std::function<MaskPoint(int pixel, int line)>; // x latitude, y longitude
std::string memberPositionsExport(std::span<const PixelPos> members, const PixelGeo& geo);
inline constexpr std::size_t kMemberExportCap = 1'024'000;
// Kind 2: "Level\tValue (<unit>)\tCount\tRatio", then "%d\t%f\t%d\t%f" per level.
std::string levelTableExport(std::span<const LevelRow> rows, const std::string& unit);
// Kind 3: "Value (<unit>)\tCount\tRatio", then "%f\t%d\t%f" per class.
std::string classTableExport(std::span<const ClassRow> rows, const std::string& unit);
// Kind 4: "<x name> (<x unit>)\t<y name> (<y unit>)", then "%f\t%f" per pair, at most n x 32 + 32 bytes.
std::string regressionExport(std::span<const RegressionPair> pairs, const std::string& xName,
                             const std::string& xUnit, const std::string& yName, const std::string& yUnit);

} // namespace nephow::analysis
