#include "Program.h"

#include "MainCommands.h"
#include "Version.h"
#include "analysis/ui/MeasureTool.h"
#include "cases/CaseMarks.h"
#include "cases/CaseSelection.h"
#include "cases/ui/CaseSelectDialog.h"
#include "display/ui/DisplayWindows.h"
#include "drawing/ui/ViewDrawing.h"
#include "geo/MapData.h"
#include "gpvdisplay/ui/GpvDisplayWindow.h"
#include "gpvdisplay/ui/GpvLayer.h"
#include "imagedata/ui/Registrar.h"
#include "platform/ErrorCodes.h"
#include "platform/SystemInfo.h"
#include "platform/qt/QtUserInterface.h"
#include "platform/qt/TerminationSignals.h"
#include "platform/qt/Text.h"
#include "shell/CommandLine.h"
#include "shell/ui/Application.h"
#include "shell/ui/MainWindow.h"
#include "workbench/DerivedImages.h"
#include "workbench/Startup.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSize>

namespace nephow::app {

namespace {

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
    QObject::connect(gpvWindow_, &gpvdisplay::ui::GpvDisplayWindow::redrawRequested, &display_->controller(),
                     [this] {
                         if (workbench_.display.type >= 0) display_->controller().refreshView();
                     });
    gpvLayer_->painted = [this] {
        if (!gpvWindow_) return;
        const auto& frames = gpvLayer_->lastFrames();
        gpvWindow_->setRunLabel(frames.empty() ? std::string() : frames.front()->timeLabel());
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
    // A case index opens the case selection dialog; the chosen case opens with the dialog's search path.
    workbench_.caseHooks.chooseFromIndex = [this](const std::string& indexPath, std::string& searchPath) {
        cases::CaseSelection selection(app_->userInterface());
        if (!cases::ui::selectCase(selection, indexPath, app_->mainWindow())) return std::string();
        searchPath = selection.chosenSearchPath();
        return selection.chosenPath();
    };
    if (workbench::prepareWorkbench(workbench_, words, env, &app_->userInterface()) ==
        shell::StartupOutcome::Usage) {
        showUsage();
        return 1;
    }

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
    drawing_->caseMarks = [this](const imagedata::ImageFile& image) {
        const cases::CaseSession& s = workbench_.caseSession;
        if (!s.isOpen() || !s.file().init.mark.value_or(true)) return std::string();
        return cases::caseMarkText(s.file(), workbench::nominalCaseTime(workbench_, image));
    };
    drawing_->install(workbench_.pictureLayers);
    gpvLayer_ = std::make_unique<gpvdisplay::ui::GpvLayer>(workbench_.gpv, workbench_.gpvDisplay,
                                                           workbench_.settings, workbench_.images.types);
    gpvLayer_->install(workbench_.pictureLayers);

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
    measure_->install(display_->controlPanel(), display_->controller());
    installGpvDisplay();
    menu_ = &installMainCommands(
        {workbench_, *app_, window, app_->userInterface(), *registrar_, *display_, measure_.get()});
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
