// Help and system restart: the help file or HTML manual of the program folder, opened by the desktop,
// and the restart through the session manager.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell::ui {

// Opens a document with the desktop's viewer; false when nothing opened it.
using DocumentOpener = std::function<bool(const QUrl&)>;
// QDesktopServices: never starts a program named by data.
DocumentOpener desktopOpener();

// The help file "NEPHOW.CHM" of the program folder (its name found without regard to case), else the
// HTML manual "manual/index.html"; an empty path when neither is there.
QString helpDocument(const QString& programFolder);

// Opens the help: the help file, and when no viewer takes it the HTML manual. Nothing there, or nothing
// that opens: code -25. Returns 1 when a document was opened, else the code reported.
int showHelp(const QString& programFolder, platform::UserInterface& ui,
             const DocumentOpener& open = desktopOpener());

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
