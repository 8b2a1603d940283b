// The image display's windows in the main window: the view painted by the controller, the control panel
// (with the grey-scale panel "階調" as its lower panel), and the view's context menu that opens "強調設定",
// "階調編集" and "画像合成設定" until the menu bar carries them.
#pragma once

#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayController.h"
#include "display/ui/GreyScalePanel.h"

#include <QObject>

#include <memory>

namespace nephow::shell::ui {
class MainWindow;
}
namespace nephow::platform {
class UserInterface;
}

namespace nephow::display::ui {

class DisplayWindows : public QObject {
    Q_OBJECT
public:
    // `ui` answers the panel's errors and questions (-14, -15, -25); without one the windows bring their
    // own dialogs, owned by `window`.
    DisplayWindows(const DisplayStores& stores, shell::ui::MainWindow& window,
                   platform::UserInterface* ui = nullptr);
    ~DisplayWindows() override;

    DisplayController& controller() { return *controller_; }
    GreyScalePanel& greyScalePanel() { return *panel_->greyScalePanel(); }
    ControlPanel& controlPanel() { return *panel_; }

    // The context menu's commands.
    void openEnhancementDialog();
    void openToneEditor();
    void openMixDialog();

private:
    std::unique_ptr<platform::UserInterface> ownUi_;
    DisplayController* controller_ = nullptr;
    ControlPanel* panel_ = nullptr;
};

} // namespace nephow::display::ui
