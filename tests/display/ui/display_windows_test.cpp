// The image display's windows driven as a person would: the view painted from the display state, the
// grey-scale panel "階調", the enhancement dialog "強調設定", the tone editor "階調編集" and the mix settings
// "画像合成設定", each checked against the state they must leave and the picture they must give.
#include "support/ImageFileBytes.h"

#include "display/Enhancement.h"
#include "display/EnhancementSettings.h"
#include "display/ToneEditing.h"
#include "display/ui/DisplayController.h"
#include "display/ui/EnhancementDialog.h"
#include "display/ui/GreyScalePanel.h"
#include "display/ui/MixDialog.h"
#include "display/ui/ToneEditor.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include "geo/MapData.h"
#include "geo/MapOverlay.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace nephow::display::ui {
namespace {

using testing::TempFolder;

constexpr int kViewW = 50, kViewH = 40;

// Counts of the 5 x 4 fixture: file line y (top first), column x.
std::uint32_t fixtureCount(int x, int y) {
    return static_cast<std::uint32_t>(50 * y + 10 * x);
}
// Count k is -100 °C + 0.5 k: count 160 is -20 °C, count 190 -5 °C, level2 (255) 27.5 °C.
float fixtureKelvin(int k) {
    return 173.15f + 0.5f * static_cast<float>(k);
}
double celsiusOf(int k) {
    return -100.0 + 0.5 * k;
}

// Check boxes and radio buttons take clicks on their indicator and text only: click the indicator.
void clickIndicator(QAbstractButton* b, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(b, Qt::LeftButton, modifiers, QPoint(6, b->height() / 2));
}

QRgb rgbOf(int r, int g, int b) {
    return qRgb(r, g, b);
}

// An infrared image registered into a workbench, the controller painting a 50 x 40 view of it (map and grid
// OFF).
struct Shown {
    TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    std::unique_ptr<DisplayController> controller;

    Shown() {
        testing::ImageSpec s;
        s.identification = "MTS-IR1";
        s.pixel = fixtureCount;
        s.table = fixtureKelvin;
        testing::writeBytes(dir.file("IR.DAT"), testing::buildImageFile(s));
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, {dir.file("IR.DAT")}, result);
        // The palette checks read corner pixels: no grid or map over them unless a test asks.
        wb.settings.orb.map = 0;
        wb.settings.orb.grid = 0;
        controller = std::make_unique<DisplayController>(wb.displayStores(), nullptr);
        controller->setViewSize(kViewW, kViewH);
        controller->storeChanged();
    }
    QRgb topLeft() const { return controller->frame().pixel(0, 0); }
    QRgb bottomRight() const { return controller->frame().pixel(kViewW - 1, kViewH - 1); }
    imagedata::ImageTypeSlot& ir() { return wb.images.types.slot(imagedata::kIR); }
    SlotEnhancement& irEnh() { return wb.enhancement.slot(imagedata::kIR); }
};

// Grey of a count in the infrared default range -60..45 °C (inverted: colder is lighter).
int expectedGrey(int count, double lo, double hi) {
    const double v = celsiusOf(count);
    if (v < lo) return 255;
    if (v >= hi) return 0;
    const int level = static_cast<int>(std::floor(255.0 * (v - lo) / (hi - lo) + 0.5));
    return 255 - level;
}

void expectGreyNear(QRgb c, int grey) {
    EXPECT_NEAR(qRed(c), grey, 1);
    EXPECT_NEAR(qGreen(c), grey, 1);
    EXPECT_NEAR(qBlue(c), grey, 1);
}

TEST(DisplayView, ShowsTheFirstImageThroughItsPaletteAndNothingOnceTheStoreIsEmpty) {
    Shown s;
    ASSERT_EQ(s.controller->shownType(), imagedata::kIR);
    ASSERT_EQ(s.controller->frame().size(), QSize(kViewW, kViewH));
    // Top-left is count 0 (-100 °C, white); bottom-right count 190 (-5 °C) in the range -60..45.
    EXPECT_EQ(s.topLeft(), rgbOf(255, 255, 255));
    expectGreyNear(s.bottomRight(), expectedGrey(190, -60, 45));
    // The view follows the store: emptied, it has no frame (the start-up picture shows).
    s.wb.images.store.remove(s.wb.display.index);
    s.controller->storeChanged();
    EXPECT_EQ(s.controller->shownType(), -1);
    EXPECT_TRUE(s.controller->frame().isNull());
}

// The shipped maps over the fixture (100E..180, 0..60N, Japan among it): coast in "MapCol" and grid lines in
// "GrdCol" over the picture while "Map" and "Grid" are ON, neither once they are OFF.
TEST(DisplayView, MapAndGridAreDrawnOverTheImageAsTheSettingsSay) {
    Shown s;
    ASSERT_EQ(geo::loadMapsAtStartup(s.wb.maps.files, s.wb.files, NEPHOW_SOURCE_DIR "/data/"), 1);
    const geo::MapStyle style = geo::mapStyleOf(s.wb.settings, s.wb.maps);
    const auto count = [&](platform::Colour c) {
        const QImage& f = s.controller->frame();
        int n = 0;
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x)
                n += f.pixel(x, y) == qRgb(c.r, c.g, c.b) ? 1 : 0;
        return n;
    };
    s.wb.settings.orb.map = 1;
    s.wb.settings.orb.grid = 1;
    s.controller->refreshView();
    EXPECT_GT(count(style.mapCol), 0);
    EXPECT_GT(count(style.grdCol), 0);
    s.wb.settings.orb.map = 0;
    s.wb.settings.orb.grid = 0;
    s.controller->refreshView();
    EXPECT_EQ(count(style.mapCol), 0);
    EXPECT_EQ(count(style.grdCol), 0);
}

TEST(DisplayView, APointerDragSetsTheSliderStatesOfItsPosition) {
    Shown s;
    // Temperature slot: density = 129 - (x*256 + 24)/49, brightness = 129 - (y*256 + 19)/39.
    s.controller->pointerDrag(QPoint(10, 30));
    EXPECT_EQ(s.irEnh().sliders.density, 129 - (10 * 256 + 24) / 49);
    EXPECT_EQ(s.irEnh().sliders.brightness, 129 - (30 * 256 + 19) / 39);
    const QRgb before = s.bottomRight();
    s.controller->pointerDrag(QPoint(45, 2));
    EXPECT_NE(s.bottomRight(), before);
    // Ignored in the Ext modes.
    s.irEnh().mode = kModeExt0;
    const float lo = s.ir().displayMin;
    s.controller->pointerDrag(QPoint(5, 5));
    EXPECT_EQ(s.ir().displayMin, lo);
}

TEST(GreyScalePanel, TrackbarsSetTheRangeTheSliderArithmeticGives) {
    Shown s;
    GreyScalePanel panel(*s.controller);
    // Default range -60..45 over F = -100, R = 127.5.
    const double F = -100, R = 127.5;
    struct Case {
        int brightnessPos, densityPos;
    } cases[] = {{128, 128}, {200, 60}, {40, 230}, {1, 256}};
    // Moved through a neighbouring position so that the bar reports a change.
    const auto moveTo = [](QSlider* bar, int position) {
        bar->setValue(position == 256 ? 255 : position + 1);
        bar->setValue(position);
    };
    for (const Case& c : cases) {
        moveTo(panel.brightnessBar(), c.brightnessPos);
        moveTo(panel.densityBar(), c.densityPos);
        // States are -128..127: position 256 stands for 127.
        const int b = std::min(c.brightnessPos - 128, 127), d = std::min(c.densityPos - 128, 127);
        // The bars stay where they were put.
        EXPECT_EQ(panel.brightnessBar()->value(), b + 128);
        EXPECT_EQ(panel.densityBar()->value(), d + 128);
        const double lo = F + R * (256 - d) * 2 * (b + 128) / 65536.0 - R;
        const double hi = lo + R * (d * 2 / 256.0 + 1);
        SCOPED_TRACE(::testing::Message() << c.brightnessPos << "/" << c.densityPos);
        EXPECT_NEAR(s.ir().displayMin, lo, 1e-3);
        EXPECT_NEAR(s.ir().displayMax, hi, 1e-3);
        expectGreyNear(s.bottomRight(), expectedGrey(190, s.ir().displayMin, s.ir().displayMax));
    }
    // 128/128 spans the whole calibration.
    moveTo(panel.brightnessBar(), 128);
    moveTo(panel.densityBar(), 128);
    EXPECT_NEAR(s.ir().displayMin, celsiusOf(0), 1e-3);
    EXPECT_NEAR(s.ir().displayMax, celsiusOf(255), 1e-3);
    EXPECT_EQ(panel.brightnessBar()->pageStep(), 25);
}

TEST(GreyScalePanel, InvertResetAndTheExtModes) {
    Shown s;
    GreyScalePanel panel(*s.controller);
    // "反転": not inverted any more, so the coldest count is black.
    QTest::mouseClick(panel.invertButton(), Qt::LeftButton);
    EXPECT_EQ(s.irEnh().rev, 1);
    EXPECT_EQ(s.topLeft(), rgbOf(0, 0, 0));
    QTest::mouseClick(panel.invertButton(), Qt::LeftButton);
    EXPECT_EQ(s.irEnh().rev, 0);
    EXPECT_EQ(s.topLeft(), rgbOf(255, 255, 255));
    // Ctrl + "反転" is the global invert and leaves rev alone.
    QTest::mouseClick(panel.invertButton(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(s.wb.enhancement.globalInvert);
    EXPECT_EQ(s.irEnh().rev, 0);

    // "初期": the built-in range, whatever the settings or the bars made of it.
    panel.densityBar()->setValue(30);
    ASSERT_NE(s.ir().displayMin, -60.0f);
    QTest::mouseClick(panel.resetButton(), Qt::LeftButton);
    EXPECT_FLOAT_EQ(s.ir().displayMin, imagedata::ImageTypes().slot(imagedata::kIR).displayMin);
    EXPECT_FLOAT_EQ(s.ir().displayMax, imagedata::ImageTypes().slot(imagedata::kIR).displayMax);
    expectGreyNear(s.bottomRight(), expectedGrey(190, -60, 45));

    // In the Ext modes everything but "着色" is disabled.
    s.irEnh().mode = kModeExt0 + 2;
    s.controller->enhancementChanged();
    EXPECT_FALSE(panel.invertButton()->isEnabled());
    EXPECT_FALSE(panel.densityBar()->isEnabled());
    EXPECT_FALSE(panel.brightnessBar()->isEnabled());
    EXPECT_FALSE(panel.resetButton()->isEnabled());
    EXPECT_TRUE(panel.colourButton()->isEnabled());
    QTest::mouseClick(panel.colourButton(), Qt::LeftButton);
    ASSERT_NE(panel.enhancementDialog(), nullptr);
    EXPECT_TRUE(panel.enhancementDialog()->isVisible());
    EXPECT_FALSE(panel.enhancementDialog()->isModal());
}

TEST(EnhancementDialog, ModeButtonsToggleBackToGreyAndClearFollowsTheMode) {
    Shown s;
    EnhancementDialog dialog(*s.controller);
    struct Step {
        int button, mode;
    } steps[] = {{kMode6Bit, kMode6Bit}, {kMode6Bit, kModeGrey},         {kMode4Bit, kMode4Bit},
                 {kModeCols, kModeCols}, {kModeExt0 + 1, kModeExt0 + 1}, {kModeExt0 + 1, kModeGrey}};
    for (const Step& st : steps) {
        QTest::mouseClick(dialog.modeButton(st.button), Qt::LeftButton);
        EXPECT_EQ(s.irEnh().mode, st.mode) << "after button " << st.button;
        for (int m = 0; m < 8; ++m)
            EXPECT_EQ(dialog.modeButton(m)->isChecked(), m == st.mode);
        EXPECT_EQ(dialog.clearButton()->isEnabled(), st.mode == kModeGrey);
    }
    // "4bit": at most 16 greys over the view.
    QTest::mouseClick(dialog.modeButton(kMode4Bit), Qt::LeftButton);
    expectGreyNear(s.bottomRight(), 255 - 16 * ((255 - expectedGrey(190, -60, 45)) / 16));
    EXPECT_EQ(dialog.minLabel()->text(), QStringLiteral("下限：-60.0"));
    EXPECT_EQ(dialog.maxLabel()->text(), QStringLiteral("上限：45.0"));
}

TEST(EnhancementDialog, TwoClicksOnTheCountBarMarkARangeAndShiftUnmarksIt) {
    Shown s;
    EnhancementDialog dialog(*s.controller);
    dialog.resize(400, 200);
    dialog.show();
    CountBar* bar = dialog.countBar();
    auto xOf = [bar](int count) {
        for (int x = 0; x < bar->width(); ++x)
            if (bar->countAt(x) == count) return x;
        return -1;
    };
    const int x180 = xOf(180), x200 = xOf(200), x190 = xOf(190);
    ASSERT_GE(x180, 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x200, 5));
    EXPECT_EQ(bar->pendingCount(), 200);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x180, 5));
    EXPECT_EQ(bar->pendingCount(), -1);
    EXPECT_EQ(s.irEnh().marks[179], 0);
    EXPECT_NE(s.irEnh().marks[180], 0);
    EXPECT_NE(s.irEnh().marks[200], 0);
    EXPECT_EQ(s.irEnh().marks[201], 0);
    // Count 190 (in range) is marked: red 128, green 0.
    EXPECT_EQ(qRed(s.bottomRight()), 128);
    EXPECT_EQ(qGreen(s.bottomRight()), 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x190, 5));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::ShiftModifier, QPoint(x200, 5));
    EXPECT_NE(s.irEnh().marks[189], 0);
    EXPECT_EQ(s.irEnh().marks[190], 0);
    EXPECT_EQ(s.irEnh().marks[200], 0);
    expectGreyNear(s.bottomRight(), expectedGrey(190, -60, 45));
    QTest::mouseClick(dialog.clearButton(), Qt::LeftButton);
    EXPECT_EQ(s.irEnh().marks[185], 0);
}

TEST(EnhancementDialog, BlueTintsTheGreysAndCtrlOpensTheEditors) {
    Shown s;
    EnhancementDialog dialog(*s.controller);
    dialog.show();
    clickIndicator(dialog.blueBox());
    EXPECT_EQ(s.wb.settings.orb.blue, 1);
    const int grey = expectedGrey(190, -60, 45);
    EXPECT_NEAR(qRed(s.bottomRight()), grey, 1);
    EXPECT_NEAR(qBlue(s.bottomRight()), 255 - (255 - grey) / 2, 1);

    QTest::mouseClick(dialog.modeButton(kModeExt0 + 2), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(s.irEnh().mode, kModeGrey); // Ctrl opens the editor and leaves the mode
    ASSERT_NE(dialog.toneEditor(), nullptr);
    EXPECT_EQ(dialog.toneEditor()->table(), 2);
    EXPECT_FALSE(dialog.modeButton(kModeExt0 + 2)->isChecked());
    QTest::mouseClick(dialog.modeButton(kModeMix), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(s.irEnh().mode, kModeGrey);
    ASSERT_NE(dialog.mixDialog(), nullptr);
    EXPECT_EQ(dialog.mixDialog()->slot(), imagedata::kIR);
}

TEST(ToneEditor, SetPointsDrawTheExtModeAndCancelRestoresTheTable) {
    Shown s;
    s.irEnh().mode = kModeExt0;
    s.irEnh().ext[0][2] = {{-50.0f, 10}};
    ToneEditor editor(*s.controller, 0);
    editor.show();
    EXPECT_EQ(editor.channel(), 0);
    // Count 160 is -20 °C: a red point there gives red 200 in the view.
    editor.pointField()->setText(QStringLiteral("-20,200"));
    QTest::mouseClick(editor.setButton(), Qt::LeftButton);
    ASSERT_EQ(s.irEnh().ext[0][0].size(), 1u);
    EXPECT_EQ(s.irEnh().ext[0][0][0], (TonePoint{-20.0f, 200}));
    s.controller->refreshView();
    // (x 1, y 3) holds count 160: display column 1 * 49 / 4 = 12.25 -> 12, row 3 * 39 / 3 = 39.
    EXPECT_EQ(qRed(s.controller->frame().pixel(12, kViewH - 1)), 200);
    // A second point at the same value replaces it; a text that is not "v,n" is ignored.
    editor.pointField()->setText(QStringLiteral("-20,90"));
    QTest::mouseClick(editor.setButton(), Qt::LeftButton);
    editor.pointField()->setText(QStringLiteral("abc"));
    QTest::mouseClick(editor.setButton(), Qt::LeftButton);
    ASSERT_EQ(s.irEnh().ext[0][0].size(), 1u);
    EXPECT_EQ(s.irEnh().ext[0][0][0].level, 90);
    EXPECT_EQ(qRed(s.controller->frame().pixel(12, kViewH - 1)), 90);
    EXPECT_EQ(editor.curve()->levelAt(0, 160), 90);

    // Clicking the chosen channel deselects it: "&S" then sets nothing.
    clickIndicator(editor.channelButton(0));
    EXPECT_EQ(editor.channel(), -1);
    EXPECT_FALSE(editor.channelButton(0)->isChecked());
    editor.pointField()->setText(QStringLiteral("0,5"));
    QTest::mouseClick(editor.setButton(), Qt::LeftButton);
    EXPECT_EQ(s.irEnh().ext[0][0].size(), 1u);
    // Green: a point, then "初期" empties that channel only.
    clickIndicator(editor.channelButton(1));
    EXPECT_EQ(editor.channel(), 1);
    editor.pointField()->setText(QStringLiteral("10,40"));
    QTest::mouseClick(editor.setButton(), Qt::LeftButton);
    EXPECT_EQ(s.irEnh().ext[0][1].size(), 1u);
    QTest::mouseClick(editor.resetButton(), Qt::LeftButton);
    EXPECT_TRUE(s.irEnh().ext[0][1].empty());
    EXPECT_EQ(s.irEnh().ext[0][0].size(), 1u);

    // "ｷｬﾝｾﾙ": the table as it was at opening, and the view with it.
    QTest::mouseClick(editor.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(s.irEnh().ext[0][0].empty());
    ASSERT_EQ(s.irEnh().ext[0][2].size(), 1u);
    EXPECT_EQ(s.irEnh().ext[0][2][0], (TonePoint{-50.0f, 10}));
    EXPECT_NE(qRed(s.controller->frame().pixel(12, kViewH - 1)), 90);
}

TEST(ToneEditor, OkKeepsTheTable) {
    Shown s;
    ToneEditor editor(*s.controller, 3);
    editor.show();
    clickIndicator(editor.channelButton(2));
    editor.pointField()->setText(QStringLiteral("5,77"));
    QTest::mouseClick(editor.setButton(), Qt::LeftButton);
    QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    ASSERT_EQ(s.irEnh().ext[3][2].size(), 1u);
    EXPECT_EQ(s.irEnh().ext[3][2][0], (TonePoint{5.0f, 77}));
}

// Whether any pixel of `r` in the picture differs from white.
bool inkIn(const QImage& image, const QRect& r) {
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

TEST(ToneEditor, DraggingTypingAndChoosingATableChangeTheCurve) {
    Shown s;
    s.irEnh().mode = kModeExt0;
    s.irEnh().ext[2][0] = {{-100.0f, 255}, {27.5f, 0}};
    EnhancementDialog dialog(*s.controller);
    dialog.show();
    QTest::mouseClick(dialog.modeButton(kModeExt0), Qt::LeftButton, Qt::ControlModifier);
    ToneEditor* editor = dialog.toneEditor();
    ASSERT_NE(editor, nullptr);
    editor->resize(480, 560);
    editor->layout()->activate();
    QApplication::processEvents();
    ToneCurve* curve = editor->curve();
    const TonePlot plot = curve->plot();
    ASSERT_GE(plot.height, 256); // a row for every level: positions give back the levels exactly
    const auto at = [&](int k, int level) { return QPoint(toneColumnOf(plot, k), toneRowOf(plot, level)); };
    const ToneChannel& red = s.irEnh().ext[0][0];

    // A press on the curve sets a red point there; dragging moves that point (values -100..27.5 °C across).
    QTest::mousePress(curve, Qt::LeftButton, {}, at(64, 200));
    ASSERT_EQ(red.size(), 1u);
    EXPECT_NEAR(red[0].value, -100 + 127.5 * 64 / 255, 1e-4);
    EXPECT_EQ(red[0].level, 200);
    QTest::mouseMove(curve, at(70, 150));
    QTest::mouseMove(curve, at(80, 120));
    QTest::mouseRelease(curve, Qt::LeftButton, {}, at(80, 120));
    ASSERT_EQ(red.size(), 1u);
    EXPECT_NEAR(red[0].value, -100 + 127.5 * 80 / 255, 1e-4);
    EXPECT_EQ(red[0].level, 120);
    EXPECT_EQ(curve->levelAt(0, 80), 120);
    // The view shows table 0: count 0 is the value of level1, which takes the first point's level.
    EXPECT_EQ(qRed(s.topLeft()), 120);

    // Typed with a blank instead of the comma, set with "&S".
    QTest::keyClicks(editor->pointField(), QStringLiteral("0 200"));
    QTest::mouseClick(editor->setButton(), Qt::LeftButton);
    ASSERT_EQ(red.size(), 2u);
    EXPECT_EQ(red[1], (TonePoint{0.0f, 200}));
    EXPECT_TRUE(editor->isVisible());
    editor->pointField()->setText(QStringLiteral("100 200"));
    QTest::mouseClick(editor->setButton(), Qt::LeftButton);
    ASSERT_EQ(red.size(), 3u);
    EXPECT_EQ(red[2], (TonePoint{100.0f, 200}));

    // Choosing "Ext&2" shows table 2 in the open editor; its edits go there.
    EXPECT_EQ(editor->tableLabel()->text(), QStringLiteral("Ext0"));
    QTest::mouseClick(dialog.modeButton(kModeExt0 + 2), Qt::LeftButton);
    EXPECT_EQ(s.irEnh().mode, kModeExt0 + 2);
    EXPECT_EQ(editor->table(), 2);
    EXPECT_EQ(editor->tableLabel()->text(), QStringLiteral("Ext2"));
    EXPECT_EQ(curve->levelAt(0, 0), 255);
    EXPECT_EQ(curve->levelAt(0, 255), 0);
    editor->pointField()->setText(QStringLiteral("-40,60"));
    QTest::mouseClick(editor->setButton(), Qt::LeftButton);
    EXPECT_EQ(s.irEnh().ext[2][0].size(), 3u);
    EXPECT_EQ(red.size(), 3u);

    // Both axes are labelled inside the widget: the "0" of the levels and a line of values below.
    const QImage picture = curve->grab().toImage();
    const int line = QFontMetrics(curve->font()).height();
    EXPECT_LE(toneRowOf(plot, 0) + line / 2, picture.height() - 1);
    EXPECT_TRUE(inkIn(picture, QRect(0, toneRowOf(plot, 0) - line / 2, plot.left - 1, line)));
    EXPECT_TRUE(inkIn(picture, QRect(0, plot.bottom() + 2, picture.width(), picture.height())));

    // Return closes the editor with OK, and a point still standing in the field is set, not lost.
    editor->pointField()->setText(QStringLiteral("-20,90"));
    QTest::keyClick(editor->pointField(), Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(s.irEnh().ext[2][0].size(), 4u);
}

// An infrared and a visible image of 03:00 UTC (local 12 o'clock), the infrared one shown, with the
// grey-scale panel and its enhancement dialog.
struct VisibleToo {
    TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    std::unique_ptr<DisplayController> controller;
    std::unique_ptr<GreyScalePanel> panel;
    int visibleIndex = -1;

    VisibleToo() {
        testing::ImageSpec ir;
        ir.identification = "MTS-IR1";
        ir.pixel = fixtureCount;
        ir.table = fixtureKelvin;
        testing::ImageSpec vs = ir;
        vs.identification = "MTS-VS1";
        vs.pixel = [](int x, int y) { return static_cast<std::uint32_t>(12 * (5 * y + x)); };
        vs.table = [](int k) { return static_cast<float>(k) / 255.0f; };
        testing::writeBytes(dir.file("IR.DAT"), testing::buildImageFile(ir));
        testing::writeBytes(dir.file("VS.DAT"), testing::buildImageFile(vs));
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult result;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList,
                                 {dir.file("IR.DAT"), dir.file("VS.DAT")}, result);
        wb.settings.orb.map = 0;
        wb.settings.orb.grid = 0;
        for (int i = 0; i < wb.images.store.count(); ++i)
            if (wb.images.store.at(i).imageType() == imagedata::kVS) visibleIndex = i;
        controller = std::make_unique<DisplayController>(wb.displayStores(), nullptr);
        controller->setViewSize(kViewW, kViewH);
        controller->storeChanged();
        panel = std::make_unique<GreyScalePanel>(*controller);
        panel->show();
    }
    void showVisible() {
        wb.display.type = imagedata::kVS;
        wb.display.index = visibleIndex;
        controller->refreshView();
    }
    int distinctColours() const {
        std::set<QRgb> seen;
        const QImage& f = controller->frame();
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x)
                seen.insert(f.pixel(x, y));
        return static_cast<int>(seen.size());
    }
    QString text(double v) const {
        return QString::fromStdString(
            formatSlotValue(imagedata::kVS, wb.images.types.slot(imagedata::kVS), v));
    }
};

TEST(VisHourInTheDialog, SetWithTheInfraredShownNeverReachesTheVisibleImage) {
    VisibleToo s;
    ASSERT_GE(s.visibleIndex, 0);
    ASSERT_EQ(s.controller->shownType(), imagedata::kIR);
    QTest::mouseClick(s.panel->colourButton(), Qt::LeftButton);
    EnhancementDialog* dialog = s.panel->enhancementDialog();
    ASSERT_NE(dialog, nullptr);
    clickIndicator(dialog->hourBox());
    EXPECT_TRUE(s.wb.enhancement.visHour);
    // The infrared slot has no hour table: "Se&t" and "&Reset" are off and a click stores nothing.
    EXPECT_FALSE(dialog->setHourButton()->isEnabled());
    EXPECT_FALSE(dialog->resetHourButton()->isEnabled());
    QTest::mouseClick(dialog->setHourButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(s.wb.enhancement.slot(imagedata::kVS).visHours, defaultVisHours());
    EXPECT_FLOAT_EQ(s.wb.images.types.slot(imagedata::kIR).displayMin, -60);

    // The visible image takes its hour's range (local 12 o'clock: 0 .. 0.9), not the infrared limits,
    // and shows as many greys as its counts.
    s.showVisible();
    QTest::mouseClick(s.panel->colourButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->minLabel()->text(), QStringLiteral("下限：") + s.text(0));
    EXPECT_EQ(dialog->maxLabel()->text(), QStringLiteral("上限：") + s.text(0.9));
    EXPECT_GE(s.distinctColours(), 15);
    EXPECT_TRUE(dialog->setHourButton()->isEnabled());
    // The slot's own range (the one "設定値保存" writes) is untouched.
    EXPECT_FLOAT_EQ(s.wb.images.types.slot(imagedata::kVS).displayMin, 0.05f);
    EXPECT_FLOAT_EQ(s.wb.images.types.slot(imagedata::kVS).displayMax, 0.7f);
}

TEST(VisHourInTheDialog, SetStoresTheVisibleRangeAndResetBringsTheHourBack) {
    VisibleToo s;
    s.showVisible();
    QTest::mouseClick(s.panel->colourButton(), Qt::LeftButton);
    EnhancementDialog* dialog = s.panel->enhancementDialog();
    clickIndicator(dialog->hourBox());
    const int greys = s.distinctColours();
    // The density bar changes the hour's range; "Se&t" stores it in the visible slot's entry of 12 o'clock.
    s.panel->densityBar()->setValue(s.panel->densityBar()->value() + 60);
    const QString narrowed = dialog->maxLabel()->text();
    EXPECT_NE(narrowed, QStringLiteral("上限：") + s.text(0.9));
    QTest::mouseClick(dialog->setHourButton(), Qt::LeftButton);
    const VisHourEntry stored = s.wb.enhancement.slot(imagedata::kVS).visHours[6];
    EXPECT_NE(stored, defaultVisHours()[6]);
    EXPECT_EQ(dialog->maxLabel()->text(), narrowed);
    EXPECT_EQ(s.wb.enhancement.slot(imagedata::kV2).visHours, defaultVisHours());

    // "&Reset": the entry's default, shown at once.
    QTest::mouseClick(dialog->resetHourButton(), Qt::LeftButton);
    EXPECT_EQ(s.wb.enhancement.slot(imagedata::kVS).visHours[6], defaultVisHours()[6]);
    EXPECT_EQ(dialog->minLabel()->text(), QStringLiteral("下限：") + s.text(0));
    EXPECT_EQ(dialog->maxLabel()->text(), QStringLiteral("上限：") + s.text(0.9));
    EXPECT_EQ(s.distinctColours(), greys);

    // "&hour" off: the slot's own range again.
    clickIndicator(dialog->hourBox());
    EXPECT_FALSE(s.wb.enhancement.visHour);
    EXPECT_EQ(dialog->minLabel()->text(), QStringLiteral("下限：") + s.text(0.05));
    EXPECT_EQ(dialog->maxLabel()->text(), QStringLiteral("上限：") + s.text(0.7));
    EXPECT_FLOAT_EQ(s.wb.images.types.slot(imagedata::kVS).displayMax, 0.7f);
}

TEST(MixDialog, OkComposesTheMixWordsResetGivesTheDefaultsCancelChangesNothing) {
    Shown s;
    using imagedata::kIR;
    using imagedata::kVS;
    using imagedata::kWV;
    // Swatches: 1 blue, 2 red, 3 magenta, 4 green, 5 cyan, 6 yellow, 7 white.
    const QColor swatches[] = {{0, 0, 255},   {255, 0, 0},   {255, 0, 255},  {0, 255, 0},
                               {0, 255, 255}, {255, 255, 0}, {255, 255, 255}};
    for (int code = 1; code <= 7; ++code)
        EXPECT_EQ(MixDialog::swatch(code), swatches[code - 1]) << code;

    // Only IR has images: the lists hold the current partner (WV) and third slot (VS).
    s.irEnh().mixWord = 0x0121;
    s.irEnh().mix3 = kVS << 4 | 3;
    {
        MixDialog dialog(*s.controller);
        dialog.show();
        dialog.ownChannels()->setCurrentRow(6 - 1);
        dialog.partnerChannels()->setCurrentRow(2 - 1);
        dialog.thirdBox()->setChecked(true);
        dialog.thirdChannels()->setCurrentRow(1 - 1);
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(s.irEnh().mixWord, 0x0121);
        EXPECT_EQ(s.irEnh().mix3, kVS << 4 | 3);
    }
    {
        MixDialog dialog(*s.controller);
        dialog.show();
        ASSERT_EQ(dialog.partnerSlots()->count(), 1);
        EXPECT_EQ(dialog.partnerSlots()->currentData().toInt(), kWV);
        ASSERT_EQ(dialog.thirdSlots()->count(), 1);
        EXPECT_EQ(dialog.thirdSlots()->currentData().toInt(), kVS);
        EXPECT_EQ(dialog.ownChannels()->currentRow(), 2 - 1);
        EXPECT_EQ(dialog.partnerChannels()->currentRow(), 1 - 1);
        EXPECT_FALSE(dialog.thirdBox()->isChecked());
        EXPECT_FALSE(dialog.thirdChannels()->isEnabled());
        dialog.ownChannels()->setCurrentRow(6 - 1);
        dialog.partnerChannels()->setCurrentRow(2 - 1);
        clickIndicator(dialog.thirdBox());
        EXPECT_TRUE(dialog.thirdChannels()->isEnabled());
        dialog.thirdChannels()->setCurrentRow(1 - 1);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(s.irEnh().mixWord, 0x2 | 0x6 << 4 | kWV << 8 | 0x1000);
        EXPECT_EQ(s.irEnh().mix3, 0x1 | kVS << 4);
    }
    {
        // "初期" for the infrared slot: partner VS, own cyan (5), partner magenta (3), no third.
        MixDialog dialog(*s.controller);
        dialog.show();
        EXPECT_TRUE(dialog.thirdBox()->isChecked());
        QTest::mouseClick(dialog.resetButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.thirdBox()->isChecked());
        EXPECT_FALSE(dialog.thirdChannels()->isEnabled());
        EXPECT_EQ(dialog.thirdSlots()->currentData().toInt(), kWV);
        EXPECT_EQ(dialog.thirdChannels()->currentRow(), 1 - 1);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(s.irEnh().mixWord, 0x3 | 0x5 << 4 | kVS << 8);
        // Without "画像３：" the third component is not stored.
        EXPECT_EQ(s.irEnh().mix3, 0x1 | kVS << 4);
    }
    EXPECT_EQ(kIR, s.controller->shownType());
}

} // namespace
} // namespace nephow::display::ui
