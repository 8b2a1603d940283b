// Start-up and exit around one workbench: the single-instance rule and hand-over, the main window, the
// logo, the start-up command, dropped and handed-over files, and the exit question.
//
// The settings file, the command line and the load brackets live elsewhere; they come in through the
// hooks and the workbench (settings and givenFile filled before start()).
#pragma once

#include "platform/qt/QtUserInterface.h"
#include "shell/ShellState.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace nephow::shell::ui {

class SingleInstanceServer;
class StartupSoundPlayer;

class MainWindow;
class LogoWindow;

// Where a file to register came from: the command line, a second copy, or a drop on the window.
enum class RegistrationMode { StartupFile, HandOver, Drop };

struct ApplicationHooks {
    // Opens a case file or case index; false for any other file.
    std::function<bool(ShellState&, const std::string& path)> openGivenFile;
    // Registers a file that openGivenFile declined as image data. Unset: the name stays in givenFile.
    std::function<void(ShellState&, const std::string& path, RegistrationMode)> registerImageFile;
    // The load brackets; unset, only the load-under-way mark is kept. beginLoad returns false when a load
    // is already under way, and hands back a snapshot number when one is wanted.
    std::function<bool(ShellState&, bool wantSnapshot, int& snapshot)> beginLoad;
    std::function<void(ShellState&, int snapshot)> endLoad;
    // Writes the whole settings file; called after the window closed when "Save" is ON.
    std::function<void(ShellState&)> saveSettings;
    // True while the data window is open (a hand-over is then answered "busy").
    std::function<bool()> dataWindowOpen;
    // True while a drawing is unsaved (the exit question is then always asked).
    std::function<bool()> unsavedDrawing;
    // Plays the start-up sound in place of the program's own player (tests count the requests here).
    std::function<void()> playStartupSound;
};

class Application : public QObject {
    Q_OBJECT
public:
    Application(ShellState& state, ApplicationHooks hooks, QObject* parent = nullptr);
    ~Application() override;

    // The second-copy check: true when a running copy took the given file (or was raised); end then.
    bool handOverToRunningInstance();
    // Listens for later copies, creates the main window and shows it, then the logo or at once the
    // start-up command.
    void start();
    // After the event loop: the view size goes into the settings and they are written when "Save" is ON.
    void finish();

    MainWindow* mainWindow() const { return window_.get(); }
    platform::QtUserInterface& userInterface() { return ui_; }
    shell::ui::SingleInstanceServer* server() const { return server_.get(); }

    // Loads "NEPHOW.BMP" of the program folder when "Bmp" is ON; kept only when it begins with "BM".
    static QImage loadStartupPicture(const ShellState& state);
    // What the view shows while no image is shown: the start-up picture, else the logo bitmap.
    static QImage emptyViewPicture(const ShellState& state);

    // The start-up sound chosen at start() ("Wav" and "NEPHOW.WAV"); null before start().
    StartupSoundPlayer* startupSound() const { return sound_.get(); }
    // Plays it (the logo and a raise request from a second copy do); silent when there is none.
    void playStartupSound();

signals:
    void startupCommandDone();
    // A handed-over or dropped file has been dealt with.
    void fileHandled(const QString& path, bool opened);

private:
    void runStartupCommand();
    void openFile(const QString& path, RegistrationMode mode);
    bool begin(int& snapshot);
    void end(int snapshot);

    ShellState& state_;
    ApplicationHooks hooks_;
    platform::QtUserInterface ui_;
    std::unique_ptr<shell::ui::SingleInstanceServer> server_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<StartupSoundPlayer> sound_;
    bool startupDone_ = false;
};

// Installs Qt's own Japanese texts (qtbase_ja of the toolkit's translations folder), so that the toolkit's
// dialogs (files, colours, the standard buttons) speak the program's language. Once per application;
// false when the translation is not installed on the machine (the toolkit then stays in English).
bool installToolkitTranslations();

} // namespace nephow::shell::ui
