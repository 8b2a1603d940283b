// The main window around a chosen view size, and "Rate" while the window is resized: the view keeps the
// shown image's proportions, so a degree of longitude stays as long as a degree of latitude.
#include "platform/BatchUserInterface.h"
#include "shell/ui/MainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using nephow::platform::BatchUserInterface;
using namespace nephow::shell;
using namespace nephow::shell::ui;

namespace {

// A latitude/longitude image of 1000 x 500 pixels, 0.05° per pixel and 0.1° per line: its natural view
// is 1000 x 999.
constexpr int kPixels = 1000, kLines = 500;
constexpr double kPixelRes = 0.05, kLineRes = 0.1;
const QSize kNatural(1000, 999);

// Display pixels that 10° cover across and down a view of `view` showing the whole image (the centres of
// the first and last pixels on the first and last columns).
double tenDegreesAcross(QSize view) {
    return 10.0 * (view.width() - 1) / ((kPixels - 1) * kPixelRes);
}
double tenDegreesDown(QSize view) {
    return 10.0 * (view.height() - 1) / ((kLines - 1) * kLineRes);
}

// Waits until the window has settled after a resize (its fitting done and the view no longer changing).
void settle(MainWindow& w) {
    QSize last;
    for (int i = 0; i < 100; ++i) {
        QTest::qWait(20);
        const QSize now = w.viewSize();
        if (now == last && w.imageView()->maximumSize() != w.imageView()->minimumSize()) return;
        last = now;
    }
}

// The offscreen screen is small (800 x 600): the window starts with a view of 250 x 250 so that every
// drag below stays inside its work area.
struct SmallView {
    ShellState state;
    SmallView() {
        state.settings.orb.width = 250;
        state.settings.orb.height = 250;
    }
};

struct Window : SmallView {
    BatchUserInterface ui;
    MainWindow w{state, ui};
    bool rate = true;
    QSize shape = kNatural;
    Window() {
        w.keepViewProportions = [this] { return rate; };
        w.viewProportion = [this] { return shape; };
        w.show();
        settle(w);
    }
};

} // namespace

TEST(ViewSizeWindow, RateKeepsTheImagesProportionsAtEverySize) {
    Window f;
    // The user drags the window to three sizes: only the width, only the height, then both.
    struct Step {
        const char* name;
        int dw, dh;
    } steps[] = {{"wider", 120, 0}, {"lower", 0, -90}, {"both", -40, 60}};
    QSize before = f.w.viewSize();
    ASSERT_EQ(before, QSize(250, 250));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const QSize asked = f.w.size() + QSize(s.dw, s.dh);
        f.w.resize(asked);
        settle(f.w);
        const QSize view = f.w.viewSize();
        const double across = tenDegreesAcross(view), down = tenDegreesDown(view);
        EXPECT_NEAR(across / down, 1.0, 0.01) << view.width() << "x" << view.height();
        // The dragged side leads: a width-only drag keeps the asked width of the view.
        if (s.dh == 0) {
            EXPECT_EQ(view.width(), before.width() + s.dw);
        }
        if (s.dw == 0) {
            EXPECT_EQ(view.height(), before.height() + s.dh);
        }
        before = view;
    }
}

TEST(ViewSizeWindow, WithoutRateOrWithoutAnImageTheResizeIsFree) {
    for (const bool rate : {false, true}) {
        SCOPED_TRACE(rate ? "no image" : "Rate off");
        Window f;
        f.rate = rate;
        if (rate) f.shape = QSize(); // nothing shown: nothing to keep
        const QSize view = f.w.viewSize();
        f.w.resize(f.w.size() + QSize(120, -40));
        settle(f.w);
        EXPECT_EQ(f.w.viewSize(), view + QSize(120, -40));
    }
}

TEST(ViewSizeWindow, RateSwitchedOnBringsTheViewToTheImagesProportions) {
    Window f;
    f.rate = false;
    f.w.resize(f.w.size() + QSize(150, 0));
    settle(f.w);
    const QSize free = f.w.viewSize();
    ASSERT_GT(std::abs(tenDegreesAcross(free) / tenDegreesDown(free) - 1.0), 0.05)
        << "the test needs a distorted view";
    f.rate = true;
    f.w.keepProportionNow();
    settle(f.w);
    const QSize kept = f.w.viewSize();
    EXPECT_NEAR(tenDegreesAcross(kept) / tenDegreesDown(kept), 1.0, 0.01);
    EXPECT_LE(kept.width(), free.width());
    EXPECT_LE(kept.height(), free.height());
}

TEST(ViewSizeWindow, SetViewSizeGivesTheViewExactlyThatSizeInsideTheWorkArea) {
    Window f;
    const QRect work = f.w.workArea(0);
    f.w.move(work.x() + work.width() - 100, work.y() + work.height() - 100); // hanging off the corner
    f.w.setViewSize(QSize(320, 210), work);
    settle(f.w);
    EXPECT_EQ(f.w.viewSize(), QSize(320, 210));
    const QRect frame = f.w.frameGeometry();
    EXPECT_TRUE(work.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // The allowance the window reports is what it adds around the view.
    const ViewAllowance a = f.w.viewAllowance(work);
    EXPECT_EQ(QSize(320 + a.overheadX, 210 + a.overheadY), frame.size());
    EXPECT_EQ(a.workWidth, work.width());
    EXPECT_EQ(a.workHeight, work.height());
}

TEST(ViewSizeWindow, WorkAreaOfAMonitorThatDoesNotExistIsTheWindowsOwn) {
    Window f;
    const QRect own = f.w.screen()->availableGeometry();
    EXPECT_EQ(f.w.workArea(0), own);
    EXPECT_EQ(f.w.workArea(99), own);
    EXPECT_EQ(f.w.workArea(1), QGuiApplication::screens().at(0)->availableGeometry());
}
