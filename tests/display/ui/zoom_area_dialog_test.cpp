// "拡大領域設定" driven as a person would: it opens with the stored area, "適用" stores the limited and
// ordered fields as "Zoom" ("%.3f") with "Rate" and asks for the area to be applied, "取得" fills the fields
// from the zoom shown, "初期" brings back the values it opened with.
#include "display/ViewGeometry.h"
#include "display/ui/ZoomAreaDialog.h"
#include "shell/Settings.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace nephow::display::ui {
namespace {

geo::ImageFrame gridFrame() {
    geo::ImageFrame f;
    f.transformed = true;
    f.width = 1001;
    f.height = 801;
    f.corners = {{60, 100}, {60, 150}, {20, 100}, {20, 150}};
    return f;
}

struct Fixture {
    shell::ShellSettings settings;
    ViewGeometry geometry;
    Fixture() {
        settings.cst.zoom = "35.000,130.000,30.000,140.000";
        geometry.setSize(1001, 801);
    }
};

template <class T> T* child(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}

TEST(ZoomAreaDialog, ApplyStoresTheLimitedFieldsAndInitialBringsBackTheOpeningValues) {
    Fixture f;
    ZoomAreaDialog d(f.settings, f.geometry, gridFrame());
    auto* north = child<QDoubleSpinBox>(d, "zoomNorth");
    auto* south = child<QDoubleSpinBox>(d, "zoomSouth");
    auto* west = child<QDoubleSpinBox>(d, "zoomWest");
    auto* east = child<QDoubleSpinBox>(d, "zoomEast");
    ASSERT_TRUE(north && south && west && east);
    EXPECT_DOUBLE_EQ(north->value(), 35);
    EXPECT_DOUBLE_EQ(west->value(), 130);
    EXPECT_DOUBLE_EQ(south->value(), 30);
    EXPECT_DOUBLE_EQ(east->value(), 140);
    EXPECT_DOUBLE_EQ(north->singleStep(), 0.1);
    EXPECT_FALSE(child<QPushButton>(d, "zoomGet")->isEnabled()) << "nothing zoomed to take";

    QSignalSpy applied(&d, &ZoomAreaDialog::applyRequested);
    // A south above the north raises the north; an east below the west lowers the west.
    north->setValue(20.25);
    south->setValue(25.5);
    west->setValue(145);
    east->setValue(131.125);
    child<QCheckBox>(d, "zoomRate")->setChecked(false);
    child<QPushButton>(d, "zoomApply")->click();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(f.settings.cst.zoom, "25.500,131.125,25.500,131.125");
    EXPECT_FALSE(f.settings.orb.rate);
    EXPECT_EQ(f.geometry.storedArea, (StoredZoomArea{255000, 1311250, 255000, 1311250}));
    EXPECT_DOUBLE_EQ(north->value(), 25.5) << "the fields show what was stored";

    child<QPushButton>(d, "zoomInitial")->click();
    EXPECT_DOUBLE_EQ(north->value(), 35);
    EXPECT_DOUBLE_EQ(east->value(), 140);
    EXPECT_TRUE(child<QCheckBox>(d, "zoomRate")->isChecked());
}

TEST(ZoomAreaDialog, GetFillsTheFieldsFromTheZoomShown) {
    Fixture f;
    ASSERT_EQ(f.geometry.zoomTo({200, 100, 400, 300}, false, {}), 1);
    ZoomAreaDialog d(f.settings, f.geometry, gridFrame());
    auto* get = child<QPushButton>(d, "zoomGet");
    ASSERT_TRUE(get->isEnabled());
    get->click();
    // 0.05 degrees a pixel from 100E, 60N.
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(d, "zoomNorth")->value(), 55);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(d, "zoomWest")->value(), 110);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(d, "zoomSouth")->value(), 45);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(d, "zoomEast")->value(), 120);
}

} // namespace
} // namespace nephow::display::ui
