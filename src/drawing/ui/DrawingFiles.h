// The drawing from the windowed program: the drawing file, loaded (which adds to the drawing) and saved
// through the "データファイル" dialogs, and the deletion of one object with the pop-up at the click.
#pragma once

#include "drawing/DrawingStore.h"

#include <QString>

#include <vector>

#include <QPoint>

#include <functional>
#include <span>

class QWidget;

namespace nephow::platform {
class UserInterface;
}
namespace nephow::shell {
struct ShellState;
}

namespace nephow::drawing::ui {

// Asks for a drawing file and appends its command lines to the drawing. Lines too long for a command are
// named in a warning over `owner` and left out. The store's result (1 read, -24 full, -23 unreadable), 0
// when the dialog was cancelled; in raster mode ("Drw") the drawing is no text: -25, reported.
int loadDrawingWithDialog(DrawingStore& store, shell::ShellState& shell, platform::UserInterface& ui,
                          QWidget* owner);
// Asks for a file name (offering "DRAWLINE") and saves the drawing's commands there. The store's result, 0
// when cancelled, -25 (reported) in raster mode.
int saveDrawingWithDialog(const DrawingStore& store, shell::ShellState& shell, platform::UserInterface& ui,
                          QWidget* owner);

// The warning for command lines left out of a load because they are too long (their 1-based numbers);
// empty when there are none.
QString rejectedLinesText(const QString& path, const std::vector<int>& lines);

// The eraser's click in object mode: selects the object nearest to `at` (display pixels of `view`) among
// `shapes`, has it drawn highlighted (`redraw`), and asks with a small pop-up at the click whether to
// delete it ("削除"). The selection ends either way and the view is drawn again. 1 deleted, 0 nothing in
// reach or declined. `answer`, when given, stands in for the pop-up (tests).
int deleteNearestWithPopup(DrawingStore& store, std::span<const ObjectShape> shapes, QWidget* view, QPoint at,
                           const std::function<void()>& redraw,
                           const std::function<bool(QWidget*, QPoint)>& answer = {});

// The pop-up itself: a one-item menu "削除" at `at` of `view`; true when the item was chosen.
bool askDeleteAt(QWidget* view, QPoint at);

} // namespace nephow::drawing::ui
