/*
 * Connects the drawing store to the windowed program's file dialogs and its delete pop-up. Loading
 * and saving each refuse raster mode with a reported kErrNotSupported before any dialog opens,
 * then hand the chosen path to the store's file calls. A load's rejected line numbers become a
 * warning box. Deleting first selects the nearest shape and redraws so it shows highlighted, asks
 * through the pop-up or an injected answer, passes that answer to the store and redraws again.
 */
#include "drawing/ui/DrawingFiles.h"

#include "drawing/DrawingExecutor.h"

#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "shell/FileDialogKinds.h"
#include "shell/ShellState.h"
#include "shell/ui/FileDialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

namespace nephow::drawing::ui {

namespace {

// The "データファイル" dialogs: kind 10 opens, -10 saves.
constexpr int kDataFileKind = 10;
// Room for one chosen path.
constexpr std::size_t kPathCapacity = 4096;

// Every text of this file is looked up under this one translation context.
QString tr(const char* text) {
    return QCoreApplication::translate("nephow::drawing::ui::DrawingFiles", text);
}

} // namespace

QString rejectedLinesText(const QString& path, const std::vector<int>& lines) {
    // No rejected lines gives an empty text, which the loader takes as "no warning".
    if (lines.empty()) return {};
    QStringList numbers;
    for (const int n : lines)
        numbers << QString::number(n);
    // Only the file name is shown, not its folder: path "/data/DRAW.TXT" with lines {3, 17} gives
    // "DRAW.TXT", a line break, then the message ending "3, 17".
    return tr("%1\n次の行は長すぎるため読み込みませんでした: %2")
        .arg(QFileInfo(path).fileName(), numbers.join(QStringLiteral(", ")));
}

int loadDrawingWithDialog(DrawingStore& store, shell::ShellState& shell, platform::UserInterface& ui,
                          QWidget* owner) {
    // Checked before the dialog, so the user is never asked for a file that raster mode could not
    // use.
    if (store.rasterMode()) {
        ui.reportError(platform::kErrNotSupported);
        return platform::kErrNotSupported;
    }
    std::string path;
    // A cancelled dialog returns 0, which no store result uses, so callers can tell it from a
    // load.
    if (!shell::ui::chooseFile(kDataFileKind, owner, kPathCapacity, path, shell)) return 0;
    const DrawingLoad loaded = store.loadDrawingFile(path, &ui);
    // The path is held as local 8-bit bytes; decodeName turns it into display text for the
    // warning.
    const QString warning =
        rejectedLinesText(QFile::decodeName(QByteArray::fromStdString(path)), loaded.rejectedLines);
    // The warning does not change the result: the lines that fit were still added.
    if (!warning.isEmpty()) QMessageBox::warning(owner, tr("描画線"), warning);
    return loaded.result;
}

int saveDrawingWithDialog(const DrawingStore& store, shell::ShellState& shell, platform::UserInterface& ui,
                          QWidget* owner) {
    if (store.rasterMode()) {
        ui.reportError(platform::kErrNotSupported);
        return platform::kErrNotSupported;
    }
    // The negative kind selects the save form of the same dialog, offering kDrawingFileName as the
    // name.
    const shell::ui::ChooseResult chosen = shell::ui::chooseFile(-kDataFileKind, owner, kPathCapacity, shell,
                                                                 QString::fromLatin1(kDrawingFileName));
    // Every status other than Chosen counts as cancelled.
    if (chosen.status != shell::ui::ChooseStatus::Chosen) return 0;
    return store.saveDrawingFile(chosen.buffer, &ui);
}

bool askDeleteAt(QWidget* view, QPoint at) {
    QMenu popup(view);
    popup.setObjectName(QStringLiteral("deletePopup"));
    QAction* remove = popup.addAction(tr("削除"));
    // exec returns the chosen action or null, so only picking the single item counts. Without a
    // view, `at` is taken as global coordinates.
    return popup.exec(view ? view->mapToGlobal(at) : at) == remove;
}

int deleteNearestWithPopup(DrawingStore& store, std::span<const ObjectShape> shapes, QWidget* view, QPoint at,
                           const std::function<void()>& redraw,
                           const std::function<bool(QWidget*, QPoint)>& answer) {
    // Raster mode has no objects, and a click with nothing in reach returns 0 without redrawing or
    // asking.
    if (store.rasterMode() || !selectAt(store, shapes, at.x(), at.y())) return 0;
    // This first redraw shows the selected object highlighted while the question is open.
    if (redraw) redraw();
    const bool confirmed = answer ? answer(view, at) : askDeleteAt(view, at);
    // The store is called even when declined, so the selection ends; the redraw after it removes
    // the highlight.
    const int deleted = store.deleteSelected(confirmed);
    if (redraw) redraw();
    return deleted == 1 ? 1 : 0;
}

} // namespace nephow::drawing::ui
