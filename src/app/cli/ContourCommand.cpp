// nephow-cli contour FILE --area N,W,S,E --levels LOWER:UPPER:INTERVAL [--geojson OUT] [--all]
// nephow-cli contour --grid GRID.asc --levels LOWER:UPPER:INTERVAL [--geojson OUT] [--all]
// Isolines of an image area (north, west, south, east in degrees; the area's corners are carried to the
// image and the contour grid of at most 101 x 101 points is taken between them) or of an ESRI ASCII grid
// (positions from xllcorner/yllcorner and cellsize, at cell centres). The lines come out as a GeoJSON
// FeatureCollection of LineStrings (longitude, latitude or the grid's x, y; properties level, width,
// style, colour, bold, closed), or without --geojson as a text list on stdout. --all keeps the traces of
// five points or fewer that the display leaves out.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "analysis/Contour.h"
#include "geo/Navigation.h"
#include "imagedata/Calibration.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageData.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "workbench/Workbench.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace nephow;

const char* const kUsage =
    "usage: nephow-cli contour FILE --area N,W,S,E --levels LOWER:UPPER:INTERVAL [--geojson OUT] [--all]\n"
    "       nephow-cli contour --grid GRID.asc --levels LOWER:UPPER:INTERVAL [--geojson OUT] [--all]\n";

// Prints the usage to stderr and gives exit status 2, the status that every argument error of this
// command ends with.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Numbers separated by `sep`, exactly `count` of them.
bool readList(const char* text, char sep, double* out, int count) {
    std::string s(text);
    std::size_t pos = 0;
    for (int k = 0; k < count; ++k) {
        // Each part but the last ends at the next `sep`, and the last takes the rest of the text.
        // For "30,120,20,140" with count 4 the parts are 30, 120, 20 and 140. With "30,120,20" the
        // third search finds no comma and the list is refused. An empty part, as in "30,,20,140",
        // is refused too.
        const std::size_t end = k + 1 < count ? s.find(sep, pos) : s.size();
        if (end == std::string::npos) return false;
        const std::string part = s.substr(pos, end - pos);
        if (part.empty() || !cli::readReal(part.c_str(), out[k])) return false;
        pos = end + 1;
    }
    return true;
}

// An ESRI ASCII grid: the header words in any order, then nrows lines of ncols numbers, top row first.
struct AsciiGrid {
    // Once readAsciiGrid succeeds, both sizes are whole numbers from 2 to 100000.
    int rows = 0, columns = 0;
    double x0 = 0, y0 = 0, cell = 0; // centre of the lower left cell
    // Holds rows * columns values, top row first, with nodata and out-of-range numbers set to
    // analysis::kContourMissing.
    std::vector<float> values;
};

// Reads the whole file into memory and takes key/value pairs until the first word that starts like
// a number. It then reads exactly nrows * ncols numbers, and any text after them is not read. A
// key may appear more than once; the last value wins.
bool readAsciiGrid(const std::string& path, AsciiGrid& g) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* p = text.c_str();
    const char* end = p + text.size();
    const auto skipBlank = [&] {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
    };
    const auto word = [&] {
        skipBlank();
        const char* s = p;
        while (p < end && !(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
        return std::string(s, p);
    };
    double nodata = -9999, xll = 0, yll = 0;
    bool centre = false, haveNodata = false;
    long long nr = -1, nc = -1;
    for (;;) {
        // The word's start is kept so that a number can be handed back to the value reader below.
        const char* mark = p;
        std::string key = word();
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // The text ended before any value, so a header alone is refused.
        if (key.empty()) return false;
        // A word opening with a sign, a point or a digit is the first value: the header ends here
        // and p goes back to the word's start.
        if (key[0] == '-' || key[0] == '+' || key[0] == '.' || (key[0] >= '0' && key[0] <= '9')) {
            p = mark;
            break;
        }
        double v = 0;
        if (!cli::readReal(word().c_str(), v)) return false;
        // The sizes must be whole numbers from 2 to 100000, so "3.5" or "1" is refused here rather
        // than truncated.
        if ((key == "ncols" || key == "nrows") && !(v >= 2 && v <= 100000 && v == std::floor(v)))
            return false;
        if (key == "ncols")
            nc = static_cast<long long>(v);
        else if (key == "nrows")
            nr = static_cast<long long>(v);
        else if (key == "xllcorner")
            xll = v, centre = false;
        else if (key == "yllcorner")
            yll = v;
        else if (key == "xllcenter")
            xll = v, centre = true;
        else if (key == "yllcenter")
            yll = v;
        else if (key == "cellsize")
            g.cell = v;
        else if (key == "nodata_value")
            nodata = v, haveNodata = true;
        else
            return false;
    }
    // nr and nc start at -1, so a header without ncols or nrows fails here. A missing or
    // non-positive cellsize fails here as well.
    if (nr < 2 || nc < 2 || nr > 100000 || nc > 100000 || !(g.cell > 0) || !std::isfinite(g.cell) ||
        !std::isfinite(xll) || !std::isfinite(yll))
        return false;
    // Every value takes at least two bytes of the text: a header promising more cannot be met, and is
    // refused before anything that size is allocated.
    if (nr * nc > static_cast<long long>(end - p) / 2 + 1) return false;
    g.rows = static_cast<int>(nr);
    g.columns = static_cast<int>(nc);
    // Corner positions move half a cell inward to the centre of the lower left cell: xllcorner 100
    // with cellsize 0.5 gives x0 100.25.
    g.x0 = centre ? xll : xll + g.cell / 2;
    g.y0 = centre ? yll : yll + g.cell / 2;
    g.values.resize(static_cast<std::size_t>(nr * nc));
    for (float& v : g.values) {
        skipBlank();
        char* stop = nullptr;
        const double d = std::strtod(p, &stop);
        // A word that holds no number fails the read. Too few values fail the same way, because at
        // the end of the text strtod finds nothing to convert.
        if (stop == p) return false;
        p = stop;
        // A value that is infinite, not a number or outside float range cannot be stored as a
        // float and counts as missing. So does a value equal to nodata_value, but only when the
        // header gives one; -9999 is not treated as missing otherwise.
        const bool fits = std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
        v = (haveNodata && d == nodata) || !fits ? analysis::kContourMissing : static_cast<float>(d);
    }
    return true;
}

// Prints up to 12 significant digits with no trailing zeros: 0.5 prints as 0.5, and
// 1234.5678901234 prints as 1234.56789012.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return buf;
}

// Style codes other than the three named ones print as "other".
const char* styleName(int s) {
    switch (s) {
    case analysis::kStyleDash:
        return "dash";
    case analysis::kStyleDot:
        return "dot";
    case analysis::kStyleSolid:
        return "solid";
    default:
        return "other";
    }
}

// Writes one Feature per contour line, carrying its properties and its points as a LineString. The
// labels go in a "labels" member beside "features", each with its level, JSON-escaped text and
// position.
void writeGeoJson(std::FILE* out, const analysis::ContourResult& r) {
    std::fputs("{\"type\":\"FeatureCollection\",\"features\":[", out);
    bool first = true;
    for (const analysis::ContourLine& l : r.lines) {
        std::fprintf(out,
                     "%s\n{\"type\":\"Feature\",\"properties\":{\"level\":%s,\"width\":%d,\"style\":\"%s\","
                     "\"colour\":\"#%06X\",\"bold\":%s,\"closed\":%s},\"geometry\":{\"type\":\"LineString\","
                     "\"coordinates\":[",
                     first ? "" : ",", number(l.level).c_str(), l.width, styleName(l.lineStyle),
                     static_cast<unsigned>(l.colour), l.bold ? "true" : "false", l.closed ? "true" : "false");
        // first keeps the comma out before the first feature and puts it between the rest.
        first = false;
        for (std::size_t k = 0; k < l.points.size(); ++k)
            std::fprintf(out, "%s[%s,%s]", k ? "," : "", number(l.points[k].x).c_str(),
                         number(l.points[k].y).c_str());
        std::fputs("]}}", out);
    }
    std::fputs("\n],\"labels\":[", out);
    for (std::size_t k = 0; k < r.labels.size(); ++k) {
        const analysis::ContourLabel& l = r.labels[k];
        std::fprintf(out, "%s{\"level\":%s,\"text\":%s,\"at\":[%s,%s]}", k ? "," : "",
                     number(l.level).c_str(), cli::jsonString(l.text).c_str(), number(l.at.x).c_str(),
                     number(l.at.y).c_str());
    }
    std::fputs("]}\n", out);
}

// Writes the same lines as text: one header line per contour, its points indented two spaces, then
// one line per label. Label text is written as is, not escaped.
void writeText(std::FILE* out, const analysis::ContourResult& r) {
    for (const analysis::ContourLine& l : r.lines) {
        std::fprintf(out, "level %s points %zu width %d style %s colour #%06X%s%s\n", number(l.level).c_str(),
                     l.points.size(), l.width, styleName(l.lineStyle), static_cast<unsigned>(l.colour),
                     l.bold ? " bold" : "", l.closed ? " closed" : "");
        for (const analysis::ContourPoint& p : l.points)
            std::fprintf(out, "  %s %s\n", number(p.x).c_str(), number(p.y).c_str());
    }
    for (const analysis::ContourLabel& l : r.labels)
        std::fprintf(out, "label %s at %s %s\n", l.text.c_str(), number(l.at.x).c_str(),
                     number(l.at.y).c_str());
}

} // namespace

namespace nephow::cli {

// Returns false off the image, and for a count beyond the value table or marked missing. The
// loader pads both tables to 65536 entries, so any 16-bit count finds an entry.
bool AnalysisImage::valueAt(int pixel, int line, double& v) const {
    if (pixel < 0 || line < 0 || pixel >= width || line >= height) return false;
    const std::uint32_t c = counts[static_cast<std::size_t>(line) * width + pixel];
    if (c >= values.size() || missing[c]) return false;
    v = values[c];
    return true;
}

// Opens the file, checks its header and lets the registration code read it without keeping it in
// the store. It then copies out the calibrated value of every count and the count of every pixel.
// Once the data file is opened, every path closes it.
int loadAnalysisImage(workbench::Workbench& wb, const std::string& path, AnalysisImage& out) {
    // Messages from the reader go to stderr, one per line.
    platform::BatchUserInterface ui(
        [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    const int n = wb.files.openDataFile(path);
    if (n < 0) return platform::kErrFileNotFound;
    std::uint8_t header[imagedata::kHeaderSize];
    const bool whole = wb.files.readDataFile(n, header, imagedata::kHeaderSize) ==
                       static_cast<std::int64_t>(imagedata::kHeaderSize);
    // A short read, a first integer other than 256, or a radar archive is refused. Only the radar
    // case reports kErrNotSupported; the others report kErrHeader.
    if (!whole || imagedata::loadInt(header) != 256 || imagedata::isRadarArchive(header)) {
        wb.files.closeDataFile(n);
        return whole && imagedata::isRadarArchive(header) ? platform::kErrNotSupported : platform::kErrHeader;
    }
    // The channel is recognised from the 8 bytes after the leading integer. Types from kRadarType
    // up are refused.
    const int type = imagedata::recogniseChannel(wb.images.types,
                                                 std::string_view(reinterpret_cast<char*>(header + 4), 8));
    if (type < 0 || type >= imagedata::kRadarType) {
        wb.files.closeDataFile(n);
        return platform::kErrHeader;
    }
    // The recognised type replaces the leading 256 in the header copy that is handed to
    // readImageFile.
    imagedata::storeInt(header, type);
    imagedata::ReadContext ctx =
        imagedata::registrationContext(wb.images, wb.files, ui, wb.settings, wb.satellite);
    // The image is read for this command only and is not kept in the workbench's store.
    ctx.keepInStore = false;
    const int result = imagedata::readImageFile(ctx, n, header, path);
    wb.files.closeDataFile(n);
    // An error the reader recorded takes precedence over its result code. Otherwise, anything but
    // a newly added image counts as an invalid file.
    if (ctx.lastError != 0) return ctx.lastError;
    if (result != imagedata::kReadAdded || !ctx.lastImage) return platform::kErrFileInvalid;
    const imagedata::ImageFile& image = *ctx.lastImage;
    const imagedata::CalibrationTable table = imagedata::calibrationTable(image, wb.images.types);
    out.width = static_cast<int>(image.width());
    out.height = static_cast<int>(image.height());
    out.type = type;
    out.typeName = wb.images.types.slot(type).name;
    out.unit = imagedata::valueUnit(wb.images.types, type);
    out.frame = imagedata::frameOf(image.header());
    out.level1 = table.level1;
    out.level2 = table.level2;
    out.calibrationCount = table.calibrationCount;
    out.reversed = table.reversed;
    out.placeholder = (image.flags() & imagedata::kFlagPlaceholder) != 0;
    // level2 sets the size of the value table, which 16-bit counts index, so a level2 below 0 or
    // above 65535 is refused.
    if (out.level2 < 0 || out.level2 > 0xFFFF) return platform::kErrCalibration;
    const int bpp = image.bytesPerPixel();
    const bool flag11 = (image.flags() & imagedata::kFlagVersion11) != 0;
    // The table holds one value per count from 0 to level2: level2 255 gives 256 entries.
    out.values.resize(static_cast<std::size_t>(out.level2) + 1);
    out.missing.assign(out.values.size(), 0);
    for (std::size_t c = 0; c < out.values.size(); ++c) {
        out.values[c] = imagedata::countToValue(table, static_cast<std::int64_t>(c));
        // The missing count is 0xFFFF for 2-byte pixels. For 1-byte pixels it is 0xFF, but only
        // under the version 11 flag; a 1-byte image without that flag has no missing count.
        out.missing[c] = (bpp == 2 && c == 0xFFFF) || (bpp == 1 && c == 0xFF && flag11);
    }
    int slot = -1;
    // slot receives the handle that release must get back once the pixels are copied.
    const std::uint8_t* rows = wb.images.pixels.imagePixels(image, slot);
    if (!rows) return platform::kErrImageData;
    out.counts.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int line = 0; line < out.height; ++line) {
        // The raster is stored bottom line first.
        const std::uint8_t* row = rows + (image.height() - 1 - line) * image.rowBytes();
        for (int pixel = 0; pixel < out.width; ++pixel) {
            const std::uint8_t* p = row + pixel * bpp;
            // Two-byte counts are little-endian: the bytes 0x34, 0x12 give 0x1234.
            std::uint32_t c = bpp == 1 ? p[0] : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
            // A count the table does not reach is missing (the normaliser clamps all others).
            if (c >= out.values.size()) c = 0xFFFF;
            out.counts[static_cast<std::size_t>(line) * out.width + pixel] = c;
        }
    }
    wb.images.pixels.release(slot);
    // Pads both tables to 65536 entries so that the 0xFFFF given to out-of-table counts indexes a
    // missing entry. With level2 255, the 256 real entries are followed by zero values that no
    // pixel count reaches.
    if (out.values.size() <= 0xFFFF) {
        out.values.resize(0x10000, 0);
        out.missing.resize(0x10000, 0);
        out.missing[0xFFFF] = 1;
    }
    // 1 signals success; errors are the platform codes returned above.
    return 1;
}

} // namespace nephow::cli

// Parses the options, then builds a contour grid either from an ASCII grid or from an image area.
// It contours that grid with the levels from --levels and writes the result as text or GeoJSON.
int runContour(int argc, char** argv) {
    std::string path, gridPath, geojson;
    double area[4] = {}, levels[3] = {};
    bool haveArea = false, haveLevels = false, all = false, ok = true;
    // The loop stops at the first option that fails to parse. A value-taking option in last place
    // without its value falls through to the operand test, which refuses it.
    for (int i = 1; i < argc && ok; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--area") == 0 && i + 1 < argc) {
            ok = haveArea = readList(argv[++i], ',', area, 4);
        } else if (std::strcmp(a, "--levels") == 0 && i + 1 < argc) {
            ok = haveLevels = readList(argv[++i], ':', levels, 3);
        } else if (std::strcmp(a, "--geojson") == 0 && i + 1 < argc) {
            geojson = argv[++i];
        } else if (std::strcmp(a, "--grid") == 0 && i + 1 < argc) {
            gridPath = argv[++i];
        } else if (std::strcmp(a, "--all") == 0) {
            all = true;
        } else if (path.empty() && a[0] != '-') {
            path = a;
        } else {
            ok = false;
        }
    }
    // Exactly one of FILE and --grid must be given, and --levels is always required. --area must
    // come with FILE and is refused with --grid.
    if (!ok || !haveLevels || path.empty() == gridPath.empty() || haveArea != !path.empty()) return usage();

    analysis::ContourStyle style;
    style.lower = levels[0];
    style.upper = levels[1];
    style.interval = levels[2];
    // Every fifth interval is bold: interval 2 gives a bold interval of 10. The magnitude is used,
    // so a negative interval also gives a positive bold interval.
    style.boldInterval = 5 * std::fabs(levels[2]);
    // A value of 0 lets traces of any length through, including those of five points or fewer.
    if (all) style.shortestDrawn = 0;
    // The buffer is declared at this level so that it lives until the contour call below,
    // whichever branch fills it and builds grid from it.
    std::vector<float> values;
    analysis::ContourGrid grid;
    analysis::GridPlacement place;
    const std::string subject = gridPath.empty() ? path : gridPath;
    if (!gridPath.empty()) {
        AsciiGrid g;
        if (!readAsciiGrid(gridPath, g))
            return cli::reportFailure("contour", false, platform::kErrFileInvalid, gridPath);
        values = std::move(g.values);
        grid = {g.rows, g.columns, values};
        // Row 0 is the top row, so positions count down from the top cell centre. With 3 rows, y0
        // 10 and cell 2, row 0 sits at 14 and row 2 at 10.
        const double x0 = g.x0, ytop = g.y0 + (g.rows - 1) * g.cell, cell = g.cell;
        place = [x0, ytop, cell](double row, double column) {
            return analysis::ContourPoint{x0 + column * cell, ytop - row * cell};
        };
    } else {
        // Uses a fresh workbench with default settings, since contour takes no --ini.
        workbench::Workbench wb;
        cli::AnalysisImage image;
        const int loaded = cli::loadAnalysisImage(wb, path, image);
        if (loaded < 0) return cli::reportFailure("contour", false, loaded, path);
        // A dummy image has no values to contour.
        if (image.placeholder) return cli::reportFailure("contour", false, platform::kErrUnsuitable, path);
        // The area's north-west and south-east corners on the image.
        const geo::RealXY a = geo::geoToImage(image.frame, {.latitude = area[0], .longitude = area[1]});
        const geo::RealXY b = geo::geoToImage(image.frame, {.latitude = area[2], .longitude = area[3]});
        // Corner positions 1e8 pixels or more from the origin are refused before they are rounded
        // to whole pixels. So are positions that are not numbers, because NaN fails the
        // comparison.
        constexpr double kFar = 1e8;
        if (!(std::fabs(a.x) < kFar && std::fabs(a.y) < kFar && std::fabs(b.x) < kFar &&
              std::fabs(b.y) < kFar))
            return cli::reportFailure("contour", false, platform::kErrUnsuitable, path);
        analysis::ContourGridSpec spec;
        // The corners are rounded to whole pixels, and contourGridSpec fills the spec whose
        // origin, steps and size are used below.
        const int specResult = analysis::contourGridSpec(roundHalfUp(a.x), roundHalfUp(a.y), roundHalfUp(b.x),
                                                         roundHalfUp(b.y), spec);
        if (specResult < 0) return cli::reportFailure("contour", false, specResult, path);
        // Each grid point is sampled from the image; an off-image position or a missing count
        // comes back empty.
        const int made = analysis::makeContourGrid(
            spec, image.width, image.height,
            [&image](int pixel, int line) -> std::optional<float> {
                double v = 0;
                if (!image.valueAt(pixel, line, v)) return std::nullopt;
                return static_cast<float>(v);
            },
            values);
        if (made < 0) return cli::reportFailure("contour", false, made, path);
        grid = {spec.rows, spec.columns, values};
        const geo::ImageFrame frame = image.frame;
        // Grid row and column go through the spec's origin and steps to an image position and then
        // to geography, so the lines come out in geographic coordinates.
        place = [frame, spec](double row, double column) {
            const geo::RealXY g =
                geo::imageToGeo(frame, spec.x0 + column * spec.stepX, spec.y0 + row * spec.stepY);
            return analysis::ContourPoint{g.x, g.y};
        };
    }
    analysis::ContourResult result;
    // Any negative result is reported against the image or grid path.
    const int r = analysis::contour(grid, style, place, result);
    if (r < 0) return cli::reportFailure("contour", false, r, subject);
    if (geojson.empty()) {
        writeText(stdout, result);
        return 0;
    }
    // An output name of "-" writes to stdout, which is never closed here.
    std::FILE* out = geojson == "-" ? stdout : std::fopen(geojson.c_str(), "wb");
    if (!out) return cli::reportFailure("contour", false, platform::kErrCannotSave, geojson);
    writeGeoJson(out, result);
    // The error flag is read before fclose. A failure that only the close reports is caught by
    // fclose's return value instead.
    const bool written = std::ferror(out) == 0;
    if (out != stdout && std::fclose(out) != 0)
        return cli::reportFailure("contour", false, platform::kErrCannotSave, geojson);
    if (!written) return cli::reportFailure("contour", false, platform::kErrCannotSave, geojson);
    return 0;
}
