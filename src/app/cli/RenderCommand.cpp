// nephow-cli render (FILE|DIR ... | --period FROM TO --interval [D:]HH:MM --types IR,VS,... [--path DIR;DIR])
//   --out PICTURE.png [--frame N|--time T] [--size WxH] [--ini FILE] [--type NAME]
//   [--mode grey|6bit|4bit|cols|mix|ext0..ext3] [--range MIN MAX] [--invert] [--blue]:
// registers as `register` does, paints one frame exactly as the view paints it and writes a PNG.
// "EMP_SETUP" of the settings file applies unless an option overrides it.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"
#include "PeriodOptions.h"

#include "display/CountScale.h"
#include "display/Enhancement.h"
#include "display/PngWriter.h"
#include "display/ViewPaint.h"
#include "imagedata/ImageData.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "shell/ErrorCodes.h"
#include "shell/Startup.h"
#include "shell/Workbench.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nephow;
using namespace nephow::imagedata;

constexpr const char* kUsage =
    "usage: nephow-cli render (FILE|DIR ... | --period FROM TO --interval [D:]HH:MM --types IR,VS,...\n"
    "       [--path DIR;DIR]) --out PICTURE.png [--frame N|--time T] [--size WxH] [--ini FILE] [--type "
    "NAME]\n"
    "       [--mode grey|6bit|4bit|cols|mix|ext0..ext3] [--range MIN MAX] [--invert] [--blue]\n"
    "  times in UTC as 2026-12-12T03:00 (--time: the nominal time of the frame); --frame counts from 1\n";

struct Options {
    std::vector<std::string> files;
    bool period = false;
    RegistrationPeriod periodSpec;
    std::string intervalText, typesText, pathText;
    bool havePath = false;
    PeriodTime time;
    bool haveTime = false;
    std::string out, ini, typeName;
    int frame = 0; // 1-based; 0: the last
    int width = 0, height = 0;
    int mode = -2; // -2: as the settings say
    bool range = false;
    double rangeMin = 0, rangeMax = 0;
    bool invert = false, blue = false;
};

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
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

struct Layer {
    const ImageFile* image = nullptr;
    int slot = 0;
    display::CountScale scale;
    display::Palette palette{};
    const std::uint8_t* rows = nullptr;
    int cacheSlot = -1;
};

display::PaintLayer paintLayerOf(const Layer& l, const display::Palette& pal,
                                 const display::Enhancement& en) {
    display::PaintLayer p;
    p.rows = l.rows;
    p.width = static_cast<int>(l.image->width());
    p.height = static_cast<int>(l.image->height());
    p.rowBytes = l.image->rowBytes();
    p.bytesPerPixel = l.image->bytesPerPixel();
    p.palette = &pal;
    p.countToIndex = en.slot(l.slot).countToIndex.data();
    p.placement = display::wholeImage(p.width, p.height);
    return p;
}

} // namespace

int runRender(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--period") {
            const char* from = next();
            const char* to = next();
            if (!from || !to || !cli::parsePeriodTime(from, o.periodSpec.start) ||
                !cli::parsePeriodTime(to, o.periodSpec.end))
                return usage();
            o.period = true;
        } else if (a == "--interval") {
            const char* v = next();
            if (!v) return usage();
            o.intervalText = v;
        } else if (a == "--types") {
            const char* v = next();
            if (!v) return usage();
            o.typesText = v;
        } else if (a == "--path") {
            const char* v = next();
            if (!v) return usage();
            o.pathText = v;
            o.havePath = true;
        } else if (a == "--out") {
            const char* v = next();
            if (!v) return usage();
            o.out = v;
        } else if (a == "--ini") {
            const char* v = next();
            if (!v) return usage();
            o.ini = v;
        } else if (a == "--frame") {
            const char* v = next();
            double f = 0;
            if (!v || !cli::readReal(v, f) || f < 1 || f > 1e6) return usage();
            o.frame = static_cast<int>(f);
        } else if (a == "--time") {
            const char* v = next();
            if (!v || !cli::parsePeriodTime(v, o.time)) return usage();
            o.haveTime = true;
        } else if (a == "--type") {
            const char* v = next();
            if (!v) return usage();
            o.typeName = v;
        } else if (a == "--size") {
            const char* v = next();
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 2 || o.height < 2 ||
                o.width > 16384 || o.height > 16384)
                return usage();
        } else if (a == "--mode") {
            const char* v = next();
            if (!v || !parseMode(v, o.mode)) return usage();
        } else if (a == "--range") {
            const char* lo = next();
            const char* hi = next();
            if (!lo || !hi || !cli::readReal(lo, o.rangeMin) || !cli::readReal(hi, o.rangeMax))
                return usage();
            o.range = true;
        } else if (a == "--invert") {
            o.invert = true;
        } else if (a == "--blue") {
            o.blue = true;
        } else if (!a.empty() && a[0] != '-') {
            o.files.push_back(a);
        } else {
            return usage();
        }
    }
    if (o.out.empty() || (o.frame && o.haveTime) || o.period == !o.files.empty()) return usage();
    if (o.period && (o.intervalText.empty() || o.typesText.empty())) return usage();
    if (!o.period && (!o.intervalText.empty() || !o.typesText.empty() || o.havePath)) return usage();

    shell::Workbench wb;
    platform::BatchUserInterface ui(
        [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    if (!o.ini.empty()) {
        shell::StartupEnvironment env;
        env.settingsPath = o.ini;
        if (shell::prepareWorkbench(wb, {}, env, &ui) != shell::StartupOutcome::Run)
            return cli::reportFailure("render", false, shell::kErrFileInvalid, o.ini);
    }

    // Registration, as `register` does it.
    RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
    RegistrationResult result;
    const std::string subject = o.period ? "period" : o.files.front();
    if (o.period) {
        if (!cli::parsePeriodInterval(o.intervalText.c_str(), o.periodSpec) ||
            !cli::parsePeriodTypes(o.typesText, wb.images.types, o.periodSpec))
            return usage();
        o.periodSpec.path = o.havePath ? o.pathText : wb.images.types.switches().path;
        registerPeriod(scope, o.periodSpec, volumeLocator(wb.drives), result);
    } else {
        registerFiles(scope, RegistrationMode::FileList, o.files, result);
    }
    if (result.code < 0) return cli::reportFailure("render", false, result.code, subject);
    if (result.registered.empty() || wb.images.store.count() == 0) {
        const int code = result.failed.empty() ? shell::kErrNoSuchImage : result.failed.back().code;
        return cli::reportFailure("render", false, code, subject);
    }

    // The type shown: the one named, else that of the last image registered.
    ImageStore& store = wb.images.store;
    const int amin = wb.settings.orb.amin;
    const bool halfHours = wb.images.types.switches().e30m != 0;
    int type = result.registered.back().imageType;
    if (!o.typeName.empty()) {
        type = cli::slotNamed(wb.images.types, o.typeName);
        if (type < 0) return cli::reportFailure("render", false, shell::kErrNoSuchImage, o.typeName);
    }
    int index = -1;
    if (o.haveTime) {
        for (int k = 1; index < 0 && k <= store.count(type); ++k) {
            const int i = store.kthImage(type, k);
            const HeaderTime t = nominalTime(store.at(i).header().start, amin, halfHours);
            if (t.century * 100 + t.year == o.time.year && t.month == o.time.month && t.day == o.time.day &&
                t.hour == o.time.hour && t.minute == o.time.minute)
                index = i;
        }
    } else {
        index = store.kthImage(type, o.frame ? o.frame : store.count(type));
    }
    if (index < 0) return cli::reportFailure("render", false, shell::kErrNoSuchImage, subject);
    const ImageFile& shownImage = store.at(index);

    // Options over the settings.
    display::Enhancement& en = wb.enhancement;
    ImageTypes& types = wb.images.types;
    display::SlotEnhancement& se = en.slot(type);
    if (o.mode != -2) se.mode = o.mode;
    if (o.invert) se.rev = se.rev ? 0 : 1;
    if (o.range) {
        types.slot(type).displayMin = static_cast<float>(o.rangeMin);
        types.slot(type).displayMax = static_cast<float>(o.rangeMax);
    }
    const bool blue = o.blue || wb.settings.orb.blue != 0;

    Layer base;
    base.image = &shownImage;
    base.slot = type;
    base.scale = display::scaleOf(*base.image, types.slot(type).celsius);
    const bool twoByte = base.image->bytesPerPixel() == 2;
    if (display::buildPalette(en, types, type, base.scale, twoByte, blue, type) != 1)
        return cli::reportFailure("render", false, shell::kErrUnsuitable, subject);
    base.palette = se.palette;

    // Mode Mix: the partner (and third) image of the same time, each through its own palette.
    std::vector<Layer> partners;
    if (se.mode == display::kModeMix) {
        std::vector<std::pair<int, int>> wanted = {
            {display::mixPartnerSlot(se.mixWord), display::mixPartnerChannels(se.mixWord)}};
        if (display::mixHasThird(se.mixWord))
            wanted.push_back({display::mix3Slot(se.mix3), display::mix3Channels(se.mix3)});
        for (const auto& [slot, channels] : wanted) {
            if (slot < 0 || slot > kRadarType) continue;
            const int at = store.imageAtSameTime(slot, shownImage, amin, halfHours);
            if (at < 0) continue;
            Layer p;
            p.image = &store.at(at);
            p.slot = slot;
            p.scale = display::scaleOf(*p.image, types.slot(slot).celsius);
            display::MixPartner mp;
            if (display::buildMixPartner(en, types, slot, channels, p.scale, p.image->bytesPerPixel() == 2,
                                         blue, mp)) {
                p.palette = mp.palette;
                partners.push_back(std::move(p));
            }
        }
    }

    const int w = o.width ? o.width : static_cast<int>(base.image->width());
    const int h = o.height ? o.height : static_cast<int>(base.image->height());
    display::Raster raster;
    if (!raster.resize(std::max(w, 2), std::max(h, 2)))
        return cli::reportFailure("render", false, shell::kErrNoMemory, o.out);

    base.rows = wb.images.pixels.imagePixels(*base.image, base.cacheSlot);
    if (!base.rows) return cli::reportFailure("render", false, shell::kErrImageData, subject);
    display::PaintLayer baseLayer = paintLayerOf(base, base.palette, en);
    baseLayer.noDataIndex = display::noDataIndex(types.slot(type).temperature, se.rev != 0, en.globalInvert);
    std::vector<display::PaintLayer> over;
    for (Layer& p : partners) {
        p.rows = wb.images.pixels.imagePixels(*p.image, p.cacheSlot);
        if (!p.rows) continue;
        display::PaintLayer pl = paintLayerOf(p, p.palette, en);
        pl.noDataIndex =
            display::noDataIndex(types.slot(p.slot).temperature, en.slot(p.slot).rev != 0, en.globalInvert);
        over.push_back(pl);
    }
    std::vector<display::StretchCache> caches(1 + over.size());
    display::paintView(raster, baseLayer, over, caches);
    wb.images.pixels.release(base.cacheSlot);
    for (Layer& p : partners)
        wb.images.pixels.release(p.cacheSlot);

    if (!display::writePng(raster, o.out))
        return cli::reportFailure("render", false, shell::kErrCannotSave, o.out);
    const HeaderTime t = nominalTime(shownImage.header().start, amin, halfHours);
    std::printf("%s %04d-%02d-%02dT%02d:%02d %dx%d\n", shownImage.fullName.c_str(), t.century * 100 + t.year,
                t.month, t.day, t.hour, t.minute, raster.width, raster.height);
    return 0;
}
