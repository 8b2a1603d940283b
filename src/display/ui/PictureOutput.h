// The view's pictures leaving the program: "ﾋﾞｯﾄﾏｯﾌﾟ出力" (one picture through the save dialog, or with
// Shift the series of the animation through the series dialog) and "画像コピー" (the clipboard).
//
// Pictures are rendered here by kind: 1 the view as painted (W x H, its zoom, every overlay), 2 the image
// shown at its natural size with the view's drawing applied unzoomed, -1 the owner window's client area as
// a copy of the widget. Shift held as an output starts adds the one-pixel black frame.
#pragma once

#include "display/DisplayStores.h"
#include "display/output/Picture.h"
#include "display/output/SeriesOutput.h"
#include "shell/FileDialogKinds.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QFileDialog;
class QWidget;

namespace nephow::platform {
class QtUserInterface;
class UserInterface;
} // namespace nephow::platform
namespace nephow::shell {
struct ShellState;
}

namespace nephow::display::ui {

class SeriesOutputDialog;

// The file dialog kind of picture files (a save dialog).
inline constexpr int kPictureSaveDialog = -2;

// Renders a picture of `kind` from the display's state: 1 when rendered, 0 when the picture would have
// no size or nothing is shown, platform::kErrNotSupported for a kind this build cannot draw,
// platform::kErrNoMemory without memory. `owner` is the window kind -1 copies (may be null for the other
// kinds); `viewWidth` x `viewHeight` is the view's size for kind 1.
int renderPicture(int kind, const DisplayStores& stores, QWidget* owner, int viewWidth, int viewHeight,
                  bool blackFrame, output::Picture& picture);

// The name a picture is saved under: the save dialog's extension rule, and a name without extension
// chosen with the all-files filter ends in "." (it is then written in the BMP layout).
std::string pictureSavePath(const std::string& chosen, const shell::FileFilter& filter);

// The save dialog of picture files, preset to `defaultName` (starting in the shell's dialog folder when
// `shell` is given).
QFileDialog* makePictureSaveDialog(QWidget* owner, const std::string& defaultName, shell::ShellState* shell);
// Shows that dialog: the path to write (extension rule applied, the folder remembered), empty when cancelled.
std::string choosePictureSavePath(QWidget* owner, const std::string& defaultName, shell::ShellState* shell);

class PictureOutput {
public:
    // `view` is the image view (kind 1's size), `owner` the window whose client area kind -1 copies and
    // the parent of the dialogs. `shell` may be null (dialogs then remember no folder).
    PictureOutput(const DisplayStores& stores, platform::QtUserInterface& ui, QWidget* owner, QWidget* view,
                  shell::ShellState* shell = nullptr);
    ~PictureOutput();
    PictureOutput(const PictureOutput&) = delete;
    PictureOutput& operator=(const PictureOutput&) = delete;

    // How a picture becomes a file; unset: output::writePictureFile (the single save with the question
    // whether to try again when the file cannot be made). Tests replace it.
    output::PictureWriter writer;
    // The save dialog: the chosen path for `defaultName` (empty when cancelled). Tests replace it.
    std::function<std::string(const std::string& defaultName)> chooseSavePath;
    // The folder of a series (empty when cancelled). Tests replace it.
    std::function<QString()> chooseSeriesFolder;
    // Whether Shift is held now (read as each output starts).
    std::function<bool()> shiftHeld;
    // Around a modal dialog the animation timer pauses (the control panel's timer follows).
    std::function<void()> pauseAnimation;
    std::function<void()> resumeAnimation;
    // The frame shown changed (a series steps): the view and the control panel show it.
    std::function<void()> frameChanged;

    // Renders `kind` with the black frame when Shift is held.
    int render(int kind, output::Picture& picture) const;

    // "ﾋﾞｯﾄﾏｯﾌﾟ出力": the view (kind 1) saved under a name from the save dialog, whose default is the
    // name of the image shown. Returns 1 when written, 0 when nothing was shown or the dialog was
    // cancelled, else the error code (reported).
    int saveView();
    // Shift+"ﾋﾞｯﾄﾏｯﾌﾟ出力": the series of the shown type into a chosen folder through the series dialog.
    // Returns the series' code (1 all written, 0 cancelled or interrupted, else the error reported).
    int saveSeries();
    // "画像コピー": kind 1, or with `windowCopy` (Shift) the owner's client area (kind -1), on the
    // clipboard as a bitmap. 1 when copied; a picture that cannot be rendered reports code 0, no memory
    // code -1.
    int copyToClipboard(bool windowCopy);

    // The extension the series dialog offers first: the last one chosen while the program runs.
    int lastSeriesExtension() const { return lastExtension_; }
    // The series dialog while it is open (or showing its outcome), for tests.
    SeriesOutputDialog* seriesDialog() const;

private:
    std::string defaultName() const;

    DisplayStores stores_;
    platform::QtUserInterface& ui_;
    QWidget* owner_;
    QWidget* view_;
    shell::ShellState* shell_;
    int lastExtension_ = 0; // index into output::kSeriesExtensions
    QPointer<SeriesOutputDialog> dialog_;
};

} // namespace nephow::display::ui
