/*
 * Holds the operation the control panel has chosen and turns a click on the view into one of the
 * "情報" pop-ups. The press methods change operation_, infoItem_ and infoCtrl_ together, and every
 * change of operation resets the item to none. clickAction and both describe overloads only read
 * that state. The free functions share transformedShown, which checks the point and the shown
 * image's frame before any display point is taken to latitude/longitude or to a pixel.
 */
#include "display/ViewOperations.h"

#include "display/DisplayState.h"
#include "display/DisplayStores.h"
#include "display/ValueReadout.h"
#include "geo/MapOverlay.h"
#include "geo/Navigation.h"
#include "geo/ViewingGeometry.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageFile.h"

namespace nephow::display {

namespace {

// Maps the panel's operation numbers onto the shell's enum; kNoOperation and any number outside
// 0..4 give None.
shell::ViewOperation shellOperation(int op) {
    switch (op) {
    case kOpGreyScale:
        return shell::ViewOperation::GreyScale;
    case kOpMeasure:
        return shell::ViewOperation::Measure;
    case kOpInfo:
        return shell::ViewOperation::Info;
    case kOpDrawing:
        return shell::ViewOperation::Draw;
    case kOpObserve:
        return shell::ViewOperation::Observe;
    default:
        return shell::ViewOperation::None;
    }
}

// The shown image's frame when it is coordinate-transformed and (x, y) lies in the view.
const imagedata::ImageFile* transformedShown(const DisplayStores& stores, int width, int height, int x, int y,
                                             geo::ImageFrame& frame, geo::DisplayView& view) {
    const imagedata::ImageFile* image = shownImage(stores.display, stores.images);
    // Views below 2 x 2 and points off the view give nothing before the header is read at all.
    if (image == nullptr || width < 2 || height < 2 || x < 0 || y < 0 || x >= width || y >= height)
        return nullptr;
    frame = imagedata::frameOf(image->header());
    // Only coordinate-transformed frames go on, so a raw scan never produces a pop-up.
    if (!frame.transformed) return nullptr;
    view = stores.geometry.viewFor(width, height);
    return image;
}

} // namespace

PressOutcome ViewOperations::pressOperation(int operation, bool ctrl) {
    // Pressing the selected operation again clears the item and the Ctrl flag as well, so the
    // place symbols go with the panel.
    if (operation == operation_) {
        operation_ = kNoOperation;
        infoItem_ = kInfoNone;
        infoCtrl_ = false;
        return PressOutcome::Changed;
    }
    // Grey scale and info are always accepted; 1, 3 and 4 need provide() first. Any other number,
    // e.g. 7, fails the range test and reports NotSupported with the state unchanged.
    if (operation != kOpGreyScale && operation != kOpInfo &&
        !(operation > 0 && operation < 5 && provided_[static_cast<std::size_t>(operation)]))
        return PressOutcome::NotSupported;
    operation_ = operation;
    infoItem_ = kInfoNone;
    // Ctrl counts only for info; pressing any other operation with Ctrl stores false.
    infoCtrl_ = operation == kOpInfo && ctrl;
    return PressOutcome::Changed;
}

PressOutcome ViewOperations::pressInfoItem(int item, bool ctrl) {
    // Items are accepted only while info is the operation; any other item number is refused with
    // no change.
    if (operation_ != kOpInfo || (item != kInfoControl && item != kInfoCalibration))
        return PressOutcome::NotSupported;
    // Ctrl with calibration does not stop here and toggles like a plain click.
    if (item == kInfoControl && ctrl) return PressOutcome::OpenSatelliteDialog;
    // Pressing the chosen item again goes back to none; pressing the other item switches straight
    // to it.
    infoItem_ = infoItem_ == item ? kInfoNone : item;
    return PressOutcome::Changed;
}

ViewClick ViewOperations::clickAction() const {
    if (operation_ != kOpInfo) return ViewClick::None;
    switch (infoItem_) {
    case kInfoControl:
        return ViewClick::ViewingGeometry;
    case kInfoCalibration:
        return ViewClick::ValueReadout;
    default:
        // With neither item chosen, a panel opened with Ctrl finds the nearest place.
        return infoCtrl_ ? ViewClick::NearestPlace : ViewClick::None;
    }
}

void ViewOperations::describe(shell::HintState& s) const {
    s.operation = shellOperation(operation_);
    // Outside info the stored item is already kInfoNone, since each change of operation resets it.
    s.infoItem = operation_ == kOpInfo ? infoItem_ : kInfoNone;
}

void ViewOperations::describe(shell::CursorState& s) const {
    s.operation = shellOperation(operation_);
    s.infoItemChosen = operation_ == kOpInfo && infoItem_ != kInfoNone;
}

bool followShownSatellite(const DisplayState& state, const imagedata::ImageData& data,
                          geo::SatellitePosition& satellite) {
    const imagedata::ImageFile* image = shownImage(state, data);
    if (image == nullptr) return false;
    // With nothing shown, satellite is left untouched and false comes back.
    return imagedata::applyHeaderSatellite(satellite, image->header(), image->flags());
}

std::optional<geo::ViewingGeometryPopup> viewingGeometryAt(const DisplayStores& stores, int width, int height,
                                                           int x, int y) {
    geo::ImageFrame frame;
    geo::DisplayView view;
    const imagedata::ImageFile* image = transformedShown(stores, width, height, x, y, frame, view);
    if (image == nullptr) return std::nullopt;
    // The pair below is built latitude first, from at.y, then longitude from at.x.
    const geo::GeoE4XY at = geo::displayToGeo(frame, view, x, y);
    return geo::viewingGeometryPopup(stores.satellite, imagedata::startTimeOf(image->header()),
                                     {geo::fromGeoE4(at.y), geo::fromGeoE4(at.x)});
}

std::optional<geo::CellPopup> valueReadoutAt(const DisplayStores& stores, int width, int height, int x,
                                             int y) {
    geo::ImageFrame frame;
    geo::DisplayView view;
    const imagedata::ImageFile* image = transformedShown(stores, width, height, x, y, frame, view);
    if (image == nullptr) return std::nullopt;
    const geo::IntXY at = geo::displayToImage(frame, view, x, y);
    int slot = -1;
    // The rows come with a slot that is released after countReadout has read the block; on a null
    // return the function leaves without releasing.
    const std::uint8_t* rows = stores.images.pixels.imagePixels(*image, slot);
    if (rows == nullptr) return std::nullopt;
    geo::CellPopup block = countReadout(*image, rows, at.x, at.y);
    stores.images.pixels.release(slot);
    return block;
}

std::optional<geo::Place> nearestPlaceAt(const DisplayStores& stores, int width, int height, int x, int y) {
    geo::ImageFrame frame;
    geo::DisplayView view;
    if (transformedShown(stores, width, height, x, y, frame, view) == nullptr || !stores.maps.files.places)
        return std::nullopt;
    const geo::GeoE4XY at = geo::displayToGeo(frame, view, x, y);
    // The nearest place is searched only among places inside the main map view built from the
    // zoomed frame's effective corners.
    const geo::MapView mapView = geo::mainMapView(geo::effectiveCorners(frame, view), stores.settings);
    return geo::nearestPlace(*stores.maps.files.places, mapView, at.x, at.y);
}

} // namespace nephow::display
