// The value and movement readouts of the result window, and the measurement state a workbench keeps.
#pragma once

#include "analysis/Graphs.h"
#include "analysis/MeasureSettings.h"
#include "analysis/Motion.h"
#include "analysis/PointSampler.h"
#include "analysis/ResultDocument.h"

namespace nephow::analysis {

enum class MeasureMode {
    Value = 0,
    Movement = 1,
    TimeSeries = 2,
    CrossSection = 3,
    Contour = 4,
    Frequency = 5
};

// The measurement tools' state: settings, the clicked points, the run-time graph ranges, the resume points
// in the compressed rows read so far (PointSampler's `rows`).
struct Measurement {
    MeasureSettings settings;
    MeasurementPoints points;
    GraphRanges ranges;
    RowIndexCache rows;
    MeasureMode mode = MeasureMode::Value;
};

struct ReadoutOptions {
    bool kelvin = false;
    TimeDisplay zone;
};

// Value mode for point[current] on `image`: the time of the point's line, "位置：" and the position, then
// "輝度：" with the value and unit (left out on a placeholder), or the -11 text for no value.
ResultDocument valueReadout(PointSampler& sampler, const imagedata::ImageFile& image,
                            const imagedata::ImageTypes& types, geo::GeoE4XY at, const ReadoutOptions& o);

// Movement mode: start and end with their line times and positions, then distance, direction and speed.
// `start`/`end` are the images the points were set on (nullptr: the point is not set or its frame is gone,
// which shows the -11 text for that point). `motion` receives the measured motion when both are set.
ResultDocument movementReadout(const imagedata::ImageFile* start, geo::GeoE4XY startAt,
                               const imagedata::ImageFile* end, geo::GeoE4XY endAt, const ReadoutOptions& o,
                               Motion* motion);

} // namespace nephow::analysis
