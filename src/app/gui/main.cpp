// nephow: the windowed workbench.
#include "MainCommands.h"
#include "Version.h"
#include "display/ui/DisplayWindows.h"
#include "geo/MapData.h"
#include "imagedata/ui/Registrar.h"
#include "platform/SystemInfo.h"
#include "platform/qt/TerminationSignals.h"
#include "shell/CommandLine.h"
#include "shell/ErrorCodes.h"
#include "shell/LoadBracket.h"
#include "shell/MessageKinds.h"
#include "shell/Startup.h"
#include "shell/Workbench.h"
#include "shell/ui/Application.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool haveDisplay(int argc, char** argv) {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0') return true;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) return true;
    return false;
}

void showUsage() {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(nephow::version::kProductName),
                    QString::fromUtf8(nephow::shell::usageText().c_str()), QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

} // namespace

int main(int argc, char** argv) {
    using namespace nephow;
    if (!haveDisplay(argc, argv)) {
        std::fprintf(stderr, "nephow: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                             "Start it from a desktop session, or under Xvfb: xvfb-run -a nephow\n");
        return 1;
    }
    QApplication app(argc, argv);
    // Qt may have taken its own options (-platform ...) out of argv; the rest are ours.
    const QStringList args = QCoreApplication::arguments();
    std::vector<std::string> words;
    for (qsizetype i = 1; i < args.size(); ++i)
        words.push_back(args[i].toLocal8Bit().toStdString());

    shell::Workbench workbench;
    {
        // A second copy hands its file word over to the first and ends without a window.
        shell::ShellSettings scratch;
        std::string fileWord;
        shell::applyCommandLine(words, scratch, 16, fileWord);
        workbench.givenFile = fileWord;
        shell::ui::Application probe(workbench, {});
        if (probe.handOverToRunningInstance()) return 0;
    }

    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() < 8) {
        QMessageBox::warning(nullptr, QString(), QString::fromUtf8(shell::errorText(shell::kErrColours)));
        return 1;
    }

    shell::StartupEnvironment env;
    env.sourceDataFolder = NEPHOW_SOURCE_DATA_DIR;
    env.monitorCount = static_cast<int>(QGuiApplication::screens().size());
    env.processorCount = platform::processorCount();

    shell::ui::Application* nephowApp = nullptr;
    shell::LoadBracket loads(workbench);
    shell::LoadSnapshot snapshot;

    imagedata::ui::Registrar* registrar = nullptr;
    shell::ui::ApplicationHooks hooks;
    hooks.openGivenFile = [&](shell::Workbench& wb, const std::string& path) {
        return shell::openGivenFile(wb, path, nephowApp ? &nephowApp->userInterface() : nullptr);
    };
    // Image files and folders given on the command line, handed over or dropped are registered.
    hooks.registerImageFile = [&](shell::Workbench&, const std::string& path,
                                  shell::ui::RegistrationMode mode) {
        if (registrar == nullptr) return;
        registrar->registerList(mode == shell::ui::RegistrationMode::Drop
                                    ? imagedata::RegistrationMode::Dropped
                                    : imagedata::RegistrationMode::FileList,
                                {path});
    };
    hooks.beginLoad = [&](shell::Workbench&, bool wantSnapshot, int& handle) {
        snapshot = {};
        handle = 0;
        if (!loads.beginLoad(wantSnapshot, &snapshot)) return false;
        handle = snapshot.empty() ? 0 : 1;
        return true;
    };
    hooks.endLoad = [&](shell::Workbench&, int handle) {
        loads.endLoad(handle != 0 ? snapshot : shell::LoadSnapshot{});
        snapshot = {};
    };
    hooks.saveSettings = [&](shell::Workbench& wb) {
        wb.settingsFile.saveSettings(wb.settingsPath, true,
                                     nephowApp ? &nephowApp->userInterface() : nullptr);
    };

    shell::ui::Application nephow(workbench, std::move(hooks));
    nephowApp = &nephow;
    loads.hooks.processEvents = [] { QCoreApplication::processEvents(); };
    imagedata::ui::Registrar registration(workbench, nephow.userInterface(), loads);
    registrar = &registration;
    // "Edel": a new load erases what is registered, asking first only when "Cnf" is ON.
    loads.hooks.anyImageRegistered = [&] { return workbench.images.store.count() > 0; };
    loads.hooks.eraseAllData = [&](bool confirm) { registration.eraseAll(!confirm); };
    if (shell::prepareWorkbench(workbench, words, env, &nephow.userInterface()) ==
        shell::StartupOutcome::Usage) {
        showUsage();
        return 1;
    }

    // Without a map of the first level there is nothing to draw positions against: report and end.
    if (geo::loadMapsAtStartup(workbench.maps.files, workbench.files, workbench.programFolder) < 0) {
        nephow.userInterface().reportError(shell::kErrMapData);
        return 1;
    }

    // Installed before the window shows, so that a request to end never meets the default handler.
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &nephow,
                     [&nephow](int) {
                         if (nephow.mainWindow()) nephow.mainWindow()->close();
                     });
    nephow.start();
    registration.setOwner(nephow.mainWindow());
    // The view shows the first image after a registration, the start-up picture when the store empties.
    auto* displayWindows = new display::ui::DisplayWindows(workbench, *nephow.mainWindow());
    QObject::connect(&registration, &imagedata::ui::Registrar::storeChanged, &displayWindows->controller(),
                     &display::ui::DisplayController::storeChanged);
    app::installMainCommands(
        {workbench, nephow, *nephow.mainWindow(), nephow.userInterface(), registration, *displayWindows});
    // Every window and dialog speaks in the interface font (IPAPGothic standing in for "ＭＳ Ｐゴシック").
    QApplication::setFont(nephow.mainWindow()->interfaceFont());
    loads.charWidth = nephow.mainWindow()->charWidth();
    loads.charHeight = nephow.mainWindow()->charHeight();
    const int rc = QApplication::exec();
    nephow.finish();
    return rc;
}
