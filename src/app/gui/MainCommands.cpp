#include "MainCommands.h"

#include "display/ui/AnimationListWindow.h"
#include "display/ui/AnimationSettingsDialog.h"
#include "display/ui/DisplayWindows.h"
#include "geo/ui/MapElementsDialog.h"
#include "geo/ui/MapLineStyleDialog.h"
#include "imagedata/ui/Registrar.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/ErrorCodes.h"
#include "shell/Workbench.h"
#include "shell/ui/Application.h"
#include "shell/ui/LineSettingsDialogs.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace nephow::app {

namespace {

using shell::Command;
using shell::ui::CommandModifiers;

// Every window shows its times and labels anew (after "Jst" or "Trk" changed).
void repaintAllWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->update();
}

// "設定値保存": toggles "Save" and writes that key; with Shift re-reads the file; with Ctrl asks, writes
// the whole file and re-reads it.
void saveSettingsCommand(const MainParts& p, CommandModifiers mods) {
    shell::Workbench& wb = p.wb;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int cw = p.window.charWidth(), ch = p.window.charHeight();
    if (mods.ctrl) {
        QApplication::restoreOverrideCursor();
        if (p.ui.askYesNo("初期値データを保存しますか") == platform::Answer::Yes) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            wb.settingsFile.saveSettings(wb.settingsPath, true, &p.ui);
            wb.settingsFile.loadSettings(wb.settingsPath, true, cw, ch, &p.ui);
            QApplication::restoreOverrideCursor();
            repaintAllWindows();
        }
        return;
    }
    if (mods.shift) {
        wb.settingsFile.loadSettings(wb.settingsPath, true, cw, ch, &p.ui);
        repaintAllWindows();
    } else {
        wb.settings.orb.save = wb.settings.orb.save != 0 ? 0 : 1;
        wb.settingsFile.saveSettings(wb.settingsPath, false, &p.ui);
    }
    QApplication::restoreOverrideCursor();
}

// The marks or the frame shown changed outside the control panel: the view and the panel follow.
void refreshFrames(const MainParts& p) {
    p.display.controller().storeChanged();
}

void mapSettingsCommand(const MainParts& p, CommandModifiers mods) {
    display::ui::DisplayController& view = p.display.controller();
    if (mods.ctrl) {
        geo::ui::MapLineStyleDialog dialog(p.wb.settings, p.wb.maps, &p.window);
        QObject::connect(&dialog, &geo::ui::MapLineStyleDialog::applied, &view,
                         &display::ui::DisplayController::refreshView);
        dialog.exec();
        return;
    }
    geo::ui::MapElementsDialog dialog(p.wb, p.ui, false, &p.window);
    for (auto signal : {&geo::ui::MapElementsDialog::applied, &geo::ui::MapElementsDialog::mapsReplaced})
        QObject::connect(&dialog, signal, &view, &display::ui::DisplayController::refreshView);
    dialog.exec();
}

} // namespace

shell::ui::MainMenu& installMainCommands(const MainParts& parts) {
    // The handlers keep a copy of the parts (references only) for as long as the menu lives.
    auto* menu = new shell::ui::MainMenu(parts.window, parts.ui);
    const MainParts p = parts;
    shell::Workbench& wb = p.wb;

    menu->stateProvider = [p] {
        shell::MenuInputs in;
        in.imagesRegistered = p.wb.images.store.count() > 0;
        in.typeShown = p.wb.animation.shownType() != display::kNoType;
        in.controlPanelShown = p.window.controlPanelShown();
        in.messagePanelShown = p.window.messagePanelShown();
        in.rate = p.wb.settings.orb.rate != 0;
        in.zsrl = p.wb.settings.orb.zsrl != 0;
        in.save = p.wb.settings.orb.save != 0;
        in.trk = p.wb.settings.orb.trk != 0;
        return in;
    };
    menu->zoomAreaSetting = [p] { return p.window.zoomAreaSetting(); };

    // 登録
    menu->setHandler(Command::File, [p](CommandModifiers) { p.registrar.fileCommand(); });
    menu->setHandler(Command::Period, [p](CommandModifiers) { p.registrar.periodCommand(); });
    menu->setHandler(Command::RegistrationSettings,
                     [p](CommandModifiers m) { p.registrar.settingsCommand(m.ctrl); });
    for (Command c : {Command::ExitFromMenu, Command::Exit})
        menu->setHandler(c, [p](CommandModifiers) { p.window.close(); });

    // ｵﾌﾟｼｮﾝ ▸ "データ一覧": with Ctrl (always for the accelerator) "動画設定"; with Shift the GPV list for
    // deletion; otherwise the animation list, one at a time.
    auto* listWindow = new QPointer<display::ui::AnimationListWindow>(nullptr);
    QObject::connect(menu, &QObject::destroyed, [listWindow] { delete listWindow; });
    menu->setHandler(Command::DataList, [p, listWindow](CommandModifiers m) {
        if (m.ctrl) {
            if (display::ui::AnimationSettingsDialog::run(p.wb, &p.window)) refreshFrames(p);
            return;
        }
        if (m.shift) {
            p.ui.reportError(shell::kErrNotSupported);
            return;
        }
        if (*listWindow || p.wb.images.store.count() == 0) return;
        auto* w = new display::ui::AnimationListWindow(p.wb, p.ui, &p.window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        *listWindow = w;
        QObject::connect(w, &display::ui::AnimationListWindow::framesChanged, &p.window,
                         [p] { refreshFrames(p); });
        QObject::connect(w, &display::ui::AnimationListWindow::storeChanged, &p.display.controller(),
                         &display::ui::DisplayController::storeChanged);
        QObject::connect(&p.registrar, &imagedata::ui::Registrar::storeChanged, w,
                         &display::ui::AnimationListWindow::refill);
        w->show();
    });

    // ｵﾌﾟｼｮﾝ ▸ 消去
    menu->setHandler(Command::EraseShown, [p](CommandModifiers) { p.registrar.eraseShown(); });
    menu->setHandler(Command::EraseAll, [p](CommandModifiers) { p.registrar.eraseAll(false); });

    // ｵﾌﾟｼｮﾝ
    menu->setHandler(Command::LineColours, [p](CommandModifiers) {
        shell::ui::LineColourDialog dialog(p.wb.settings, &p.window);
        QObject::connect(&dialog, &shell::ui::LineColourDialog::applied, &p.display.controller(),
                         &display::ui::DisplayController::refreshView);
        dialog.exec();
    });
    menu->setHandler(Command::DateTime, [p](CommandModifiers m) {
        if (!m.ctrl) {
            shell::ui::DateStampDialog dialog(p.wb.settings, &p.window);
            QObject::connect(&dialog, &shell::ui::DateStampDialog::applied, &p.display.controller(),
                             &display::ui::DisplayController::refreshView);
            dialog.exec();
            return;
        }
        // The accelerator: "Jst" toggles and every window shows its times anew.
        p.wb.settings.orb.jst = p.wb.settings.orb.jst != 0 ? 0 : 1;
        if (p.wb.animation.shownType() != display::kNoType) p.display.controller().refreshView();
        repaintAllWindows();
    });
    menu->setHandler(Command::MapSettings, [p](CommandModifiers m) { mapSettingsCommand(p, m); });
    menu->setHandler(Command::ToggleControlPanel,
                     [p](CommandModifiers) { p.window.setControlPanelShown(!p.window.controlPanelShown()); });
    menu->setHandler(Command::ToggleMessagePanel,
                     [p](CommandModifiers) { p.window.setMessagePanelShown(!p.window.messagePanelShown()); });
    menu->setHandler(Command::ToggleRate,
                     [&wb](CommandModifiers) { wb.settings.orb.rate = wb.settings.orb.rate != 0 ? 0 : 1; });
    menu->setHandler(Command::ToggleZsrl,
                     [&wb](CommandModifiers) { wb.settings.orb.zsrl = wb.settings.orb.zsrl != 0 ? 0 : 1; });
    menu->setHandler(Command::WindTrack, [&wb](CommandModifiers) {
        wb.settings.orb.trk = wb.settings.orb.trk != 0 ? 0 : 1;
        repaintAllWindows();
    });
    menu->setHandler(Command::SaveSettings, [p](CommandModifiers m) { saveSettingsCommand(p, m); });

    // With a start-up file or case pending the registration commands stay greyed until it has been dealt
    // with.
    if (!wb.givenFile.empty() || wb.settings.orb.arun != 0) menu->setRegistrationCommandsEnabled(false);
    QObject::connect(&p.app, &shell::ui::Application::startupCommandDone, menu,
                     [menu] { menu->setRegistrationCommandsEnabled(true); });
    return *menu;
}

} // namespace nephow::app
