#include "MainCommands.h"

#include "analysis/ui/MeasureTool.h"
#include "cases/ui/CaseIndexEditor.h"
#include "display/ViewSize.h"
#include "display/ui/AnimationListWindow.h"
#include "display/ui/AnimationSettingsDialog.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayWindows.h"
#include "display/ui/FineAdjustmentDialog.h"
#include "display/ui/PageSetupDialog.h"
#include "display/ui/PictureOutput.h"
#include "display/ui/Printing.h"
#include "display/ui/ViewSizeDialog.h"
#include "display/ui/ViewZoom.h"
#include "drawing/ui/DrawingFiles.h"
#include "geo/GeoLabel.h"
#include "geo/Navigation.h"
#include "geo/ui/MapElementsDialog.h"
#include "geo/ui/MapLineStyleDialog.h"
#include "gpv/ui/GpvListDialog.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ui/Registrar.h"
#include "platform/ErrorCodes.h"
#include "platform/Folders.h"
#include "platform/SystemInfo.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/ReceivingTool.h"
#include "shell/WindowRules.h"
#include "shell/ui/Application.h"
#include "shell/ui/FileDialogs.h"
#include "shell/ui/HelpAndRestart.h"
#include "shell/ui/LineSettingsDialogs.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MemoryWindow.h"
#include "shell/ui/MessagePanel.h"
#include "shell/ui/ProgramStart.h"
#include "shell/ui/VersionDialog.h"
#include "shell/ui/VirtualMemoryWindow.h"
#include "workbench/Startup.h"
#include "workbench/Workbench.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <optional>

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
    workbench::Workbench& wb = p.wb;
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
        wb.settings.orb.save = !wb.settings.orb.save;
        wb.settingsFile.saveSettings(wb.settingsPath, false, &p.ui);
    }
    QApplication::restoreOverrideCursor();
}

// The marks or the frame shown changed outside the control panel: the view and the panel follow.
void refreshFrames(const MainParts& p) {
    p.display.controller().storeChanged();
    p.display.controlPanel().refresh();
}

shell::HintState hintState(const MainParts& p) {
    shell::HintState s;
    s.zoomAreaSetting = p.window.zoomAreaSetting();
    s.trk = p.wb.settings.orb.trk;
    s.drw = p.wb.settings.orb.drw;
    s.imagesRegistered = p.wb.images.store.count() > 0;
    s.registrationRunning = p.wb.loadUnderWay;
    s.typeShown = p.wb.animation.shownType() != display::kNoType;
    s.autoRunning = p.wb.animation.autoRunning();
    p.display.controlPanel().operations().describe(s);
    if (p.measure) p.measure->describe(s);
    return s;
}

shell::CursorState cursorState(const MainParts& p) {
    shell::CursorState s;
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    s.ctrl = m.testFlag(Qt::ControlModifier);
    s.shift = m.testFlag(Qt::ShiftModifier);
    s.zoomAreaSetting = p.window.zoomAreaSetting();
    s.typeShown = p.wb.animation.shownType() != display::kNoType;
    s.drw = p.wb.settings.orb.drw;
    p.display.controlPanel().operations().describe(s);
    if (p.measure) p.measure->describe(s);
    return s;
}

Qt::CursorShape cursorShape(shell::CursorKind kind) {
    switch (kind) {
    case shell::CursorKind::ZoomArea:
        return Qt::CrossCursor;
    case shell::CursorKind::CtrlShift:
        return Qt::PointingHandCursor;
    case shell::CursorKind::GreyScale:
        return Qt::SizeAllCursor;
    case shell::CursorKind::Pen:
        return Qt::UpArrowCursor;
    case shell::CursorKind::Rubber:
        return Qt::ForbiddenCursor;
    case shell::CursorKind::Delete:
        return Qt::IBeamCursor;
    case shell::CursorKind::Moving:
        return Qt::OpenHandCursor;
    case shell::CursorKind::Panel:
    case shell::CursorKind::System:
        break;
    }
    return Qt::ArrowCursor;
}

// The hint of the message panel, chosen anew whenever a state it reads may have changed.
void refreshHint(const MainParts& p) {
    p.window.messages()->setHint(shell::operatingHint(hintState(p)).hint);
    p.window.updateCursor();
}

// The position under the mouse: line and pixel, or latitude and longitude of a transformed image.
void showPosition(const MainParts& p, QPoint at, bool inside) {
    const shell::HintChoice choice = shell::operatingHint(hintState(p));
    const int index = p.wb.animation.currentImage();
    if (!inside || !choice.positionField || index < 0 || index >= p.wb.images.store.count()) {
        p.window.messages()->setPosition(QString());
        return;
    }
    const geo::ImageFrame frame = imagedata::frameOf(p.wb.images.store.at(index).header());
    const geo::DisplayView view =
        p.wb.geometry.viewFor(p.window.imageView()->width(), p.window.imageView()->height());
    const geo::IntXY pixel = geo::displayToImage(frame, view, at.x(), at.y());
    p.window.messages()->setPosition(QString::fromUtf8(geo::positionLabel(frame, pixel.x, pixel.y).c_str()));
}

// The header of the image shown; nothing while no type is shown.
std::optional<imagedata::ImageHeader> shownHeader(const MainParts& p) {
    if (p.wb.animation.shownType() == display::kNoType) return std::nullopt;
    const int index = p.wb.animation.currentImage();
    if (index < 0 || index >= p.wb.images.store.count()) return std::nullopt;
    return p.wb.images.store.at(index).header();
}

// The work area "画面サイズ" and the fit use: monitor `monitor` (1 = the first), else the main window's.
QRect workAreaOf(const MainParts& p, int monitor) {
    return p.window.workArea(monitor);
}

// The optimal view size of the image shown for the work area of `monitor`; nothing without a shown type.
std::optional<QSize> optimalSize(const MainParts& p, int monitor, bool fitWorkArea) {
    const std::optional<imagedata::ImageHeader> h = shownHeader(p);
    if (!h) return std::nullopt;
    const shell::ViewExtent v =
        display::optimalViewSize(*h, fitWorkArea, p.window.viewAllowance(workAreaOf(p, monitor)));
    return QSize(v.width, v.height);
}

// "画面サイズ": the dialog, then the window sized for the view asked for (its proportion kept with
// "縦横比") inside the chosen monitor's work area.
void screenSizeCommand(const MainParts& p, CommandModifiers mods) {
    display::ui::ViewSizeDialogHooks hooks;
    hooks.workArea = [p](int monitor) { return workAreaOf(p, monitor); };
    hooks.optimal = [p](int monitor, bool fit) { return optimalSize(p, monitor, fit); };
    display::ui::ViewSizeDialog dialog(
        p.wb.settings, p.window.viewSize(), p.window.charWidth(), p.window.charHeight(), mods.ctrl,
        static_cast<int>(QGuiApplication::screens().size()), std::move(hooks), &p.window);
    if (dialog.exec() != QDialog::Accepted) return;
    const QRect work = workAreaOf(p, dialog.monitor());
    const QSize asked = dialog.request();
    const shell::ViewExtent view = shell::requestedViewSize(
        {asked.width(), asked.height()}, dialog.keepAspect(), p.window.viewAllowance(work));
    p.window.setViewSize(QSize(view.width, view.height), work);
}

// The end of a registration: the type of the last image read is shown, and with "Opt" the window is
// sized for the optimal view of the image shown.
void fitAfterRegistration(const MainParts& p) {
    const imagedata::RegistrationResult& r = p.registrar.lastResult();
    if (!r.registered.empty()) {
        const int type = r.registered.back().imageType;
        // The type's own frame is kept: the frame lists were just made for the new images.
        const bool hasFrames =
            type >= 0 && type < display::kFrameTypes && p.wb.animation.frames(type).frameCount() > 0;
        if (type != p.wb.animation.shownType() && hasFrames) p.display.controlPanel().pressType(type, true);
    }
    if (!p.wb.settings.orb.opt) return;
    const std::optional<QSize> best = optimalSize(p, p.wb.settings.orb.monit, true);
    if (best) p.window.setViewSize(*best, workAreaOf(p, p.wb.settings.orb.monit));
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
    geo::ui::MapElementsDialog dialog(p.wb, p.wb.maps, p.ui, false, &p.window);
    for (auto signal : {&geo::ui::MapElementsDialog::applied, &geo::ui::MapElementsDialog::mapsReplaced})
        QObject::connect(&dialog, signal, &view, &display::ui::DisplayController::refreshView);
    dialog.exec();
}

// "画像印刷": the view as painted, at its size, in the picture layout. A zoomed view that scrolls ("Zsrl")
// over frames stops scrolling while it prints.
void printViewCommand(const MainParts& p) {
    display::ui::DisplayController& view = p.display.controller();
    const int type = view.shownType();
    if (type < 0) return;
    const bool holdScroll = p.wb.geometry.zoomed() && p.wb.settings.orb.zsrl && type < display::kFrameTypes &&
                            p.wb.animation.frames(type).frameCount() > 0;
    if (holdScroll) {
        p.wb.settings.orb.zsrl = 0;
        view.refreshView();
    }
    const int code =
        display::ui::printWithDialog(&p.window, p.window.windowTitle(), [p, &view](QPrinter& printer) {
            const QImage picture =
                display::ui::viewPicture(p.wb.displayStores(), view.viewWidth(), view.viewHeight());
            return display::ui::printImage(printer, picture, display::output::PrintLayoutKind::Picture,
                                           p.wb.settings.prn);
        });
    if (holdScroll) {
        p.wb.settings.orb.zsrl = 1;
        view.refreshView();
    }
    if (code < 0) p.ui.reportError(code);
}

// "全面印刷": the work area of the main window's screen as it is now, fitted to the page.
void printScreenCommand(const MainParts& p) {
    const QImage screen = display::ui::screenWorkArea(p.window.screen());
    if (screen.isNull()) {
        p.ui.reportError(platform::kErrNoMemory);
        return;
    }
    const int code =
        display::ui::printWithDialog(&p.window, p.window.windowTitle(), [p, &screen](QPrinter& printer) {
            return display::ui::printImage(printer, screen, display::output::PrintLayoutKind::Fitted,
                                           p.wb.settings.prn);
        });
    if (code < 0) p.ui.reportError(code);
}

// Shift+"データ一覧": the GPV list in its deletion mode, AUTO held while runs go; nothing while no run is
// held.
void gpvListForDeletion(const MainParts& p) {
    bool any = false;
    for (const auto& runs : p.wb.gpv.runs)
        any = any || !runs.empty();
    if (!any) return;
    const gpv::TimeDisplay time{p.wb.settings.orb.jst, p.wb.animation.zone.offsetMinutes,
                                p.wb.animation.zone.name};
    gpv::ui::GpvListDialog dialog(p.wb.gpv, p.ui, gpv::ui::GpvListDialog::Mode::Delete, time, &p.window);
    dialog.pauseAnimation = [p] { p.display.controlPanel().pauseAuto(); };
    dialog.resumeAnimation = [p] { p.display.controlPanel().resumeAuto(); };
    QObject::connect(&dialog, &gpv::ui::GpvListDialog::runsRemoved, &p.window, [p] {
        if (p.wb.animation.shownType() != display::kNoType) p.display.controller().refreshView();
    });
    dialog.exec();
}

} // namespace

shell::ui::MainMenu& installMainCommands(const MainParts& parts) {
    // The handlers keep a copy of the parts (references only) for as long as the menu lives.
    auto* menu = new shell::ui::MainMenu(parts.window, parts.ui);
    const MainParts p = parts;
    workbench::Workbench& wb = p.wb;

    menu->stateProvider = [p] {
        shell::MenuInputs in;
        in.imagesRegistered = p.wb.images.store.count() > 0;
        in.typeShown = p.wb.animation.shownType() != display::kNoType;
        in.controlPanelShown = p.window.controlPanelShown();
        in.messagePanelShown = p.window.messagePanelShown();
        in.rate = p.wb.settings.orb.rate;
        in.zsrl = p.wb.settings.orb.zsrl;
        in.save = p.wb.settings.orb.save;
        in.trk = p.wb.settings.orb.trk;
        in.zoomEnabled = p.display.controlPanel().zoomEnabled();
        in.gpvRegistered = p.wb.gpv.holdsData();
        return in;
    };
    menu->zoomAreaSetting = [p] { return p.window.zoomAreaSetting(); };
    display::ui::ControlPanel& panel = p.display.controlPanel();
    menu->forwardToControlPanel = [&panel](int key, Qt::KeyboardModifiers mods) {
        return panel.forwardKey(key, mods);
    };
    menu->pauseAnimation = [&panel] { panel.pauseAuto(); };
    menu->resumeAnimation = [&panel] { panel.resumeAuto(); };

    // "拡大" on the panel (or the bar item) drives the zoom: the zoom-area setting, the stored area with
    // Ctrl, the dialog "拡大領域設定" with Ctrl+Shift; the view's own mouse handling does the rest.
    auto* zoom = new display::ui::ViewZoom(p.wb.displayStores(), p.display.controller(), p.window.imageView(),
                                           {p.window.charWidth(), p.window.charHeight()}, &p.window);
    zoom->reportError = [p](int code) { p.ui.reportError(code); };
    zoom->dragIsFree = [&panel] { return panel.operation() == display::kNoOperation; };
    zoom->scrollHorizontallyOver(p.window.messagePanel());
    const auto followZoom = [p, &panel, zoom] {
        const display::ViewGeometry& g = zoom->geometry();
        panel.setZoomChecked(g.state() != display::ZoomState::Unzoomed);
    };
    QObject::connect(zoom, &display::ui::ViewZoom::zoomChanged, &p.window, followZoom);
    QObject::connect(zoom, &display::ui::ViewZoom::settingChanged, &p.window, [p, &panel](bool on) {
        p.window.setZoomAreaSetting(on);
        panel.setZoomAreaSetting(on);
    });
    QObject::connect(zoom, &display::ui::ViewZoom::dragStarted, &panel, [&panel] { panel.pauseAuto(); });
    QObject::connect(zoom, &display::ui::ViewZoom::dragEnded, &panel, [&panel] { panel.resumeAuto(); });
    QObject::connect(&panel, &display::ui::ControlPanel::zoomToggled, &p.window, [zoom](bool checked) {
        const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
        zoom->toggled(checked, m.testFlag(Qt::ControlModifier), m.testFlag(Qt::ShiftModifier));
    });
    // A case's start state zooms the view to its area (the stored "Zoom" setting stays the user's).
    wb.caseHooks.zoom = [zoom](const display::StoredZoomArea& area) { zoom->zoomToArea(area); };
    wb.caseHooks.unzoom = [zoom] { zoom->toggled(false, false, false); };
    wb.caseHooks.refresh = [&panel] { panel.refresh(); };
    menu->setHandler(Command::Zoom, [&panel, zoom](CommandModifiers m) {
        if (!panel.zoomEnabled()) return;
        zoom->toggled(!panel.zoomChecked(), m.ctrl, m.shift);
    });

    // 登録
    menu->setHandler(Command::File, [p](CommandModifiers) { p.registrar.fileCommand(); });
    // "事例": a case file (or, once chosen from, an index) through the case index dialog's file kind.
    menu->setHandler(Command::Case, [p](CommandModifiers) {
        constexpr int kCaseIndexDialog = 3;
        std::string path;
        if (!shell::ui::chooseFile(kCaseIndexDialog, &p.window, 4096, path, p.wb)) return;
        workbench::openGivenFile(p.wb, path, &p.ui);
    });
    // "事例目次出力": an index chosen (or named anew) in the index dialog, then "事例目次設定" over it.
    menu->setHandler(Command::CaseIndexEditor, [p](CommandModifiers) {
        constexpr int kCaseIndexSaveDialog = -3;
        std::string path;
        if (!shell::ui::chooseFile(kCaseIndexSaveDialog, &p.window, 4096, path, p.wb)) return;
        cases::ui::editCaseIndex(path, p.ui, &p.window);
    });
    menu->setHandler(Command::Period, [p](CommandModifiers) { p.registrar.periodCommand(); });
    menu->setHandler(Command::RegistrationSettings,
                     [p](CommandModifiers m) { p.registrar.settingsCommand(m.ctrl); });
    menu->setHandler(Command::Network, [p](CommandModifiers) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        shell::startReceivingTool(p.wb.settings.orb.intra, platform::executableFolder(),
                                  shell::ui::startDetachedProgram, p.ui);
        QApplication::restoreOverrideCursor();
    });
    for (Command c : {Command::ExitFromMenu, Command::Exit})
        menu->setHandler(c, [p](CommandModifiers) { p.window.close(); });

    // ｵﾌﾟｼｮﾝ ▸ "データ一覧": with Ctrl (always for the accelerator) "動画設定"; with Shift the GPV list for
    // deletion; otherwise the animation list, one at a time.
    auto* listWindow = new QPointer<display::ui::AnimationListWindow>(nullptr);
    QObject::connect(menu, &QObject::destroyed, [listWindow] { delete listWindow; });
    menu->setHandler(Command::DataList, [p, listWindow](CommandModifiers m) {
        if (m.ctrl) {
            if (display::ui::AnimationSettingsDialog::run(p.wb.animation, &p.window)) refreshFrames(p);
            return;
        }
        if (m.shift) {
            gpvListForDeletion(p);
            return;
        }
        if (*listWindow || p.wb.images.store.count() == 0) return;
        auto* w = new display::ui::AnimationListWindow(p.wb.animation, p.ui, &p.window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        *listWindow = w;
        QObject::connect(w, &display::ui::AnimationListWindow::framesChanged, &p.window,
                         [p] { refreshFrames(p); });
        QObject::connect(w, &display::ui::AnimationListWindow::storeChanged, &p.display.controller(),
                         &display::ui::DisplayController::storeChanged);
        QObject::connect(w, &display::ui::AnimationListWindow::autoHoldChanged, &p.display.controlPanel(),
                         &display::ui::ControlPanel::refresh);
        QObject::connect(&p.registrar, &imagedata::ui::Registrar::storeChanged, w,
                         &display::ui::AnimationListWindow::refill);
        w->show();
    });

    // ｵﾌﾟｼｮﾝ ▸ 消去
    menu->setHandler(Command::EraseShown, [p](CommandModifiers) { p.registrar.eraseShown(); });
    menu->setHandler(Command::EraseAllGpv, [p](CommandModifiers) {
        if (!p.wb.gpv.holdsData() || p.ui.askYesNo("GPVデータを全消去しますか") != platform::Answer::Yes)
            return;
        p.display.controlPanel().pauseAuto();
        p.wb.gpv.eraseAll();
        p.display.controlPanel().resumeAuto();
        if (p.wb.animation.shownType() != display::kNoType) p.display.controller().refreshView();
    });
    // Erasing everything takes the model runs with the images and closes the animation list.
    menu->setHandler(Command::EraseAll, [p, listWindow](CommandModifiers) {
        if (!p.registrar.eraseAll(false)) return;
        if (*listWindow) (*listWindow)->close();
    });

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
        p.wb.settings.orb.jst = !p.wb.settings.orb.jst;
        if (p.wb.animation.shownType() != display::kNoType) p.display.controller().refreshView();
        p.display.controlPanel().refresh();
        repaintAllWindows();
    });
    menu->setHandler(Command::MapSettings, [p](CommandModifiers m) { mapSettingsCommand(p, m); });
    // ｵﾌﾟｼｮﾝ ▸ 描画線: what changes the drawing shows at once when the view shows an image.
    const auto redrawDrawing = [p] {
        if (p.wb.animation.shownType() != display::kNoType) p.display.controller().refreshView();
    };
    menu->setHandler(Command::DrawingLoad, [p, redrawDrawing](CommandModifiers) {
        if (drawing::ui::loadDrawingWithDialog(p.wb.drawing, p.wb, p.ui, &p.window) != 0) redrawDrawing();
    });
    menu->setHandler(Command::DrawingSave, [p](CommandModifiers) {
        drawing::ui::saveDrawingWithDialog(p.wb.drawing, p.wb, p.ui, &p.window);
    });
    menu->setHandler(Command::DrawingCopy, [p](CommandModifiers) { p.wb.drawing.copyToClipboard(); });
    menu->setHandler(Command::DrawingUndo, [p, redrawDrawing](CommandModifiers) {
        p.wb.drawing.undo();
        redrawDrawing();
    });
    menu->setHandler(Command::DrawingClear, [p, redrawDrawing](CommandModifiers) {
        if (p.wb.drawing.clear(p.ui) == 1) redrawDrawing();
    });
    // "位置微調整": with Ctrl the resampling mode, whose frame buttons step the panel's frames.
    menu->setHandler(Command::FineAdjust, [p, &panel](CommandModifiers m) {
        display::ui::FineAdjustmentDialog dialog(p.wb.displayStores(), p.ui, m.ctrl, &p.window, &p.wb);
        dialog.stepFrame = [&panel](int delta) { panel.pressStep(delta, {}); };
        dialog.showType = [&panel](int type) { panel.pressType(type, false); };
        QObject::connect(&dialog, &display::ui::FineAdjustmentDialog::applied, &p.display.controller(),
                         &display::ui::DisplayController::refreshView);
        dialog.exec();
    });
    // "ﾋﾞｯﾄﾏｯﾌﾟ出力" (Shift: the series of the animation) and "画像コピー" (Shift: the window's client area).
    QWidget* client = p.window.centralWidget() != nullptr ? p.window.centralWidget() : &p.window;
    auto* pictures =
        new display::ui::PictureOutput(p.wb.displayStores(), p.ui, client, p.window.imageView(), &p.wb);
    QObject::connect(menu, &QObject::destroyed, [pictures] { delete pictures; });
    pictures->pauseAnimation = [&panel] { panel.pauseAuto(); };
    pictures->resumeAnimation = [&panel] { panel.resumeAuto(); };
    pictures->frameChanged = [&panel] { panel.refresh(); };
    menu->setHandler(Command::BitmapOutput, [pictures](CommandModifiers m) {
        if (m.shift)
            pictures->saveSeries();
        else
            pictures->saveView();
    });
    menu->setHandler(Command::ImageCopy,
                     [pictures](CommandModifiers m) { pictures->copyToClipboard(m.shift); });
    menu->setHandler(Command::ToggleControlPanel,
                     [p](CommandModifiers) { p.window.setControlPanelShown(!p.window.controlPanelShown()); });
    menu->setHandler(Command::ToggleMessagePanel,
                     [p](CommandModifiers) { p.window.setMessagePanelShown(!p.window.messagePanelShown()); });
    // "Rate" switched on brings the view to the shown image's proportions at once.
    menu->setHandler(Command::ToggleRate, [p](CommandModifiers) {
        p.wb.settings.orb.rate = !p.wb.settings.orb.rate;
        if (p.wb.settings.orb.rate) p.window.keepProportionNow();
    });
    menu->setHandler(Command::ScreenSize, [p](CommandModifiers m) { screenSizeCommand(p, m); });
    QObject::connect(&p.registrar, &imagedata::ui::Registrar::registrationEnded, &p.window,
                     [p] { fitAfterRegistration(p); });
    menu->setHandler(Command::ToggleZsrl,
                     [&wb](CommandModifiers) { wb.settings.orb.zsrl = !wb.settings.orb.zsrl; });
    menu->setHandler(Command::WindTrack, [p](CommandModifiers) {
        p.wb.settings.orb.trk = !p.wb.settings.orb.trk;
        p.display.controlPanel().refresh();
        repaintAllWindows();
    });
    menu->setHandler(Command::SaveSettings, [p](CommandModifiers m) { saveSettingsCommand(p, m); });

    // 印刷
    menu->setHandler(Command::PrintImage, [p](CommandModifiers) { printViewCommand(p); });
    menu->setHandler(Command::PrintWindow, [p](CommandModifiers) { printScreenCommand(p); });
    menu->setHandler(Command::PageSetup, [p](CommandModifiers) {
        display::ui::PageSetupDialog dialog(p.wb.settings.prn, p.wb.pageSetupUnit, p.ui, &p.window);
        dialog.exec();
    });

    // ﾍﾙﾌﾟ
    menu->setHandler(Command::HelpContents, [p](CommandModifiers) {
        shell::ui::showHelp(QString::fromLocal8Bit(p.wb.programFolder.c_str()), p.ui,
                            shell::ui::desktopOpener(), shell::ui::manualWindowOpener(&p.window));
    });
    // The memory window and the virtual memory list: one of each at a time, and neither while the memory
    // window is open.
    auto* memory = new QPointer<QDialog>(nullptr);
    auto* regions = new QPointer<QDialog>(nullptr);
    QObject::connect(menu, &QObject::destroyed, [memory, regions] {
        delete memory;
        delete regions;
    });
    menu->setHandler(Command::MemoryInfo, [p, memory, regions](CommandModifiers m) {
        if (*memory) return;
        QDialog* w = nullptr;
        if (m.ctrl) {
            if (*regions) {
                (*regions)->raise();
                return;
            }
            w = new shell::ui::VirtualMemoryWindow(&p.window);
            *regions = w;
        } else {
            w = new shell::ui::MemoryWindow(
                [&wb = p.wb] {
                    return shell::ImageStoreUse{wb.registeredBytes(), wb.images.store.count()};
                },
                &p.window);
            *memory = w;
        }
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });
    menu->setHandler(Command::Version, [p](CommandModifiers m) {
        shell::ui::VersionDialog dialog(m.ctrl, p.wb.settings.orb.cpu, platform::processorCount(), &p.window);
        dialog.exec();
    });
    menu->setHandler(Command::SystemRestart,
                     [p](CommandModifiers) { shell::ui::systemRestart(p.ui, &p.window); });

    // The message panel's hint and the cursor follow every state they read.
    QObject::connect(menu, &shell::ui::MainMenu::commandExecuted, &p.window, [p] { refreshHint(p); });
    QObject::connect(&p.registrar, &imagedata::ui::Registrar::storeChanged, &p.window,
                     [p] { refreshHint(p); });
    QObject::connect(&p.window, &shell::ui::MainWindow::zoomAreaSettingChanged, &p.window,
                     [p] { refreshHint(p); });
    QObject::connect(&p.display.controller(), &display::ui::DisplayController::viewRefreshed, &p.window,
                     [p] { refreshHint(p); });
    QObject::connect(&p.display.controlPanel(), &display::ui::ControlPanel::stateChanged, &p.window,
                     [p] { refreshHint(p); });
    if (p.measure)
        QObject::connect(p.measure, &analysis::ui::MeasureTool::changed, &p.window, [p] { refreshHint(p); });
    QObject::connect(p.window.imageView(), &shell::ui::ImageView::pointerMoved, &p.window,
                     [p](QPoint at, bool inside) { showPosition(p, at, inside); });
    menu->keyStateChanged = [p] { p.window.updateCursor(); };
    p.window.keepViewProportions = [&wb] { return wb.settings.orb.rate; };
    p.window.viewProportion = [p] {
        const std::optional<imagedata::ImageHeader> h = shownHeader(p);
        if (!h) return QSize();
        const shell::ViewExtent v = display::naturalViewSize(*h);
        return QSize(v.width, v.height);
    };
    p.window.viewCursorRule = [p] { return cursorShape(shell::viewCursor(cursorState(p))); };
    refreshHint(p);

    // With a start-up file or case pending the registration commands stay greyed until it has been dealt
    // with.
    if (!wb.givenFile.empty() || wb.settings.orb.arun) menu->setRegistrationCommandsEnabled(false);
    // The start-up registration ran inside its load bracket: the hint is chosen again once it is over.
    QObject::connect(&p.app, &shell::ui::Application::startupCommandDone, menu, [menu, p] {
        menu->setRegistrationCommandsEnabled(true);
        refreshHint(p);
    });
    return *menu;
}

} // namespace nephow::app
