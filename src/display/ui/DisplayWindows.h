// The image display's windows in the main window: the view painted by the controller, the grey-scale
// panel "階調" in the control panel, and the view's context menu that opens "強調設定", "階調編集" and
// "画像合成設定" until the menu bar carries them.
#pragma once

#include "display/ui/DisplayController.h"
#include "display/ui/GreyScalePanel.h"

#include <QObject>

namespace nephow::shell::ui {
class MainWindow;
}

namespace nephow::display::ui {

class DisplayWindows : public QObject {
    Q_OBJECT
public:
    DisplayWindows(shell::Workbench& workbench, shell::ui::MainWindow& window);

    DisplayController& controller() { return *controller_; }
    GreyScalePanel& greyScalePanel() { return *panel_; }

    // The context menu's commands.
    void openEnhancementDialog();
    void openToneEditor();
    void openMixDialog();

private:
    DisplayController* controller_ = nullptr;
    GreyScalePanel* panel_ = nullptr;
};

} // namespace nephow::display::ui
