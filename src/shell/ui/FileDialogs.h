// The file dialogs of the ten kinds (see shell/FileDialogKinds.h).
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>

class QFileDialog;
class QWidget;

namespace nephow::shell {
struct ShellState;
}

namespace nephow::shell::ui {

enum class ChooseStatus { Chosen, Cancelled, TooSmall, BadKind };

struct ChooseResult {
    ChooseStatus status = ChooseStatus::Cancelled;
    // The chosen path as file-system bytes; for kind 0 the folder, NUL, each name and NUL, and a second NUL.
    std::string buffer;
    // The same as text, for windows: one path, or for kind 0 the folder followed by the names.
    QStringList paths;
    // The first file the dialog was left with (file-system bytes), also when it did not fit.
    std::string chosenPath;
};

// Shows the open (kind > 0), multiple open (kind 0) or save (kind < 0) dialog of `kind`; `capacity` is the
// room the caller has for the result, terminating NULs included. Starts where
// shell::fileDialogStartFolder says for the shell's folders, and a choice moves the shell's dialog folder
// there for the next dialog. A save dialog offers `initialName` as the file's name when one is given.
ChooseResult chooseFile(int kind, QWidget* owner, std::size_t capacity, ShellState& shell,
                        const QString& initialName = {});
// The bool form: true when a file was chosen and fitted.
bool chooseFile(int kind, QWidget* owner, std::size_t capacity, std::string& result, ShellState& shell);
// The same for a caller that does not hold the shell's part: the dialog starts at its kind's home on the
// DataDrive found now (or the user's folders) and remembers nothing.
ChooseResult chooseFile(int kind, QWidget* owner, std::size_t capacity);
bool chooseFile(int kind, QWidget* owner, std::size_t capacity, std::string& result);

// Builds the dialog chooseFile shows, without showing it (also for tests), opening in `startFolder` (the
// toolkit's choice when empty). Returns nullptr for a bad kind.
QFileDialog* makeFileDialog(int kind, QWidget* owner, const QString& startFolder);
// Opening where a dialog of `kind` starts for the shell's folders.
QFileDialog* makeFileDialog(int kind, QWidget* owner, const ShellState& shell);

// A folder chooser ("参照"): starts in the last folder a dialog was left in, else on the data volume; a
// choice becomes the shell's dialog folder. Empty when cancelled.
QFileDialog* makeFolderDialog(QWidget* owner, const QString& title, const QString& startFolder);
QString chooseFolder(QWidget* owner, const QString& title, ShellState& shell);
// Wildcards that match regardless of letter case ("*.DAT" gives "*.[dD][aA][tT]").
QStringList caseFreePatterns(const char* patterns);

} // namespace nephow::shell::ui
