#include "shell/ui/Application.h"

#include "shell/ui/LogoWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace nephow::shell::ui {
namespace {

std::string toFileBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

Application::Application(ShellState& workbench, ApplicationHooks hooks, QObject* parent)
    : QObject(parent), workbench_(workbench), hooks_(std::move(hooks)) {}

Application::~Application() = default;

bool Application::handOverToRunningInstance() {
    return shell::ui::tryHandOver(QFile::decodeName(QByteArray::fromStdString(workbench_.givenFile)));
}

QImage Application::loadStartupPicture(const ShellState& workbench) {
    if (!workbench.settings.orb.bmp) return {};
    QFile file(QDir(QFile::decodeName(QByteArray::fromStdString(workbench.programFolder)))
                   .filePath(QStringLiteral("NEPHOW.BMP")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("BM")) return {};
    return QImage::fromData(bytes, "BMP");
}

void Application::start() {
    server_ = std::make_unique<shell::ui::SingleInstanceServer>();
    server_->setPokeContext([this] {
        shell::handover::PokeContext ctx;
        ctx.registrationRunning = workbench_.loadUnderWay;
        ctx.dataWindowOpen = hooks_.dataWindowOpen && hooks_.dataWindowOpen();
        return ctx;
    });
    server_->listen();

    window_ = std::make_unique<MainWindow>(workbench_, ui_);
    ui_.setOwner(window_.get());
    if (hooks_.unsavedDrawing) window_->setForceExitQuestion(hooks_.unsavedDrawing);
    window_->imageView()->setPicture(loadStartupPicture(workbench_));

    connect(server_.get(), &shell::ui::SingleInstanceServer::raiseRequested, this, [this](bool playSound) {
        if (playSound && hooks_.playStartupSound) hooks_.playStartupSound();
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
    const int monitor = workbench_.settings.orb.monit;
    if (monitor >= 1 && monitor <= screens.size())
        window_->move(screens[monitor - 1]->availableGeometry().topLeft());

    window_->show();
    if (workbench_.settings.orb.logo) {
        // The logo shrinks until it is smaller than the smallest view: one character cell.
        QRect work = window_->screen() ? window_->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        auto* logo = new LogoWindow(QImage(), window_->frameGeometry(), work,
                                    QSize(window_->charWidth(), window_->charHeight()));
        connect(logo, &LogoWindow::finished, this, &Application::runStartupCommand, Qt::QueuedConnection);
        logo->start();
    } else {
        QTimer::singleShot(0, this, &Application::runStartupCommand);
    }
}

bool Application::begin(int& snapshot) {
    snapshot = 0;
    if (hooks_.beginLoad) return hooks_.beginLoad(workbench_, true, snapshot);
    if (workbench_.loadUnderWay) return false;
    workbench_.loadUnderWay = true;
    return true;
}

void Application::end(int snapshot) {
    if (hooks_.endLoad)
        hooks_.endLoad(workbench_, snapshot);
    else
        workbench_.loadUnderWay = false;
}

void Application::runStartupCommand() {
    if (startupDone_) return;
    startupDone_ = true;
    int snapshot = 0;
    if (begin(snapshot)) {
        if (!workbench_.givenFile.empty()) {
            const QString full = QFileInfo(QFile::decodeName(QByteArray::fromStdString(workbench_.givenFile)))
                                     .absoluteFilePath();
            // A case opens here; anything else (image files, a folder of them) is registered.
            const std::string bytes = toFileBytes(full);
            const bool opened = hooks_.openGivenFile && hooks_.openGivenFile(workbench_, bytes);
            if (!opened && hooks_.registerImageFile)
                hooks_.registerImageFile(workbench_, bytes, RegistrationMode::StartupFile);
        } else if (workbench_.settings.orb.arun) {
            for (const char* name : {"AUTOORB.IDX", "AUTOORB.ATC"}) {
                const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(name));
                if (QFileInfo::exists(path)) {
                    if (hooks_.openGivenFile) hooks_.openGivenFile(workbench_, toFileBytes(path));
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
    if (!begin(snapshot)) {
        emit fileHandled(path, false);
        return;
    }
    const std::string bytes = toFileBytes(path);
    const bool opened = hooks_.openGivenFile && hooks_.openGivenFile(workbench_, bytes);
    if (!opened) {
        if (hooks_.registerImageFile)
            hooks_.registerImageFile(workbench_, bytes, mode);
        else
            workbench_.givenFile = bytes;
    }
    end(snapshot);
    emit fileHandled(path, opened);
}

void Application::finish() {
    if (window_) {
        const QSize view = window_->imageView()->size();
        if (view.width() > 0 && view.height() > 0) {
            workbench_.settings.orb.width = view.width();
            workbench_.settings.orb.height = view.height();
        }
    }
    if (workbench_.settings.orb.save && hooks_.saveSettings) hooks_.saveSettings(workbench_);
    ui_.setOwner(nullptr);
    window_.reset();
    server_.reset();
}

} // namespace nephow::shell::ui
