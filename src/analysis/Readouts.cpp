/*
 * Builds the result-window documents for the value and movement readouts. pointLines projects a
 * GeoE4 point onto an image's pixel and line, looks up that line's time, and writes two rows: the
 * time, then a label with the position. valueReadout adds the sampled value below those rows.
 * movementReadout writes rows for the start and end points, then measures the motion between them
 * from their positions and line times. It adds distance, direction and speed rows, and the rows
 * close up when a measurement is missing.
 */
#include "analysis/Readouts.h"

#include "geo/GeoLabel.h"
#include "imagedata/HeaderGeography.h"
#include "platform/ErrorCodes.h"

#include <algorithm>
#include <cstdio>

namespace nephow::analysis {
namespace {

// The column every readout row starts at; values sit six cells further right, at kMargin + 6.
constexpr int kMargin = 1;

// Puts y first and x second into the LatLon, converting each from GeoE4 units.
geo::LatLon latLonOf(geo::GeoE4XY at) {
    return {geo::fromGeoE4(at.y), geo::fromGeoE4(at.x)};
}

// The time of the point's line and its position label, on rows `row` and `row + 1`.
PixelLine pointLines(ResultDocument& doc, int row, const char* label, const imagedata::ImageFile& image,
                     geo::GeoE4XY at, const TimeDisplay& zone, imagedata::HeaderTime* time) {
    // The position label uses this unclamped pixel and line, so a point off the image keeps its
    // own position.
    const PixelLine p = pixelOf(image, latLonOf(at));
    const imagedata::ImageHeader h = image.header();
    // Only the time lookup is clamped to the image's rows: line -3 takes row 0's time, and line
    // height + 5 takes the last row's time.
    const imagedata::HeaderTime t =
        imagedata::lineTime(h, std::clamp<std::int64_t>(p.line, 0, image.height() - 1));
    // Optional: movementReadout passes a HeaderTime to get the times it needs for the speed, while
    // valueReadout passes nullptr.
    if (time) *time = t;
    doc.cells.push_back({kMargin, row, timeText(t, zone) + " " + zone.label, kBlack});
    doc.cells.push_back({kMargin, row + 1, label, kLabelBlue});
    doc.cells.push_back(
        {kMargin + 6, row + 1,
         geo::positionLabel(imagedata::frameOf(h), static_cast<int>(p.pixel), static_cast<int>(p.line)),
         kBlack});
    return p;
}

} // namespace

ResultDocument valueReadout(PointSampler& sampler, const imagedata::ImageFile& image,
                            const imagedata::ImageTypes& types, geo::GeoE4XY at, const ReadoutOptions& o) {
    ResultDocument doc;
    doc.title = "輝度表示";
    doc.columns = 34;
    doc.rows = 6;
    // doc.result keeps its default of 1 unless the sample below has no value.
    const PixelLine p = pointLines(doc, 0, "位置：", image, at, o.zone, nullptr);
    const double v = sampler.value(image, p.pixel, p.line);
    // The sampler's no-value marker replaces the value row with the error text and sets the error
    // result.
    if (v == kNoValue) {
        doc.result = platform::kErrUnsuitable;
        doc.cells.push_back({kMargin, 2, platform::errorText(platform::kErrUnsuitable), kRed});
        return doc;
    }
    // A placeholder image still succeeds with the time and position rows, but shows no value row.
    if (!PointSampler::isPlaceholder(image)) {
        const ValueClass c = valueClass(types, image.imageType());
        doc.cells.push_back({kMargin, 2, "輝度：", kLabelBlue});
        doc.cells.push_back({kMargin + 6, 2, valueText(c, v, o.kelvin) + unitText(c, o.kelvin), kBlack});
    }
    return doc;
}

ResultDocument movementReadout(const imagedata::ImageFile* start, geo::GeoE4XY startAt,
                               const imagedata::ImageFile* end, geo::GeoE4XY endAt, const ReadoutOptions& o,
                               Motion* motion) {
    ResultDocument doc;
    doc.title = "移動表示";
    doc.columns = 26;
    doc.rows = 9;
    // A missing start point gives only the error text on row 0; rows 2 and after stay empty.
    if (!start) {
        doc.result = platform::kErrUnsuitable;
        doc.cells.push_back({kMargin, 0, platform::errorText(platform::kErrUnsuitable), kRed});
        return doc;
    }
    imagedata::HeaderTime t0, t1;
    pointLines(doc, 0, "始点：", *start, startAt, o.zone, &t0);
    // With only a start point, the document holds its two rows, and `motion` is left as it was.
    if (!end) return doc; // only the start point so far
    pointLines(doc, 2, "終点：", *end, endAt, o.zone, &t1);
    // The two times are those of the lines the points fall on in their own images, so speed
    // follows from the scan times, not from the clicks.
    const Motion m = measureMotion(latLonOf(startAt), imagedata::headerTimeToSeconds(t0), latLonOf(endAt),
                                   imagedata::headerTimeToSeconds(t1));
    if (motion) *motion = m;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%4dkm (%4dNM)", m.km, m.nm);
    doc.cells.push_back({kMargin, 4, "距離：", kLabelBlue});
    doc.cells.push_back({kMargin + 6, 4, buf, kBlack});
    // Direction takes row 5 when it exists, and speed goes on the next free row, so without a
    // direction the speed moves up to row 5.
    int row = 5;
    if (m.hasDirection) {
        std::snprintf(buf, sizeof buf, "%4d°(%s)", m.azimuth, m.compass.c_str());
        doc.cells.push_back({kMargin, row, "方位：", kLabelBlue});
        doc.cells.push_back({kMargin + 6, row, buf, kBlack});
        ++row;
    }
    if (m.hasSpeed) {
        std::snprintf(buf, sizeof buf, "%4dKT", m.knots);
        doc.cells.push_back({kMargin, row, "速度：", kLabelBlue});
        doc.cells.push_back({kMargin + 6, row, buf, kBlack});
    }
    return doc;
}

} // namespace nephow::analysis
