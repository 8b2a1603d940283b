/*
 * Divides each daytime pixel of a transformed visible image by the cosine of the sun's zenith
 * angle. correctVisible checks needsVisibleCorrection, gathers the geometry and calibration into
 * one read-only Image, and hands each line to correctLine through runLineBands, with one Scratch
 * per worker. The sun is evaluated only at the sunSamplePositions and interpolated linearly
 * between them. The corrected flag is set only when every line has finished, and once set it makes
 * needsVisibleCorrection refuse the image.
 */
#include "imagedata/VisibleCorrection.h"

#include "imagedata/Calibration.h"
#include "imagedata/LineBands.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nephow::imagedata {

bool needsVisibleCorrection(const ImageFile& image, const ImageTypes& types) {
    const int type = image.imageType();
    if (type < 0 || type >= kSlotCount) return false; // radar and unknown types are no visible images
    if (types.slot(type).temperature) return false;
    const std::int32_t flags = image.flags();
    // Corrected rows are not divided a second time, and compressed rows are not the plain pixels
    // that correctLine rewrites.
    if ((flags & (kFlagCorrected | kFlagCompressed)) != 0) return false;
    if ((flags & kFlagPlaceholder) != 0) return false;
    const ImageHeader h = image.header();
    // Lines and pixels are placed by r / (height - 1) and x / (width - 1).
    return h.transformed != 0 && image.width() >= 2 && image.height() >= 2;
}

std::vector<std::int64_t> sunSamplePositions(std::int64_t width) {
    // Example: width 1000 gives s = 20 and samples 0, 20, ..., 980, 999. The loop stops before
    // width - 1, so the final push is larger than any earlier sample.
    const std::int64_t s = std::max<std::int64_t>(width / kSamplesPerLine, kMinSampleSpacing);
    std::vector<std::int64_t> at;
    for (std::int64_t x = 0; x < width - 1; x += s)
        at.push_back(x);
    at.push_back(std::max<std::int64_t>(width - 1, 0));
    return at;
}

namespace {

// What every line shares: read only, except the rows, each of which only the worker of its line writes.
struct Image {
    std::uint8_t* rows;
    std::int64_t width, height, rowBytes;
    int bytesPerPixel;
    // When hasMissing is set, a count equal to the all-ones value (255 or 65535) is left
    // untouched.
    bool hasMissing;
    std::uint32_t missing;
    ImageHeader header;
    // These are the latitudes of the first and last line and the longitudes of the first and last
    // pixel; lon1 may exceed 180 across the date line.
    double lat0, lat2, lon0, lon1;
    CalibrationTable table;
    CountLookup lookup;
    std::vector<std::int64_t> samples;
    geo::SatellitePosition satellite;
};

// Per worker: the sun at the samples of its current line.
struct Scratch {
    std::vector<double> sunCos, glintCos;
};

geo::UtcTime utcOf(const HeaderTime& t) {
    return {t.century * 100 + t.year, t.month, t.day, t.hour, t.minute, t.second, 0};
}

void correctLine(const Image& im, std::int64_t line, Scratch& scratch) {
    const std::size_t n = im.samples.size();
    scratch.sunCos.resize(n);
    scratch.glintCos.resize(n);
    const double lat =
        im.lat0 - (im.lat0 - im.lat2) * static_cast<double>(line) / static_cast<double>(im.height - 1);
    const geo::UtcTime time = utcOf(lineTime(im.header, line));
    const bool glint = im.satellite.sunGlint;
    const double mjd = geo::modifiedJulianDate(time);
    for (std::size_t i = 0; i < n; ++i) {
        double lon = im.lon0 + (im.lon1 - im.lon0) * static_cast<double>(im.samples[i]) /
                                   static_cast<double>(im.width - 1);
        // Across 180 degrees: with lon0 170 and lon1 raised to 190, a sample at 185 becomes -175.
        if (lon > 180) lon -= 360;
        if (glint) {
            // With glint on, the full viewing geometry gives both the sun zenith and the glint
            // angle. Otherwise only the sun's upward component is used, clamped to the cosine
            // range.
            const geo::ViewingGeometry g = geo::viewingGeometry(im.satellite, time, lat, lon, 0.0);
            scratch.sunCos[i] = std::cos(g.sunZenith);
            scratch.glintCos[i] = std::cos(g.glint);
        } else {
            scratch.sunCos[i] = std::clamp(geo::sunDirection(mjd, lat, lon).up, -1.0, 1.0);
        }
    }

    // Line 0 is the top line, the last row of the block.
    std::uint8_t* row = im.rows + (im.height - 1 - line) * im.rowBytes;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const std::int64_t x0 = im.samples[j], x1 = im.samples[j + 1];
        const double span = static_cast<double>(x1 - x0); // never 0: the samples increase strictly
        // Each segment covers x0 to x1 - 1, and only the last one also takes x1, so every pixel is
        // visited once.
        const std::int64_t xEnd = j + 2 == n ? x1 + 1 : x1;
        for (std::int64_t x = x0; x < xEnd; ++x) {
            std::uint8_t* p = row + x * im.bytesPerPixel;
            const std::uint32_t count =
                im.bytesPerPixel == 1 ? p[0] : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
            if (im.hasMissing && count == im.missing) continue;
            const double w1 = static_cast<double>(x - x0), w0 = static_cast<double>(x1 - x);
            // Linear weights: with x0 0, x1 20 and x 5, c = (sunCos[j] * 15 + sunCos[j + 1] * 5) /
            // 20.
            double c = (scratch.sunCos[j] * w0 + scratch.sunCos[j + 1] * w1) / span;
            if (c <= 0) continue; // night
            // A low sun would inflate values: c 0.1 is raised to 0.3, so a value is multiplied by
            // at most about 3.3.
            c = std::max(c, kMinSunCosine);
            if (glint) {
                const double g = (scratch.glintCos[j] * w0 + scratch.glintCos[j + 1] * w1) / span;
                // With g 0.9 and c 0.5, c becomes 0.5 / 0.7, about 0.71, so the pixel is divided
                // by 0.71 rather than 0.5.
                if (g > kGlintCosine) c /= 1.6 - g;
            }
            // The count becomes a calibrated value, is divided, and CountLookup maps it back to a
            // count, stored little-endian as it was read.
            const std::int32_t out = im.lookup(countToValue(im.table, count) / c);
            p[0] = static_cast<std::uint8_t>(out);
            if (im.bytesPerPixel == 2) p[1] = static_cast<std::uint8_t>(out >> 8);
        }
    }
}

} // namespace

VisibleResult correctVisible(ImageFile& image, const ImageTypes& types,
                             const geo::SatellitePosition& satellite, int workers,
                             platform::UserInterface& ui) {
    if (!needsVisibleCorrection(image, types)) return VisibleResult::Unchanged;
    const ImageHeader h = image.header();
    const CalibrationTable table = calibrationTable(image, types);
    double lon1 = h.cutOut[3];
    const double lon0 = h.cutOut[1];
    // Only a negative right edge west of the left edge is moved: lon0 170 with lon1 -170 becomes
    // 190, so the span stays positive.
    if (lon1 < 0 && lon1 < lon0) lon1 += 360; // across 180 degrees
    const int bpp = image.bytesPerPixel();
    const Image im{image.data() + image.rowsOffset(),
                   image.width(),
                   image.height(),
                   image.rowBytes(),
                   bpp,
                   bpp == 2 || (image.flags() & kFlagVersion11) != 0,
                   bpp == 2 ? 65535u : 255u,
                   h,
                   h.cutOut[0],
                   h.cutOut[4],
                   lon0,
                   lon1,
                   table,
                   CountLookup(table),
                   sunSamplePositions(image.width()),
                   satellite};
    // One Scratch per worker index keeps threads from sharing sample buffers; the count is workers
    // clamped to 1..kMaxWorkers.
    std::vector<Scratch> scratch(static_cast<std::size_t>(std::clamp(workers, 1, kMaxWorkers)));
    const bool done = runLineBands(im.height, workers, ui, [&](std::int64_t line, int worker) {
        correctLine(im, line, scratch[static_cast<std::size_t>(worker)]);
    });
    // A stopped run leaves the lines already done corrected and the flag clear.
    if (!done) return VisibleResult::Stopped;
    image.setFlags(image.flags() | kFlagCorrected);
    return VisibleResult::Corrected;
}

} // namespace nephow::imagedata
