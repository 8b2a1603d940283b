// The main window's menu bar and accelerators, built from the command table: dispatches every command to
// the handler a subsystem registered for it (a command without one reports "サポートされてません"), refreshes
// greyed items and check marks when a menu opens, holds the animation around the commands that pause it
// and refuses everything but "拡大" while a zoom area is being set.
#pragma once

#include "shell/CommandTable.h"

#include <QKeyCombination>
#include <QObject>

#include <functional>
#include <map>

class QAction;
class QMainWindow;
class QMenu;
class QToolButton;

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell::ui {

struct CommandModifiers {
    bool ctrl = false;
    bool shift = false;
};

class MainMenu : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(CommandModifiers)>;

    MainMenu(QMainWindow& window, platform::UserInterface& ui);
    ~MainMenu() override;

    void setHandler(Command command, Handler handler);
    bool hasHandler(Command command) const { return handlers_.count(command) != 0; }
    // What the menu state reads; called whenever a menu opens and before an accelerator runs.
    std::function<MenuInputs()> stateProvider;
    // True while a zoom area is being set.
    std::function<bool()> zoomAreaSetting;
    // Around the commands that pause the animation.
    std::function<void()> pauseAnimation;
    std::function<void()> resumeAnimation;
    // Keys outside the table go to the control panel first; true when it took the key.
    std::function<bool(int key, Qt::KeyboardModifiers mods)> forwardToControlPanel;
    // Every key press and release in the main window (the cursor follows Ctrl and Shift at once).
    std::function<void()> keyStateChanged;

    // Runs one command: gating, the menu state, the pause, then the handler. Returns false for a greyed
    // command (nothing happens), true otherwise.
    bool execute(Command command, CommandModifiers mods);

    QAction* action(Command command) const;
    QMenu* menuOf(Command command) const;
    // The right-edge item "拡大" / "標準".
    QToolButton* zoomButton() const { return zoomButton_; }

    // Greys or enables "ﾌｧｲﾙ", "月報", "事例" and "簡易表示".
    void setRegistrationCommandsEnabled(bool on);
    // The right-edge item follows the control panel's check box "拡大".
    void setZoomItem(bool enabled, bool zoomed);
    // Greyed items and check marks from the state; with `ctrlHeld` "Wind<>Track" is present.
    void updateMenuState(bool ctrlHeld);

signals:
    void commandExecuted(nephow::shell::Command command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuInputs inputs() const;
    bool handleKey(QKeyCombination key, bool justAsk);
    void addNodes(QMenu* menu, const std::vector<MenuNode>& nodes);
    QAction* makeAction(const MenuNode& node, QObject* parent);

    QMainWindow& window_;
    platform::UserInterface& ui_;
    std::map<Command, Handler> handlers_;
    std::map<Command, QAction*> actions_;
    std::map<Command, QMenu*> menus_;
    std::map<int, Command> keys_; // by QKeyCombination::toCombined()
    QAction* windTrack_ = nullptr;
    QToolButton* zoomButton_ = nullptr;
    bool registrationEnabled_ = true;
};

} // namespace nephow::shell::ui
