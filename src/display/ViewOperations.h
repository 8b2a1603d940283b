// The view's mouse operation as the control panel chooses it, with the state of the "情報" operation's
// lower panel ("制御": the viewing-geometry pop-up, "較正": the value readout) and whether that panel was
// opened with Ctrl held (place symbols and the nearest-place pop-up). The panel's buttons press these,
// a click on the view asks what it does, and the message panel's hint and the view's cursor read the
// same state through the shell's window rules.
#pragma once

#include <array>

#include "geo/MapData.h"
#include "geo/PopupCells.h"
#include "geo/ViewingGeometryPopup.h"
#include "shell/WindowRules.h"

#include <optional>

namespace nephow::imagedata {
struct ImageData;
}

namespace nephow::display {

struct DisplayState;
struct DisplayStores;

// The view's operations, in the order of the panel's buttons.
enum Operation : int {
    kNoOperation = -1,
    kOpGreyScale = 0, // "階調"
    kOpMeasure = 1,   // "測定"
    kOpInfo = 2,      // "情報"
    kOpDrawing = 3,   // "描画"
    kOpObserve = 4,   // "観測"
};

// The items of the "情報" panel.
enum InfoItem : int {
    kInfoNone = -1,
    kInfoControl = 0,     // "制御": satellite and sun angles at the clicked point
    kInfoCalibration = 1, // "較正": the values around the clicked pixel
};

// What a click on the view does under the current operation.
enum class ViewClick {
    None,            // nothing of the operation's own
    ViewingGeometry, // the viewing-geometry pop-up at the point
    ValueReadout,    // the value readout of the point
    NearestPlace,    // the nearest place, its symbol and its pop-up
};

// What pressing a button of the panel asks of the windows.
enum class PressOutcome {
    Changed,             // the state changed
    NotSupported,        // that operation's tool is not there: reported, the state stays
    OpenSatelliteDialog, // Ctrl + "制御": "衛星位置設定" opens, the item stays
};

class ViewOperations {
public:
    // An operation whose tools live above the display (the measurement of "測定") is there once the
    // program has provided it; until then pressing it reports that it is not supported.
    void provide(int operation) {
        if (operation >= 0 && operation < 5) provided_[static_cast<std::size_t>(operation)] = true;
    }

    int operation() const { return operation_; }
    int infoItem() const { return infoItem_; }
    // The "情報" panel was opened with Ctrl held.
    bool infoWithCtrl() const { return infoCtrl_; }

    // An operation button; `ctrl` is the Ctrl key at the click. The selected one again deselects it;
    // "情報" opens its panel with no item chosen.
    PressOutcome pressOperation(int operation, bool ctrl);
    // "制御" or "較正" of the "情報" panel: a plain click selects the item or deselects it; Ctrl + "制御"
    // asks for "衛星位置設定" and leaves the item as it is.
    PressOutcome pressInfoItem(int item, bool ctrl);

    // What a left click on the view does.
    ViewClick clickAction() const;
    // The place symbols are drawn over the view.
    bool placeSymbolsShown() const { return operation_ == kOpInfo && infoCtrl_; }
    // The grey-scale pointer drag of the view is meant for no operation and "階調"; the "情報" pop-ups
    // take the clicks instead.
    bool pointerEnhances() const { return operation_ != kOpInfo; }

    // The operation's part of the message panel's hint and of the view's cursor.
    void describe(shell::HintState& s) const;
    void describe(shell::CursorState& s) const;

private:
    int operation_ = kNoOperation;
    std::array<bool, 5> provided_{};
    int infoItem_ = kInfoNone;
    bool infoCtrl_ = false;
};

// The satellite position of the viewing geometry follows the image the view shows: a version "1.1"
// header's position replaces `satellite` (and so is what the settings file saves). Returns whether it
// changed anything; false when nothing is shown or the image carries no position.
bool followShownSatellite(const DisplayState& state, const imagedata::ImageData& data,
                          geo::SatellitePosition& satellite);

// The "情報" pop-ups of a click at display point (x, y) of a view of `width` x `height` showing the
// whole image: none when no coordinate-transformed image is shown or the point lies outside it.
// The satellite and sun angles at the point for the shown image's start time.
std::optional<geo::ViewingGeometryPopup> viewingGeometryAt(const DisplayStores& stores, int width, int height,
                                                           int x, int y);
// The counts of the shown image in the 3 x 3 block around the pixel at the point (display/ValueReadout.h);
// also none when the image's rows cannot be had.
std::optional<geo::CellPopup> valueReadoutAt(const DisplayStores& stores, int width, int height, int x,
                                             int y);
// The place nearest the point, within a degree, among the places inside the view.
std::optional<geo::Place> nearestPlaceAt(const DisplayStores& stores, int width, int height, int x, int y);

} // namespace nephow::display
