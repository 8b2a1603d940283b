// The view's operation and the "情報" panel: what the buttons do, what a click on the view does, and the
// message panel's hint and the cursor the window rules give for each state; then the click pop-ups over
// a shown image and the satellite position a shown version "1.1" image brings.
#include "support/ImageFileBytes.h"

#include "display/DisplayState.h"
#include "display/ViewOperations.h"
#include "geo/ViewingGeometry.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace nephow::display {
namespace {

using shell::CursorKind;
using testing::TempFolder;

struct Press {
    bool item; // an item of the "情報" panel, else an operation button
    int which;
    bool ctrl;
    PressOutcome outcome;
};

struct Case {
    const char* name;
    std::vector<Press> presses;
    int operation, item;
    bool ctrl;
    ViewClick click;
    int hint;
    CursorKind cursor; // over a zoomed view, so that "no item" and "an item" differ
    bool symbols;
};

constexpr auto kChanged = PressOutcome::Changed;

TEST(ViewOperations, ButtonsClicksHintAndCursor) {
    const Case cases[] = {
        {"nothing chosen", {}, kNoOperation, kInfoNone, false, ViewClick::None, 1, CursorKind::Moving, false},
        {"階調",
         {{false, kOpGreyScale, false, kChanged}},
         kOpGreyScale,
         kInfoNone,
         false,
         ViewClick::None,
         6,
         CursorKind::GreyScale,
         false},
        {"情報 without an item",
         {{false, kOpInfo, false, kChanged}},
         kOpInfo,
         kInfoNone,
         false,
         ViewClick::None,
         13,
         CursorKind::Moving,
         false},
        {"情報 with Ctrl: place mode and symbols",
         {{false, kOpInfo, true, kChanged}},
         kOpInfo,
         kInfoNone,
         true,
         ViewClick::NearestPlace,
         13,
         CursorKind::Moving,
         true},
        {"制御",
         {{false, kOpInfo, false, kChanged}, {true, kInfoControl, false, kChanged}},
         kOpInfo,
         kInfoControl,
         false,
         ViewClick::ViewingGeometry,
         14,
         CursorKind::System,
         false},
        {"較正",
         {{false, kOpInfo, false, kChanged}, {true, kInfoCalibration, false, kChanged}},
         kOpInfo,
         kInfoCalibration,
         false,
         ViewClick::ValueReadout,
         15,
         CursorKind::System,
         false},
        {"制御 then 較正 then 較正 again deselects",
         {{false, kOpInfo, true, kChanged},
          {true, kInfoControl, false, kChanged},
          {true, kInfoCalibration, false, kChanged},
          {true, kInfoCalibration, false, kChanged}},
         kOpInfo,
         kInfoNone,
         true,
         ViewClick::NearestPlace,
         13,
         CursorKind::Moving,
         true},
        {"Ctrl + 制御 opens the dialog and leaves the item",
         {{false, kOpInfo, false, kChanged},
          {true, kInfoCalibration, false, kChanged},
          {true, kInfoControl, true, PressOutcome::OpenSatelliteDialog}},
         kOpInfo,
         kInfoCalibration,
         false,
         ViewClick::ValueReadout,
         15,
         CursorKind::System,
         false},
        {"情報 again deselects and forgets the panel",
         {{false, kOpInfo, true, kChanged},
          {true, kInfoControl, false, kChanged},
          {false, kOpInfo, false, kChanged}},
         kNoOperation,
         kInfoNone,
         false,
         ViewClick::None,
         1,
         CursorKind::Moving,
         false},
        {"情報 then 階調: the item does not carry over",
         {{false, kOpInfo, true, kChanged},
          {true, kInfoControl, false, kChanged},
          {false, kOpGreyScale, false, kChanged}},
         kOpGreyScale,
         kInfoNone,
         false,
         ViewClick::None,
         6,
         CursorKind::GreyScale,
         false},
        {"items without 情報 do nothing",
         {{true, kInfoControl, false, PressOutcome::NotSupported},
          {true, kInfoControl, true, PressOutcome::NotSupported}},
         kNoOperation,
         kInfoNone,
         false,
         ViewClick::None,
         1,
         CursorKind::Moving,
         false},
        {"an operation without its tool keeps the previous one",
         {{false, kOpInfo, false, kChanged},
          {true, kInfoControl, false, kChanged},
          {false, kOpMeasure, false, PressOutcome::NotSupported},
          {false, kOpDrawing, true, PressOutcome::NotSupported}},
         kOpInfo,
         kInfoControl,
         false,
         ViewClick::ViewingGeometry,
         14,
         CursorKind::System,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewOperations ops;
        for (const Press& p : c.presses)
            EXPECT_EQ(p.item ? ops.pressInfoItem(p.which, p.ctrl) : ops.pressOperation(p.which, p.ctrl),
                      p.outcome);
        EXPECT_EQ(ops.operation(), c.operation);
        EXPECT_EQ(ops.infoItem(), c.item);
        EXPECT_EQ(ops.infoWithCtrl(), c.ctrl);
        EXPECT_EQ(ops.clickAction(), c.click);
        EXPECT_EQ(ops.placeSymbolsShown(), c.symbols);
        EXPECT_EQ(ops.pointerEnhances(), c.operation != kOpInfo);

        shell::HintState hint;
        ops.describe(hint);
        EXPECT_EQ(shell::operatingHint(hint).hint, c.hint);
        // Every operation but "階調" draws the position field.
        EXPECT_EQ(shell::operatingHint(hint).positionField,
                  c.operation != kNoOperation && c.operation != kOpGreyScale);

        shell::CursorState cursor;
        cursor.typeShown = true;
        cursor.zoomed = true;
        ops.describe(cursor);
        EXPECT_EQ(shell::viewCursor(cursor), c.cursor);
    }
}

// Two images of 5 x 4 pixels over 60N..0N, 100E..180E (12 December 2026 03:00:00.000 UTC): a version
// "1.1" one whose header names the satellite at 0.5N 145.25E, 42164 km from the earth's centre, and a
// version "1.0" one with another position it must not take.
struct Shown {
    TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;

    Shown() {
        add("V11.DAT", "MTS-IR1", "1.1");
        add("V10.DAT", "MTS-VS1", "1.0");
    }
    void add(const char* name, const char* identification, const char* version) {
        testing::ImageSpec s;
        s.identification = identification;
        s.version = version;
        testing::Bytes bytes = testing::buildImageFile(s);
        testing::putReal(bytes, 204, version[2] == '1' ? 0.5f : 10.0f);
        testing::putReal(bytes, 208, version[2] == '1' ? 145.25f : 100.0f);
        testing::putReal(bytes, 212, 42164000.0f);
        testing::writeBytes(dir.file(name), bytes);
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, {dir.file(name)}, result);
        ASSERT_EQ(result.registered.size(), 1u) << name;
    }
    void show(int index) {
        wb.display.index = index;
        wb.display.type = wb.images.store.at(index).imageType();
    }
};

TEST(ViewOperations, AShownVersion11ImageBringsItsSatellitePosition) {
    Shown s;
    ASSERT_EQ(s.wb.images.store.count(), 2);
    const geo::SatellitePosition before{1, 2, 3, true};

    // Nothing shown, or a version "1.0" image: the position stays.
    s.wb.satellite = before;
    EXPECT_FALSE(followShownSatellite(s.wb.display, s.wb.images, s.wb.satellite));
    s.show(1);
    EXPECT_FALSE(followShownSatellite(s.wb.display, s.wb.images, s.wb.satellite));
    EXPECT_EQ(s.wb.satellite.latitude, 1);
    EXPECT_EQ(s.wb.satellite.altitude, 3);

    s.show(0);
    EXPECT_TRUE(followShownSatellite(s.wb.display, s.wb.images, s.wb.satellite));
    EXPECT_DOUBLE_EQ(s.wb.satellite.latitude, 0.5);
    EXPECT_DOUBLE_EQ(s.wb.satellite.longitude, 145.25);
    EXPECT_NEAR(s.wb.satellite.altitude, 35785.864, 1e-6);
    EXPECT_TRUE(s.wb.satellite.sunGlint);
}

TEST(ViewOperations, ClickPopUpsOverTheShownImage) {
    Shown s;
    s.wb.satellite = {0, 140, 35793, false};
    const DisplayStores stores = s.wb.displayStores();
    // A view of 81 x 61 over 60N..0N, 100E..180E: one display pixel a degree of longitude and latitude.
    EXPECT_FALSE(viewingGeometryAt(stores, 81, 61, 40, 60)); // nothing shown
    s.show(1);
    // The view's bottom row at column 40 is the sub-satellite point 0N 140E: zenith 0.
    const auto popup = viewingGeometryAt(stores, 81, 61, 40, 60);
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->lines.size(), 4u);
    EXPECT_EQ(popup->lines[0].value, "   0.0");
    const geo::ViewingGeometry g =
        geo::viewingGeometry(s.wb.satellite, {2026, 12, 12, 3, 0, 0, 0}, 0.0, 140.0, 0);
    char sun[16];
    std::snprintf(sun, sizeof sun, "%6.1f", g.sunZenith * 180 / 3.14159);
    EXPECT_EQ(popup->lines[2].value, sun);
    // Outside the view: none.
    EXPECT_FALSE(viewingGeometryAt(stores, 81, 61, 81, 10));
    EXPECT_FALSE(viewingGeometryAt(stores, 81, 61, -1, 10));

    // The nearest place within a degree among the places in the view.
    EXPECT_FALSE(nearestPlaceAt(stores, 81, 61, 40, 25)); // no place names loaded
    s.wb.maps.files.places = std::make_shared<geo::PlaceNames>(geo::PlaceNames{{1, 7, 35.0, 140.0, "A"},
                                                                               {2, 11, 35.5, 140.5, "B"},
                                                                               {3, 3, 35.0, 140.0, "sea"},
                                                                               {4, 10, 20.0, 120.0, "C"}});
    const auto near = nearestPlaceAt(stores, 81, 61, 40, 25); // 35N 140E
    ASSERT_TRUE(near);
    EXPECT_EQ(near->name, "A");
    const auto none = nearestPlaceAt(stores, 81, 61, 60, 25); // 35N 160E: nothing within a degree
    EXPECT_FALSE(none);
}

} // namespace
} // namespace nephow::display
