/*
 * Runs the shell's life around one ShellState. start() creates the single-instance server, the
 * start-up sound and the main window. It then either shows the logo, whose end sets the empty-view
 * picture and queues the start-up command, or does both at once. The start-up file, handed-over
 * files and dropped files all load inside begin()/end(), which use the load hooks when set and
 * otherwise the loadUnderWay flag. A load that begins while another is under way is refused.
 * finish() follows the event loop: it stores the view size, saves the settings and destroys the
 * window and the server.
 */
#include "shell/ui/Application.h"

#include "shell/StartupSound.h"
#include "shell/ui/LogoWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SingleInstance.h"
#include "shell/ui/StartupSoundPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace nephow::shell::ui {
namespace {

// encodeName gives the path in the local file-name encoding, the byte form the hooks take.
std::string toFileBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

Application::Application(ShellState& state, ApplicationHooks hooks, QObject* parent)
    : QObject(parent), state_(state), hooks_(std::move(hooks)) {}

Application::~Application() = default;

bool Application::handOverToRunningInstance() {
    return shell::ui::tryHandOver(QFile::decodeName(QByteArray::fromStdString(state_.givenFile)));
}

QImage Application::loadStartupPicture(const ShellState& state) {
    if (!state.settings.orb.bmp) return {};
    QFile file(QDir(QFile::decodeName(QByteArray::fromStdString(state.programFolder)))
                   .filePath(QStringLiteral("NEPHOW.BMP")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    // A file not starting with "BM" gives a null image, so emptyViewPicture falls back to the
    // drawn logo.
    if (!bytes.startsWith("BM")) return {};
    return QImage::fromData(bytes, "BMP");
}

QImage Application::emptyViewPicture(const ShellState& state) {
    QImage picture = loadStartupPicture(state);
    return picture.isNull() ? LogoWindow::drawnLogo(QStringLiteral("NEPHOW")) : picture;
}

void Application::playStartupSound() {
    if (hooks_.playStartupSound)
        hooks_.playStartupSound();
    else if (sound_)
        sound_->play();
}

bool installToolkitTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    // One translator for the application's whole life, even when several programs are built in turn.
    static constexpr const char* kInstalled = "nephowToolkitTranslations";
    // The marker is kept on the application object, so a later call returns true without loading a
    // second translator. The translator is parented to the application.
    if (app->property(kInstalled).toBool()) return true;
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    app->setProperty(kInstalled, true);
    return true;
}

void Application::start() {
    server_ = std::make_unique<shell::ui::SingleInstanceServer>();
    // Built on each poke, so the answer reflects whether a load or the data window is busy at that
    // moment.
    server_->setPokeContext([this] {
        shell::handover::PokeContext ctx;
        ctx.registrationRunning = state_.loadUnderWay;
        ctx.dataWindowOpen = hooks_.dataWindowOpen && hooks_.dataWindowOpen();
        return ctx;
    });
    server_->listen();
    sound_ = std::make_unique<StartupSoundPlayer>(QFile::decodeName(startupSoundFile(state_).c_str()));

    window_ = std::make_unique<MainWindow>(state_, ui_);
    ui_.setOwner(window_.get());
    if (hooks_.unsavedDrawing) window_->setForceExitQuestion(hooks_.unsavedDrawing);

    connect(server_.get(), &shell::ui::SingleInstanceServer::raiseRequested, this, [this](bool playSound) {
        if (playSound) playStartupSound();
        window_->bringToFront();
    });
    // Queued: the answer to the second copy is out before the load (which may ask questions) runs.
    connect(
        server_.get(), &shell::ui::SingleInstanceServer::fileHandedOver, this,
        [this](const QString& path) { openFile(path, RegistrationMode::HandOver); }, Qt::QueuedConnection);
    connect(window_.get(), &MainWindow::fileDropped, this,
            [this](const QString& path) { openFile(path, RegistrationMode::Drop); });

    // "Monit" 1 to 16 places the window on that monitor's work area when it exists; 0 (or a monitor no
    // longer there) leaves it where the window system puts it.
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int monitor = state_.settings.orb.monit;
    // Monitors count from 1: "Monit" 2 with two screens takes screens[1], while 3 with two screens
    // is ignored.
    if (monitor >= 1 && monitor <= screens.size())
        window_->move(screens[monitor - 1]->availableGeometry().topLeft());

    window_->show();
    const QImage emptyView = emptyViewPicture(state_);
    if (state_.settings.orb.logo) {
        // The logo shrinks until it is smaller than the smallest view: one character cell. The empty view
        // shows its picture once the logo has gone.
        QRect work = window_->screen() ? window_->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        auto* logo = new LogoWindow(QImage(), window_->frameGeometry(), work,
                                    QSize(window_->charWidth(), window_->charHeight()));
        connect(logo, &LogoWindow::finished, this, [this, emptyView] {
            if (window_) window_->imageView()->setPicture(emptyView);
        });
        // Both connections fire on finished. The direct one sets the picture at once, and the
        // queued one runs the start-up command later from the event loop.
        connect(logo, &LogoWindow::finished, this, &Application::runStartupCommand, Qt::QueuedConnection);
        logo->start();
        playStartupSound();
    } else {
        window_->imageView()->setPicture(emptyView);
        // The zero timer runs the command only once the event loop is running.
        QTimer::singleShot(0, this, &Application::runStartupCommand);
    }
}

bool Application::begin(int& snapshot) {
    snapshot = 0;
    if (hooks_.beginLoad) return hooks_.beginLoad(state_, true, snapshot);
    // Without hooks, the flag alone refuses a nested load, and snapshot stays 0.
    if (state_.loadUnderWay) return false;
    state_.loadUnderWay = true;
    return true;
}

void Application::end(int snapshot) {
    if (hooks_.endLoad)
        hooks_.endLoad(state_, snapshot);
    else
        state_.loadUnderWay = false;
}

void Application::runStartupCommand() {
    // Keeps the command to a single run however often it is triggered.
    if (startupDone_) return;
    startupDone_ = true;
    int snapshot = 0;
    if (begin(snapshot)) {
        // When begin() refuses, the given file and AUTOORB are skipped, but the window is still
        // raised and startupCommandDone is emitted.
        if (!state_.givenFile.empty()) {
            const QString full =
                QFileInfo(QFile::decodeName(QByteArray::fromStdString(state_.givenFile))).absoluteFilePath();
            // A case opens here; anything else (image files, a folder of them) is registered.
            const std::string bytes = toFileBytes(full);
            const bool opened = hooks_.openGivenFile && hooks_.openGivenFile(state_, bytes);
            if (!opened && hooks_.registerImageFile)
                hooks_.registerImageFile(state_, bytes, RegistrationMode::StartupFile);
        } else if (state_.settings.orb.arun) {
            // AUTOORB.IDX is tried before AUTOORB.ATC in the current folder. Only the first one
            // found is opened, and it is never registered as an image.
            for (const char* name : {"AUTOORB.IDX", "AUTOORB.ATC"}) {
                const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(name));
                if (QFileInfo::exists(path)) {
                    if (hooks_.openGivenFile) hooks_.openGivenFile(state_, toFileBytes(path));
                    break;
                }
            }
        }
        end(snapshot);
    }
    if (window_) window_->bringToFront();
    emit startupCommandDone();
}

void Application::openFile(const QString& path, RegistrationMode mode) {
    if (qEnvironmentVariableIsSet("NEPHOW_TRACE_HANDOVER"))
        std::fprintf(stderr, "nephow: %s %s\n",
                     mode == RegistrationMode::HandOver ? "handed over" : "dropped",
                     QFile::encodeName(path).constData());
    int snapshot = 0;
    // A file that arrives while a load is under way is refused and reported with opened false.
    if (!begin(snapshot)) {
        emit fileHandled(path, false);
        return;
    }
    const std::string bytes = toFileBytes(path);
    const bool opened = hooks_.openGivenFile && hooks_.openGivenFile(state_, bytes);
    if (!opened) {
        if (hooks_.registerImageFile)
            hooks_.registerImageFile(state_, bytes, mode);
        else
            state_.givenFile = bytes;
    }
    end(snapshot);
    emit fileHandled(path, opened);
}

void Application::finish() {
    if (window_) {
        const QSize view = window_->imageView()->size();
        // A view with a zero width or height leaves the stored size unchanged.
        if (view.width() > 0 && view.height() > 0) {
            state_.settings.orb.width = view.width();
            state_.settings.orb.height = view.height();
        }
    }
    if (state_.settings.orb.save && hooks_.saveSettings) hooks_.saveSettings(state_);
    if (sound_) sound_->stop();
    // The interface's owner is cleared before the window it points to is destroyed.
    ui_.setOwner(nullptr);
    window_.reset();
    server_.reset();
}

} // namespace nephow::shell::ui
