// nephow-cli histogram FILE (--polygon "LAT,LON;LAT,LON;..." | --circle LAT,LON,R) [--kind 1..4]
//                      [--second FILE2] [--classes INTERVAL:LOWER:UPPER] [--json]
// The frequency measurement of an area of an image file, on the image's own raster (one display pixel a
// pixel): kind 1 statistics (count, mean, standard deviation, the extremes by raw count with their
// positions, the histogram), 2 the level table, 3 the value-class table (classes from the type's default
// contour levels unless --classes), 4 the regression of FILE2's values on FILE's at the same latitude and
// longitude. The circle's radius is in degrees (transformed images only). Without --json the clipboard text.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "analysis/ContourSettings.h"
#include "analysis/Frequency.h"
#include "geo/Navigation.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/Numeric.h"
#include "workbench/Workbench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace nephow;

const char* const kUsage =
    "usage: nephow-cli histogram FILE (--polygon \"LAT,LON;LAT,LON;...\" | --circle LAT,LON,R)"
    " [--kind 1..4] [--second FILE2] [--classes INTERVAL:LOWER:UPPER] [--json]\n";

// Returns 2, the exit code every argument error in this command uses.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Splits text at sep and reads each part as a real. An empty part, as in "1,,2" or a trailing
// separator, fails, and so does a part that is not a number. out is cleared first, so after a
// failure it holds only the parts read so far.
bool readNumbers(const std::string& text, char sep, std::vector<double>& out) {
    out.clear();
    std::size_t pos = 0;
    for (;;) {
        const std::size_t end = text.find(sep, pos);
        const std::string part = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        double v = 0;
        if (part.empty() || !cli::readReal(part.c_str(), v)) return false;
        out.push_back(v);
        if (end == std::string::npos) return true;
        pos = end + 1;
    }
}

// Same %.9g form as elsewhere, with null for NaN or infinity so the JSON stays valid.
std::string num(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

} // namespace

int runHistogram(int argc, char** argv) {
    std::string path, second, polygonText;
    std::vector<double> circle, classes;
    cli::SharedOptions shared;
    // Without --kind, the statistics (kind 1) are produced.
    int kind = 1;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        const char* a = argv[i];
        if (cli::takeSharedOption(argc, argv, i, shared, cli::kJsonOption)) continue;
        if (std::strcmp(a, "--polygon") == 0 && i + 1 < argc) {
            polygonText = argv[++i];
        } else if (std::strcmp(a, "--circle") == 0 && i + 1 < argc) {
            // --circle must give exactly three numbers (LAT,LON,R), and --classes likewise three
            // (INTERVAL:LOWER:UPPER); any other count fails.
            ok = readNumbers(argv[++i], ',', circle) && circle.size() == 3;
        } else if (std::strcmp(a, "--kind") == 0 && i + 1 < argc) {
            ok = cli::readInteger(argv[++i], kind, 1, 4);
        } else if (std::strcmp(a, "--second") == 0 && i + 1 < argc) {
            second = argv[++i];
        } else if (std::strcmp(a, "--classes") == 0 && i + 1 < argc) {
            ok = readNumbers(argv[++i], ':', classes) && classes.size() == 3;
        } else if (path.empty() && a[0] != '-') {
            path = a;
        } else {
            ok = false;
        }
    }
    // Exactly one of --polygon and --circle must be given, since both or neither makes the two
    // emptiness tests equal. --second is required for kind 4 and refused for any other kind.
    if (!ok || path.empty() || polygonText.empty() == circle.empty() || (kind == 4) != !second.empty())
        return usage();
    const bool json = shared.json;
    // Every later failure is reported through this helper with the command name and the JSON
    // choice.
    const auto failure = [&](int code, const std::string& subject) {
        return cli::reportFailure("histogram", json, code, subject);
    };

    workbench::Workbench wb;
    cli::AnalysisImage image;
    // A negative result is an error code and is reported as is. A placeholder image is refused as
    // unsuitable.
    const int loaded = cli::loadAnalysisImage(wb, path, image);
    if (loaded < 0) return failure(loaded, path);
    if (image.placeholder) return failure(platform::kErrUnsuitable, path);

    // The area on the image's raster.
    analysis::AreaMask mask;
    analysis::PixelBox box;
    int made = 0;
    // A projected coordinate at or beyond kFar, or a NaN (which fails the < test), means the
    // position does not fall on a usable place of the image. The command then stops as unsuitable.
    constexpr double kFar = 1e8;
    // Each ';'-separated vertex is LAT,LON. A malformed vertex prints the usage rather than a
    // failure report.
    if (!polygonText.empty()) {
        std::vector<analysis::MaskPoint> vertices;
        std::size_t pos = 0;
        for (;;) {
            const std::size_t end = polygonText.find(';', pos);
            std::vector<double> ll;
            if (!readNumbers(
                    polygonText.substr(pos, end == std::string::npos ? std::string::npos : end - pos), ',',
                    ll) ||
                ll.size() != 2)
                return usage();
            // Vertices become fractional image coordinates, which is the space the mask and the
            // member test share.
            const geo::RealXY p = geo::geoToImage(image.frame, {.latitude = ll[0], .longitude = ll[1]});
            if (!(std::fabs(p.x) < kFar && std::fabs(p.y) < kFar))
                return failure(platform::kErrUnsuitable, path);
            vertices.push_back({p.x, p.y});
            if (end == std::string::npos) break;
            pos = end + 1;
        }
        // The bounding box is the extent of the vertices, widened outward to whole pixels. For
        // example, x from 3.4 to 7.2 gives 3 to 8. It is built only when the mask result is
        // positive.
        made = analysis::polygonMask(image.width, image.height, vertices, mask);
        if (made > 0) {
            double x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
            for (const analysis::MaskPoint& v : vertices) {
                x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
                y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
            }
            box = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                   static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))};
        }
    } else {
        // The circle needs a transformed image and a positive radius. Writing the test as !(r > 0)
        // also rejects a NaN radius.
        if (!image.frame.transformed || !(circle[2] > 0)) return failure(platform::kErrUnsuitable, path);
        const geo::RealXY c = geo::geoToImage(image.frame, {.latitude = circle[0], .longitude = circle[1]});
        // The radius in degrees becomes an ellipse. rx is the image distance from the centre to
        // the point R degrees east, and ry to the point R degrees north, so unequal scales give
        // unequal semi-axes. For example, a centre at x 100 and an east point at x 130 give rx 30.
        const geo::RealXY e =
            geo::geoToImage(image.frame, {.latitude = circle[0], .longitude = circle[1] + circle[2]});
        const geo::RealXY n =
            geo::geoToImage(image.frame, {.latitude = circle[0] + circle[2], .longitude = circle[1]});
        const double rx = std::fabs(e.x - c.x), ry = std::fabs(n.y - c.y);
        if (!(std::fabs(c.x) < kFar && std::fabs(c.y) < kFar && rx < kFar && ry < kFar))
            return failure(platform::kErrUnsuitable, path);
        made = analysis::ellipseMask(image.width, image.height, c.x, c.y, rx, ry, mask);
        // The box is the ellipse's extent rounded outward. It can reach past the raster edges, and
        // memberPixels receives the image width and height along with it.
        box = {static_cast<int>(std::floor(c.x - rx)), static_cast<int>(std::floor(c.y - ry)),
               static_cast<int>(std::ceil(c.x + rx)), static_cast<int>(std::ceil(c.y + ry))};
    }
    // A negative mask result is an error code and is reported as is.
    if (made < 0) return failure(made, path);
    // Each candidate is tested at its integer pixel and line, in the same coordinate space the
    // vertices or the circle centre were projected into.
    const std::vector<analysis::PixelPos> members =
        analysis::memberPixels(mask, box, image.width, image.height, [](int p, int l) {
            return analysis::MaskPoint{double(p), double(l)};
        });

    // count reads the raw count at index line * width + pixel and drops counts flagged as missing.
    // value maps a count to its physical value, giving 0 for a count beyond the value table.
    const analysis::PixelCount count = [&image](int p, int l) -> std::optional<std::uint32_t> {
        const std::uint32_t c = image.counts[static_cast<std::size_t>(l) * image.width + p];
        if (image.missing[c]) return std::nullopt;
        return c;
    };
    const analysis::CountValue value = [&image](std::uint32_t c) {
        return c < image.values.size() ? image.values[c] : 0.0;
    };
    // imageToGeo returns longitude in x and latitude in y, so every output prints g.y before g.x.
    const auto geoOf = [&image](const analysis::PixelPos& p) {
        return geo::imageToGeo(image.frame, p.pixel, p.line); // x longitude, y latitude
    };
    const std::string typeName = platform::cp932ToUtf8(image.typeName);

    // For kind 4, each member pixel with a value in FILE is carried to FILE2 through its latitude
    // and longitude, then rounded half up to a FILE2 pixel. Pixels that land off FILE2 or have no
    // value there are dropped, so the pair count can be below the area's pixel count.
    if (kind == 4) {
        workbench::Workbench wb2;
        cli::AnalysisImage other;
        const int loaded2 = cli::loadAnalysisImage(wb2, second, other);
        if (loaded2 < 0) return failure(loaded2, second);
        std::vector<analysis::RegressionPair> pairs;
        for (const analysis::PixelPos& p : members) {
            double x = 0, y = 0;
            if (!image.valueAt(p.pixel, p.line, x)) continue;
            const geo::RealXY g = geoOf(p);
            const geo::RealXY q = geo::geoToImage(other.frame, {.latitude = g.y, .longitude = g.x});
            if (!(std::fabs(q.x) < kFar && std::fabs(q.y) < kFar)) continue;
            if (!other.valueAt(roundHalfUp(q.x), roundHalfUp(q.y), y)) continue;
            pairs.push_back({x, y});
        }
        analysis::Regression r;
        // Whether both images share a unit is passed to the regression as sameClass.
        const bool sameClass = image.unit == other.unit;
        const int result = analysis::regression(pairs, sameClass, r);
        if (result < 0) return failure(result, path);
        const std::string otherName = platform::cp932ToUtf8(other.typeName);
        const std::string text = analysis::regressionText(r, otherName, typeName);
        // JSON gives r and fixedPoint as null when the regression did not produce them. The text
        // form prints the correlation line only when r exists, and then the exported pairs.
        if (json) {
            std::printf("{\"kind\":4,\"count\":%llu,\"slope\":%s,\"intercept\":%s,\"r\":%s,\"fixedPoint\":%s,"
                        "\"text\":%s}\n",
                        static_cast<unsigned long long>(r.n), num(r.slope).c_str(), num(r.intercept).c_str(),
                        r.r ? num(*r.r).c_str() : "null", r.fixedPoint ? num(*r.fixedPoint).c_str() : "null",
                        cli::jsonString(text).c_str());
        } else {
            std::printf("総数：%llu\n回帰：%s\n", static_cast<unsigned long long>(r.n), text.c_str());
            if (r.r) std::printf("相関：%f\n", *r.r);
            std::fputs(analysis::regressionExport(pairs, typeName, image.unit, otherName, other.unit).c_str(),
                       stdout);
        }
        return 0;
    }

    // An empty marks list is passed to both the statistics and the level table.
    const std::vector<std::uint8_t> noMarks;
    analysis::FrequencyStatistics s;
    // One statistics pass feeds kinds 1, 2 and 3; kind 4 has already returned.
    const int st = analysis::frequencyStatistics(members, count, value, image.level2, image.calibrationCount,
                                                 noMarks, s);
    if (st < 0) return failure(st, path);

    if (kind == 1) {
        // The export table is built before the output choice because both forms use it: the JSON
        // form embeds it as a string, and the text form prints it after the summary lines.
        const std::string exportText = analysis::statisticsExport(s, typeName, image.calibrationCount, value);
        if (json) {
            // extreme writes one min or max object with a trailing comma. That comma is valid only
            // because the histogram key is always printed next.
            const auto extreme = [&](const char* name, std::uint32_t c, double v,
                                     const analysis::PixelPos& at) {
                const geo::RealXY g = geoOf(at);
                std::printf("\"%s\":{\"count\":%u,\"value\":%s,\"pixel\":%d,\"line\":%d,\"latitude\":%s,"
                            "\"longitude\":%s},",
                            name, c, num(v).c_str(), at.pixel, at.line, num(g.y).c_str(), num(g.x).c_str());
            };
            std::printf("{\"kind\":1,\"count\":%llu,\"mean\":%s,\"stdev\":%s,",
                        static_cast<unsigned long long>(s.n), num(s.mean).c_str(), num(s.stdev).c_str());
            extreme("min", s.minCount, s.minValue, s.minAt);
            extreme("max", s.maxCount, s.maxValue, s.maxAt);
            std::printf("\"histogram\":[");
            bool first = true;
            // Only levels with a nonzero count are listed, and first decides whether a comma is
            // needed.
            for (std::size_t level = 0; level < s.histogram.size(); ++level) {
                if (s.histogram[level] == 0) continue;
                std::printf("%s{\"level\":%zu,\"value\":%s,\"count\":%llu}", first ? "" : ",", level,
                            num(value(static_cast<std::uint32_t>(level))).c_str(),
                            static_cast<unsigned long long>(s.histogram[level]));
                first = false;
            }
            std::printf("],\"table\":%s}\n", cli::jsonString(exportText).c_str());
        } else {
            // The text summary gives each extreme's value followed by its latitude and longitude.
            const geo::RealXY gmax = geoOf(s.maxAt), gmin = geoOf(s.minAt);
            std::printf("最大：%s (%s, %s)\n最小：%s (%s, %s)\n平均：%s\n偏差：%s\n総数：%llu\n",
                        num(s.maxValue).c_str(), num(gmax.y).c_str(), num(gmax.x).c_str(),
                        num(s.minValue).c_str(), num(gmin.y).c_str(), num(gmin.x).c_str(),
                        num(s.mean).c_str(), num(s.stdev).c_str(), static_cast<unsigned long long>(s.n));
            std::fputs(exportText.c_str(), stdout);
        }
        return 0;
    }

    if (kind == 2) {
        std::vector<analysis::LevelRow> rows;
        // The level table is built from the statistics, the two level bounds, the reversed flag
        // and the value mapping; a negative result is an error code.
        const int r =
            analysis::levelTable(s, image.level1, image.level2, image.reversed, value, noMarks, rows);
        if (r < 0) return failure(r, path);
        if (json) {
            std::printf("{\"kind\":2,\"count\":%llu,\"rows\":[", static_cast<unsigned long long>(s.n));
            for (std::size_t k = 0; k < rows.size(); ++k)
                std::printf("%s{\"level\":%d,\"fileLevel\":%d,\"value\":%s,\"count\":%llu,\"percent\":%s}",
                            k ? "," : "", rows[k].level, rows[k].fileLevel, num(rows[k].value).c_str(),
                            static_cast<unsigned long long>(rows[k].count), num(rows[k].percent).c_str());
            std::printf("]}\n");
        } else {
            std::printf("総数：%llu\n", static_cast<unsigned long long>(s.n));
            std::fputs(analysis::levelTableExport(rows, image.unit).c_str(), stdout);
        }
        return 0;
    }

    // kind 3
    analysis::ContourLevelSetting cls = analysis::defaultContourLevels(image.type);
    double interval = cls.interval, lower = cls.lower, upper = cls.upper;
    if (!classes.empty()) interval = classes[0], lower = classes[1], upper = classes[2];
    std::vector<analysis::ClassRow> rows;
    // The class table counts the statistics into classes of the chosen interval between lower and
    // upper; a negative result is reported as a failure.
    const int r = analysis::classTable(s, image.level1, image.level2, value, interval, lower, upper, rows);
    if (r < 0) return failure(r, path);
    if (json) {
        std::printf("{\"kind\":3,\"count\":%llu,\"rows\":[", static_cast<unsigned long long>(s.n));
        for (std::size_t k = 0; k < rows.size(); ++k)
            std::printf("%s{\"bound\":%s,\"count\":%llu,\"percent\":%s}", k ? "," : "",
                        num(rows[k].bound).c_str(), static_cast<unsigned long long>(rows[k].count),
                        num(rows[k].percent).c_str());
        std::printf("]}\n");
    } else {
        std::printf("総数：%llu\n", static_cast<unsigned long long>(s.n));
        std::fputs(analysis::classTableExport(rows, image.unit).c_str(), stdout);
    }
    return 0;
}
