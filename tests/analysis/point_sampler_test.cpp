// The point sampler over registered fixture images whose counts are a function of latitude and longitude:
// every storage form (plain, LZSS, run-length; 1 and 2 bytes) gives the value the grid's own arithmetic
// predicts, missing counts and positions off the image give 9999, and the cell each position falls in
// agrees with GDAL on the same raster written as a GeoTIFF.
#include "MeasureFixture.h"
#include "support/OutsideTool.h"

#include "analysis/PointSampler.h"
#include "analysis/ValueText.h"
#include "imagedata/ImageFile.h"
#include "imagedata/RowCompression.h"
#include "platform/Numeric.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace nephow::analysis {
namespace {

using testing::Bytes;
using testing::ImageSpec;

// The count of cell (x, y) in the fixtures of this file: fine-grained (x + 3 y) mod 250 for the
// plain and LZSS images; for run-length images runs of eight pixels, stepping at every run boundary.
bool gRuns = false;
std::uint32_t fieldCount(int x, int y) {
    return gRuns ? static_cast<std::uint32_t>((x / 8 + 5 * y) % 250)
                 : static_cast<std::uint32_t>((x + 3 * y) % 250);
}
double kelvinOf(std::uint32_t k) {
    return 180.0 + 0.5 * static_cast<double>(k);
}

struct Point {
    double lat, lon;
};
// Corners, cell centres, points between cells (rounding up at half a cell), and run boundaries.
const std::vector<Point> kPoints = {
    {40, 125},      {30, 145},       {35, 130},         {35.024, 130.026}, {35.0251, 130.0249},
    {31.3, 144.99}, {39.999, 125.4}, {37.775, 140.374}, {36.5, 125.375},   {36.5, 125.4},
};

TEST(PointSampler, ValuesFollowTheFieldInEveryStorageForm) {
    struct Case {
        const char* what;
        bool compressed, lzss, runs;
        int bytesPerPixel;
        std::int32_t compressedFlag; // expected bit 12
    };
    const Case cases[] = {
        {"plain 1 byte", false, true, false, 1, 0},
        {"plain 2 bytes", false, true, false, 2, 0},
        {"LZSS 1 byte", true, true, false, 1, imagedata::kFlagCompressed},
        {"LZSS 2 bytes", true, true, false, 2, imagedata::kFlagCompressed},
        {"run-length 1 byte", true, false, true, 1, imagedata::kFlagCompressed},
        {"run-length 2 bytes", true, false, true, 2, imagedata::kFlagCompressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gRuns = c.runs;
        testing::MeasureFixture fx;
        ImageSpec s = testing::gridSpec();
        s.bytesPerPixel = c.bytesPerPixel;
        s.pixel = fieldCount;
        fx.add({testing::buildImageFile(s)}, c.compressed, c.lzss);
        const imagedata::ImageFile& image = fx.images.store.at(0);
        ASSERT_EQ(image.flags() & imagedata::kFlagCompressed, c.compressedFlag);
        PointSampler sampler(fx.images);
        for (const Point& p : kPoints) {
            const testing::Cell cell = testing::nearestCell(p.lat, p.lon);
            const double expected =
                kelvinOf(fieldCount(static_cast<int>(cell.x), static_cast<int>(cell.y))) - 273.15;
            EXPECT_NEAR(sampler.valueAt(image, {p.lat, p.lon}), expected, 1e-4) << p.lat << " " << p.lon;
        }
        // Off the image on every side.
        for (const Point& p :
             std::vector<Point>{{40.1, 130}, {29.9, 130}, {35, 124.9}, {35, 145.1}, {-80, 0}})
            EXPECT_EQ(sampler.valueAt(image, {p.lat, p.lon}), kNoValue) << p.lat << " " << p.lon;
        EXPECT_EQ(sampler.value(image, -1, 0), kNoValue);
        EXPECT_EQ(sampler.value(image, 0, testing::kGridHeight), kNoValue);
    }
    gRuns = false;
}

TEST(PointSampler, MissingCountsGiveNoValue) {
    struct Case {
        const char* what;
        int bytesPerPixel;
        const char* version;
        bool compressed;
        std::uint32_t marked; // the count written at cell (7, 9)
        bool missing;
    };
    const Case cases[] = {
        {"2 bytes all ones", 2, "1.0", false, 65535, true},
        {"2 bytes all ones, LZSS", 2, "1.0", true, 65535, true},
        {"1.1 image 255", 1, "1.1", false, 255, true},
        {"1.1 image 255, LZSS", 1, "1.1", true, 255, true},
        {"older image 255 is a count", 1, "1.0", false, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static std::uint32_t marked;
        marked = c.marked;
        testing::MeasureFixture fx;
        ImageSpec s = testing::gridSpec();
        s.bytesPerPixel = c.bytesPerPixel;
        s.version = c.version;
        s.level2 = 255;
        s.calibrationCount = 256;
        s.pixel = [](int x, int y) {
            return x == 7 && y == 9 ? marked : static_cast<std::uint32_t>(x % 200);
        };
        fx.add({testing::buildImageFile(s)}, c.compressed);
        const imagedata::ImageFile& image = fx.images.store.at(0);
        PointSampler sampler(fx.images);
        const double v = sampler.value(image, 7, 9);
        if (c.missing)
            EXPECT_EQ(v, kNoValue);
        else
            EXPECT_NEAR(v, kelvinOf(255) - 273.15, 1e-4);
        EXPECT_NEAR(sampler.value(image, 8, 9), kelvinOf(8) - 273.15, 1e-4);
    }
}

TEST(PointSampler, CompressedRowsAreExpandedOnlyUpToThePosition) {
    testing::MeasureFixture fx;
    ImageSpec s = testing::gridSpec();
    s.pixel = fieldCount;
    fx.add({testing::buildImageFile(s)}, true, true);
    const imagedata::ImageFile& image = fx.images.store.at(0);
    ASSERT_NE(image.flags() & imagedata::kFlagCompressed, 0);
    const auto whole = static_cast<std::uint64_t>(image.height() * image.rowBytes());
    PointSampler sampler(fx.images);
    // Rows are stored from the south: a southern point needs a tenth of them, a northern one nearly all.
    const int southLine = testing::kGridHeight - 20;
    EXPECT_NEAR(sampler.value(image, 3, southLine), kelvinOf(fieldCount(3, southLine)) - 273.15, 1e-4);
    EXPECT_LE(sampler.bytesExpanded(), whole / 9);
    // Registration left resume points in the rows: a northern point, far from the start of the stream,
    // costs no more than one interval of them.
    ASSERT_FALSE(image.rowResume.empty());
    const std::uint64_t before = sampler.bytesExpanded();
    EXPECT_NEAR(sampler.value(image, 7, 2), kelvinOf(fieldCount(7, 2)) - 273.15, 1e-4);
    EXPECT_LE(sampler.bytesExpanded() - before, imagedata::kRowResumeInterval + 8 * 18);
    EXPECT_EQ(fx.images.pixels.slotsInUse(), 0);
}

// Damaged compressed rows (cut short, or with every byte after the head overwritten) give no value and
// read nothing outside the block (the test runs under AddressSanitizer).
TEST(PointSampler, DamagedCompressedRowsGiveNoValue) {
    for (const bool lzss : {true, false}) {
        SCOPED_TRACE(lzss ? "LZSS" : "run-length");
        gRuns = !lzss;
        testing::MeasureFixture fx;
        ImageSpec s = testing::gridSpec();
        s.pixel = fieldCount;
        fx.add({testing::buildImageFile(s)}, true, lzss);
        gRuns = false;
        imagedata::ImageFile& image = fx.images.store.at(0);
        ASSERT_NE(image.flags() & imagedata::kFlagCompressed, 0);
        const auto rows = static_cast<std::size_t>(image.rowsOffset());
        PointSampler sampler(fx.images);
        // Cut: the southern rows are still there, the northern ones are not.
        image.block.resize(rows + (image.block.size() - rows) / 3);
        EXPECT_EQ(sampler.value(image, 5, 0), kNoValue);
        EXPECT_EQ(sampler.value(image, testing::kGridWidth - 1, 0), kNoValue);
        // Overwritten: whatever comes out stays inside the image's values or is refused.
        for (std::size_t i = rows + 5; i < image.block.size(); ++i)
            image.block[i] = static_cast<std::uint8_t>(i * 37u);
        for (int line : {0, 50, 200}) {
            const double v = sampler.value(image, 100, line);
            EXPECT_TRUE(v == kNoValue ||
                        (v >= kelvinOf(0) - 273.15 - 1e-3 && v <= kelvinOf(254) - 273.15 + 1e-3))
                << v;
        }
        // No stream at all.
        image.block.resize(rows);
        EXPECT_EQ(sampler.value(image, 0, testing::kGridHeight - 1), kNoValue);
        EXPECT_EQ(sampler.value(image, 3, 3), kNoValue);
    }
}

// The same raster as a GeoTIFF (bounds widened by half a cell: the header's corners are cell centres).
TEST(PointSampler, CellsAgreeWithGdal) {
    ASSERT_TRUE(testing::requireTool("gdal_translate"));
    ASSERT_TRUE(testing::requireTool("gdallocationinfo"));
    testing::MeasureFixture fx;
    ImageSpec s = testing::gridSpec();
    s.pixel = fieldCount;
    fx.add({testing::buildImageFile(s)});
    const std::string pgm = fx.dir.file("grid.pgm"), tif = fx.dir.file("grid.tif");
    {
        std::ofstream out(pgm, std::ios::binary);
        out << "P5\n" << testing::kGridWidth << " " << testing::kGridHeight << "\n255\n";
        for (int y = 0; y < testing::kGridHeight; ++y)
            for (int x = 0; x < testing::kGridWidth; ++x)
                out.put(static_cast<char>(fieldCount(x, y)));
    }
    const double h = testing::kStep / 2;
    char ullr[4][32];
    std::snprintf(ullr[0], 32, "%.6f", testing::kWest - h);
    std::snprintf(ullr[1], 32, "%.6f", testing::kNorth + h);
    std::snprintf(ullr[2], 32, "%.6f", testing::kEast + h);
    std::snprintf(ullr[3], 32, "%.6f", testing::kSouth - h);
    const testing::ToolRun tr =
        testing::runTool("gdal_translate", {"-q", "-of", "GTiff", "-a_srs", "EPSG:4326", "-a_ullr", ullr[0],
                                            ullr[1], ullr[2], ullr[3], pgm, tif});
    ASSERT_EQ(tr.status, 0) << tr.errors;
    const imagedata::ImageFile& image = fx.images.store.at(0);
    PointSampler sampler(fx.images);
    // Points away from cell edges (GDAL takes the cell containing the point, the system the nearest centre).
    const std::vector<Point> points = {{40, 125},       {30, 145},       {35, 130},
                                       {35.01, 130.01}, {31.31, 144.99}, {37.77, 140.37}};
    for (const Point& p : points) {
        char lon[32], lat[32];
        std::snprintf(lon, sizeof lon, "%.6f", p.lon);
        std::snprintf(lat, sizeof lat, "%.6f", p.lat);
        const testing::ToolRun run = testing::runTool("gdallocationinfo", {"-wgs84", tif, lon, lat});
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::size_t at = run.output.find("Location: (");
        ASSERT_NE(at, std::string::npos) << run.output;
        long px = -1, ln = -1;
        ASSERT_EQ(std::sscanf(run.output.c_str() + at, "Location: (%ldP,%ldL)", &px, &ln), 2) << run.output;
        const PixelLine cell = pixelOf(image, {p.lat, p.lon});
        EXPECT_EQ(cell.pixel, px) << p.lat << " " << p.lon;
        EXPECT_EQ(cell.line, ln) << p.lat << " " << p.lon;
        const testing::ToolRun v =
            testing::runTool("gdallocationinfo", {"-wgs84", "-valonly", tif, lon, lat});
        ASSERT_EQ(v.status, 0) << v.errors;
        EXPECT_NEAR(sampler.valueAt(image, {p.lat, p.lon}),
                    kelvinOf(static_cast<std::uint32_t>(std::stoi(v.output))) - 273.15, 1e-4);
    }
}

TEST(ValueText, DigitsUnitsAndKelvin) {
    struct Case {
        ValueClass c;
        double value;
        bool kelvin;
        const char* text;
        const char* unit;
    };
    // Expected texts written from the rules: 1 decimal for absolute temperatures (273.15 added in
    // kelvin), 2 for differences, 3 below 10 for other values, 0 for radar.
    const Case cases[] = {
        {ValueClass::AbsoluteTemperature, 20.5, false, "  20.5", "℃"},
        {ValueClass::AbsoluteTemperature, 20.5, true, " 293.6", " K"},
        {ValueClass::AbsoluteTemperature, -62.25, false, " -62.2", "℃"},
        {ValueClass::TemperatureDifference, 1.5, true, "  1.50", "℃"},
        {ValueClass::Other, 0.45, true, " 0.450", "  "},
        {ValueClass::Other, 12.5, false, " 12.50", "  "},
        {ValueClass::Other, -0.5, false, " -0.50", "  "},
        {ValueClass::Radar, 37.6, false, "    38", "  "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueText(c.c, c.value, c.kelvin), c.text) << c.value;
        EXPECT_EQ(unitText(c.c, c.kelvin), c.unit) << c.value;
    }
    imagedata::ImageTypes types;
    EXPECT_EQ(valueClass(types, imagedata::kIR), ValueClass::AbsoluteTemperature);
    EXPECT_EQ(valueClass(types, imagedata::kSP), ValueClass::TemperatureDifference);
    EXPECT_EQ(valueClass(types, imagedata::kVS), ValueClass::Other);
    EXPECT_EQ(valueClass(types, imagedata::kRadarType), ValueClass::Radar);
}

} // namespace
} // namespace nephow::analysis
