// The drawing file from the windowed program: loading (which adds to the drawing) and saving, through the
// "データファイル" dialogs.
#pragma once

#include "drawing/DrawingStore.h"

#include <QString>

#include <vector>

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

} // namespace nephow::drawing::ui
