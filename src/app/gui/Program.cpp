#include "Program.h"

#include "MainCommands.h"
#include "Version.h"
#include "analysis/ui/MeasureTool.h"
#include "cases/CaseMarks.h"
#include "cases/CaseSelection.h"
#include "cases/ui/CaseSelectDialog.h"
#include "cases/ui/ExplanationWindow.h"
#include "cases/ui/FigureWindow.h"
#include "display/ui/ControlPanel.h"
#include "display/ui/DisplayController.h"
#include "display/ui/DisplayWindows.h"
#include "drawing/ui/ViewDrawing.h"
#include "geo/MapData.h"
#include "gpvdisplay/ui/GpvDisplayWindow.h"
#include "gpvdisplay/ui/GpvLayer.h"
#include "imagedata/ui/Registrar.h"
#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "platform/SystemInfo.h"
#include "platform/qt/QtUserInterface.h"
#include "platform/qt/SpeechEngines.h"
#include "platform/qt/TerminationSignals.h"
#include "platform/qt/Text.h"
#include "shell/CommandLine.h"
#include "shell/Speech.h"
#include "shell/ui/Application.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/ProgramStart.h"
#include "shell/ui/StartupSoundPlayer.h"
#include "workbench/CaseCommands.h"
#include "workbench/DerivedImages.h"
#include "workbench/Startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QSize>
#include <QTimer>

#include <optional>

namespace nephow::app {

namespace {

// What the measurement reads of the GPV display: its selected model slot and the level whose winds it
// shows (the first level row, top down, with "Wind" or "Isotac" on; else the first level row on).
analysis::ModelChoice modelChoiceOf(const gpvdisplay::GpvDisplaySettings& s) {
    analysis::ModelChoice c;
    if (s.selected < 0 || s.selected >= gpv::kModelSlotCount) return c;
    const gpvdisplay::SlotSettings& slot = s.models[static_cast<std::size_t>(s.selected)];
    c.latest = slot.latest;
    int fallback = -1;
    for (int row = 0; row < gpvdisplay::rowCount(s.selected); ++row) {
        const int level = gpvdisplay::rowLevel(s.selected, row);
        const auto r = static_cast<std::size_t>(row);
        if (level < 0 || !slot.rowOn[r]) continue;
        if (slot.on[r][gpvdisplay::kColWind] || slot.on[r][gpvdisplay::kColIsotach]) {
            c.slot = s.selected;
            c.level = level;
            return c;
        }
        if (fallback < 0) fallback = level;
    }
    if (fallback >= 0 || gpvdisplay::isSurfaceSlot(s.selected)) {
        c.slot = s.selected;
        c.level = std::max(fallback, 0);
    }
    return c;
}

void showUsage() {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(version::kProductName),
                    QString::fromUtf8(shell::usageText().c_str()), QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

} // namespace

Program::Program() = default;

Program::~Program() {
    finish();
    // The drawing layer and the measurement go before the windows that paint through them.
    workbench_.pictureLayers = {};
    measure_.reset();
    // The speech engine is a Qt object: it goes while the application is still there.
    shell::endSpeech(workbench_.speech);
}

void Program::installGpvDisplay() {
    // The GPV display window belongs to the main window; the control panel's "GPV" switch turns the
    // overlay on (and shows the window) or off.
    gpvWindow_ = new gpvdisplay::ui::GpvDisplayWindow(workbench_.gpv, workbench_.gpvDisplay,
                                                      app_->userInterface(), mainWindow());
    gpvWindow_->currentMinute = [this]() -> std::int64_t {
        const int index = workbench_.display.index;
        if (index < 0 || index >= workbench_.images.store.count()) return 0;
        return gpvLayer_->minuteOf(workbench_.images.store.at(index));
    };
    gpvWindow_->currentArea = [this] { return gpvLayer_->lastArea(); };
    gpvWindow_->currentExternal = [this] { return gpvLayer_->external().grid(); };
    QObject::connect(gpvWindow_, &gpvdisplay::ui::GpvDisplayWindow::redrawRequested, &display_->controller(),
                     [this] {
                         if (workbench_.display.type >= 0) display_->controller().refreshView();
                     });
    gpvLayer_->painted = [this] {
        if (!gpvWindow_) return;
        const auto& frames = gpvLayer_->lastFrames();
        gpvWindow_->setRunLabel(frames.empty() ? std::string() : frames.front()->timeLabel());
        gpvWindow_->setExternalStatus(gpvLayer_->external().status().text);
    };
    display_->controlPanel().setGpvSwitch([this] { return workbench_.gpvDisplay.shown; },
                                          [this](bool on) {
                                              workbench_.gpvDisplay.shown = on;
                                              if (!on || !gpvWindow_) return;
                                              gpvWindow_->syncFromSettings();
                                              gpvWindow_->show();
                                              gpvWindow_->raise();
                                          });
}

void Program::installExplanation() {
    cases::ui::ExplanationHooks hooks;
    hooks.redrawImage = [this] {
        if (workbench_.display.type >= 0) display_->controller().refreshView();
    };
    // The image files of a "SAT" list are registered like a file list.
    hooks.registerImages = [this](const std::vector<std::string>& paths) {
        registrar_->registerList(imagedata::RegistrationMode::FileList, paths);
    };
    // The block's figures and their window "事例参照図".
    figures_ = std::make_unique<cases::ui::CaseFigureView>(workbench_.caseSession, workbench_.settings.prn,
                                                           workbench_.figurePlace, mainWindow(),
                                                           &app_->userInterface());
    hooks.loadFigures = [this](const cases::TextBlock& block) {
        figures_->setMode(cases::figureModeFromKey(workbench_.caseSession.figMode));
        return figures_->loadBlock(block);
    };
    hooks.showFigure = [this](int n) { figures_->showFigure(n); };
    hooks.closeFigures = [this] { figures_->close(); };
    // Speech through the engine started with "Spc".
    shell::SpeechState& speech = workbench_.speech;
    cases::ui::setSpeechHooks(hooks, speech, &app_->userInterface());
    // A note's terms entry drives the display through the case commands, once per opening.
    hooks.runCommands = [this](const std::string& text) {
        if (caseCommands_) caseCommands_->run(text, workbench::CommandPlace::TermsEntry);
    };
    // Closing the window turns TEXT off: the control panel's "解説" is released.
    hooks.closed = [this] { display_->controlPanel().setCommentary(true, false); };
    explanation_ =
        new cases::ui::ExplanationWindow(workbench_.caseSession, std::move(hooks), mainWindow(),
                                         &workbench_.settings.prn, &workbench_.explanationSettings);
    figures_->closedByUser = [this] { explanation_->figureWindowClosed(); };
    shell::onSpeechFinished(speech, [this](bool) { explanation_->speechFinished(); });
    display_->controlPanel().setCommentarySwitch([this](bool on) {
        if (on) {
            explanation_->reopen();
            explainFrame(true);
        } else {
            explanation_->close();
        }
    });
    // The pane follows the frame on screen and the animation's start and stop.
    QObject::connect(&display_->controller(), &display::ui::DisplayController::viewRefreshed, explanation_,
                     [this] { explainFrame(false); });
    QObject::connect(&display_->controlPanel(), &display::ui::ControlPanel::stateChanged, explanation_,
                     [this] { explainFrame(false); });
    // A case opened: its explanation shows unless its start state turns TEXT off.
    std::function<void()> previous = workbench_.caseHooks.refresh;
    workbench_.caseHooks.refresh = [this, previous] {
        if (previous) previous();
        const cases::CaseSession& s = workbench_.caseSession;
        const bool text = s.isOpen() && s.file().init.text.value_or(true);
        if (text) {
            explanation_->presentCase();
            explainFrame(true);
        } else {
            explanation_->withdraw();
        }
        display_->controlPanel().setCommentary(s.isOpen(), text);
    };
}

void Program::explainFrame(bool force) {
    if (!explanation_ || !explanation_->state().caseFile()) return;
    const int index = workbench_.display.index;
    const bool animating = workbench_.animation.autoRunning();
    if (!force && index == explainedIndex_ && animating == explainedAnimating_) return;
    explainedIndex_ = index;
    explainedAnimating_ = animating;
    std::optional<cases::CaseTime> time;
    if (index >= 0 && index < workbench_.images.store.count())
        time = workbench::nominalCaseTime(workbench_, workbench_.images.store.at(index));
    explanation_->followFrame(time, animating);
}

gpvdisplay::ui::GpvDisplayWindow* Program::gpvWindow() const {
    return gpvWindow_;
}

shell::ui::MainWindow* Program::mainWindow() const {
    return app_ ? app_->mainWindow() : nullptr;
}

int Program::start(const std::vector<std::string>& words) {
    // Qt's own dialogs and buttons speak Japanese like the rest of the program.
    shell::ui::installToolkitTranslations();
    {
        // A second copy hands its file word over to the first and ends without a window.
        shell::ShellSettings scratch;
        std::string fileWord;
        shell::applyCommandLine(words, scratch, 16, fileWord);
        workbench_.givenFile = fileWord;
        shell::ui::Application probe(workbench_, {});
        if (probe.handOverToRunningInstance()) return 0;
    }

    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() < 8) {
        QMessageBox::warning(nullptr, QString(),
                             QString::fromUtf8(platform::errorText(platform::kErrColours)));
        return 1;
    }

    shell::StartupEnvironment env;
    env.sourceDataFolder = NEPHOW_SOURCE_DATA_DIR;
    env.monitorCount = static_cast<int>(QGuiApplication::screens().size());
    env.processorCount = platform::processorCount();
    // Speech reads explanation texts aloud through the engine that works here ("Spc" starts it).
    workbench_.speech.makeEngine = [] { return platform::makeSpeechEngine(); };

    shell::ui::ApplicationHooks hooks;
    hooks.openGivenFile = [this](shell::ShellState&, const std::string& path) {
        return workbench::openGivenFile(workbench_, path, app_ ? &app_->userInterface() : nullptr);
    };
    // Image files and folders given on the command line, handed over or dropped are registered.
    hooks.registerImageFile = [this](shell::ShellState&, const std::string& path,
                                     shell::ui::RegistrationMode mode) {
        if (!registrar_) return;
        registrar_->registerList(mode == shell::ui::RegistrationMode::Drop
                                     ? imagedata::RegistrationMode::Dropped
                                     : imagedata::RegistrationMode::FileList,
                                 {path});
    };
    hooks.beginLoad = [this](shell::ShellState&, bool wantSnapshot, int& handle) {
        snapshot_ = {};
        handle = 0;
        if (!loads_.beginLoad(wantSnapshot, &snapshot_)) return false;
        handle = snapshot_.empty() ? 0 : 1;
        return true;
    };
    hooks.endLoad = [this](shell::ShellState&, int handle) {
        loads_.endLoad(handle != 0 ? snapshot_ : shell::LoadSnapshot{});
        snapshot_ = {};
    };
    hooks.saveSettings = [this](shell::ShellState& wb) {
        // A case's settings file in force is the case's, not the user's: the user's file keeps what it
        // was given when the case's settings came in.
        if (workbench_.caseSession.caseSettingsInForce) return;
        wb.settingsFile.saveSettings(wb.settingsPath, true, app_ ? &app_->userInterface() : nullptr);
    };
    // The drawing's text goes to the clipboard as plain text; a drawing not yet saved forces the exit
    // question, and asking leaves its text on the clipboard, so it survives a "yes".
    workbench_.drawing.putOnClipboard = [](const std::string& text) {
        QGuiApplication::clipboard()->setText(platform::fromCp932(text));
    };
    hooks.unsavedDrawing = [this] { return workbench_.drawing.hasDrawing(); };

    app_ = std::make_unique<shell::ui::Application>(workbench_, std::move(hooks));
    loads_.hooks.processEvents = [] { QCoreApplication::processEvents(); };
    registrar_ =
        std::make_unique<imagedata::ui::Registrar>(workbench_, workbench_.images, workbench_.satellite,
                                                   &workbench_.animation, app_->userInterface(), loads_);
    // "Edel": the registrar fills the bracket's erase hooks with its "全データ".
    registrar_->localOffsetMinutes = [this] { return workbench_.animation.zone.offsetMinutes; };
    registrar_->readModelGrid = workbench_.modelGridReader();
    registrar_->makePlaceholders = workbench::placeholderMaker(workbench_, app_->userInterface());
    registrar_->eraseOtherData = [this] { workbench_.gpv.eraseAll(); };
    // A case's images and model runs go through the registration of a file list, with its window.
    workbench_.caseHooks.registerFiles = [this](const std::vector<std::string>& paths) {
        const imagedata::RegistrationResult r =
            registrar_->registerList(imagedata::RegistrationMode::FileList, paths);
        return static_cast<int>(r.registered.size() + r.modelGrids.size());
    };
    // "概要" shows a case's summary in an explanation window of its own without registering anything; the
    // preview closes with the dialog.
    auto previewCase = [this](const QString& casePath) {
        if (!previewSession_) previewSession_ = std::make_unique<cases::CaseSession>();
        if (const int code = previewSession_->open(casePath.toStdString()); code != 1) {
            app_->userInterface().reportError(code);
            return;
        }
        if (!preview_) {
            cases::ui::ExplanationHooks hooks;
            preview_ = new cases::ui::ExplanationWindow(*previewSession_, std::move(hooks), mainWindow(),
                                                        &workbench_.settings.prn);
        }
        preview_->presentCase(true);
        preview_->followFrame(std::nullopt, false);
    };
    auto endPreview = [this] {
        if (preview_) preview_->withdraw();
        if (previewSession_) previewSession_->close();
    };
    // A case index opens the case selection dialog; the chosen case opens with the dialog's search path.
    workbench_.caseHooks.chooseFromIndex = [this, previewCase, endPreview](const std::string& indexPath,
                                                                           std::string& searchPath) {
        cases::CaseSelection selection(app_->userInterface());
        if (!cases::ui::selectCase(selection, indexPath, app_->mainWindow(), previewCase, endPreview))
            return std::string();
        searchPath = selection.chosenSearchPath();
        return selection.chosenPath();
    };
    // A case naming another presenter is handed to it only when that presenter is in the user's table;
    // the program's own end (its questions) comes first, and the case path is one argument of its own.
    workbench_.caseHooks.prepareEnd = [this] { return mainWindow() && mainWindow()->confirmClose(); };
    workbench_.caseHooks.startProgram = shell::ui::startDetachedProgram;
    workbench_.caseHooks.end = [this] {
        shell::ui::MainWindow* window = mainWindow();
        if (!window) return;
        // Asked already: the window closes without asking again.
        window->setClosingForRestart(true);
        window->setForceExitQuestion({});
        window->close();
    };
    workbench_.caseHooks.tell = [this](const std::string& text) {
        QMessageBox::warning(mainWindow(), QString::fromUtf8(version::kProductName), QString::fromUtf8(text));
    };
    if (workbench::prepareWorkbench(workbench_, words, env, &app_->userInterface()) ==
        shell::StartupOutcome::Usage) {
        showUsage();
        return 1;
    }
    if (std::string table;
        platform::readFileBytes(workbench_.writableFolder + "/" + workbench::kPresenterFile, table) ==
        platform::ReadStatus::Ok)
        workbench_.caseHooks.presenters = workbench::readPresenterTable(table);

    // Without a map of the first level there is nothing to draw positions against: report and end.
    if (geo::loadMapsAtStartup(workbench_.maps.files, workbench_.files, workbench_.programFolder) < 0) {
        app_->userInterface().reportError(platform::kErrMapData);
        return 1;
    }

    // The user marks "EXTMARK1.BMP".."EXTMARK8.BMP" of the program folder, and the drawing over every
    // picture.
    workbench_.marks.loadUserMarks(workbench_.programFolder);
    drawing_ = std::make_unique<drawing::ui::ViewDrawing>(workbench_.drawing, workbench_, workbench_.marks);
    // The open case's marks for the image's nominal time, unless its start state turned "MARK" off.
    // The marks of the terms entries' commands join them; a CLEAR erases both until another image shows.
    // Once the explanation window presents the case, its "Mark" switch and group decide.
    drawing_->caseMarks = [this](const imagedata::ImageFile& image) {
        const cases::CaseSession& s = workbench_.caseSession;
        const bool presented = explanation_ && explanation_->state().caseFile();
        const bool mark = presented ? explanation_->state().mark : s.file().init.mark.value_or(true);
        if (!s.isOpen() || !mark) return std::string();
        if (caseCommands_ && !caseCommands_->marksShownOver(workbench_.animation.currentImage()))
            return std::string();
        std::string marks = cases::caseMarkText(s.file(), workbench::nominalCaseTime(workbench_, image),
                                                presented ? explanation_->state().group : 0);
        if (caseCommands_) marks += caseCommands_->noteMarks();
        return marks;
    };
    drawing_->install(workbench_.pictureLayers);
    gpvLayer_ = std::make_unique<gpvdisplay::ui::GpvLayer>(workbench_.gpv, workbench_.gpvDisplay,
                                                           workbench_.settings, workbench_.images.types);
    gpvLayer_->install(workbench_.pictureLayers);
    // The external grid is looked for in the registration's data folders, then the program folder.
    gpvLayer_->external().setLocator([this](const std::string& name, int day) {
        return gpvdisplay::externalLocator(workbench_.images.types.switches().path, workbench_.programFolder,
                                           workbench_.drives)(name, day);
    });

    // Installed before the window shows, so that a request to end never meets the default handler.
    termination_ = std::make_unique<platform::TerminationSignals>();
    QObject::connect(termination_.get(), &platform::TerminationSignals::terminationRequested, app_.get(),
                     [this](int) {
                         if (mainWindow()) mainWindow()->close();
                     });
    app_->start();
    shell::ui::MainWindow& window = *app_->mainWindow();
    registrar_->setOwner(&window);
    display_ = new display::ui::DisplayWindows(workbench_.displayStores(), window, &app_->userInterface());
    QObject::connect(registrar_.get(), &imagedata::ui::Registrar::storeChanged, &display_->controller(),
                     &display::ui::DisplayController::storeChanged);
    measure_ = std::make_unique<analysis::ui::MeasureTool>(workbench_.measurement, workbench_.images,
                                                           workbench_.animation, workbench_.drawing,
                                                           workbench_, app_->userInterface());
    measure_->operation().setContourSettings(&workbench_.contour);
    measure_->operation().setModelGrids(&workbench_.gpv,
                                        [this] { return modelChoiceOf(workbench_.gpvDisplay); });
    measure_->install(display_->controlPanel(), display_->controller());
    installGpvDisplay();
    menu_ = &installMainCommands(
        {workbench_, *app_, window, app_->userInterface(), *registrar_, *display_, measure_.get()});
    installCaseCommands();
    workbench_.caseHooks.charWidth = window.charWidth();
    workbench_.caseHooks.charHeight = window.charHeight();
    installExplanation();
    // The menu bar came after the window: the view gets its size back.
    window.fitAroundView(QSize(workbench_.settings.orb.width, workbench_.settings.orb.height));
    // The pointer starts in the view's corner, below the menu bar.
    window.placePointerAtStart();
    // Every window and dialog speaks in the interface font (IPAPGothic standing in for "ＭＳ Ｐゴシック").
    QApplication::setFont(window.interfaceFont());
    loads_.charWidth = window.charWidth();
    loads_.charHeight = window.charHeight();
    return -1;
}

void Program::installCaseCommands() {
    caseCommands_ = std::make_unique<workbench::CaseCommandRunner>(workbench_, app_->userInterface());
    workbench::CaseCommandHooks& h = caseCommands_->hooks;
    display::ui::ControlPanel& panel = display_->controlPanel();
    display::ui::DisplayController& view = display_->controller();
    h.zoom = [this](const display::StoredZoomArea& area) {
        if (workbench_.caseHooks.zoom) workbench_.caseHooks.zoom(area);
    };
    h.unzoom = [this] {
        if (workbench_.caseHooks.unzoom) workbench_.caseHooks.unzoom();
    };
    h.refresh = [this, &panel, &view] {
        panel.refresh();
        if (gpvWindow_) gpvWindow_->syncFromSettings();
        if (workbench_.display.type >= 0) view.refreshView();
    };
    h.playWave = [this](const std::string& path) {
        caseSound_ = std::make_unique<shell::ui::StartupSoundPlayer>(QString::fromStdString(path));
        caseSound_->play();
    };
    // WAIT: the animation holds still for n seconds and goes on.
    h.holdAnimation = [this, &panel](int seconds) {
        panel.pauseAuto();
        QTimer::singleShot(seconds * 1000, &panel, [&panel] { panel.resumeAuto(); });
    };
    h.viewSize = [&view] { return std::pair{view.viewWidth(), view.viewHeight()}; };
    // MEASURE: "測定" chosen with the tool's mode, then the points given to the view as the mouse gives them.
    h.measure = [this, &panel, &view](const workbench::MeasureReplay& r) {
        if (!measure_) return;
        if (r.quit) {
            if (panel.operation() == display::kOpMeasure) panel.pressOperation(display::kOpMeasure);
            return;
        }
        if (panel.operation() != display::kOpMeasure) panel.pressOperation(display::kOpMeasure);
        if (QAbstractButton* b = measure_->modeButton(r.mode)) b->click();
        if (r.mode == analysis::MeasureMode::Frequency && r.subMode > 0)
            measure_->operation().frequencyKind = std::min(r.subMode, 4);
        QWidget* target = view.viewWidget();
        if (!target) return;
        const auto send = [target](QEvent::Type type, int x, int y) {
            const QPointF at(x, y);
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &e);
        };
        for (const workbench::ReplayedMouse& m : r.actions) {
            switch (m.action) {
            case workbench::MouseAction::Click:
                send(QEvent::MouseButtonPress, m.x, m.y);
                send(QEvent::MouseButtonRelease, m.x, m.y);
                break;
            case workbench::MouseAction::Press:
                send(QEvent::MouseButtonPress, m.x, m.y);
                break;
            case workbench::MouseAction::Release:
                send(QEvent::MouseButtonRelease, m.x, m.y);
                break;
            case workbench::MouseAction::DoubleClick:
                send(QEvent::MouseButtonDblClick, m.x, m.y);
                send(QEvent::MouseButtonRelease, m.x, m.y);
                break;
            }
        }
    };
    // Each image that comes on screen: its time block's WAIT, and marks a CLEAR erased come back.
    QObject::connect(&view, &display::ui::DisplayController::viewRefreshed, &view,
                     [this] { caseCommands_->frameShown(workbench_.animation.currentImage()); });
}

int Program::run() {
    const int rc = QApplication::exec();
    finish();
    return rc;
}

void Program::finish() {
    if (finished_ || !app_) return;
    finished_ = true;
    app_->finish();
}

} // namespace nephow::app
