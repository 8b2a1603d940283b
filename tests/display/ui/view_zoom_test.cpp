// The zoom's handling of the view widget: the scroll bars over a zoomed view follow "Zsrl" and move the
// rectangle, the wheel scrolls a zoomed view by text lines (sideways over the message panel) only with
// "Zsrl", and "拡大" unchecked while
// zoomed shows the whole view again.
#include "display/ui/DisplayController.h"
#include "display/ui/ViewZoom.h"
#include "shell/ui/MainWindow.h"
#include "workbench/Workbench.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace nephow::display::ui {
namespace {

struct Fixture {
    workbench::Workbench wb;
    shell::ui::ImageView view{400, 300};
    DisplayController controller{wb.displayStores(), &view};
    ViewZoom zoom{wb.displayStores(), controller, &view, {8, 16}};
    Fixture() {
        view.resize(400, 300);
        controller.refreshView(); // the geometry takes the view's size
    }
    QScrollBar* bar(const char* name) { return view.findChild<QScrollBar*>(QString::fromLatin1(name)); }
};

TEST(ViewZoom, ScrollBarsAndWheelFollowZsrl) {
    Fixture f;
    ASSERT_EQ(f.wb.geometry.width(), 400);
    ASSERT_EQ(f.wb.geometry.zoomTo({100, 100, 199, 174}, false, {8, 16}), 1);
    f.wb.settings.orb.zsrl = true;
    f.controller.refreshView();
    QScrollBar* h = f.bar("zoomHorizontalBar");
    QScrollBar* v = f.bar("zoomVerticalBar");
    ASSERT_TRUE(h && v);
    EXPECT_FALSE(h->isHidden());
    EXPECT_EQ(h->maximum(), 300);
    EXPECT_EQ(h->pageStep(), 100);
    EXPECT_EQ(h->value(), 100);
    EXPECT_EQ(v->maximum(), 225);
    EXPECT_EQ(v->singleStep(), 16);
    h->setValue(250);
    EXPECT_EQ(f.wb.geometry.rect(), (ZoomRect{250, 100, 349, 174}));

    // A notch towards the user: a text line down.
    f.zoom.wheelNotch(1);
    EXPECT_EQ(f.wb.geometry.rect().y0, 116);
    f.zoom.wheelNotch(-1);
    f.zoom.wheelNotch(-1);
    EXPECT_EQ(f.wb.geometry.rect().y0, 84);

    // Over the message panel the wheel scrolls sideways: a character width a notch.
    f.zoom.horizontalNotch(-1);
    EXPECT_EQ(f.wb.geometry.rect().x0, 242);

    // Without "Zsrl": no bars, and the wheel leaves the view alone.
    f.wb.settings.orb.zsrl = false;
    f.controller.refreshView();
    EXPECT_TRUE(h->isHidden());
    EXPECT_TRUE(v->isHidden());
    f.zoom.wheelNotch(1);
    f.zoom.horizontalNotch(1);
    EXPECT_EQ(f.wb.geometry.rect().y0, 84);
    EXPECT_EQ(f.wb.geometry.rect().x0, 242);
}

TEST(ViewZoom, UncheckingZoomShowsTheWholeViewAndCheckingNeedsAnImage) {
    Fixture f;
    QSignalSpy changed(&f.zoom, &ViewZoom::zoomChanged);
    QSignalSpy setting(&f.zoom, &ViewZoom::settingChanged);
    // Nothing shown: no zoom-area setting.
    f.zoom.toggled(true, false, false);
    EXPECT_EQ(f.wb.geometry.state(), ZoomState::Unzoomed);
    EXPECT_EQ(setting.count(), 0);
    ASSERT_EQ(f.wb.geometry.zoomTo({100, 100, 199, 174}, false, {8, 16}), 1);
    f.zoom.toggled(false, false, false);
    EXPECT_EQ(f.wb.geometry.state(), ZoomState::Unzoomed);
    EXPECT_GE(changed.count(), 1);
}

} // namespace
} // namespace nephow::display::ui
