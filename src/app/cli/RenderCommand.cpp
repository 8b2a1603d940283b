// nephow-cli render (FILE|DIR ... | --period FROM TO --interval [D:]HH:MM --types IR,VS,... [--path DIR;DIR]
//   | --case FILE.ATC)
//   --out PICTURE.EXT [--black-frame] [--frame N|--time T] [--size WxH] [--ini FILE] [--type NAME]
//   [--mode grey|6bit|4bit|cols|mix|ext0..ext3] [--range MIN MAX] [--invert] [--blue]
//   [--map] [--grid] [--elem BITS] [--names]
//   [--gpv SLOT:LEVEL:ELEMENT[,...]]
//   [--all] [--frames A:B] [--every H] [--ref HH[:30]] (a series: --out names a folder):
// registers as `register` does, paints frames through the view's own painting function (the picture, then
// the map, the grid and the place names) and writes picture files in the format the extension names
// (BMP, RLE, JPG, PNG, GIF, JP2, TIF, EMF; any other in the BMP layout).
// "EMP_SETUP" and the map styles of the settings file apply unless an option overrides them.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"
#include "PeriodOptions.h"
#include "PictureSetup.h"
#include "SeriesCommand.h"

#include "cases/CaseMarks.h"
#include "display/Animation.h"
#include "display/Enhancement.h"
#include "display/ViewGeometry.h"
#include "display/ViewPaint.h"
#include "display/output/Picture.h"
#include "display/ui/ViewPicture.h"
#include "drawing/ui/ViewDrawing.h"
#include "geo/MapData.h"
#include "geo/Navigation.h"
#include "gpvdisplay/GpvSelection.h"
#include "gpvdisplay/ui/GpvLayer.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageData.h"
#include "imagedata/Registration.h"
#include "platform/ErrorCodes.h"
#include "workbench/CaseOpening.h"
#include "workbench/Workbench.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace nephow;
using namespace nephow::imagedata;

constexpr const char* kUsage =
    "usage: nephow-cli render (FILE|DIR ... | --period FROM TO --interval [D:]HH:MM --types IR,VS,...\n"
    "       [--path DIR;DIR] | --case FILE.ATC) --out PICTURE.EXT [--black-frame] [--frame N|--time T]\n"
    "       [--size WxH] [--ini FILE] [--type NAME]\n"
    "       [--mode grey|6bit|4bit|cols|mix|ext0..ext3] [--range MIN MAX] [--invert] [--blue]\n"
    "       [--map] [--grid] [--elem BITS] [--names] [--zoom N,W,S,E] [--draw FILE]\n"
    "       [--gpv SLOT:LEVEL:ELEMENT[,...]|EXT]\n"
    "       [--all] [--frames A:B] [--every H] [--ref HH[:30]] [--format BMP|RLE|JPG|PNG|GIF|JP2|TIF|EMF]\n"
    "  --out: the format by the extension (bmp rle jpg png gif jp2 tif emf; others in the BMP layout)\n"
    "  --black-frame: a one-pixel black frame along the picture's edge\n"
    "  --case FILE.ATC: the case's start state as the program opens it (its images, type, time and zoom),\n"
    "    or frame N of the type it shows, with the case marks of the image's time\n"
    "  times in UTC as 2026-12-12T03:00 (--time: the nominal time of the frame)\n"
    "  --frame N: frame N (from 1) of the type's animation list (ordered by time with \"ODR\"); default the "
    "last\n"
    "  --map, --grid: the map lines and the latitude/longitude grid as the view draws them, in the styles\n"
    "    and colours of the settings; --elem BITS: the map elements (\"Elem\", 0x.. or decimal);\n"
    "    --names: the place names too (adds 0x40 to the elements and draws the map's elements)\n"
    "  --zoom N,W,S,E: the view zoomed to that area (degrees, read as the stored zoom area \"Zoom\"; a raw\n"
    "    scan's line and pixel), stretched over the picture's size as it is, without \"Rate\"'s proportion\n"
    "  --draw FILE: the drawing file's objects drawn over the picture, after the overlays and under the\n"
    "    date/time stamp, each placed on its latitude and longitude in the view; mark files are looked for\n"
    "    in the program folder (every picture of a series; not with --format)\n"
    "  --gpv SLOT:LEVEL:ELEMENT[,...]: the GPV overlay of those elements for each picture's nominal time\n"
    "    (for example GL:500:Height,GL:500:Wind; slots UP SF GL MD, levels 100..1000, Srf, The), drawn as\n"
    "    the view draws it, in the styles of the settings file (every picture of a series; not with\n"
    "    --format); --gpv EXT: the external grid of the settings' \"GpvExt\" pattern and \"Gex\" keys\n"
    "    instead, looked for in \"Path\"'s folders and the program folder\n"
    "  a series: --all writes every frame between the marks, in the animation's order, into the folder\n"
    "    given by --out as frame_0001.png, frame_0002.png, ...; --frames A:B sets the marks at frames A and\n"
    "    B first; --every H keeps the frames on the interval grid of H hours (0.5 1 2 3 4 6 12 24) from\n"
    "    --ref (UTC hour, \":30\" for half past; default 00). (--interval is the period's own step, so the\n"
    "    grid's interval is --every.) Each frame prints: FILE FRAME NAME TIME WxH\n"
    "  --format EXT: the series as the window's bitmap output writes it: each image at its natural size,\n"
    "    named 2<kept file name>.EXT or 2<type><yyyymmddhhmm>.EXT; prints each file and the outcome line\n";

struct Options : cli::PictureOptions {
    bool period = false;
    RegistrationPeriod periodSpec;
    std::string intervalText, typesText, pathText;
    bool havePath = false;
    PeriodTime time;
    bool haveTime = false;
    std::string out, typeName;
    std::optional<display::StoredZoomArea> zoom;
    std::string caseFile; // --case: the case's start state with its marks
    bool blackFrame = false;
    int frame = 0; // 1-based; 0: the last
    int mode = -2; // -2: as the settings say
    bool range = false;
    double rangeMin = 0, rangeMax = 0;
    bool invert = false, blue = false;
    // Overlays
    bool names = false;
    int elem = -1; // -1: as the settings say
    // Series
    bool all = false;
    int firstFrame = 0, lastFrame = 0; // --frames A:B
    int every = 0;                     // tenths of hours; 0: the default grid
    int refHour = 0;
    bool refHalf = false, haveRef = false;
    std::string format;   // --format: the series output's names and picture files
    std::string drawFile; // --draw: a drawing file loaded into the drawing and drawn over each picture
    std::string gpvList;  // --gpv: the GPV elements drawn over each picture

    bool overlays() const { return map || grid || names; }
    bool series() const { return all || firstFrame > 0 || every > 0 || haveRef; }
};

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// "0x7D" or "125".
bool parseBits(const char* text, int& bits) {
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    if (*digits == '\0') return false;
    char* end = nullptr;
    const long v = std::strtol(digits, &end, hex ? 16 : 10);
    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(*digits)) || v < 0 || v > 0x7FFF)
        return false;
    bits = static_cast<int>(v);
    return true;
}

// "A:B", 1 <= A <= B.
bool parseFrameRange(const char* text, int& first, int& last) {
    int a = 0, b = 0;
    char tail = 0;
    if (std::sscanf(text, "%d:%d%c", &a, &b, &tail) != 2 || a < 1 || b < a || b > display::kMaxFrames)
        return false;
    first = a;
    last = b;
    return true;
}

// Hours of one of the interval choices, as tenths.
bool parseEvery(const char* text, int& tenths) {
    double h = 0;
    if (!cli::readReal(text, h)) return false;
    const int t = static_cast<int>(std::floor(h * 10 + 0.5));
    if (std::fabs(t - h * 10) > 1e-6) return false;
    if (std::find(display::kIntervalChoices.begin(), display::kIntervalChoices.end(), t) ==
        display::kIntervalChoices.end())
        return false;
    tenths = t;
    return true;
}

// "HH" or "HH:MM" with MM 00 or 30.
bool parseRef(const char* text, int& hour, bool& half) {
    int h = 0, m = 0;
    char tail = 0;
    const int n = std::sscanf(text, "%d:%d%c", &h, &m, &tail);
    if (n == 1) {
        for (const char* p = text; *p; ++p)
            if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    } else if (n != 2 || (m != 0 && m != 30)) {
        return false;
    }
    if (h < 0 || h > 23) return false;
    hour = h;
    half = m == 30;
    return true;
}

bool parseMode(const std::string& s, int& mode) {
    const std::pair<const char*, int> modes[] = {
        {"grey", display::kModeGrey},     {"6bit", display::kMode6Bit},     {"4bit", display::kMode4Bit},
        {"cols", display::kModeCols},     {"mix", display::kModeMix},       {"ext0", display::kModeExt0},
        {"ext1", display::kModeExt0 + 1}, {"ext2", display::kModeExt0 + 2}, {"ext3", display::kModeExt3},
    };
    for (const auto& [name, m] : modes)
        if (s == name) {
            mode = m;
            return true;
        }
    return false;
}

// The painted view as a picture file in the format of the name's extension, framed in black when asked.
int writePicture(const display::Raster& raster, const std::string& path, bool blackFrame) {
    display::output::Picture picture;
    picture.rgb = raster;
    if (blackFrame) display::output::addBlackFrame(picture);
    return display::output::writePictureFile(path, picture);
}

// One picture: the image, the overlays asked for, the picture file. Prints "PREFIX NAME TIME WxH". Returns 0
// or the exit status of the failure (reported).
int renderOne(workbench::Workbench& wb, const Options& o, int type, int index, const std::string& path,
              const std::string& prefix) {
    const ImageFile& image = wb.images.store.at(index);
    display::Raster raster;
    if (!raster.resize(o.size.widthOf(image), o.size.heightOf(image)))
        return cli::reportFailure("render", false, platform::kErrNoMemory, path);
    wb.geometry.zoomOff();
    wb.geometry.setSize(raster.width, raster.height);
    if (o.zoom) {
        const int code = wb.geometry.applyStoredArea(frameOf(image.header()), *o.zoom, false, {});
        if (code != 1) return cli::reportFailure("render", false, code, image.fullName);
    }
    // The view's own painting: the image, then the overlays the settings (set from the options) ask for.
    const display::ui::ViewPictureResult r =
        display::ui::paintViewPicture(wb.displayStores(), type, index, raster);
    if (r.painted != 1) return cli::reportFailure("render", false, r.painted, image.fullName);
    if (r.overlays < 0) return cli::reportFailure("render", false, platform::kErrNoMemory, path);
    const int written = writePicture(raster, path, o.blackFrame);
    if (written != 1) return cli::reportFailure("render", false, written, path);
    const HeaderTime t =
        nominalTime(image.header().start, wb.settings.orb.amin, wb.images.types.switches().e30m != 0);
    std::printf("%s%s %04d-%02d-%02dT%02d:%02d %dx%d\n", prefix.c_str(), image.fullName.c_str(),
                t.century * 100 + t.year, t.month, t.day, t.hour, t.minute, raster.width, raster.height);
    return 0;
}

// The case's start state as the program opens it (its images and model runs registered from its folders,
// the type, time, animation range and zoom of "[INIT]"), or frame N of the type it shows, with the case marks
// of the image's time drawn over it.
int renderCase(cli::PictureSetup& setup, drawing::ui::ViewDrawing& drawingLayer, Options& o) {
    workbench::Workbench& wb = setup.wb();
    platform::UserInterface& ui = setup.ui();
    setup.startQt();
    drawingLayer.caseMarks = [&wb](const ImageFile& image) {
        const cases::CaseSession& s = wb.caseSession;
        if (!s.isOpen() || !s.file().init.mark.value_or(true)) return std::string();
        return cases::caseMarkText(s.file(), workbench::nominalCaseTime(wb, image));
    };
    if (o.drawFile.empty()) drawingLayer.install(wb.pictureLayers);
    workbench::CaseOpenHooks hooks;
    hooks.registerFiles = [&setup, &wb, &ui](const std::vector<std::string>& paths) {
        if (setup.registerFiles(paths) != 0) return 0;
        wb.animation.imagesChanged(ui);
        return wb.images.store.count();
    };
    hooks.zoom = [&o](const display::StoredZoomArea& area) { o.zoom = area; };
    hooks.tell = [&o](const std::string& text) {
        std::fprintf(stderr, "nephow-cli render: %s: %s\n", o.caseFile.c_str(), text.c_str());
    };
    const workbench::CaseOpening opened = workbench::openCase(wb, wb.caseSession, o.caseFile, ui, hooks);
    if (opened.code != 1)
        return setup.fail(opened.code < 0 ? opened.code : platform::kErrCommentary, o.caseFile);
    const int type = wb.animation.shownType();
    if (type < 0) return setup.fail(platform::kErrNoSuchImage, o.caseFile);
    const int index = o.frame ? wb.animation.storeIndexOf(type, o.frame) : wb.animation.currentImage();
    if (index < 0) return setup.fail(platform::kErrNoSuchImage, o.caseFile);
    wb.enhancement.clearBuilt();
    return renderOne(wb, o, type, index, o.out, "");
}

} // namespace

int runRender(int argc, char** argv) {
    Options o;
    const bool read =
        cli::readPictureOptions(argc, argv, o, [&](const std::string& a, cli::OptionValues& next) {
            if (a == "--period") {
                const char* from = next();
                const char* to = next();
                if (!from || !to || !cli::parsePeriodTime(from, o.periodSpec.start) ||
                    !cli::parsePeriodTime(to, o.periodSpec.end))
                    return false;
                o.period = true;
            } else if (a == "--interval") {
                if (!next.text(o.intervalText)) return false;
            } else if (a == "--types") {
                if (!next.text(o.typesText)) return false;
            } else if (a == "--path") {
                if (!next.text(o.pathText)) return false;
                o.havePath = true;
            } else if (a == "--case") {
                if (!next.text(o.caseFile) || o.caseFile.empty()) return false;
            } else if (a == "--out") {
                if (!next.text(o.out)) return false;
            } else if (a == "--frame") {
                const char* v = next();
                double f = 0;
                if (!v || !cli::readReal(v, f) || f < 1 || f > 1e6) return false;
                o.frame = static_cast<int>(f);
            } else if (a == "--time") {
                const char* v = next();
                if (!v || !cli::parsePeriodTime(v, o.time)) return false;
                o.haveTime = true;
            } else if (a == "--type") {
                if (!next.text(o.typeName)) return false;
            } else if (a == "--zoom") {
                const char* v = next();
                double n = 0, west = 0, south = 0, e = 0;
                char rest = 0;
                if (!v || std::sscanf(v, "%lf,%lf,%lf,%lf%c", &n, &west, &south, &e, &rest) != 4)
                    return false;
                o.zoom = display::readZoomArea(v);
            } else if (a == "--draw") {
                if (!next.text(o.drawFile)) return false;
            } else if (a == "--gpv") {
                if (!next.text(o.gpvList) || o.gpvList.empty()) return false;
            } else if (a == "--mode") {
                const char* v = next();
                if (!v || !parseMode(v, o.mode)) return false;
            } else if (a == "--range") {
                const char* lo = next();
                const char* hi = next();
                if (!lo || !hi || !cli::readReal(lo, o.rangeMin) || !cli::readReal(hi, o.rangeMax))
                    return false;
                o.range = true;
            } else if (a == "--black-frame") {
                o.blackFrame = true;
            } else if (a == "--invert") {
                o.invert = true;
            } else if (a == "--blue") {
                o.blue = true;
            } else if (a == "--names") {
                o.names = true;
            } else if (a == "--elem") {
                const char* v = next();
                if (!v || !parseBits(v, o.elem)) return false;
            } else if (a == "--all") {
                o.all = true;
            } else if (a == "--frames") {
                const char* v = next();
                if (!v || !parseFrameRange(v, o.firstFrame, o.lastFrame)) return false;
            } else if (a == "--every") {
                const char* v = next();
                if (!v || !parseEvery(v, o.every)) return false;
            } else if (a == "--ref") {
                const char* v = next();
                if (!v || !parseRef(v, o.refHour, o.refHalf)) return false;
                o.haveRef = true;
            } else if (a == "--format") {
                const char* v = next();
                if (!v || !cli::isSeriesFormat(v)) return false;
                o.format = v;
            } else {
                return false;
            }
            return true;
        });
    if (!read) return usage();
    const bool ofCase = !o.caseFile.empty();
    if (o.out.empty() || (o.frame && o.haveTime) || (!ofCase && o.period == !o.files.empty())) return usage();
    // A case brings its own images, start state and zoom.
    if (ofCase && (o.period || !o.files.empty() || o.series() || o.haveTime || o.zoom || !o.typeName.empty()))
        return usage();
    if (o.period && (o.intervalText.empty() || o.typesText.empty())) return usage();
    if (!o.period && (!o.intervalText.empty() || !o.typesText.empty() || o.havePath)) return usage();
    if (o.series() && (o.frame || o.haveTime)) return usage();
    if (!o.format.empty() && !o.series()) return usage();
    // The bitmap files of --format are the images as they are, without anything drawn over them.
    if (!o.format.empty() && !o.drawFile.empty()) return usage();
    if (!o.format.empty() && !o.gpvList.empty()) return usage();

    cli::PictureSetup setup("render");
    if (const int rc = setup.start(o.ini)) return rc;
    workbench::Workbench& wb = setup.wb();
    platform::UserInterface& ui = setup.ui();
    // Text (grid labels, place names, the date/time stamp) needs Qt only when something is drawn over the
    // picture.
    if (!o.gpvList.empty() && gpvdisplay::selectByNames(wb.gpvDisplay, o.gpvList) < 0) return usage();
    if (o.overlays() || wb.settings.orb.dtm >= 0 || !o.drawFile.empty() || wb.gpvDisplay.shown)
        setup.startQt();
    // The drawing is one of the view's layers: drawn over the map and grid, under the date/time stamp.
    drawing::ui::ViewDrawing drawingLayer(wb.drawing, wb, wb.marks);
    if (!o.drawFile.empty()) {
        wb.marks.loadUserMarks(wb.programFolder);
        drawingLayer.install(wb.pictureLayers);
        wb.settings.orb.line = true;
        const drawing::DrawingLoad loaded = wb.drawing.loadDrawingFile(o.drawFile, &ui);
        if (loaded.result < 0 && loaded.result != platform::kErrEditCapacity)
            return setup.fail(loaded.result, o.drawFile);
        for (const int line : loaded.rejectedLines)
            std::fprintf(stderr, "nephow-cli render: %s line %d: longer than a command may be, not drawn\n",
                         o.drawFile.c_str(), line);
    }
    // The GPV overlay lies under the drawing, as in the view.
    gpvdisplay::ui::GpvLayer gpvLayer(wb.gpv, wb.gpvDisplay, wb.settings, wb.images.types);
    gpvLayer.install(wb.pictureLayers);
    gpvLayer.external().setLocator([&wb](const std::string& name, int day) {
        return gpvdisplay::externalLocator(wb.images.types.switches().path, wb.programFolder, wb.drives)(name,
                                                                                                         day);
    });

    // Overlays: only those asked for, in the settings' styles.
    if (o.elem >= 0) wb.settings.orb.elem = o.elem;
    if (o.names) wb.settings.orb.elem = geo::effectiveElements(wb.settings.orb.elem) | geo::kElemNames;
    if (const int rc = setup.setOverlays(o.map || o.names, o.grid)) return rc;

    if (ofCase) return renderCase(setup, drawingLayer, o);

    // Registration, as `register` does it.
    if (o.period) {
        if (!cli::parsePeriodInterval(o.intervalText.c_str(), o.periodSpec) ||
            !cli::parsePeriodTypes(o.typesText, wb.images.types, o.periodSpec))
            return usage();
        o.periodSpec.path = o.havePath ? o.pathText : wb.images.types.switches().path;
        if (const int rc = setup.registerPeriod(o.periodSpec)) return rc;
    } else {
        if (const int rc = setup.registerFiles(o.files)) return rc;
    }
    const std::string& subject = setup.subject();

    // The type shown: the one named, else that of the last image registered.
    int named = -1;
    if (!o.typeName.empty()) {
        named = cli::slotNamed(wb.images.types, o.typeName);
        if (named < 0) return setup.fail(platform::kErrNoSuchImage, o.typeName);
    }
    if (const int rc = setup.showType(named)) return rc;
    const int type = setup.type();
    const bool animated = setup.animated();
    display::Animation& anim = wb.animation;

    // Options over the settings.
    display::Enhancement& en = wb.enhancement;
    ImageTypes& types = wb.images.types;
    display::SlotEnhancement& se = en.slot(type);
    if (o.mode != -2) se.mode = o.mode;
    if (o.invert) se.rev = se.rev ? 0 : 1;
    if (o.blue) wb.settings.orb.blue = 1;
    if (o.range) {
        types.slot(type).displayMin = static_cast<float>(o.rangeMin);
        types.slot(type).displayMax = static_cast<float>(o.rangeMax);
    }
    // As the view after a registration: every palette is built afresh with the options applied.
    en.clearBuilt();

    if (o.series()) {
        if (!animated) return setup.fail(platform::kErrNoSuchImage, subject);
        if (o.every > 0 || o.haveRef) {
            // The reference hour is UTC whatever "Jst" says.
            const int jst = wb.settings.orb.jst;
            wb.settings.orb.jst = 0;
            const bool applied = anim.applyGridDialog(
                {o.refHour, o.refHalf, o.every > 0 ? o.every : display::kDefaultInterval});
            wb.settings.orb.jst = jst;
            if (!applied) return usage();
        }
        if (o.firstFrame > 0) {
            const int n = anim.frames(type).frameCount();
            if (o.lastFrame > n) return setup.fail(platform::kErrNoSuchImage, subject);
            if (!anim.setMark(type, display::Mark::Start, o.firstFrame) ||
                !anim.setMark(type, display::Mark::End, o.lastFrame))
                return usage();
        }
        std::error_code ec;
        std::filesystem::create_directories(o.out, ec);
        if (!std::filesystem::is_directory(o.out)) return setup.fail(platform::kErrCannotSave, o.out);
        if (!o.format.empty()) return cli::writeSeriesFiles(wb, o.out, o.format, ui);
        // One loop of the animation from the start mark: the frames a forward AUTO shows.
        const display::FrameList& l = anim.frames(type);
        anim.selectFrame(l.startMark);
        const int first = l.currentFrame;
        int written = 0;
        for (int f = first; written < l.frameCount();) {
            const int index = anim.storeIndexOf(type, f);
            if (index < 0) break;
            char name[32];
            std::snprintf(name, sizeof name, "frame_%04d.png", written + 1);
            const std::string path = (std::filesystem::path(o.out) / name).string();
            const int rc =
                renderOne(wb, o, type, index, path, std::string(name) + ' ' + std::to_string(f) + ' ');
            if (rc != 0) return rc;
            ++written;
            f = anim.stepFrame(1);
            if (f == first) break;
        }
        return 0;
    }

    int index = -1;
    if (o.haveTime) {
        const ImageStore& store = wb.images.store;
        const int amin = wb.settings.orb.amin;
        const bool halfHours = wb.images.types.switches().e30m != 0;
        for (int k = 1; index < 0 && k <= store.count(type); ++k) {
            const int i = store.kthImage(type, k);
            const HeaderTime t = nominalTime(store.at(i).header().start, amin, halfHours);
            if (t.century * 100 + t.year == o.time.year && t.month == o.time.month && t.day == o.time.day &&
                t.hour == o.time.hour && t.minute == o.time.minute)
                index = i;
        }
    } else {
        index = setup.frameIndex(o.frame);
    }
    if (index < 0) return setup.fail(platform::kErrNoSuchImage, subject);
    return renderOne(wb, o, type, index, o.out, "");
}
