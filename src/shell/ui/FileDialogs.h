// The file dialogs of the ten kinds (see shell/FileDialogKinds.h).
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>

class QFileDialog;
class QWidget;

namespace nephow::shell::ui {

enum class ChooseStatus { Chosen, Cancelled, TooSmall, BadKind };

struct ChooseResult {
    ChooseStatus status = ChooseStatus::Cancelled;
    // The chosen path as file-system bytes; for kind 0 the folder, NUL, each name and NUL, and a second NUL.
    std::string buffer;
    // The same as text, for windows: one path, or for kind 0 the folder followed by the names.
    QStringList paths;
};

// Shows the open (kind > 0), multiple open (kind 0) or save (kind < 0) dialog of `kind`; `capacity` is the
// room the caller has for the result, terminating NULs included. Starts in the current directory.
ChooseResult chooseFile(int kind, QWidget* owner, std::size_t capacity);
// The bool form: true when a file was chosen and fitted.
bool chooseFile(int kind, QWidget* owner, std::size_t capacity, std::string& result);

// Builds the dialog chooseFile shows, without showing it (also for tests). Returns nullptr for a bad kind.
QFileDialog* makeFileDialog(int kind, QWidget* owner);
// Wildcards that match regardless of letter case ("*.DAT" gives "*.[dD][aA][tT]").
QStringList caseFreePatterns(const char* patterns);

} // namespace nephow::shell::ui
