// Placeholder images in the control panel and "ダミー画像設定" driven as a person would: the animation
// passes over the placeholders until the "GPV" switch is on; Ctrl + "着色" with option DMY opens the dialog,
// whose bar shows the value under the pointer and takes it on a click, and OK repaints the placeholders in
// the colour of the new value.
#include "support/ImageFileBytes.h"

#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayController.h"
#include "display/ui/DummyImageDialog.h"
#include "display/ui/GreyScalePanel.h"
#include "imagedata/Placeholders.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nephow::display::ui {
namespace {

using imagedata::kIR;

constexpr std::int64_t kDay = 20799; // 12 December 2026

float kelvinOf(int k) {
    return 173.15f + 0.5f * static_cast<float>(k); // count 160: -20 °C
}

void clickIndicator(QAbstractButton* b, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(b, Qt::LeftButton, modifiers, QPoint(6, b->height() / 2));
}

// Infrared images of 01:00 .. 06:00, placeholders for 09:00 and 12:00 from a run every 3 hours, the panel
// over them with the "GPV" switch of a program.
struct Panel {
    testing::TempFolder dir;
    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    std::unique_ptr<DisplayController> controller;
    std::unique_ptr<ControlPanel> panel;
    bool gpvOn = false;

    Panel() {
        wb.settings.orb.map = 0;
        wb.settings.orb.grid = 0;
        std::vector<std::string> files;
        for (int h = 1; h <= 6; ++h) {
            testing::ImageSpec s;
            s.width = 20;
            s.height = 16;
            s.table = kelvinOf;
            s.pixel = [](int x, int y) { return static_cast<std::uint32_t>(100 + x + y); };
            const int start = h * 60 - 28;
            s.start[4] = s.end[4] = start / 60;
            s.start[5] = s.end[5] = start % 60;
            files.push_back(dir.file("IR" + std::to_string(h) + ".DAT"));
            testing::writeBytes(files.back(), testing::buildImageFile(s));
        }
        imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
        imagedata::RegistrationResult r;
        imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, files, r);
        EXPECT_EQ(r.registered.size(), 6u);
        EXPECT_EQ(imagedata::makePlaceholderImages(wb.images.store, wb.images.types, wb.images.dummy,
                                                   {{kDay * 24, 5, 3}}, {}, ui),
                  2);
        wb.animation.imagesChanged(ui);
        controller = std::make_unique<DisplayController>(wb.displayStores(), nullptr);
        controller->setViewSize(40, 32);
        panel = std::make_unique<ControlPanel>(wb.displayStores(), *controller, ui);
        panel->setGpvSwitch([this] { return gpvOn; }, [this](bool on) { gpvOn = on; });
        panel->resize(220, 640);
        panel->show();
        panel->pressType(kIR, false);
    }
    bool showsPlaceholder() const {
        return wb.display.index >= 0 &&
               (wb.images.store.at(wb.display.index).flags() & imagedata::kFlagPlaceholder) != 0;
    }
    // The store images the panel's "＞" shows in two rounds.
    std::set<int> stepped() {
        std::set<int> seen;
        for (int i = 0; i < 16; ++i) {
            panel->pressStep(1, {});
            seen.insert(wb.display.index);
        }
        return seen;
    }
    QCheckBox* gpvBox() const { return panel->findChild<QCheckBox*>(QStringLiteral("gpvBox")); }
    // Steps until a placeholder is shown (GPV on).
    void showPlaceholder() {
        for (int i = 0; i < 16 && !showsPlaceholder(); ++i)
            panel->pressStep(1, {});
        ASSERT_TRUE(showsPlaceholder());
    }
};

QColor colourOf(Colour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

TEST(DummyImages, TheAnimationStepsOverPlaceholdersOnlyWithTheGpvSwitch) {
    Panel p;
    ASSERT_EQ(p.wb.animation.frames(kIR).frameCount(), 8);
    EXPECT_FALSE(p.wb.animation.gpvMode());
    std::set<int> seen = p.stepped();
    EXPECT_EQ(seen.size(), 6u);
    for (const int i : seen)
        EXPECT_EQ(p.wb.images.store.at(i).flags() & imagedata::kFlagPlaceholder, 0) << i;

    clickIndicator(p.gpvBox());
    EXPECT_TRUE(p.gpvOn);
    EXPECT_TRUE(p.wb.animation.gpvMode());
    EXPECT_EQ(p.stepped().size(), 8u);
    p.showPlaceholder();

    // Off again: the placeholder shown gives way to an image.
    clickIndicator(p.gpvBox());
    EXPECT_FALSE(p.wb.animation.gpvMode());
    EXPECT_FALSE(p.showsPlaceholder());
    EXPECT_EQ(p.stepped().size(), 6u);

    // A switch already on when the program hands it over (the settings file kept it on).
    p.gpvOn = true;
    p.panel->setGpvSwitch([&p] { return p.gpvOn; }, [&p](bool on) { p.gpvOn = on; });
    EXPECT_TRUE(p.wb.animation.gpvMode());
    EXPECT_TRUE(p.gpvBox()->isChecked());
}

TEST(DummyImages, CtrlColourOpensTheDialogOnlyWithOptionDmy) {
    Panel p;
    GreyScalePanel* grey = p.panel->greyScalePanel();
    p.wb.settings.orb.dmy = 0;
    QTest::mouseClick(grey->colourButton(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(grey->dummyDialog(), nullptr);
    ASSERT_NE(grey->enhancementDialog(), nullptr);
    EXPECT_TRUE(grey->enhancementDialog()->isVisible());
    grey->enhancementDialog()->hide();

    p.wb.settings.orb.dmy = 1;
    QTest::mouseClick(grey->colourButton(), Qt::LeftButton);
    EXPECT_EQ(grey->dummyDialog(), nullptr); // without Ctrl: the enhancement dialog
    QTest::mouseClick(grey->colourButton(), Qt::LeftButton, Qt::ControlModifier);
    DummyImageDialog* d = grey->dummyDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("ダミー画像設定"));
    ASSERT_NE(d->form(), nullptr);
    EXPECT_EQ(d->form()->slot(), kIR);
}

TEST(DummyImages, TheBarSetsTheValueAndOkRepaintsThePlaceholders) {
    Panel p;
    p.wb.settings.orb.dmy = 1;
    GreyScalePanel* grey = p.panel->greyScalePanel();
    QTest::mouseClick(grey->colourButton(), Qt::LeftButton, Qt::ControlModifier);
    DummyImageDialog* d = grey->dummyDialog();
    ASSERT_NE(d, nullptr);
    const SlotEnhancement& e = p.wb.enhancement.slot(kIR);
    ASSERT_TRUE(e.tablesBuilt);
    // The middle count 127: -36.5 °C, in its palette colour.
    EXPECT_EQ(d->valueLabel()->text(), QStringLiteral("-36.5 ℃"));
    EXPECT_EQ(d->swatch()->palette().color(QPalette::Window), colourOf(e.palette[127]));

    DummyPaletteBar* bar = d->paletteBar();
    const int w = bar->innerWidth();
    const int y = bar->height() / 2;
    // The pointer over the bar shows the value there, without taking it.
    const int hover = w / 4;
    QMouseEvent move(QEvent::MouseMove, QPointF(1 + hover, y), bar->mapToGlobal(QPointF(1 + hover, y)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(d->pointerLabel()->text().toStdString(), d->form()->valueText(d->form()->barValue(hover, w)));
    EXPECT_EQ(d->valueLabel()->text(), QStringLiteral("-36.5 ℃"));

    // A click takes the value under the pointer; "ｷｬﾝｾﾙ" leaves the placeholders as they were.
    const int at = (3 * w) / 4;
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(1 + at, y));
    const std::int32_t clicked = d->form()->barValue(at, w);
    EXPECT_EQ(d->form()->value(), clicked);
    EXPECT_NE(clicked, -3650);
    EXPECT_EQ(d->valueLabel()->text().toStdString(), d->form()->valueText(clicked));
    const std::int32_t count = d->form()->count();
    EXPECT_EQ(d->swatch()->palette().color(QPalette::Window),
              colourOf(e.palette[static_cast<std::size_t>(count)]));
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(p.wb.images.dummy.hundredths[kIR], -3650);

    // Reopened: the stored value again; "初期" after a click goes back to it.
    QTest::mouseClick(grey->colourButton(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(d->form()->value(), -3650);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(1 + at, y));
    QTest::mouseClick(d->initialButton(), Qt::LeftButton);
    EXPECT_EQ(d->form()->value(), -3650);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(1 + at, y));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(p.wb.images.dummy.hundredths[kIR], clicked);

    // A placeholder on screen now shows the clicked value's colour everywhere.
    clickIndicator(p.gpvBox());
    p.showPlaceholder();
    const QImage& frame = p.controller->frame();
    ASSERT_FALSE(frame.isNull());
    const QColor want = colourOf(e.palette[static_cast<std::size_t>(count)]);
    for (const QPoint at2 : {QPoint(0, 0), QPoint(frame.width() / 2, frame.height() / 2),
                             QPoint(frame.width() - 1, frame.height() - 1)})
        EXPECT_EQ(QColor(frame.pixel(at2)), want) << at2.x() << "," << at2.y();
}

} // namespace
} // namespace nephow::display::ui
