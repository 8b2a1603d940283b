// Help and system restart: the user manual built into the program (or a help file of the program
// folder, opened by the desktop), and the restart through the session manager.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QTextBrowser;

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell::ui {

// Opens a document with the desktop's viewer; false when nothing opened it.
using DocumentOpener = std::function<bool(const QUrl&)>;
// QDesktopServices: never starts a program named by data.
DocumentOpener desktopOpener();

// The user manual compiled into the program: its table of contents.
inline constexpr const char* kManualIndex = "qrc:/manual/index.html";

// The window that shows the built-in manual ("manualWindow"): a browser over the manual's pages, its
// title the page's title. One at a time; it belongs to the main window and closes with it.
class ManualWindow : public QWidget {
    Q_OBJECT
public:
    explicit ManualWindow(QWidget* owner);
    QTextBrowser* browser() const { return browser_; }
    // The open manual window of `owner`, or a new one; shown, raised and at the table of contents.
    static ManualWindow* showContents(QWidget* owner);

private:
    QTextBrowser* browser_;
};

// Shows the built-in manual; false when it is not in the program.
using ManualOpener = std::function<bool()>;
// ManualWindow::showContents over `owner`.
ManualOpener manualWindowOpener(QWidget* owner);

// The help file "NEPHOW.CHM" of the program folder (its name found without regard to case), else the
// HTML manual "manual/index.html"; an empty path when neither is there.
QString helpDocument(const QString& programFolder);

// Opens the help: a help file or manual put into the program folder, when the desktop has a viewer for
// it; otherwise the manual built into the program. Nothing that opens: code -25. Returns 1 when a
// document was opened, else the code reported.
int showHelp(const QString& programFolder, platform::UserInterface& ui, const DocumentOpener& open,
             const ManualOpener& builtIn);

// What the restart asks of the system.
struct SessionControl {
    std::function<bool()> canReboot; // the session manager would reboot for this user
    std::function<bool()> reboot;    // asks it to; false when refused
    std::function<bool()> logOff;    // ends the user's session; false when refused
};
// The login manager over the system bus (busctl, loginctl); every call fails where there is none.
SessionControl loginManager();

// "ｼｽﾃﾑ再起動": asks "Windows を再起動しますか"; on yes, when the system can reboot, closes `owner` (the
// main window, marked as closing for the restart so that it does not ask again) and asks for the
// reboot, logging off when that is refused. Returns 1 when asked of the system, 0 when declined or the
// window stayed open, -25 (reported) when the system offers no reboot or refuses both.
int systemRestart(platform::UserInterface& ui, QWidget* owner,
                  const SessionControl& session = loginManager());

} // namespace nephow::shell::ui
