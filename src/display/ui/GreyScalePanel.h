// The grey-scale panel "階調": "反転", "着色", "初期" and the trackbars "明度" and "濃度". The control panel
// embeds it; it acts on the slot shown. With option DMY, Ctrl + "着色" opens "ダミー画像設定" instead of the
// enhancement dialog.
#pragma once

#include "display/ui/DummyImageDialog.h"
#include "display/ui/EnhancementDialog.h"
#include "platform/UserInterface.h"

#include <QGroupBox>
#include <QPointer>

#include <memory>

class QPushButton;
class QSlider;

namespace nephow::display::ui {

class DisplayController;

class GreyScalePanel : public QGroupBox {
    Q_OBJECT
public:
    // `ui` shows the progress of the placeholder refill; without it the refill shows none.
    explicit GreyScalePanel(DisplayController& controller, QWidget* parent = nullptr,
                            platform::UserInterface* ui = nullptr);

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
    // Ctrl + "着色" with option DMY: opens (or raises) "ダミー画像設定" for the slot shown; null when no
    // image is shown.
    DummyImageDialog* openDummyDialog();
    DummyImageDialog* dummyDialog() const { return dummy_; }

private:
    void barsMoved();

    DisplayController& c_;
    QPushButton* invert_ = nullptr;
    QPushButton* colour_ = nullptr;
    QPushButton* reset_ = nullptr;
    QSlider* brightness_ = nullptr;
    QSlider* density_ = nullptr;
    QPointer<EnhancementDialog> dialog_;
    QPointer<DummyImageDialog> dummy_;
    platform::UserInterface* ui_ = nullptr;
    std::unique_ptr<platform::UserInterface> quiet_; // stands in when no window shows progress
};

} // namespace nephow::display::ui
