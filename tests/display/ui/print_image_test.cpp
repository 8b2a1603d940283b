// Printing onto a PDF printer: the codes of a layout that does not fit (nothing printed), of a document
// that cannot be made, of an empty picture; the printer's measured page and font; text listings.
#include "display/ui/Printing.h"
#include "platform/ErrorCodes.h"

#include "support/TempFolder.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

#include <filesystem>

namespace nephow::display::ui {
namespace {

// Points the printer at a PDF file on A4 paper, so each test can check whether a document was
// made.
void pdfPrinter(QPrinter& printer, const std::string& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setPageSize(QPageSize(QPageSize::A4));
}

QImage picture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    return image;
}

// A PDF file begins with the bytes %PDF-, so this tells a made document from a missing or empty
// file.
bool isPdf(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

} // namespace

TEST(PrintImage, MeasuresThePaperAndTheFont) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const output::PrinterPage page = printerPage(printer);
    EXPECT_NEAR(page.paperWidthMm, 210.0, 0.5);
    EXPECT_NEAR(page.paperHeightMm, 297.0, 0.5);
    // The page's dots per inch are the printer's resolution in both directions.
    EXPECT_EQ(page.dpiX, printer.resolution());
    EXPECT_EQ(page.dpiY, printer.resolution());
    const output::FontCell cell = printerFontCell(printer);
    // A 10 point font at the printer's resolution: a line of about 10/72 inch or more, a digit narrower.
    EXPECT_GE(cell.lineHeight, printer.resolution() * 10 / 72);
    EXPECT_GT(cell.charWidth, 0);
    EXPECT_LT(cell.charWidth, cell.lineHeight);
}

TEST(PrintImage, CodesOfEveryOutcome) {
    nephow::testing::TempFolder tmp;
    {
        SCOPED_TRACE("printed");
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, tmp.file("ok.pdf"));
        EXPECT_EQ(printImage(printer, picture(60, 40), output::PrintLayoutKind::Picture,
                             shell::PrnSetup{1200, 1200, 1200, 1200}),
                  1);
        EXPECT_TRUE(isPdf(tmp.file("ok.pdf")));
    }
    {
        SCOPED_TRACE("margins wider than the paper: -12, no document");
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, tmp.file("wide.pdf"));
        // Left and right margins of 150 mm each total 300 mm, more than the 210 mm width of A4.
        EXPECT_EQ(printImage(printer, picture(60, 40), output::PrintLayoutKind::Fitted,
                             shell::PrnSetup{1200, 15000, 15000, 1200}),
                  platform::kErrPaperSize);
        // No file exists, so the layout is checked before a document is started.
        EXPECT_FALSE(std::filesystem::exists(tmp.file("wide.pdf")));
    }
    {
        SCOPED_TRACE("a strip lower than a line once fitted: -12");
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, tmp.file("strip.pdf"));
        // Fitted across the 186 mm between 12 mm margins, 2 pixels in 20000 become about 0.02 mm
        // high, less than a line.
        EXPECT_EQ(printImage(printer, picture(20000, 2), output::PrintLayoutKind::Picture,
                             shell::PrnSetup{1200, 1200, 1200, 1200}),
                  platform::kErrPaperSize);
    }
    {
        SCOPED_TRACE("a document that cannot be made: -13");
        QPrinter printer(QPrinter::HighResolution);
        // The folder does not exist, so the document cannot be made and kErrPrinting is returned.
        pdfPrinter(printer, tmp.file("no-such-folder/x.pdf"));
        EXPECT_EQ(printImage(printer, picture(60, 40), output::PrintLayoutKind::Picture,
                             shell::PrnSetup{1200, 1200, 1200, 1200}),
                  platform::kErrPrinting);
    }
    {
        SCOPED_TRACE("no picture: -1");
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, tmp.file("none.pdf"));
        EXPECT_EQ(
            printImage(printer, QImage(), output::PrintLayoutKind::Picture, shell::PrnSetup{0, 0, 0, 0}),
            platform::kErrNoMemory);
    }
}

TEST(PrintImage, TextListingFitsOrFails) {
    nephow::testing::TempFolder tmp;
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, tmp.file("text.pdf"));
    const output::FontCell cell = printerFontCell(printer);
    // A4 less 24 mm: 273 mm of lines.
    const int fit = static_cast<int>(273.0 / 25.4 * printer.resolution()) / cell.lineHeight;
    QStringList lines;
    for (int i = 0; i < fit + 2; ++i)
        lines << QStringLiteral("%1 画像ヘッダ").arg(i);
    // fit + 2 lines overflow the page and are refused without making a file.
    EXPECT_EQ(printText(printer, lines, shell::PrnSetup{1200, 1200, 1200, 1200}), platform::kErrPaperSize);
    EXPECT_FALSE(std::filesystem::exists(tmp.file("text.pdf")));
    // Removing three leaves fit − 1 lines, which print.
    for (int i = 0; i < 3; ++i)
        lines.removeLast();
    EXPECT_EQ(printText(printer, lines, shell::PrnSetup{1200, 1200, 1200, 1200}), 1);
    EXPECT_TRUE(isPdf(tmp.file("text.pdf")));
    // A line wider than the paper fails whatever its length in lines.
    QPrinter wide(QPrinter::HighResolution);
    pdfPrinter(wide, tmp.file("wide.pdf"));
    // 186 mm is 210 mm less the left and right margins; dividing by the character width gives the
    // columns of a line.
    const int columns = static_cast<int>(186.0 / 25.4 * printer.resolution()) / cell.charWidth;
    EXPECT_EQ(
        printText(wide, {QString(columns / 2 + 1, QChar(0x6F22))}, shell::PrnSetup{1200, 1200, 1200, 1200}),
        platform::kErrPaperSize)
        << "a double-width character takes two columns";
    EXPECT_EQ(printText(wide, {QString(columns / 2, QChar(0x6F22))}, shell::PrnSetup{1200, 1200, 1200, 1200}),
              1);
}

} // namespace nephow::display::ui
