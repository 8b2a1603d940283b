// nephow-cli print FILE... --pdf OUT.pdf [--layout 80dpi|fit|text] [--margins T,L,R,B] [--paper NAME]
//   [--frame N] [--size WxH] [--map] [--grid] [--ini FILE]
// registers the files as `render` does, paints the frame as the view shows it and prints it through the
// printing code of the windows onto a PDF printer: the picture layout (1/80 inch per pixel), the fitted
// layout, or the text layout with the image's header lines. Margins in millimetres, else "PRN_SETUP".
#include "Commands.h"
#include "Operands.h"
#include "PictureSetup.h"

#include "display/Animation.h"
#include "display/output/PrintLayout.h"
#include "display/ui/Printing.h"
#include "imagedata/ImageData.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "workbench/Workbench.h"

#include <QPageSize>
#include <QPrinter>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace nephow;

// Printed for every command line error, with exit status 2.
constexpr const char* kUsage =
    "usage: nephow-cli print FILE... --pdf OUT.pdf [--layout 80dpi|fit|text] [--margins T,L,R,B]\n"
    "       [--paper A3|A4|A5|B4|B5|Letter|Legal] [--frame N] [--size WxH] [--map] [--grid] [--ini FILE]\n"
    "  prints the frame as the view shows it (default the last frame, at the image's natural size, or\n"
    "  --size) onto one page of a PDF printer (A4 unless --paper says otherwise):\n"
    "  --layout 80dpi (default): each picture pixel 1/80 inch, fitted when that does not fit the page;\n"
    "  --layout fit: scaled to the printable area; --layout text: the image's header lines as a listing.\n"
    "  --margins: top, left, right, bottom in millimetres (0 .. 300); default the settings' \"PRN_SETUP\"\n";

// Options not given keep these defaults: the 80dpi layout, A4, the last frame, and no margins,
// which leaves the settings' page setup in force.
struct Options : cli::PictureOptions {
    std::string pdf;
    std::string layout = "80dpi";
    std::optional<std::array<double, 4>> margins; // top, left, right, bottom (mm)
    QPageSize::PageSizeId paper = QPageSize::A4;
    int frame = 0; // 1-based; 0: the last
};

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Names match exactly, letter case included: "a4" is refused. An unknown name leaves id unchanged.
bool parsePaper(const std::string& name, QPageSize::PageSizeId& id) {
    const std::pair<const char*, QPageSize::PageSizeId> papers[] = {
        {"A3", QPageSize::A3},       {"A4", QPageSize::A4}, {"A5", QPageSize::A5},
        {"B4", QPageSize::B4},       {"B5", QPageSize::B5}, {"Letter", QPageSize::Letter},
        {"Legal", QPageSize::Legal},
    };
    for (const auto& [n, p] : papers)
        if (name == n) {
            id = p;
            return true;
        }
    return false;
}

// "T,L,R,B" in millimetres.
bool parseMargins(const std::string& text, std::array<double, 4>& out) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        // The first three parts must end at a comma and the fourth must have none: "10,15,15,10"
        // passes, "10,15,15" fails at the third part for lack of a comma, "1,2,3,4,5" fails at the
        // fourth for having one.
        if ((i < 3) != (comma != std::string::npos)) return false;
        const std::string part = text.substr(start, i < 3 ? comma - start : std::string::npos);
        // Only that each part reads as a real number is checked here; the millimetre range is left
        // to the page setup's check in runPrint.
        if (part.empty() || !cli::readReal(part.c_str(), out[i])) return false;
        start = comma + 1;
    }
    return true;
}

std::string fieldText(const char* data, std::size_t size) {
    // strnlen stops at the first NUL or at the field's size, so a field filled to its end with no
    // terminator is still read within bounds; the bytes are CP932 and converted to UTF-8.
    const std::string raw(data, strnlen(data, size));
    return platform::cp932ToUtf8(raw);
}

std::string timeText(const imagedata::HeaderTime& t) {
    char buf[64];
    // The year is joined from its two parts: century 20 and year 26 give 2026.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.century * 100 + t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buf;
}

// The listing of the text layout: a title line and the header's main fields.
QStringList headerLines(const imagedata::ImageFile& image) {
    const imagedata::ImageHeader& h = image.header();
    QStringList lines;
    lines << QStringLiteral(" === %1 ===").arg(QString::fromStdString(platform::cp932ToUtf8(image.fullName)));
    lines << QStringLiteral("File identification : %1")
                 .arg(QString::fromStdString(
                     fieldText(h.fileIdentification.data(), h.fileIdentification.size())));
    lines << QStringLiteral("Satellite           : %1")
                 .arg(QString::fromStdString(fieldText(h.satelliteName.data(), h.satelliteName.size())));
    lines << QStringLiteral("Start               : %1").arg(QString::fromStdString(timeText(h.start)));
    lines << QStringLiteral("End                 : %1").arg(QString::fromStdString(timeText(h.end)));
    lines << QStringLiteral("Pixels x lines      : %1 x %2").arg(image.width()).arg(image.height());
    lines << QStringLiteral("Calibration levels  : %1 .. %2").arg(h.level1).arg(h.level2);
    // cutOut holds the four corners as pairs: corner c takes entries 2c and 2c+1, each shown with
    // three decimals.
    for (int c = 0; c < 4; ++c)
        lines << QStringLiteral("Corner %1            : %2, %3")
                     .arg(c + 1)
                     .arg(static_cast<double>(h.cutOut[2 * c]), 0, 'f', 3)
                     .arg(static_cast<double>(h.cutOut[2 * c + 1]), 0, 'f', 3);
    return lines;
}

} // namespace

int runPrint(int argc, char** argv) {
    Options o;
    const bool read =
        cli::readPictureOptions(argc, argv, o, [&](const std::string& a, cli::OptionValues& next) {
            if (a == "--pdf") {
                if (!next.text(o.pdf)) return false;
            } else if (a == "--layout") {
                const char* v = next();
                if (!v || (std::string(v) != "80dpi" && std::string(v) != "fit" && std::string(v) != "text"))
                    return false;
                o.layout = v;
            } else if (a == "--margins") {
                const char* v = next();
                std::array<double, 4> m{};
                if (!v || !parseMargins(v, m)) return false;
                o.margins = m;
            } else if (a == "--paper") {
                const char* v = next();
                if (!v || !parsePaper(v, o.paper)) return false;
            } else if (a == "--frame") {
                const char* v = next();
                // Only 1 .. kMaxFrames may be given; the default 0 is what asks for the last
                // frame.
                if (!v || !cli::readInteger(v, o.frame, 1, display::kMaxFrames)) return false;
            } else {
                return false;
            }
            return true;
        });
    if (!read) return usage();
    // A PDF path and at least one file are required, which also gives registerFiles the non-empty
    // list it needs.
    if (o.pdf.empty() || o.files.empty()) return usage();

    cli::PictureSetup setup("print");
    if (const int rc = setup.start(o.ini)) return rc;
    workbench::Workbench& wb = setup.wb();
    // Printing measures fonts and makes the document through Qt.
    setup.startQt();

    // The margins given go through the page setup's own check, as if typed into its fields.
    shell::PrnSetup margins = wb.settings.prn;
    if (o.margins) {
        using Field = display::output::PageSetupValues::Field;
        display::output::PageSetupValues values(margins, display::output::MarginUnit::Millimetre);
        const Field order[4] = {Field::Top, Field::Left, Field::Right, Field::Bottom};
        for (int i = 0; i < 4; ++i)
            values.setValue(order[i], (*o.margins)[i]);
        // store returns 1 when the values pass; any other code is reported against "--margins"
        // before any file is registered.
        const int code = values.store(margins);
        if (code != 1) return setup.fail(code, "--margins");
    }

    if (const int rc = setup.setOverlays(o.map, o.grid)) return rc;
    if (const int rc = setup.registerFiles(o.files)) return rc;
    // The frame of the type of the last image registered, shown as the window shows it.
    if (const int rc = setup.showType()) return rc;
    const int type = setup.type();
    const int index = setup.frameIndex(o.frame);
    if (index < 0) return setup.fail(platform::kErrNoSuchImage, setup.subject());
    wb.enhancement.clearBuilt();
    wb.display.type = type;
    wb.display.index = index;
    // index was checked non-negative just above.
    const imagedata::ImageFile& image = wb.images.store.at(index);

    // The printer writes a PDF file, not to a device; the page size comes from --paper.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(o.pdf));
    printer.setPageSize(QPageSize(o.paper));
    printer.setDocName(QString::fromStdString(platform::cp932ToUtf8(image.fullName)));

    int code = 0;
    // The text layout paints no picture, so --size has no effect on it.
    if (o.layout == "text") {
        code = display::ui::printText(printer, headerLines(image), margins);
    } else {
        const int w = o.size.widthOf(image);
        const int h = o.size.heightOf(image);
        // Zoom is turned off and the view sized to the picture, so viewPicture draws the whole
        // view at w x h.
        wb.geometry.zoomOff();
        wb.geometry.setSize(w, h);
        const QImage picture = display::ui::viewPicture(wb.displayStores(), w, h);
        // A null picture is reported as bad image data on the image's name.
        if (picture.isNull()) return setup.fail(platform::kErrImageData, image.fullName);
        // The default 80dpi layout maps to the Picture kind, "fit" to Fitted.
        code = display::ui::printImage(printer, picture,
                                       o.layout == "fit" ? display::output::PrintLayoutKind::Fitted
                                                         : display::output::PrintLayoutKind::Picture,
                                       margins);
    }
    // Both print routines return 1 on success; any other code is reported against the PDF path.
    if (code != 1) return setup.fail(code, o.pdf);
    // On success one line on stdout: the PDF path and the name of the image printed.
    std::printf("%s %s\n", o.pdf.c_str(), image.fullName.c_str());
    return 0;
}
