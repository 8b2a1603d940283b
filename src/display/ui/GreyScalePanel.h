// The grey-scale panel "階調": "反転", "着色", "初期" and the trackbars "明度" and "濃度". The control panel
// embeds it; it acts on the slot shown.
#pragma once

#include "display/ui/EnhancementDialog.h"

#include <QGroupBox>
#include <QPointer>

class QPushButton;
class QSlider;

namespace nephow::display::ui {

class DisplayController;

class GreyScalePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit GreyScalePanel(DisplayController& controller, QWidget* parent = nullptr);

    QPushButton* invertButton() const { return invert_; }
    QPushButton* colourButton() const { return colour_; }
    QPushButton* resetButton() const { return reset_; }
    QSlider* brightnessBar() const { return brightness_; }
    QSlider* densityBar() const { return density_; }
    // The enhancement dialog "着色" opened (null until then or after it was destroyed).
    EnhancementDialog* enhancementDialog() const { return dialog_; }

    // Trackbar positions and enabled states from the state of the slot shown.
    void followState();
    // "着色": opens (or raises) the enhancement dialog.
    EnhancementDialog* openEnhancementDialog();

private:
    void barsMoved();

    DisplayController& c_;
    QPushButton* invert_ = nullptr;
    QPushButton* colour_ = nullptr;
    QPushButton* reset_ = nullptr;
    QSlider* brightness_ = nullptr;
    QSlider* density_ = nullptr;
    QPointer<EnhancementDialog> dialog_;
};

} // namespace nephow::display::ui
