/*
 * Offers help and a system restart to the shell. showHelp tries documents in a fixed order and
 * opens the first that succeeds: a help file in the program folder, then the HTML manual beside
 * it, then the manual compiled in as resources and shown in a ManualWindow. If none opens, it
 * reports kErrNotSupported. systemRestart asks the user and checks that logind will reboot. It
 * then closes the owner window with a restart mark, asks for a reboot, and falls back to ending
 * the session. Openers and session calls come in as function objects; desktopOpener,
 * manualWindowOpener and loginManager supply the real ones.
 */
#include "shell/ui/HelpAndRestart.h"

#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

namespace nephow::shell::ui {
namespace {

constexpr const char* kHelpFile = "NEPHOW.CHM";
constexpr const char* kHtmlManual = "manual/index.html";
constexpr const char* kRestartQuestion = "Windows を再起動しますか";
// Every tool run gets this many milliseconds before it is killed.
constexpr int kBusTimeoutMs = 5000;

// Runs a system tool found on PATH; its standard output, or nothing when it is missing or fails.
bool runTool(const QString& tool, const QStringList& arguments, QByteArray* output = nullptr) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return false;
    QProcess process;
    process.start(program, arguments);
    // A tool still running after the timeout is killed and reaped, and the call counts as failed.
    if (!process.waitForFinished(kBusTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // A crash or a non-zero exit counts as failure; output is written only on success.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return false;
    if (output != nullptr) *output = process.readAllStandardOutput();
    return true;
}

// The busctl arguments shared by the logind calls: system bus, call, service, object path and
// interface. Each call appends its method name and arguments.
const QStringList kLogind = {
    QStringLiteral("--system"), QStringLiteral("call"), QStringLiteral("org.freedesktop.login1"),
    QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager")};

} // namespace

DocumentOpener desktopOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

ManualWindow::ManualWindow(QWidget* owner) : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("manualWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setObjectName(QStringLiteral("manualBrowser"));
    // Links to other pages of the manual stay in the window; links out of it go to the desktop.
    browser_->setOpenExternalLinks(true);
    // The window title follows each page shown and falls back to "NEPHOW" for a page without a
    // title.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("NEPHOW") : title);
    });
    resize(760, 640);
}

ManualWindow* ManualWindow::showContents(QWidget* owner) {
    ManualWindow* window = nullptr;
    // With an owner, only its direct children are searched; without one, the top-level widgets
    // are. The last ManualWindow found is reused, so repeated help calls do not stack windows.
    const QWidgetList candidates = owner != nullptr
                                       ? owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)
                                       : QApplication::topLevelWidgets();
    for (QWidget* w : candidates)
        if (auto* m = qobject_cast<ManualWindow*>(w)) window = m;
    if (window == nullptr) window = new ManualWindow(owner);
    // An existing window is also sent back to the table of contents.
    window->browser_->setSource(QUrl(QString::fromLatin1(kManualIndex)));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

ManualOpener manualWindowOpener(QWidget* owner) {
    return [owner] {
        // This resource path matches kManualIndex; when the manual is not in the program, the
        // opener returns false and no window is made.
        if (!QFileInfo::exists(QStringLiteral(":/manual/index.html"))) return false;
        ManualWindow::showContents(owner);
        return true;
    };
}

QString helpDocument(const QString& programFolder) {
    if (programFolder.isEmpty()) return {};
    const QDir folder(programFolder);
    // The loop takes the first entry whose name equals NEPHOW.CHM when case is ignored, and
    // returns it with its spelling on disk, such as "nephow.chm".
    const QStringList found = folder.entryList({QString::fromLatin1(kHelpFile)}, QDir::Files | QDir::Readable,
                                               QDir::Name | QDir::IgnoreCase);
    for (const QString& name : found)
        if (name.compare(QLatin1String(kHelpFile), Qt::CaseInsensitive) == 0) return folder.filePath(name);
    const QString manual = folder.filePath(QString::fromLatin1(kHtmlManual));
    return QFileInfo(manual).isFile() ? manual : QString();
}

int showHelp(const QString& programFolder, platform::UserInterface& ui, const DocumentOpener& open,
             const ManualOpener& builtIn) {
    const QString document = helpDocument(programFolder);
    // An empty path (no document) or an opener that fails falls through to the next step.
    if (!document.isEmpty() && open(QUrl::fromLocalFile(document))) return 1;
    // A help file without a viewer for it: the HTML manual when there is one.
    const QString manual = QDir(programFolder).filePath(QString::fromLatin1(kHtmlManual));
    // When the help file could not be opened, such as a CHM with no viewer, the HTML manual is
    // tried, unless it was the document already tried.
    if (!programFolder.isEmpty() && document != manual && QFileInfo(manual).isFile() &&
        open(QUrl::fromLocalFile(manual)))
        return 1;
    // Nothing of the user's own: the manual the program carries.
    if (builtIn && builtIn()) return 1;
    ui.reportError(platform::kErrNotSupported);
    return platform::kErrNotSupported;
}

SessionControl loginManager() {
    SessionControl session;
    session.canReboot = [] {
        QByteArray answer;
        if (!runTool(QStringLiteral("busctl"), kLogind + QStringList{QStringLiteral("CanReboot")}, &answer))
            return false;
        // busctl prints the string reply as: s "yes"
        const QByteArray reply = answer.trimmed();
        // A "challenge" reply means a reboot would need authorisation; it still counts as
        // possible.
        return reply == "s \"yes\"" || reply == "s \"challenge\"";
    };
    session.reboot = [] {
        return runTool(
            QStringLiteral("busctl"),
            kLogind + QStringList{QStringLiteral("Reboot"), QStringLiteral("b"), QStringLiteral("true")});
    };
    session.logOff = [] {
        // Without a session id there is no session to end, so log-off fails.
        const QString id = qEnvironmentVariable("XDG_SESSION_ID");
        if (id.isEmpty()) return false;
        return runTool(QStringLiteral("loginctl"), {QStringLiteral("terminate-session"), id});
    };
    return session;
}

int systemRestart(platform::UserInterface& ui, QWidget* owner, const SessionControl& session) {
    // Any answer but Yes returns 0 without touching the window.
    if (ui.askYesNo(kRestartQuestion) != platform::Answer::Yes) return 0;
    if (!session.canReboot || !session.canReboot()) {
        ui.reportError(platform::kErrNotSupported);
        return platform::kErrNotSupported;
    }
    if (owner != nullptr) {
        auto* main = qobject_cast<MainWindow*>(owner);
        // The mark is set before close, so it is already in place while the window closes. If the
        // close is refused, the mark is cleared again so the window is not left marked for a
        // restart that did not happen.
        if (main != nullptr) main->setClosingForRestart(true);
        const bool closed = owner->close();
        if (main != nullptr && !closed) main->setClosingForRestart(false);
        if (!closed) return 0; // something unsaved kept the window open
    }
    // A refused reboot falls back to ending the session; if both are refused, kErrNotSupported is
    // reported.
    if (session.reboot && session.reboot()) return 1;
    if (session.logOff && session.logOff()) return 1;
    ui.reportError(platform::kErrNotSupported);
    return platform::kErrNotSupported;
}

} // namespace nephow::shell::ui
