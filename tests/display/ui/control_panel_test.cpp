// The control panel driven as a person would: its buttons, keys, frame bar, time label and switches,
// each checked against the animation state, the view's display state and what was reported.
#include "support/ImageFileBytes.h"

#include "display/FrameBarGeometry.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayController.h"
#include "display/ui/FrameBar.h"
#include "display/ui/GreyScalePanel.h"
#include "geo/MapData.h"
#include "geo/ui/MapGridSwitches.h"
#include "geo/ui/ModifierCheckBox.h"
#include "geo/ui/SatellitePositionDialog.h"
#include "geo/ui/ViewingGeometryWindow.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nephow::display::ui {
namespace {

using namespace imagedata;
using testing::TempFolder;

// Check boxes and radio buttons take clicks on their indicator and text only: click the indicator.
void clickIndicator(QAbstractButton* b, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(b, Qt::LeftButton, modifiers, QPoint(6, b->height() / 2));
}

// A mouse event straight to the frame bar (a drag needs the held button in every move).
void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Infrared images at 03:00, 04:00 and 05:00 UTC, one visible image at 04:00 (12 December 2026), the
// panel over them with a view of 50 x 40 and the local zone JST.
struct Panel {
    TempFolder dir;
    workbench::Workbench wb;
    // Called while a message or a question is up (the modal box of the windowed program).
    std::function<void()> whileAsked;
    platform::BatchUserInterface ui{[this](const std::string&) {
        if (whileAsked) whileAsked();
    }};
    std::unique_ptr<DisplayController> controller;
    std::unique_ptr<ControlPanel> panel;
    int written = 0;

    Panel() {
        wb.settings.orb.map = 0;
        wb.settings.orb.grid = 0;
        wb.animation.zone = {540, "JST"};
        add({{"MTS-IR1", 3}, {"MTS-IR1", 4}, {"MTS-IR1", 5}, {"MTS-VS1", 4}});
        controller = std::make_unique<DisplayController>(wb.displayStores(), nullptr);
        controller->setViewSize(50, 40);
        panel = std::make_unique<ControlPanel>(wb.displayStores(), *controller, ui);
        panel->resize(220, 640);
        panel->show();
    }
    // Registers images of the given identification and nominal hour and lets the animation follow.
    void add(const std::vector<std::pair<const char*, int>>& shots) {
        std::vector<std::string> list;
        for (const auto& [ident, hour] : shots) {
            testing::ImageSpec spec;
            spec.identification = ident;
            // 28 minutes before the hour: that hour is its nominal time ("Amin" 50).
            const int minutes = hour * 60 - 28;
            spec.start[4] = spec.end[4] = minutes / 60;
            spec.start[5] = spec.end[5] = minutes % 60;
            list.push_back(dir.file("F" + std::to_string(++written) + ".DAT"));
            testing::writeBytes(list.back(), testing::buildImageFile(spec));
        }
        RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        RegistrationResult result;
        registerFiles(scope, RegistrationMode::FileList, list, result);
        ASSERT_EQ(result.registered.size(), shots.size());
        wb.animation.imagesChanged(ui);
    }
    template <class T> T* child(const char* name) const {
        T* w = panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString time() const { return child<QLabel>("timeLabel")->text(); }
    QString zone() const { return child<QLabel>("zoneLabel")->text(); }
    const FrameList& ir() const { return wb.animation.frames(kIR); }
    // The view shows the animation's image, or nothing when no type is shown.
    void expectViewFollows() const {
        const int type = wb.animation.shownType();
        if (type == kNoType) {
            EXPECT_EQ(wb.display.type, -1);
            EXPECT_TRUE(controller->frame().isNull());
        } else {
            EXPECT_EQ(wb.display.type, type);
            EXPECT_EQ(wb.display.index, wb.animation.currentImage());
            EXPECT_FALSE(controller->frame().isNull());
        }
    }
    std::vector<int> checkedTypes() const {
        std::vector<int> out;
        for (int t = 0; t < kFrameTypes; ++t)
            if (panel->typeButton(t) != nullptr && panel->typeButton(t)->isChecked()) out.push_back(t);
        return out;
    }
};

TEST(ControlPanelTypes, ButtonsSwitchDeselectAndRefuse) {
    Panel p;
    QSignalSpy changed(p.panel.get(), &ControlPanel::stateChanged);
    EXPECT_TRUE(p.checkedTypes().empty());
    EXPECT_EQ(p.time(), QString());

    clickIndicator(p.panel->typeButton(kIR));
    EXPECT_EQ(p.wb.animation.shownType(), kIR);
    EXPECT_EQ(p.checkedTypes(), std::vector<int>{kIR});
    EXPECT_EQ(changed.count(), 1);
    p.expectViewFollows();

    // "＞" to 04:00, then "可視" shows the visible image of that time.
    QTest::mouseClick(p.child<QPushButton>("stepForwardButton"), Qt::LeftButton);
    EXPECT_EQ(p.time(), QStringLiteral("2026-12-12 04:00"));
    clickIndicator(p.panel->typeButton(kVS));
    EXPECT_EQ(p.wb.animation.shownType(), kVS);
    EXPECT_EQ(p.checkedTypes(), std::vector<int>{kVS});
    EXPECT_EQ(p.time(), QStringLiteral("2026-12-12 04:00"));
    p.expectViewFollows();

    // The shown type's button again: nothing shown, the view empty.
    clickIndicator(p.panel->typeButton(kVS));
    EXPECT_EQ(p.wb.animation.shownType(), kNoType);
    EXPECT_TRUE(p.checkedTypes().empty());
    EXPECT_EQ(p.time(), QString());
    p.expectViewFollows();

    // A type without images: -14, and its button does not stay checked.
    clickIndicator(p.panel->typeButton(kWV));
    EXPECT_EQ(p.ui.reportedCodes(), std::vector<int>{platform::kErrNoSuchImage});
    EXPECT_TRUE(p.checkedTypes().empty());

    // From infrared 03:00 the visible type has no image of that time: with "Cnf" the question comes and
    // Cancel keeps infrared; Shift shows the visible type's own frame without asking.
    clickIndicator(p.panel->typeButton(kIR));
    QTest::mouseClick(p.child<QPushButton>("stepBackButton"), Qt::LeftButton);
    ASSERT_EQ(p.time(), QStringLiteral("2026-12-12 03:00"));
    p.wb.settings.orb.cnf = 1;
    p.ui.scriptAnswers({platform::Answer::Cancel});
    clickIndicator(p.panel->typeButton(kVS));
    EXPECT_EQ(p.wb.animation.shownType(), kIR);
    EXPECT_EQ(p.checkedTypes(), std::vector<int>{kIR});
    const std::size_t asked = p.ui.questions().size();
    clickIndicator(p.panel->typeButton(kVS), Qt::ShiftModifier);
    EXPECT_EQ(p.wb.animation.shownType(), kVS);
    EXPECT_EQ(p.ui.questions().size(), asked);
    EXPECT_EQ(p.time(), QStringLiteral("2026-12-12 04:00"));
    p.expectViewFollows();
}

// While the message of a refused type is up, only the type really shown has its button checked.
TEST(ControlPanelTypes, OneButtonShowsTheTypeShownWhileAMessageIsUp) {
    Panel p;
    clickIndicator(p.panel->typeButton(kIR));
    ASSERT_EQ(p.checkedTypes(), std::vector<int>{kIR});
    std::vector<std::vector<int>> seen;
    p.whileAsked = [&] { seen.push_back(p.checkedTypes()); };

    clickIndicator(p.panel->typeButton(kWV)); // no images: -14
    clickIndicator(p.panel->typeButton(kEXT2));
    ASSERT_EQ(seen.size(), 2u);
    for (const std::vector<int>& checked : seen)
        EXPECT_EQ(checked, std::vector<int>{kIR});
    EXPECT_EQ(p.checkedTypes(), std::vector<int>{kIR});
    EXPECT_EQ(p.wb.animation.shownType(), kIR);

    // With nothing shown, a refused type leaves no button checked meanwhile.
    clickIndicator(p.panel->typeButton(kIR));
    seen.clear();
    clickIndicator(p.panel->typeButton(kWV));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].empty());
    EXPECT_TRUE(p.checkedTypes().empty());
}

TEST(ControlPanelTypes, ExtButtonsTakeTheirSlotsLabels) {
    Panel p;
    EXPECT_EQ(p.panel->typeButton(kEXT1)->text(), QStringLiteral("WV2"));
    EXPECT_EQ(p.panel->typeButton(kEXT4)->text(), QStringLiteral("EXT4"));
    p.wb.images.types.extra(0).label = platform::utf8ToCp932("上層");
    p.wb.images.types.applyExtras();
    p.panel->refresh();
    EXPECT_EQ(p.panel->typeButton(kEXT1)->text(), QStringLiteral("上層"));
    EXPECT_EQ(p.panel->typeButton(kIR)->text(), QStringLiteral("赤外"));
}

TEST(ControlPanelAnimation, AutoTimerSpeedAndModalPauses) {
    Panel p;
    clickIndicator(p.panel->typeButton(kIR));
    auto* autoButton = p.child<QPushButton>("autoButton");
    QSignalSpy changed(p.panel.get(), &ControlPanel::stateChanged);

    QTest::mouseClick(autoButton, Qt::LeftButton);
    EXPECT_TRUE(p.wb.animation.autoRunning());
    EXPECT_EQ(autoButton->text(), QStringLiteral("STOP"));
    EXPECT_TRUE(p.panel->timer().isActive());
    EXPECT_EQ(p.panel->timer().interval(), p.wb.animation.periodMs());
    EXPECT_EQ(changed.count(), 1);

    // The speed trackbar restarts the running timer with the new period.
    p.child<QSlider>("speedBar")->setValue(4);
    EXPECT_EQ(p.wb.settings.orb.spd, 4);
    EXPECT_EQ(p.panel->timer().interval(), 400);
    EXPECT_TRUE(p.panel->timer().isActive());

    // Modal operations nest; AUTO stays on meanwhile and the timer comes back after the last one.
    p.panel->pauseAuto();
    p.panel->pauseAuto();
    EXPECT_FALSE(p.panel->timer().isActive());
    EXPECT_EQ(autoButton->text(), QStringLiteral("STOP"));
    p.panel->resumeAuto();
    EXPECT_FALSE(p.panel->timer().isActive());
    p.panel->resumeAuto();
    EXPECT_TRUE(p.panel->timer().isActive());

    // A step button stops AUTO.
    QTest::mouseClick(p.child<QPushButton>("stepForwardButton"), Qt::LeftButton);
    EXPECT_FALSE(p.wb.animation.autoRunning());
    EXPECT_FALSE(p.panel->timer().isActive());
    EXPECT_EQ(autoButton->text(), QStringLiteral("AUTO"));

    // Ctrl + "AUTO" starts from the start mark (the end mark running backward).
    QTest::mouseClick(p.child<QPushButton>("stepForwardButton"), Qt::LeftButton);
    ASSERT_EQ(p.ir().currentFrame, 3);
    QTest::mouseClick(autoButton, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(p.ir().currentFrame, 1);
    EXPECT_EQ(p.time(), QStringLiteral("2026-12-12 03:00"));
    p.expectViewFollows();
    QTest::mouseClick(autoButton, Qt::LeftButton);
    EXPECT_FALSE(p.panel->timer().isActive());
    QTest::mouseClick(p.child<QPushButton>("backwardButton"), Qt::LeftButton);
    EXPECT_TRUE(p.child<QPushButton>("backwardButton")->isChecked());
    EXPECT_FALSE(p.child<QPushButton>("forwardButton")->isChecked());
    QTest::mouseClick(autoButton, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(p.ir().currentFrame, 3);

    // Deselecting the type stops AUTO.
    clickIndicator(p.panel->typeButton(kIR));
    EXPECT_FALSE(p.wb.animation.autoRunning());
    EXPECT_FALSE(p.panel->timer().isActive());
}

TEST(ControlPanelAnimation, ForwardedKeys) {
    Panel p;
    ControlPanel& panel = *p.panel;
    EXPECT_FALSE(panel.forwardKey(Qt::Key_A, Qt::NoModifier));
    EXPECT_FALSE(panel.forwardKey(Qt::Key_Left, Qt::AltModifier));

    // F5 shows "赤外", F3 "可視"; a key of the shown type or of a type without images does nothing.
    QSignalSpy changed(&panel, &ControlPanel::stateChanged);
    EXPECT_TRUE(panel.forwardKey(Qt::Key_F5, Qt::NoModifier));
    EXPECT_EQ(p.wb.animation.shownType(), kIR);
    EXPECT_EQ(p.checkedTypes(), std::vector<int>{kIR});
    EXPECT_TRUE(panel.forwardKey(Qt::Key_F5, Qt::NoModifier));
    EXPECT_TRUE(panel.forwardKey(Qt::Key_F7, Qt::NoModifier));
    EXPECT_EQ(p.wb.animation.shownType(), kIR);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(p.ui.reportedCodes().empty());

    // End and Home: the last and first frames; Right and Left step.
    EXPECT_TRUE(panel.forwardKey(Qt::Key_End, Qt::NoModifier));
    EXPECT_EQ(p.ir().currentFrame, 3);
    EXPECT_EQ(p.time(), QStringLiteral("2026-12-12 05:00"));
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Home, Qt::NoModifier));
    EXPECT_EQ(p.ir().currentFrame, 1);
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Right, Qt::NoModifier));
    EXPECT_EQ(p.ir().currentFrame, 2);
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Left, Qt::NoModifier));
    EXPECT_EQ(p.ir().currentFrame, 1);
    // Ctrl+Right: the end mark comes to the current frame.
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Right, Qt::ControlModifier));
    EXPECT_EQ(p.ir().endMark, 1);
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Right, Qt::ControlModifier));
    EXPECT_EQ(p.ir().endMark, 3);

    // Space runs AUTO; meanwhile the arrows turn the direction and do not step.
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Space, Qt::NoModifier));
    ASSERT_TRUE(p.wb.animation.autoRunning());
    const int frame = p.ir().currentFrame;
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Left, Qt::NoModifier));
    EXPECT_EQ(p.wb.animation.direction(), Direction::Backward);
    EXPECT_TRUE(p.child<QPushButton>("backwardButton")->isChecked());
    EXPECT_TRUE(panel.forwardKey(Qt::Key_PageUp, Qt::NoModifier));
    EXPECT_EQ(p.wb.animation.direction(), Direction::Forward);
    EXPECT_EQ(p.ir().currentFrame, frame);
    EXPECT_TRUE(p.wb.animation.autoRunning());
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Space, Qt::NoModifier));
    EXPECT_FALSE(p.wb.animation.autoRunning());

    // Up is faster (a lower "Spd"), Down slower, held to 1..10.
    p.child<QSlider>("speedBar")->setValue(5);
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Up, Qt::NoModifier));
    EXPECT_EQ(p.wb.settings.orb.spd, 4);
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Down, Qt::NoModifier));
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Down, Qt::NoModifier));
    EXPECT_EQ(p.wb.settings.orb.spd, 6);
    p.child<QSlider>("speedBar")->setValue(1);
    EXPECT_TRUE(panel.forwardKey(Qt::Key_Up, Qt::NoModifier));
    EXPECT_EQ(p.wb.settings.orb.spd, 1);
}

TEST(ControlPanelFrameBar, ClickSelectsDragMovesAMarkRightClickResetsIt) {
    Panel p;
    clickIndicator(p.panel->typeButton(kIR));
    FrameBar* bar = p.panel->frameBar();
    const FrameBarGeometry g = bar->barGeometry();
    ASSERT_GT(g.width, 8 * kFrameBarMarkSize);
    ASSERT_EQ(g.frameCount, 3);
    const int upper = g.markTop() / 2, lower = (g.markTop() + g.height) / 2;

    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(g.xOfFrame(2), upper));
    EXPECT_EQ(p.ir().currentFrame, 2);
    EXPECT_EQ(bar->currentFrame(), 2);
    EXPECT_EQ(p.time(), QStringLiteral("2026-12-12 04:00"));
    p.expectViewFollows();

    // The start mark dragged from frame 1 past the end mark stops at it: the loop is frame 3 alone.
    sendMouse(bar, QEvent::MouseButtonPress, {g.xOfFrame(1) - 2, lower}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, {g.xOfFrame(2), lower}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(p.ir().startMark, 2);
    sendMouse(bar, QEvent::MouseMove, {g.width - 1, lower}, Qt::NoButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, {g.width - 1, lower}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(p.ir().startMark, 3);
    EXPECT_EQ(p.ir().currentFrame, 3);
    EXPECT_EQ(bar->startMark(), 3);
    p.expectViewFollows();
    // A move after the release drags nothing.
    sendMouse(bar, QEvent::MouseMove, {g.xOfFrame(1), lower}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(p.ir().startMark, 3);

    // A right click on the start mark returns it to the first frame; one beside the marks does nothing.
    QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(g.xOfFrame(2), lower));
    EXPECT_EQ(p.ir().startMark, 3);
    QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(g.xOfFrame(3) - 2, lower));
    EXPECT_EQ(p.ir().startMark, 1);
    EXPECT_EQ(bar->startMark(), 1);

    // The end mark dragged left bounds the loop: stepping wraps within it.
    sendMouse(bar, QEvent::MouseButtonPress, {g.xOfFrame(3) + 2, lower}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, {g.xOfFrame(2), lower}, Qt::NoButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, {g.xOfFrame(2), lower}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(p.ir().endMark, 2);
    EXPECT_EQ(p.ir().currentFrame, 2);
    QTest::mouseClick(p.child<QPushButton>("stepForwardButton"), Qt::LeftButton);
    EXPECT_EQ(p.ir().currentFrame, 1);
}

TEST(ControlPanelLabels, TimeInUtcOrLocalAndTheStampCorner) {
    Panel p;
    clickIndicator(p.panel->typeButton(kIR));
    QTest::mouseClick(p.child<QPushButton>("stepForwardButton"), Qt::LeftButton);
    EXPECT_EQ(p.time(), QStringLiteral("2026-12-12 04:00"));
    EXPECT_EQ(p.zone(), QStringLiteral("UTC"));
    p.wb.settings.orb.jst = 1;
    p.panel->refresh();
    EXPECT_EQ(p.time(), QStringLiteral("2026-12-12 13:00"));
    EXPECT_EQ(p.zone(), QStringLiteral("JST"));

    // Ctrl + click: left 0, Ctrl+Shift+left 2, right 3, Ctrl+Shift+right 1; the corner set removes it.
    auto* label = p.child<QLabel>("timeLabel");
    struct Click {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        int dtm;
    };
    const Click clicks[] = {
        {Qt::LeftButton, Qt::NoModifier, -1}, // without Ctrl nothing happens
        {Qt::LeftButton, Qt::ControlModifier, 0},
        {Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::RightButton, Qt::ControlModifier, 3},
        {Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, -1},
    };
    ASSERT_EQ(p.wb.settings.orb.dtm, -1);
    for (const Click& c : clicks) {
        QTest::mouseClick(label, c.button, c.mods, QPoint(4, 4));
        EXPECT_EQ(p.wb.settings.orb.dtm, c.dtm);
    }
}

TEST(ControlPanelSwitches, ToolsNotThereYetReportAndGoBackTheLineSwitchSwitches) {
    Panel p;
    p.wb.settings.orb.line = 1;
    p.panel->refresh();
    EXPECT_TRUE(p.child<QCheckBox>("lineBox")->isChecked());
    EXPECT_FALSE(p.child<QCheckBox>("commentaryBox")->isEnabled()); // no case open

    for (const char* name : {"gpvBox", "radarBox", "windBox"}) {
        SCOPED_TRACE(name);
        auto* box = p.child<QCheckBox>(name);
        const bool before = box->isChecked();
        const std::size_t reported = p.ui.reportedCodes().size();
        clickIndicator(box);
        EXPECT_EQ(box->isChecked(), before);
        ASSERT_EQ(p.ui.reportedCodes().size(), reported + 1);
        EXPECT_EQ(p.ui.reportedCodes().back(), platform::kErrNotSupported);
    }
    EXPECT_FALSE(p.wb.animation.gpvMode());

    // "線画" is there: it switches "Line" both ways without a message.
    const std::size_t reported = p.ui.reportedCodes().size();
    clickIndicator(p.child<QCheckBox>("lineBox"));
    EXPECT_EQ(p.wb.settings.orb.line, 0);
    EXPECT_FALSE(p.child<QCheckBox>("lineBox")->isChecked());
    clickIndicator(p.child<QCheckBox>("lineBox"));
    EXPECT_EQ(p.wb.settings.orb.line, 1);
    EXPECT_EQ(p.ui.reportedCodes().size(), reported);

    EXPECT_EQ(p.child<QCheckBox>("windBox")->text(), QStringLiteral("Wind"));
    p.wb.settings.orb.trk = 1;
    p.panel->refresh();
    EXPECT_EQ(p.child<QCheckBox>("windBox")->text(), QStringLiteral("Track"));

    // The map and grid boxes of the panel switch "Map" and "Grid".
    clickIndicator(p.panel->mapGridSwitches()->mapBox());
    EXPECT_EQ(p.wb.settings.orb.map, 1);
}

TEST(ControlPanelSwitches, OperationsAndZoom) {
    Panel p;
    QSignalSpy changed(p.panel.get(), &ControlPanel::stateChanged);
    GreyScalePanel* grey = p.panel->greyScalePanel();
    EXPECT_EQ(p.panel->operation(), kNoOperation);
    EXPECT_FALSE(grey->isVisibleTo(p.panel.get()));

    clickIndicator(p.child<QRadioButton>("greyScaleOp"));
    EXPECT_EQ(p.panel->operation(), kOpGreyScale);
    EXPECT_TRUE(grey->isVisibleTo(p.panel.get()));
    EXPECT_EQ(changed.count(), 1);

    // The other operations' tools are not there yet: -25 and "階調" stays.
    for (const char* name : {"measureOp", "drawingOp", "observeOp"}) {
        SCOPED_TRACE(name);
        clickIndicator(p.child<QRadioButton>(name));
        EXPECT_EQ(p.panel->operation(), kOpGreyScale);
        EXPECT_FALSE(p.child<QRadioButton>(name)->isChecked());
        EXPECT_TRUE(p.child<QRadioButton>("greyScaleOp")->isChecked());
        EXPECT_EQ(p.ui.reportedCodes().back(), platform::kErrNotSupported);
    }
    EXPECT_EQ(changed.count(), 1);

    clickIndicator(p.child<QRadioButton>("greyScaleOp"));
    EXPECT_EQ(p.panel->operation(), kNoOperation);
    EXPECT_FALSE(grey->isVisibleTo(p.panel.get()));
    EXPECT_EQ(changed.count(), 2);

    // "拡大": without a shown type it unchecks itself; with one the main window is told.
    QSignalSpy zoom(p.panel.get(), &ControlPanel::zoomToggled);
    auto* box = p.child<QCheckBox>("zoomBox");
    EXPECT_TRUE(p.panel->zoomEnabled());
    clickIndicator(box);
    EXPECT_FALSE(p.panel->zoomChecked());
    EXPECT_EQ(zoom.count(), 0);
    clickIndicator(p.panel->typeButton(kIR));
    clickIndicator(box);
    EXPECT_TRUE(p.panel->zoomChecked());
    ASSERT_EQ(zoom.count(), 1);
    EXPECT_TRUE(zoom.at(0).at(0).toBool());
    p.panel->setZoomChecked(false);
    EXPECT_FALSE(p.panel->zoomChecked());
    EXPECT_EQ(zoom.count(), 1);
}

// "情報" brings its panel; "制御" and "較正" are chosen on it and show in the buttons; a click on the view
// with "制御" opens the viewing-geometry pop-up of that point; Ctrl + "制御" opens "衛星位置設定".
TEST(ControlPanelInfo, PanelItemsPopUpAndSatelliteDialog) {
    Panel p;
    QSignalSpy changed(p.panel.get(), &ControlPanel::stateChanged);
    QSignalSpy opened(p.panel.get(), &ControlPanel::infoWindowOpened);
    auto* info = p.child<QRadioButton>("infoOp");
    auto* control = p.child<QRadioButton>("infoControlItem");
    auto* calibration = p.child<QRadioButton>("infoCalibrationItem");
    EXPECT_FALSE(p.panel->infoPanel()->isVisibleTo(p.panel.get()));

    clickIndicator(p.panel->typeButton(kIR));
    changed.clear();
    clickIndicator(info);
    EXPECT_EQ(p.panel->operation(), kOpInfo);
    EXPECT_TRUE(info->isChecked());
    EXPECT_TRUE(p.panel->infoPanel()->isVisibleTo(p.panel.get()));
    EXPECT_FALSE(p.panel->greyScalePanel()->isVisibleTo(p.panel.get()));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(p.ui.reportedCodes().empty());

    clickIndicator(control);
    EXPECT_EQ(p.panel->operations().infoItem(), kInfoControl);
    EXPECT_TRUE(control->isChecked());
    EXPECT_FALSE(calibration->isChecked());
    EXPECT_EQ(changed.count(), 2);
    clickIndicator(calibration);
    EXPECT_FALSE(control->isChecked());
    EXPECT_TRUE(calibration->isChecked());
    clickIndicator(control);

    // A click on the view (50 x 40 over 60N..0N, 100E..180E) opens the pop-up with its four lines.
    p.panel->viewClicked(QPoint(25, 20));
    ASSERT_EQ(opened.count(), 1);
    auto* popup = qobject_cast<geo::ui::ViewingGeometryWindow*>(p.panel->infoPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("viewingGeometryPopup"));
    ASSERT_EQ(popup->lines().size(), 4);
    EXPECT_TRUE(popup->lines()[0].startsWith(QStringLiteral("衛星天頂角(度)：")));
    popup->close();

    // Ctrl + "制御": the dialog opens, the item stays.
    clickIndicator(control, Qt::ControlModifier);
    ASSERT_EQ(opened.count(), 2);
    auto* dialog = qobject_cast<geo::ui::SatellitePositionDialog*>(opened.at(1).at(0).value<QWidget*>());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(p.panel->operations().infoItem(), kInfoControl);
    EXPECT_TRUE(control->isChecked());
    dialog->reject();

    // "較正": the counts around the clicked pixel. (25, 20) of the 50 x 40 view is pixel 2 of line 2 of
    // the 5 x 4 image, whose file holds the count 10 * line + pixel.
    clickIndicator(calibration);
    p.panel->viewClicked(QPoint(25, 20));
    EXPECT_TRUE(p.ui.reportedCodes().empty());
    ASSERT_EQ(opened.count(), 3);
    auto* readout = qobject_cast<geo::ui::ViewingGeometryWindow*>(p.panel->infoPopup());
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->objectName(), QStringLiteral("valueReadoutPopup"));
    EXPECT_TRUE(readout->isVisible());
    const geo::CellPopup& block = readout->cells();
    ASSERT_EQ(block.cells.size(), 9u);
    const char* const counts[] = {"   B", "   C", "   D", "  15", "  16", "  17", "  1F", "  20", "  21"};
    const char* const positions[] = {"40.000N120.000E", "40.000N140.000E", "40.000N160.000E",
                                     "20.000N120.000E", "20.000N140.000E", "20.000N160.000E",
                                     "0.000N120.000E",  "0.000N140.000E",  "0.000N160.000E"};
    for (int k = 0; k < 9; ++k) {
        const geo::PopupCell& cell = block.at(k % 3, k / 3);
        ASSERT_EQ(cell.lines.size(), 2u);
        EXPECT_EQ(cell.lines[0], (geo::PopupRunLine{{positions[k], geo::PopupColour::Blue}})) << k;
        EXPECT_EQ(cell.lines[1], (geo::PopupRunLine{{"Level:", geo::PopupColour::Magenta},
                                                    {counts[k], geo::PopupColour::Black}}))
            << k;
    }
    const QFontMetrics fm(readout->font());
    EXPECT_EQ(readout->width(), 48 * fm.horizontalAdvance(QLatin1Char('0')));
    EXPECT_EQ(readout->height(), 9 * fm.lineSpacing());
    // A second click replaces the pop-up.
    const QPointer<QWidget> first(readout);
    p.panel->viewClicked(QPoint(0, 0));
    ASSERT_EQ(opened.count(), 4);
    EXPECT_NE(p.panel->infoPopup(), first.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    auto* corner = qobject_cast<geo::ui::ViewingGeometryWindow*>(p.panel->infoPopup());
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->cells().at(0, 0).lines[1][1].text, "****"); // north-west of the image
    EXPECT_EQ(corner->cells().at(1, 1).lines[1][1].text, "   0");
    corner->close();

    // "情報" again: no operation, the panel goes.
    clickIndicator(info);
    EXPECT_EQ(p.panel->operation(), kNoOperation);
    EXPECT_FALSE(p.panel->infoPanel()->isVisibleTo(p.panel.get()));
    EXPECT_FALSE(control->isChecked() || calibration->isChecked());
    p.panel->viewClicked(QPoint(25, 20));
    EXPECT_EQ(opened.count(), 4);
}

// "情報" opened with Ctrl draws the place symbols; a click near a place draws its symbol and pops up its
// position and name, and the symbol goes with the pop-up.
TEST(ControlPanelInfo, CtrlShowsPlaceSymbolsAndTheNearestPlace) {
    Panel p;
    QSignalSpy opened(p.panel.get(), &ControlPanel::infoWindowOpened);
    // Over 60N..0N, 100E..180E in 50 x 40: a mountain at 50N 110E (its symbol always drawn with Ctrl), an
    // island at 29.5N 140.5E near the view point (25, 20) (its ring drawn only once a click finds it).
    p.wb.maps.files.places = std::make_shared<geo::PlaceNames>(
        geo::PlaceNames{{1, 7, 50.0, 110.0, platform::utf8ToCp932("富士")},
                        {2, 4, 29.5, 140.5, platform::utf8ToCp932("佐渡")}});
    clickIndicator(p.panel->typeButton(kIR));
    const QImage plain = p.controller->frame();

    clickIndicator(p.child<QRadioButton>("infoOp"), Qt::ControlModifier);
    ASSERT_TRUE(p.panel->operations().infoWithCtrl());
    const QImage symbols = p.controller->frame();
    EXPECT_NE(symbols, plain);

    // Far from the place: nothing opens, the picture keeps the symbols only.
    p.panel->viewClicked(QPoint(2, 2));
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(p.controller->frame(), symbols);

    p.panel->viewClicked(QPoint(25, 20));
    ASSERT_EQ(opened.count(), 1);
    auto* popup = qobject_cast<geo::ui::ViewingGeometryWindow*>(p.panel->infoPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("nearestPlacePopup"));
    ASSERT_EQ(popup->lines().size(), 2);
    EXPECT_TRUE(popup->lines()[0].startsWith(QStringLiteral("位置：")));
    EXPECT_EQ(popup->lines()[1], QStringLiteral("島名：佐渡"));
    EXPECT_NE(p.controller->frame(), symbols); // the island's ring
    delete popup;
    EXPECT_EQ(p.controller->frame(), symbols);

    // Without Ctrl: no symbols, and a click finds nothing.
    clickIndicator(p.child<QRadioButton>("infoOp"));
    clickIndicator(p.child<QRadioButton>("infoOp"));
    EXPECT_FALSE(p.panel->operations().infoWithCtrl());
    EXPECT_EQ(p.controller->frame(), plain);
    p.panel->viewClicked(QPoint(25, 20));
    EXPECT_EQ(opened.count(), 1);
}

// The test images are version "1.1": showing one takes the satellite position of its header.
TEST(ControlPanelInfo, AShownImageSetsTheSatellitePosition) {
    Panel p;
    p.wb.satellite = {10, 20, 30, false};
    clickIndicator(p.panel->typeButton(kIR));
    const imagedata::ImageHeader h = p.wb.images.store.at(p.wb.display.index).header();
    EXPECT_DOUBLE_EQ(p.wb.satellite.latitude, h.subSatelliteLatitude);
    EXPECT_DOUBLE_EQ(p.wb.satellite.longitude, h.subSatelliteLongitude);
    EXPECT_DOUBLE_EQ(p.wb.satellite.altitude, h.satelliteDistance / 1000.0 - 6378.136);
}

TEST(ControlPanelStore, FollowsARegistration) {
    Panel p;
    // Before a type is chosen the view keeps what the controller shows from the store.
    p.controller->storeChanged();
    EXPECT_EQ(p.wb.animation.shownType(), kNoType);
    EXPECT_TRUE(p.checkedTypes().empty());
    // The first type that has images: infrared (type 0) before the visible image.
    EXPECT_EQ(p.wb.display.type, kIR);
    ASSERT_GE(p.wb.display.index, 0);
    EXPECT_EQ(p.wb.images.store.at(p.wb.display.index).imageType(), kIR);
    EXPECT_FALSE(p.controller->frame().isNull());
    p.panel->refresh();
    EXPECT_FALSE(p.controller->frame().isNull());

    clickIndicator(p.panel->typeButton(kIR));
    QTest::mouseClick(p.child<QPushButton>("stepForwardButton"), Qt::LeftButton);
    ASSERT_EQ(p.panel->frameBar()->barGeometry().frameCount, 3);
    // An earlier image registered later: with "ODR" it comes first, and the frame shown stays 04:00.
    p.add({{"MTS-IR1", 1}});
    p.controller->storeChanged();
    EXPECT_EQ(p.panel->frameBar()->barGeometry().frameCount, 4);
    EXPECT_EQ(p.ir().currentFrame, 3);
    EXPECT_EQ(p.panel->frameBar()->currentFrame(), 3);
    EXPECT_EQ(p.time(), QStringLiteral("2026-12-12 04:00"));
    p.expectViewFollows();
}

} // namespace
} // namespace nephow::display::ui
