/*
 * Renders a picture of the view, of the shown image at its natural size, or of the window itself
 * into an output::Picture, and sends it to a file, a series of files or the clipboard.
 * renderPicture is the shared core: it sizes the picture through output::pictureSize, then either
 * grabs the owner widget (negative kind) or paints the shown image with paintViewPicture, and may
 * add a black frame. PictureOutput holds the stores and widgets and calls replaceable callbacks
 * for choosing paths, testing Shift, pausing the animation, writing and reporting frame changes.
 * The constructor sets the defaults. saveSeries moves the stores' display type and index from
 * frame to frame while it renders.
 */
#include "display/ui/PictureOutput.h"

#include "display/ViewGeometry.h"
#include "display/output/PictureKinds.h"
#include "display/ui/SeriesOutputDialog.h"
#include "display/ui/ViewPicture.h"
#include "imagedata/ImageFileWriter.h"
#include "platform/ErrorCodes.h"
#include "platform/PictureConverters.h"
#include "platform/qt/QtUserInterface.h"
#include "shell/LongOperation.h"
#include "shell/ui/FileDialogs.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstring>

namespace nephow::display::ui {

namespace {

// The widget's picture as it is now, at its own size in device-independent pixels.
int copyWindow(QWidget* owner, output::Picture& picture) {
    // A missing owner or an empty widget yields 0 with no error code, so nothing is copied.
    if (owner == nullptr) return 0;
    const QSize size = owner->size();
    if (size.width() <= 0 || size.height() <= 0) return 0;
    // grab may return a different pixel size than the widget (device pixel ratio), so the image is
    // scaled back to the widget size.
    QImage image = owner->grab().toImage();
    if (image.isNull()) return platform::kErrNoMemory;
    if (image.size() != size) image = image.scaled(size);
    image = image.convertToFormat(QImage::Format_RGB32);
    // In Format_RGB32 each pixel is 4 bytes, so each row below copies width * 4 bytes into the
    // picture's row.
    if (image.isNull() || !picture.rgb.resize(image.width(), image.height())) return platform::kErrNoMemory;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(
            &picture.rgb.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width())],
            image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    return 1;
}

} // namespace

int renderPicture(int kind, const DisplayStores& stores, QWidget* owner, int viewWidth, int viewHeight,
                  bool blackFrame, output::Picture& picture) {
    // The picture is cleared first, so every failure below returns it empty.
    picture = {};
    // An image counts as shown only when the display shows one and its index lies inside the
    // store.
    const bool shown = stores.display.shows() && stores.display.index >= 0 &&
                       stores.display.index < stores.images.store.count();
    output::PictureSources sources;
    if (owner != nullptr) sources.client = {owner->width(), owner->height()};
    sources.view = {viewWidth, viewHeight};
    // The header is copied locally so that sources.image points at valid data while pictureSize
    // reads it.
    imagedata::ImageHeader header{};
    if (shown) {
        header = stores.images.store.at(stores.display.index).header();
        sources.image = &header;
    }
    shell::ViewExtent size;
    const int sized = output::pictureSize(kind, sources, size);
    // A sizing result other than 1 is returned unchanged.
    if (sized != 1) return sized;

    int r = 1;
    if (kind < 0) {
        r = copyWindow(owner, picture);
    } else {
        // Every non-negative kind paints the shown image, so with none shown the result is 0.
        if (!shown) return 0;
        if (!picture.rgb.resize(size.width, size.height)) return platform::kErrNoMemory;
        ViewPictureResult painted;
        if (kind == output::kKindView) {
            // What the window shows: the view's own geometry with its zoom.
            painted = paintViewPicture(stores, stores.display.type, stores.display.index, picture.rgb);
        } else {
            // The natural size, unzoomed, whatever the view shows: a geometry of that size of its own.
            ViewGeometry natural = stores.geometry;
            natural.zoomOff();
            natural.setSize(size.width, size.height);
            // A copy of the stores with the natural geometry in place of the view's, so the view's
            // own zoom is left untouched.
            DisplayStores at{stores.settings,    stores.images,  stores.maps,      stores.animation,
                             stores.enhancement, stores.display, stores.satellite, natural,
                             stores.layers};
            painted = paintViewPicture(at, stores.display.type, stores.display.index, picture.rgb);
        }
        // A negative paint result passes through; any other failure becomes kErrImageData, and
        // failed overlays count as kErrNoMemory.
        if (painted.painted != 1)
            r = painted.painted < 0 ? painted.painted : platform::kErrImageData;
        else if (painted.overlays < 0)
            r = platform::kErrNoMemory;
    }
    if (r != 1) {
        picture = {};
        return r;
    }
    // blackFrame comes from render, which passes whether Shift is held at that moment.
    if (blackFrame) output::addBlackFrame(picture);
    return 1;
}

std::string pictureSavePath(const std::string& chosen, const shell::FileFilter& filter) {
    std::string path = shell::applySaveExtension(chosen, filter);
    // An empty path, or one already ending in '.', is returned unchanged.
    if (path.empty() || path.back() == '.') return path;
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // The all-files filter appends nothing: a bare name still ends in "." (the BMP layout is written).
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += '.';
    return path;
}

QFileDialog* makePictureSaveDialog(QWidget* owner, const std::string& defaultName, shell::ShellState* shell) {
    // Without shell state the dialog is built from an empty QString instead.
    QFileDialog* dialog = shell != nullptr ? shell::ui::makeFileDialog(kPictureSaveDialog, owner, *shell)
                                           : shell::ui::makeFileDialog(kPictureSaveDialog, owner, QString());
    // The default name is preselected, converted with the local file name encoding.
    if (dialog != nullptr) dialog->selectFile(QFile::decodeName(QByteArray::fromStdString(defaultName)));
    return dialog;
}

std::string choosePictureSavePath(QWidget* owner, const std::string& defaultName, shell::ShellState* shell) {
    std::unique_ptr<QFileDialog> dialog(makePictureSaveDialog(owner, defaultName, shell));
    shell::FileDialogKind kind;
    // An unknown dialog kind, a cancel or an empty selection gives an empty path, which callers
    // treat as "no save".
    if (!dialog || !shell::fileDialogKind(kPictureSaveDialog, kind)) return {};
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    std::string path = QFile::encodeName(dialog->selectedFiles().first()).toStdString();
    const auto i = dialog->nameFilters().indexOf(dialog->selectedNameFilter());
    if (i >= 0 && static_cast<std::size_t>(i) < kind.filters.size())
        path = pictureSavePath(path, kind.filters[static_cast<std::size_t>(i)]);
    if (shell != nullptr) shell::rememberDialogChoice(*shell, path);
    return path;
}

PictureOutput::PictureOutput(const DisplayStores& stores, platform::QtUserInterface& ui, QWidget* owner,
                             QWidget* view, shell::ShellState* shell)
    : stores_(stores), ui_(ui), owner_(owner), view_(view), shell_(shell) {
    chooseSavePath = [this](const std::string& name) { return choosePictureSavePath(owner_, name, shell_); };
    // With shell state the shared folder chooser is used; otherwise a plain folder dialog returns
    // an empty string on cancel.
    chooseSeriesFolder = [this]() -> QString {
        const QString title = QObject::tr("ﾋﾞｯﾄﾏｯﾌﾟ出力");
        if (shell_ != nullptr) return shell::ui::chooseFolder(owner_, title, *shell_);
        std::unique_ptr<QFileDialog> dialog(shell::ui::makeFolderDialog(owner_, title, QString()));
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
        return dialog->selectedFiles().first();
    };
    // Shift is read at render time, so holding it while saving or copying adds the black frame.
    shiftHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    pauseAnimation = [this] { stores_.animation.pauseForModal(); };
    resumeAnimation = [this] { stores_.animation.resumeAfterModal(); };
}

PictureOutput::~PictureOutput() = default;

SeriesOutputDialog* PictureOutput::seriesDialog() const {
    return dialog_.data();
}

int PictureOutput::render(int kind, output::Picture& picture) const {
    // Without a view widget the size comes from the stored geometry.
    const int w = view_ != nullptr ? view_->width() : stores_.geometry.width();
    const int h = view_ != nullptr ? view_->height() : stores_.geometry.height();
    return renderPicture(kind, stores_, owner_, w, h, shiftHeld && shiftHeld(), picture);
}

std::string PictureOutput::defaultName() const {
    // Assumes display.index is valid; saveView checks that before calling.
    const imagedata::ImageFile& image = stores_.images.store.at(stores_.display.index);
    return imagedata::defaultSaveName(image, stores_.images.types.slot(image.imageType()).name,
                                      stores_.settings.orb.amin, stores_.images.types.switches().e30m);
}

int PictureOutput::saveView() {
    // Nothing shown gives 0 before any dialog opens, so the animation is never paused in that
    // case.
    if (!stores_.display.shows() || stores_.display.index < 0) return 0;
    // The animation stays paused while the modal file dialog and the save run; it is resumed below
    // on every path past this point.
    if (pauseAnimation) pauseAnimation();
    const std::string path = chooseSavePath ? chooseSavePath(defaultName()) : std::string();
    int r = 0;
    if (!path.empty()) {
        output::Picture picture;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        r = render(output::kKindView, picture);
        // A file that cannot be made asks whether to try again, as every save of the program does.
        if (r == 1)
            r = writer
                    ? writer(path, picture)
                    : output::writePictureFile(path, picture, platform::PictureConverters::installed(), &ui_);
        QGuiApplication::restoreOverrideCursor();
        // Only negative results are reported; a cancelled choice leaves r at 0.
        if (r < 0) ui_.reportError(r);
    }
    if (resumeAnimation) resumeAnimation();
    return r;
}

int PictureOutput::saveSeries() {
    Animation& anim = stores_.animation;
    const int type = anim.shownType();
    if (type == kNoType || anim.frames(type).frameCount() == 0) return 0;
    const QString folder = chooseSeriesFolder ? chooseSeriesFolder() : QString();
    if (folder.isEmpty()) return 0;
    // Auto-play is stopped before the frames are walked, because renderFrame moves the display
    // itself.
    anim.stopAuto();
    if (frameChanged) frameChanged();

    const FrameList& list = anim.frames(type);
    // The frame count is inclusive: marks 2 to 5 give 4 frames.
    auto* dialog = new SeriesOutputDialog(ui_, list.endMark - list.startMark + 1, lastExtension_, owner_);
    dialog_ = dialog;
    // If the dialog does not start, the result is 0 and nothing is written.
    if (!dialog->waitForStart()) return 0;
    // The extension chosen is remembered as the default for the next series dialog.
    lastExtension_ = dialog->extensionIndex();
    if (dialog->overviewChecked()) {
        // The overview window's pictures are not in this build.
        dialog->reportError(platform::kErrNotSupported);
        dialog->showOutcome(shell::LongOperation::outcomeText(output::kSeriesOutcomeFormat, true),
                            shell::kOutcomeCloseDelayMs);
        return platform::kErrNotSupported;
    }

    output::SeriesRequest request;
    request.folder = QFile::encodeName(folder).toStdString();
    request.extension = dialog->extension();
    request.kind = output::kKindNatural;
    // Each frame is rendered by pointing the display at it first, so render and frameChanged see
    // that frame.
    const output::PictureRenderer renderFrame = [this](int t, int, int index, output::Picture& picture) {
        stores_.display.type = t;
        stores_.display.index = index;
        if (frameChanged) frameChanged();
        return render(output::kKindNatural, picture);
    };
    // The frames are written on worker threads, which ask nothing: a failed save ends the series.
    const output::PictureWriter write =
        writer ? writer : [](const std::string& path, const output::Picture& p) {
            return output::writePictureFile(path, p);
        };
    const output::SeriesOutcome out = output::writeFrameSeries(
        anim, stores_.images, stores_.settings.orb.amin, request, renderFrame, write, *dialog);
    // Listeners are notified once more after the series so they show the display's final state.
    if (frameChanged) frameChanged();
    return out.code;
}

int PictureOutput::copyToClipboard(bool windowCopy) {
    output::Picture picture;
    // Only kErrNoMemory is reported and returned as itself; every other failure is reported as 0
    // and returns 0.
    const int r = render(windowCopy ? output::kKindWindow : output::kKindView, picture);
    if (r != 1) {
        ui_.reportError(r == platform::kErrNoMemory ? platform::kErrNoMemory : 0);
        return r == platform::kErrNoMemory ? r : 0;
    }
    // This QImage wraps the picture's pixels without copying them, with rows of width * 4 bytes.
    const QImage image(reinterpret_cast<const uchar*>(picture.rgb.pixels.data()), picture.width(),
                       picture.height(), picture.width() * 4, QImage::Format_RGB32);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        ui_.reportError(0);
        return 0;
    }
    // The clipboard keeps its own copy: the picture's pixels go away with it.
    clipboard->setImage(image.copy());
    return 1;
}

} // namespace nephow::display::ui
