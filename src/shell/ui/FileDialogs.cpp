/*
 * Builds the toolkit's own (non-native) file and folder dialogs for the numbered dialog kinds and
 * runs them modally. makeFileDialog turns a kind's title, mode and labelled filters into a dialog
 * whose file list is filtered by case-free patterns. choose runs that dialog and packs the
 * selection into a ChooseResult that must fit the caller's capacity. The chooseFile forms differ
 * only in where the start folder comes from: the shell's folders, after which the chosen path is
 * remembered, or folders detected afresh, with nothing remembered. chooseFolder remembers an
 * accepted folder the same way.
 */
#include "shell/ui/FileDialogs.h"

#include "platform/DataDrive.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "shell/DataFolderTemplates.h"
#include "shell/FileDialogKinds.h"
#include "shell/ShellState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

#include <memory>

namespace nephow::shell::ui {
namespace {

QString trMsg(const char* text) {
    return QCoreApplication::translate("nephow::FileDialogs", text);
}

// Applies the filter's own patterns to the dialog's model: the toolkit splits patterns only at blanks and
// may compare case, while data volumes often carry lower-case names and filters join patterns with ";".
void applyPatterns(QFileDialog* dialog, const FileFilter& filter) {
    // findChild looks for the file list model of the non-native dialog; when there is none, no
    // patterns are set. setNameFilterDisables(false) hides files that do not match instead of
    // greying them.
    if (auto* model = dialog->findChild<QFileSystemModel*>()) {
        model->setNameFilterDisables(false);
        model->setNameFilters(caseFreePatterns(filter.patterns));
    }
}

QString nativeFolder(const std::string& path) {
    // Empty input gives an empty string, so the dialog opens where the toolkit chooses; otherwise
    // the file-system bytes are decoded to text.
    return path.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(path));
}

// The folders of a caller without the shell's part: the DataDrive as it is now and the user's folders.
FileDialogFolders freshFolders() {
    const platform::Environment env = platform::processEnvironment();
    const platform::DataDrive drive = platform::detectDataDrive(platform::userDataFolder(env));
    platform::DriveMap drives;
    // The drive's letters go into the map so that the image-folder template can be turned into a
    // native path.
    platform::installDriveLetters(drive, drives);
    FileDialogFolders f;
    f.imageData = platform::toNativePath(kImageDirTemplate, drives);
    f.dataVolume = drive.directory;
    f.writable = platform::configFolder(env);
    return f;
}

// Defined further down; both the shell form and the fresh form of chooseFile run it.
ChooseResult choose(int kind, QWidget* owner, std::size_t capacity, const QString& startFolder,
                    const QString& initialName = {});

} // namespace

QStringList caseFreePatterns(const char* patterns) {
    QStringList out;
    // Each pattern that splitPatterns yields is rewritten character by character: a letter with
    // two cases becomes a bracket of both, and anything else is kept, so "Ab?" gives "[aA][bB]?".
    // Letters without case pass unchanged because toLower equals toUpper.
    for (const std::string& p : splitPatterns(patterns)) {
        QString pattern;
        for (const QChar c : QString::fromStdString(p)) {
            if (c.isLetter() && c.toLower() != c.toUpper())
                pattern += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
            else
                pattern += c;
        }
        out << pattern;
    }
    return out;
}

QFileDialog* makeFileDialog(int kind, QWidget* owner, const QString& startFolder) {
    FileDialogKind k;
    if (!fileDialogKind(kind, k)) return nullptr;
    auto* dialog = new QFileDialog(owner, trMsg(k.title), startFolder);
    dialog->setObjectName(QStringLiteral("fileDialog"));
    // The non-native dialog is needed for applyPatterns to find its file list model.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(k.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(k.save ? QFileDialog::AnyFile
                               : (k.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    // Clearing CaseSensitive lets the listing match names regardless of case.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    QStringList labels;
    for (const FileFilter& f : k.filters)
        labels << trMsg(f.label);
    dialog->setNameFilters(labels);
    // The filters are copied into the lambda because k goes out of scope on return. The lambda
    // maps a label back to its filter by index, which relies on labels keeping the order of
    // k.filters.
    const std::vector<FileFilter> filters = k.filters;
    auto select = [dialog, filters](const QString& label) {
        const int i = static_cast<int>(dialog->nameFilters().indexOf(label));
        if (i < 0) return;
        applyPatterns(dialog, filters[static_cast<std::size_t>(i)]);
    };
    // The dialog is the connection's context, so the connection ends with the dialog.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, select);
    // k.initialFilter must index into k.filters. Calling select directly applies the initial
    // filter's patterns without depending on filterSelected having fired.
    dialog->selectNameFilter(labels.at(k.initialFilter));
    select(labels.at(k.initialFilter));
    return dialog;
}

QFileDialog* makeFileDialog(int kind, QWidget* owner, const ShellState& shell) {
    return makeFileDialog(kind, owner, nativeFolder(fileDialogStartFolder(kind, fileDialogFolders(shell))));
}

QFileDialog* makeFolderDialog(QWidget* owner, const QString& title, const QString& startFolder) {
    auto* dialog = new QFileDialog(owner, title, startFolder);
    dialog->setObjectName(QStringLiteral("folderDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

QString chooseFolder(QWidget* owner, const QString& title, ShellState& shell) {
    std::unique_ptr<QFileDialog> dialog(
        makeFolderDialog(owner, title, nativeFolder(folderDialogStartFolder(fileDialogFolders(shell)))));
    // Cancel or an empty selection returns an empty string and leaves the remembered folder alone.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    const QString folder = dialog->selectedFiles().first();
    rememberDialogChoice(shell, QFile::encodeName(folder).toStdString());
    return folder;
}

ChooseResult chooseFile(int kind, QWidget* owner, std::size_t capacity, ShellState& shell,
                        const QString& initialName) {
    ChooseResult r = choose(kind, owner, capacity,
                            nativeFolder(fileDialogStartFolder(kind, fileDialogFolders(shell))), initialName);
    // Whatever was chosen (also a selection too large to hand back) moves the dialogs' folder there.
    if (!r.chosenPath.empty()) rememberDialogChoice(shell, r.chosenPath);
    return r;
}

bool chooseFile(int kind, QWidget* owner, std::size_t capacity, std::string& result, ShellState& shell) {
    ChooseResult r = chooseFile(kind, owner, capacity, shell);
    // Any status but Chosen (cancelled, too small, bad kind) leaves result empty.
    result = r.status == ChooseStatus::Chosen ? std::move(r.buffer) : std::string();
    return r.status == ChooseStatus::Chosen;
}

ChooseResult chooseFile(int kind, QWidget* owner, std::size_t capacity) {
    // Starts from folders detected now and never calls rememberDialogChoice.
    return choose(kind, owner, capacity, nativeFolder(fileDialogStartFolder(kind, freshFolders())));
}

namespace {

ChooseResult choose(int kind, QWidget* owner, std::size_t capacity, const QString& startFolder,
                    const QString& initialName) {
    ChooseResult result;
    FileDialogKind k;
    if (!fileDialogKind(kind, k)) {
        result.status = ChooseStatus::BadKind;
        return result;
    }
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(kind, owner, startFolder));
    if (!initialName.isEmpty()) dialog->selectFile(initialName);
    // A cancelled dialog returns the default result: status Cancelled and an empty chosenPath.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return result;
    const QStringList files = dialog->selectedFiles();
    // Set before any size check, so a caller can still remember where the user went when the
    // result is TooSmall.
    result.chosenPath = QFile::encodeName(files.first()).toStdString();
    if (k.multiple) {
        // The folder is taken from the first file, and the names are stored relative to it.
        const QString folder = QFileInfo(files.first()).absolutePath();
        std::vector<std::string> names;
        for (const QString& f : files)
            names.push_back(QFile::encodeName(QFileInfo(f).fileName()).toStdString());
        // packFileList decides whether the folder and names fit in capacity; when they do not, the
        // status is TooSmall and paths stays empty.
        if (!packFileList(QFile::encodeName(folder).toStdString(), names, capacity, result.buffer)) {
            result.status = ChooseStatus::TooSmall;
            return result;
        }
        result.paths << folder;
        for (const QString& f : files)
            result.paths << QFileInfo(f).fileName();
    } else {
        std::string path = QFile::encodeName(files.first()).toStdString();
        if (k.save) {
            // The index of the selected label picks the filter whose extension applySaveExtension
            // may add; a label that is not found (i < 0) leaves the path as typed.
            const int i = static_cast<int>(dialog->nameFilters().indexOf(dialog->selectedNameFilter()));
            if (i >= 0) path = applySaveExtension(path, k.filters[static_cast<std::size_t>(i)]);
        }
        // One byte is kept for the terminating NUL: a 10-byte path needs a capacity of at least
        // 11, and a capacity of 0 always gives TooSmall.
        if (path.size() + 1 > capacity) {
            result.status = ChooseStatus::TooSmall;
            return result;
        }
        result.buffer = path;
        result.paths << QFile::decodeName(QByteArray::fromStdString(path));
    }
    result.status = ChooseStatus::Chosen;
    return result;
}

} // namespace

bool chooseFile(int kind, QWidget* owner, std::size_t capacity, std::string& result) {
    ChooseResult r = chooseFile(kind, owner, capacity);
    result = r.status == ChooseStatus::Chosen ? std::move(r.buffer) : std::string();
    return r.status == ChooseStatus::Chosen;
}

} // namespace nephow::shell::ui
