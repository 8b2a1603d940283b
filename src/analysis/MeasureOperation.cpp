#include "analysis/MeasureOperation.h"

#include "analysis/PointSampler.h"
#include "imagedata/HeaderGeography.h"
#include "platform/ErrorCodes.h"

namespace nephow::analysis {

namespace {

geo::LatLon degrees(geo::GeoE4XY p) {
    return {p.y / 10000.0, p.x / 10000.0};
}

// A document that shows one error's text, as the result window does for a mode it cannot show.
ResultDocument errorDocument(MeasureMode mode, int code) {
    ResultDocument doc;
    doc.title = resultTitle(mode);
    doc.columns = 34;
    doc.rows = 2;
    doc.result = code;
    doc.cells.push_back({0, 0, platform::errorText(code), kBlack});
    return doc;
}

} // namespace

const char* resultTitle(MeasureMode mode) {
    switch (mode) {
    case MeasureMode::Value:
        return "輝度表示";
    case MeasureMode::Movement:
        return "移動表示";
    case MeasureMode::TimeSeries:
        return "時系列表示";
    case MeasureMode::CrossSection:
        return "断面表示";
    case MeasureMode::Contour:
        return "等値線表示";
    case MeasureMode::Frequency:
        return "度数表示";
    }
    return "";
}

MeasureOperation::MeasureOperation(Measurement& m, imagedata::ImageData& images,
                                   display::Animation& animation, drawing::DrawingStore& drawing,
                                   const shell::ShellSettings& settings)
    : m_(m), images_(images), animation_(animation), drawing_(drawing), settings_(settings) {}

void MeasureOperation::choose(MeasureMode mode) {
    // The points stay: the new mode shows its result for them.
    m_.mode = mode;
    chosen_ = true;
}

bool MeasureOperation::nextIsEndPoint() const {
    return chosen_ && m_.mode == MeasureMode::Movement && m_.points.current == 0 && m_.points.isSet(0);
}

const imagedata::ImageFile* MeasureOperation::shownImage() const {
    const int index = animation_.currentImage();
    if (index < 0 || index >= images_.store.count()) return nullptr;
    return &images_.store.at(index);
}

const imagedata::ImageFile* MeasureOperation::pointImage(int k) const {
    const int type = animation_.shownType();
    if (type < 0) return nullptr;
    const int index = analysis::pointImage(m_.points, k, animation_.frames(type));
    if (index < 0 || index >= images_.store.count()) return nullptr;
    return &images_.store.at(index);
}

ReadoutOptions MeasureOperation::readoutOptions() const {
    ReadoutOptions o;
    o.kelvin = images_.display.infKlv;
    if (settings_.orb.jst) o.zone = {animation_.zone.offsetMinutes, animation_.zone.name};
    return o;
}

int MeasureOperation::click(const geo::DisplayView& view, int x, int y, platform::UserInterface* ui) {
    const imagedata::ImageFile* shown = shownImage();
    const int type = animation_.shownType();
    if (!chosen_ || shown == nullptr || type < 0) return 0;
    const geo::GeoE4XY at = geo::displayToGeo(imagedata::frameOf(shown->header()), view, x, y);
    const int frame = animation_.frames(type).currentFrame;
    if (m_.mode == MeasureMode::Frequency)
        m_.points.clickFirst(at, frame);
    else
        m_.points.click(at, frame);
    if (m_.mode == MeasureMode::Movement && m_.points.current == 1) {
        // The end point: the motion goes to the clipboard and, with "WndDrw", into the drawing.
        Motion motion;
        movementReadout(pointImage(0), m_.points.point[0], pointImage(1), m_.points.point[1],
                        readoutOptions(), &motion);
        const MeasureSettings& s = m_.settings;
        const MotionCommands commands =
            motionCommands(motion, commandStyle, {s.wndDrw, s.msrWnd, drawing_.rasterMode(), false});
        handOnMotion(commands, drawing_, ui);
    }
    return 1;
}

ResultDocument MeasureOperation::document(const CellMetrics& metrics) {
    const MeasureMode mode = m_.mode;
    const imagedata::ImageFile* shown = shownImage();
    if (!chosen_ || shown == nullptr) {
        ResultDocument doc;
        doc.title = resultTitle(mode);
        return doc;
    }
    const ReadoutOptions ro = readoutOptions();
    GraphOptions go;
    go.kelvin = ro.kelvin;
    go.scale = m_.settings.scale;
    go.zone = ro.zone;
    go.metrics = metrics;
    go.shownFrameRed = !animation_.autoRunning() || m_.settings.synch;
    PointSampler sampler(images_, &m_.rows);
    const int current = m_.points.current;
    ResultDocument doc;
    switch (mode) {
    case MeasureMode::Value:
        if (!m_.points.isSet(current)) return errorDocument(mode, 0);
        doc = valueReadout(sampler, *shown, images_.types, m_.points.point[static_cast<std::size_t>(current)],
                           ro);
        break;
    case MeasureMode::Movement:
        if (!m_.points.isSet(0)) return errorDocument(mode, 0);
        doc = movementReadout(pointImage(0), m_.points.point[0],
                              m_.points.current == 1 ? pointImage(1) : nullptr, m_.points.point[1], ro,
                              nullptr);
        break;
    case MeasureMode::TimeSeries: {
        if (!m_.points.isSet(current)) return errorDocument(mode, 0);
        const TimeSeries series = sampleTimeSeries(sampler, images_.store, animation_,
                                                   m_.points.point[static_cast<std::size_t>(current)]);
        if (series.result != 1) return errorDocument(mode, series.result);
        doc = timeSeriesDocument(series, images_, m_.ranges, go);
        break;
    }
    case MeasureMode::CrossSection: {
        if (!m_.points.isSet(0) || !m_.points.isSet(1)) return errorDocument(mode, 0);
        const CrossSection section =
            sampleCrossSection(sampler, *shown, m_.points.point[0], m_.points.point[1]);
        if (section.result != 1) return errorDocument(mode, section.result);
        doc = crossSectionDocument(section, *shown, images_, m_.ranges, go);
        break;
    }
    case MeasureMode::Contour:
    case MeasureMode::Frequency:
        return errorDocument(mode, platform::kErrNotSupported);
    }
    doc.title = resultTitle(mode);
    return doc;
}

MeasureMarks MeasureOperation::marks(const geo::DisplayView& view) const {
    MeasureMarks marks;
    const imagedata::ImageFile* shown = shownImage();
    if (!chosen_ || shown == nullptr) return marks;
    const geo::ImageFrame frame = imagedata::frameOf(shown->header());
    const auto at = [&](int k) {
        const geo::IntXY p =
            geo::geoToDisplay(frame, view, degrees(m_.points.point[static_cast<std::size_t>(k)]));
        return platform::Point{p.x, p.y};
    };
    const int current = m_.points.current;
    const bool both = m_.points.isSet(0) && m_.points.isSet(1);
    switch (m_.mode) {
    case MeasureMode::Value:
    case MeasureMode::TimeSeries:
        if (m_.points.isSet(current)) marks.crosses.push_back(at(current));
        break;
    case MeasureMode::Movement:
        if (current == 0 && m_.points.isSet(0)) {
            marks.crosses.push_back(at(0));
        } else if (current == 1 && both) {
            // A motion stored as a wind barb shows as the barb itself.
            const bool barb = m_.settings.wndDrw && m_.settings.msrWnd;
            if (!barb) marks.arrow = std::array{at(0), at(1)};
        }
        break;
    case MeasureMode::CrossSection:
        if (both) marks.line = std::array{at(0), at(1)};
        break;
    case MeasureMode::Contour:
        if (both) marks.box = std::array{at(0), at(1)};
        break;
    case MeasureMode::Frequency:
        break;
    }
    return marks;
}

} // namespace nephow::analysis
