/*
 * Holds the grey-scale group of the display: invert, colour and reset buttons plus brightness and
 * density sliders for the shown type. Every action writes into the controller's enhancement state
 * and calls enhancementChanged() or applySliderState(); followState(), run on each viewRefreshed,
 * writes that state back into the widgets. The enhancement and dummy-image dialogs are created on
 * first use and reused.
 */
#include "display/ui/GreyScalePanel.h"

#include "display/Enhancement.h"
#include "display/ui/DisplayController.h"
#include "display/ui/EnhancementDialog.h"
#include "platform/BatchUserInterface.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace nephow::display::ui {

namespace {
QSlider* trackbar(QWidget* parent, const char* name) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    // Positions run from 1 to 256 and start at 128; the brightness and density conversion
    // functions map them to state values.
    bar->setRange(1, 256);
    bar->setPageStep(kSliderPageStep);
    bar->setValue(128);
    return bar;
}
} // namespace

GreyScalePanel::GreyScalePanel(DisplayController& controller, QWidget* parent, platform::UserInterface* ui)
    : QGroupBox(QStringLiteral("階調"), parent), c_(controller), ui_(ui) {
    setObjectName(QStringLiteral("greyScalePanel"));
    invert_ = new QPushButton(QStringLiteral("反転"), this);
    colour_ = new QPushButton(QStringLiteral("着色"), this);
    reset_ = new QPushButton(QStringLiteral("初期"), this);
    brightness_ = trackbar(this, "brightnessBar");
    density_ = trackbar(this, "densityBar");
    auto* grid = new QGridLayout(this);
    grid->addWidget(invert_, 0, 0);
    grid->addWidget(colour_, 0, 1);
    grid->addWidget(reset_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("明度"), this), 1, 0);
    grid->addWidget(brightness_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("濃度"), this), 2, 0);
    grid->addWidget(density_, 2, 1, 1, 2);

    connect(invert_, &QPushButton::clicked, this, [this] {
        Enhancement& en = c_.stores().enhancement;
        if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
            // Ctrl: the colour of no-data pixels of 2-byte images, for every slot.
            en.globalInvert = !en.globalInvert;
            en.clearBuilt();
        } else if (c_.shownType() >= 0) {
            SlotEnhancement& e = en.slot(c_.shownType());
            e.rev = !e.rev;
        }
        c_.enhancementChanged();
    });
    connect(colour_, &QPushButton::clicked, this, [this] {
        if (c_.stores().settings.orb.dmy && (QApplication::keyboardModifiers() & Qt::ControlModifier))
            openDummyDialog();
        else
            openEnhancementDialog();
    });
    connect(reset_, &QPushButton::clicked, this, [this] {
        if (c_.shownType() < 0) return;
        const imagedata::ImageTypes builtIn;
        // A default-constructed ImageTypes supplies the built-in range that replaces the shown
        // type's range.
        resetRange(c_.stores().images.types, builtIn, c_.shownType());
        // With VIS hour on, the hour's range is taken from the table again as well.
        forgetVisHourRange(c_.stores().enhancement.slot(c_.shownType()));
        c_.enhancementChanged();
    });
    connect(brightness_, &QSlider::valueChanged, this, [this] { barsMoved(); });
    connect(density_, &QSlider::valueChanged, this, [this] { barsMoved(); });
    connect(&c_, &DisplayController::viewRefreshed, this, &GreyScalePanel::followState);
    followState();
}

void GreyScalePanel::barsMoved() {
    const int type = c_.shownType();
    if (type < 0) return;
    const bool temperature = c_.stores().images.types.slot(type).temperature;
    SliderState s;
    // The brightness mapping depends on whether the type holds temperatures, so the same position
    // can give different brightness values for different types.
    s.brightness = brightnessFromPosition(brightness_->value(), temperature);
    s.density = densityFromPosition(density_->value());
    c_.applySliderState(s);
}

void GreyScalePanel::followState() {
    const int type = c_.shownType();
    const bool ext = type >= 0 && isExtMode(c_.stores().enhancement.slot(type).mode);
    // The Ext modes disable these controls but leave the colour button enabled, so the enhancement
    // dialog can still be reached.
    for (QWidget* w : {static_cast<QWidget*>(invert_), static_cast<QWidget*>(reset_),
                       static_cast<QWidget*>(brightness_), static_cast<QWidget*>(density_)})
        w->setEnabled(!ext);
    if (type < 0) return;
    // A bar being dragged keeps the position under the pointer.
    const SliderState& s = c_.stores().enhancement.slot(type).sliders;
    const bool temperature = c_.stores().images.types.slot(type).temperature;
    if (!brightness_->isSliderDown()) {
        // Signals are blocked so that writing the state back does not call barsMoved() and feed
        // the value back into the controller.
        const QSignalBlocker block(brightness_);
        brightness_->setValue(brightnessPosition(s.brightness, temperature));
    }
    if (!density_->isSliderDown()) {
        const QSignalBlocker block(density_);
        density_->setValue(densityPosition(s.density));
    }
}

EnhancementDialog* GreyScalePanel::openEnhancementDialog() {
    if (dialog_ == nullptr) {
        // Kept (hidden) after closing, so it reopens where it was left.
        dialog_ = new EnhancementDialog(c_, window());
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    return dialog_;
}

DummyImageDialog* GreyScalePanel::openDummyDialog() {
    if (!ui_) {
        // Without a UserInterface from the owner, the panel creates and owns a BatchUserInterface,
        // so the dummy dialog always receives one.
        if (!quiet_) quiet_ = std::make_unique<platform::BatchUserInterface>();
        ui_ = quiet_.get();
    }
    if (dummy_ == nullptr) dummy_ = new DummyImageDialog(c_, *ui_, window());
    // Returns nullptr when the dialog cannot open for the shown image; the dialog object is still
    // kept for the next call.
    if (!dummy_->openForShown()) return nullptr;
    return dummy_;
}

} // namespace nephow::display::ui
