// Printing a picture or lines of text through a QPrinter: the printer's paper, resolution and font are
// measured, the layout (display/output/PrintLayout.h) places the printout inside the margins, and the
// picture is stretched onto the page without smoothing. The commands "画像印刷" and "全面印刷" and
// nephow-cli print all go through printImage / printText; printWithDialog adds the print dialog.
#pragma once

#include "display/DisplayStores.h"
#include "display/output/Picture.h"
#include "display/output/PrintLayout.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QScreen;
class QWidget;

namespace nephow::display::ui {

// The printer's page as the layouts need it: the paper in millimetres and the resolution.
output::PrinterPage printerPage(const QPrinter& printer);
// The printer font's cell measured on the printer (line spacing; a quarter of the width of "0000").
output::FontCell printerFontCell(QPrinter& printer);

// Prints `picture` on one page of `printer` (set up by the caller; full-page coordinates are used) in
// the picture or the fitted layout inside `margins`. Returns 1, platform::kErrPaperSize (-12) when the
// layout fails (nothing is printed), platform::kErrPrinting (-13) when the page cannot be finished (the
// document is aborted), platform::kErrNoMemory (-1) for an empty picture.
int printImage(QPrinter& printer, const QImage& picture, output::PrintLayoutKind layout,
               const shell::PrnSetup& margins);
// Prints `lines` in the printer font in the text layout (columns: the longest line's width in character
// cells, a double-width character counting two). The same codes.
int printText(QPrinter& printer, const QStringList& lines, const shell::PrnSetup& margins);

// A picture's pixels as an image (a copy).
QImage pictureImage(const output::Picture& picture);
// The view as painted at `width` x `height`: the image shown with its overlays, through paintViewPicture
// with the view geometry as it is. Null when nothing is shown or it cannot be painted.
QImage viewPicture(const DisplayStores& stores, int width, int height);
// The work area of `screen` as it is on the screen (null when it cannot be grabbed).
QImage screenWorkArea(QScreen* screen);

// The print command around `print`: the print dialog (one copy, all pages), the document named
// `documentName`, `owner` disabled while printing and enabled again afterwards. Returns 0 when the
// dialog is cancelled, else what `print` returns.
int printWithDialog(QWidget* owner, const QString& documentName, const std::function<int(QPrinter&)>& print);

} // namespace nephow::display::ui
