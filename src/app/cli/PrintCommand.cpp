// nephow-cli print FILE... --pdf OUT.pdf [--layout 80dpi|fit|text] [--margins T,L,R,B] [--paper NAME]
//   [--frame N] [--size WxH] [--map] [--grid] [--ini FILE]
// registers the files as `render` does, paints the frame as the view shows it and prints it through the
// printing code of the windows onto a PDF printer: the picture layout (1/80 inch per pixel), the fitted
// layout, or the text layout with the image's header lines. Margins in millimetres, else "PRN_SETUP".
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "display/Animation.h"
#include "display/output/PrintLayout.h"
#include "display/ui/Printing.h"
#include "geo/MapData.h"
#include "imagedata/ImageData.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/Folders.h"
#include "shell/SettingsLocation.h"
#include "workbench/Startup.h"
#include "workbench/Workbench.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace nephow;

constexpr const char* kUsage =
    "usage: nephow-cli print FILE... --pdf OUT.pdf [--layout 80dpi|fit|text] [--margins T,L,R,B]\n"
    "       [--paper A3|A4|A5|B4|B5|Letter|Legal] [--frame N] [--size WxH] [--map] [--grid] [--ini FILE]\n"
    "  prints the frame as the view shows it (default the last frame, at the image's natural size, or\n"
    "  --size) onto one page of a PDF printer (A4 unless --paper says otherwise):\n"
    "  --layout 80dpi (default): each picture pixel 1/80 inch, fitted when that does not fit the page;\n"
    "  --layout fit: scaled to the printable area; --layout text: the image's header lines as a listing.\n"
    "  --margins: top, left, right, bottom in millimetres (0 .. 300); default the settings' \"PRN_SETUP\"\n";

struct Options {
    std::vector<std::string> files;
    std::string pdf, ini;
    std::string layout = "80dpi";
    std::optional<std::array<double, 4>> margins; // top, left, right, bottom (mm)
    QPageSize::PageSizeId paper = QPageSize::A4;
    int frame = 0; // 1-based; 0: the last
    int width = 0, height = 0;
    bool map = false, grid = false;
};

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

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
        if ((i < 3) != (comma != std::string::npos)) return false;
        const std::string part = text.substr(start, i < 3 ? comma - start : std::string::npos);
        if (part.empty() || !cli::readReal(part.c_str(), out[i])) return false;
        start = comma + 1;
    }
    return true;
}

std::string fieldText(const char* data, std::size_t size) {
    const std::string raw(data, strnlen(data, size));
    return platform::cp932ToUtf8(raw);
}

std::string timeText(const imagedata::HeaderTime& t) {
    char buf[64];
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
    cli::SharedOptions shared;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (cli::takeSharedOption(argc, argv, i, shared, cli::kIniOption)) {
            o.ini = shared.ini;
        } else if (a == "--pdf") {
            const char* v = next();
            if (!v) return usage();
            o.pdf = v;
        } else if (a == "--layout") {
            const char* v = next();
            if (!v || (std::string(v) != "80dpi" && std::string(v) != "fit" && std::string(v) != "text"))
                return usage();
            o.layout = v;
        } else if (a == "--margins") {
            const char* v = next();
            std::array<double, 4> m{};
            if (!v || !parseMargins(v, m)) return usage();
            o.margins = m;
        } else if (a == "--paper") {
            const char* v = next();
            if (!v || !parsePaper(v, o.paper)) return usage();
        } else if (a == "--frame") {
            const char* v = next();
            if (!v || !cli::readInteger(v, o.frame, 1, display::kMaxFrames)) return usage();
        } else if (a == "--size") {
            const char* v = next();
            char tail = 0;
            if (!v || std::sscanf(v, "%dx%d%c", &o.width, &o.height, &tail) != 2 || o.width < 2 ||
                o.height < 2 || o.width > 16384 || o.height > 16384)
                return usage();
        } else if (a == "--map") {
            o.map = true;
        } else if (a == "--grid") {
            o.grid = true;
        } else if (!a.empty() && a[0] != '-') {
            o.files.push_back(a);
        } else {
            return usage();
        }
    }
    if (o.pdf.empty() || o.files.empty()) return usage();

    // Printing measures fonts and makes the document through Qt: an application on a platform that needs
    // no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char qtName[] = "nephow-cli";
    char* qtArgv[] = {qtName, nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    workbench::Workbench wb;
    platform::BatchUserInterface ui(
        [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    if (!o.ini.empty()) {
        shell::StartupEnvironment env;
        env.settingsPath = o.ini;
        env.sourceDataFolder = NEPHOW_SOURCE_DATA_DIR;
        if (workbench::prepareWorkbench(wb, {}, env, &ui) != shell::StartupOutcome::Run)
            return cli::reportFailure("print", false, platform::kErrFileInvalid, o.ini);
    } else {
        wb.programFolder = shell::resourceFolder(platform::executableFolder(), NEPHOW_SOURCE_DATA_DIR);
    }

    // The margins given go through the page setup's own check, as if typed into its fields.
    shell::PrnSetup margins = wb.settings.prn;
    if (o.margins) {
        using Field = display::output::PageSetupValues::Field;
        display::output::PageSetupValues values(margins, display::output::MarginUnit::Millimetre);
        const Field order[4] = {Field::Top, Field::Left, Field::Right, Field::Bottom};
        for (int i = 0; i < 4; ++i)
            values.setValue(order[i], (*o.margins)[i]);
        const int code = values.store(margins);
        if (code != 1) return cli::reportFailure("print", false, code, "--margins");
    }

    wb.animation.zone = display::localZoneFromEnvironment();
    wb.settings.orb.map = o.map ? 1 : 0;
    wb.settings.orb.grid = o.grid ? 1 : 0;
    if ((o.map || o.grid) && geo::loadMapsAtStartup(wb.maps.files, wb.files, wb.programFolder) < 0)
        return cli::reportFailure("print", false, platform::kErrMapData, wb.programFolder);

    imagedata::RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
    imagedata::RegistrationResult result;
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, o.files, result);
    if (result.code < 0) return cli::reportFailure("print", false, result.code, o.files.front());
    if (result.registered.empty() || wb.images.store.count() == 0) {
        const int code = result.failed.empty() ? platform::kErrNoSuchImage : result.failed.back().code;
        return cli::reportFailure("print", false, code, o.files.front());
    }

    // The type of the last image registered, shown as the window shows it after a registration.
    const int type = result.registered.back().imageType;
    display::Animation& anim = wb.animation;
    anim.imagesChanged(ui);
    int index = -1;
    if (type < display::kFrameTypes) {
        if (anim.showType(type, true, ui) != 1)
            return cli::reportFailure("print", false, platform::kErrNoSuchImage, o.files.front());
        const int n = anim.frames(type).frameCount();
        index = anim.storeIndexOf(type, o.frame ? o.frame : n);
    } else {
        index = wb.images.store.kthImage(type, o.frame ? o.frame : wb.images.store.count(type));
    }
    if (index < 0) return cli::reportFailure("print", false, platform::kErrNoSuchImage, o.files.front());
    wb.enhancement.clearBuilt();
    wb.display.type = type;
    wb.display.index = index;
    const imagedata::ImageFile& image = wb.images.store.at(index);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(o.pdf));
    printer.setPageSize(QPageSize(o.paper));
    printer.setDocName(QString::fromStdString(platform::cp932ToUtf8(image.fullName)));

    int code = 0;
    if (o.layout == "text") {
        code = display::ui::printText(printer, headerLines(image), margins);
    } else {
        const int w = o.width ? o.width : static_cast<int>(image.width());
        const int h = o.height ? o.height : static_cast<int>(image.height());
        wb.geometry.zoomOff();
        wb.geometry.setSize(std::max(w, 2), std::max(h, 2));
        const QImage picture = display::ui::viewPicture(wb.displayStores(), std::max(w, 2), std::max(h, 2));
        if (picture.isNull())
            return cli::reportFailure("print", false, platform::kErrImageData, image.fullName);
        code = display::ui::printImage(printer, picture,
                                       o.layout == "fit" ? display::output::PrintLayoutKind::Fitted
                                                         : display::output::PrintLayoutKind::Picture,
                                       margins);
    }
    if (code != 1) return cli::reportFailure("print", false, code, o.pdf);
    std::printf("%s %s\n", o.pdf.c_str(), image.fullName.c_str());
    return 0;
}
