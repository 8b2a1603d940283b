/*
 * Prints a picture or lines of text on one page of a QPrinter, and turns pictures and the screen
 * into QImages for that. Each print call switches the printer to full-page coordinates and
 * measures the paper, resolution and font cell. The output layouts place the printout inside the
 * margins, and a painter clipped to the printable area draws it. finish either ends the page or
 * aborts the document. printWithDialog runs the print dialog first and keeps the owner disabled,
 * with a wait cursor, while the caller's print function runs.
 */
#include "display/ui/Printing.h"

#include "display/output/PictureKinds.h"
#include "display/ui/PictureOutput.h"

#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace nephow::display::ui {

namespace {

// The printer font: the fixed-pitch gothic face, so that the columns of a listing line up.
QFont printerFont(QPrinter& printer) {
    QFont font(QStringLiteral("IPAGothic"), 10);
    font.setStyleHint(QFont::TypeWriter);
    // Binding the font to the printer makes its metrics come out in printer pixels, not screen
    // pixels.
    return QFont(font, &printer);
}

QRect toQRect(const output::PrintRect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

// Character cells of a line as the system counts them: the bytes of its CP932 form (a double-width
// character takes two).
int columnsOf(const QString& line) {
    bool ok = true;
    const std::string cp932 = platform::utf8ToCp932(line.toStdString(), &ok);
    // A line that will not convert counts two cells per character, so its width is over- rather
    // than under-estimated: "abc" would count 6.
    return ok ? static_cast<int>(cp932.size()) : static_cast<int>(line.size()) * 2;
}

// Ends the page and the document; a document that cannot be finished is aborted.
int finish(QPainter& painter, QPrinter& printer) {
    if (painter.end()) return 1;
    // Aborting keeps an unfinished document from reaching the printer.
    printer.abort();
    return platform::kErrPrinting;
}

} // namespace

output::PrinterPage printerPage(const QPrinter& printer) {
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    return {paper.width(), paper.height(), printer.logicalDpiX(), printer.logicalDpiY()};
}

output::FontCell printerFontCell(QPrinter& printer) {
    const QFontMetrics m(printerFont(printer), &printer);
    // The cell width is the average of four digits, in integer division: an advance of 102 gives
    // 25.
    return {m.lineSpacing(), m.horizontalAdvance(QStringLiteral("0000")) / 4};
}

int printImage(QPrinter& printer, const QImage& picture, output::PrintLayoutKind layout,
               const shell::PrnSetup& margins) {
    // A null picture fails before the printer is changed or a page is started.
    if (picture.isNull()) return platform::kErrNoMemory;
    // Margins are measured from the paper's edge, whatever the printer cannot reach.
    printer.setFullPage(true);
    const output::PrinterPage page = printerPage(printer);
    const output::FontCell cell = printerFontCell(printer);
    const output::PrintRect area = output::printableArea(page, margins);
    const output::PrintPlacement place =
        layout == output::PrintLayoutKind::Picture
            ? output::pictureLayout(area, picture.width(), picture.height(), page, cell)
            : output::fittedLayout(area, picture.width(), picture.height(), cell);
    // A layout failure returns before the painter begins, so no page is started.
    if (place.code != 1) return place.code;

    QPainter painter;
    if (!painter.begin(&printer)) return platform::kErrPrinting;
    painter.setClipRect(toQRect(area));
    // Every picture pixel becomes a block of one colour: no smoothing, and no lossy compression of the
    // picture in the printer's document.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    // The picture is stretched onto the placed rectangle, which may be larger or smaller than its
    // pixel size.
    painter.drawImage(toQRect(place.rect), picture);
    return finish(painter, printer);
}

int printText(QPrinter& printer, const QStringList& lines, const shell::PrnSetup& margins) {
    printer.setFullPage(true);
    const output::PrinterPage page = printerPage(printer);
    const output::FontCell cell = printerFontCell(printer);
    const output::PrintRect area = output::printableArea(page, margins);
    int columns = 0;
    for (const QString& line : lines)
        columns = std::max(columns, columnsOf(line));
    const output::PrintPlacement place =
        output::textLayout(area, columns, static_cast<int>(lines.size()), cell);
    if (place.code != 1) return place.code;

    QPainter painter;
    if (!painter.begin(&printer)) return platform::kErrPrinting;
    painter.setClipRect(toQRect(area));
    const QFont font = printerFont(printer);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int ascent = QFontMetrics(font, &printer).ascent();
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPoint(place.rect.x, place.rect.y + i * cell.lineHeight + ascent), lines[i]);
    return finish(painter, printer);
}

QImage pictureImage(const output::Picture& picture) {
    const Raster& r = picture.rgb;
    // A buffer with fewer than width x height pixels is refused, not read past.
    if (r.width <= 0 || r.height <= 0 ||
        r.pixels.size() < static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height))
        return {};
    // The QImage only wraps the raster's memory, with rows of width x 4 bytes; copy() gives it its
    // own pixels, so it outlives `picture`.
    return QImage(reinterpret_cast<const uchar*>(r.pixels.data()), r.width, r.height, r.width * 4,
                  QImage::Format_RGB32)
        .copy();
}

QImage viewPicture(const DisplayStores& stores, int width, int height) {
    output::Picture picture;
    // The view kind copies no window, so no owner is needed; no black frame is added.
    if (renderPicture(output::kKindView, stores, nullptr, width, height, false, picture) != 1) return {};
    return pictureImage(picture);
}

QImage screenWorkArea(QScreen* screen) {
    if (screen == nullptr) return {};
    const QRect g = screen->availableGeometry();
    // Window 0 grabs the whole screen, cut down to the available geometry.
    return screen->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
}

int printWithDialog(QWidget* owner, const QString& documentName, const std::function<int(QPrinter&)>& print) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    {
        QPrintDialog dialog(&printer, owner);
        // One copy of the whole document: no page ranges, no selection.
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        // On cancel the owner is never disabled, so nothing needs restoring.
        if (dialog.exec() != QDialog::Accepted) return 0;
    }
    // Set again after the dialog, so the printout is one copy of all pages whatever the dialog
    // left.
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    // The owner stays disabled and the wait cursor shown exactly while `print` runs; both are
    // undone in reverse order.
    if (owner != nullptr) owner->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int code = print(printer);
    QApplication::restoreOverrideCursor();
    if (owner != nullptr) owner->setEnabled(true);
    return code;
}

} // namespace nephow::display::ui
