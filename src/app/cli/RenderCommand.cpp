// nephow-cli render (FILE | DIR) --out PICTURE.png [--frame N|--time T] [--size WxH] [--ini FILE]
//   [--mode grey|6bit|4bit|cols|mix|ext0..ext3] [--range MIN MAX] [--invert] [--blue] [--type NAME]:
// reads the images as registration does, paints one frame exactly as the view paints it and writes a
// PNG. "EMP_SETUP" of the settings file applies unless an option overrides it.
#include "Commands.h"
#include "Json.h"

#include "display/CountScale.h"
#include "display/Enhancement.h"
#include "display/PngWriter.h"
#include "display/ViewPaint.h"
#include "imagedata/ImageData.h"
#include "platform/BatchUserInterface.h"
#include "shell/ErrorCodes.h"
#include "shell/Workbench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nephow;
using namespace nephow::imagedata;

constexpr const char* kUsage =
    "usage: nephow-cli render (FILE | --period ... | DIR) --out PICTURE.png [--frame N|--time YYYYMMDDhhmm]\n"
    "       [--size WxH] [--ini FILE] [--mode grey|6bit|4bit|cols|mix|ext0..ext3] [--range MIN MAX]\n"
    "       [--invert] [--blue] [--type NAME]\n";

struct Options {
    std::string source, out, ini, time, typeName;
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

bool parseNumber(const char* s, double& v) {
    char* end = nullptr;
    v = std::strtod(s, &end);
    return end != s && *end == '\0' && std::isfinite(v);
}

struct Loaded {
    std::unique_ptr<ImageFile> image;
    std::string path;
    std::string nominal; // YYYYMMDDhhmm
};

std::string timeText(const HeaderTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02d", t.century % 100, t.year % 100, t.month % 100,
                  t.day % 100, t.hour % 100, t.minute % 100);
    return buf;
}

// Reads one file as registration does; nullptr when it is not an image the reader takes.
std::unique_ptr<ImageFile> readOne(shell::Workbench& wb, platform::UserInterface& ui, const std::string& path,
                                   int& error) {
    const int n = wb.files.openDataFile(path);
    if (n < 0) {
        error = shell::kErrFileNotFound;
        return nullptr;
    }
    std::uint8_t header[kHeaderSize];
    if (wb.files.readDataFile(n, header, kHeaderSize) != static_cast<std::int64_t>(kHeaderSize) ||
        loadInt(header) != 256 || isRadarArchive(header)) {
        wb.files.closeDataFile(n);
        error = shell::kErrHeader;
        return nullptr;
    }
    const int type =
        wb.images.types.recogniseChannel(std::string_view(reinterpret_cast<const char*>(header + 4), 8));
    if (type < 0 || type > kRadarType) {
        wb.files.closeDataFile(n);
        error = shell::kErrHeader;
        return nullptr;
    }
    storeInt(header, type);
    ReadContext ctx = registrationContext(wb.images, wb.files, ui, wb.settings);
    ctx.keepInStore = false;
    const int result = readImageFile(ctx, n, header, path);
    wb.files.closeDataFile(n);
    if (ctx.lastError != 0) error = ctx.lastError;
    if (result != kReadAdded || !ctx.lastImage) {
        if (error == 0) error = shell::kErrFileInvalid;
        return nullptr;
    }
    return std::move(ctx.lastImage);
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
            std::fprintf(stderr, "nephow-cli render: --period is not available in this build\n");
            return 3;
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
            if (!v || !parseNumber(v, f) || f < 1 || f > 1e6) return usage();
            o.frame = static_cast<int>(f);
        } else if (a == "--time") {
            const char* v = next();
            if (!v) return usage();
            o.time = v;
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
            if (!lo || !hi || !parseNumber(lo, o.rangeMin) || !parseNumber(hi, o.rangeMax)) return usage();
            o.range = true;
        } else if (a == "--invert") {
            o.invert = true;
        } else if (a == "--blue") {
            o.blue = true;
        } else if (o.source.empty() && !a.empty() && a[0] != '-') {
            o.source = a;
        } else {
            return usage();
        }
    }
    if (o.source.empty() || o.out.empty() || (o.frame && !o.time.empty())) return usage();

    shell::Workbench wb;
    platform::BatchUserInterface ui;
    if (!o.ini.empty() && wb.settingsFile.readSettings(o.ini, false, 0, 0) != shell::LoadResult::Read)
        return cli::reportFailure("render", false, shell::kErrFileNotFound, o.ini);

    // The files: one, or every file of a folder in name order.
    std::vector<std::string> paths;
    std::error_code ec;
    if (std::filesystem::is_directory(o.source, ec)) {
        for (const auto& e : std::filesystem::directory_iterator(o.source, ec))
            if (e.is_regular_file(ec)) paths.push_back(e.path().string());
        std::sort(paths.begin(), paths.end());
    } else {
        paths.push_back(o.source);
    }
    std::vector<Loaded> images;
    int lastError = 0;
    for (const std::string& p : paths) {
        int error = 0;
        std::unique_ptr<ImageFile> img = readOne(wb, ui, p, error);
        if (!img) {
            lastError = error;
            continue;
        }
        const HeaderTime nominal =
            nominalTime(img->header().start, wb.settings.orb.amin, wb.images.types.switches().e30m != 0);
        images.push_back({std::move(img), p, timeText(nominal)});
    }
    if (images.empty())
        return cli::reportFailure("render", false, lastError ? lastError : shell::kErrNoSuchImage, o.source);

    // The type shown: the one named, else that of the last image read.
    int type = images.back().image->imageType();
    if (!o.typeName.empty()) {
        type = -1;
        for (int t = 0; t <= kRadarType; ++t)
            if (!wb.images.types.slot(t).name.empty() && wb.images.types.slot(t).name == o.typeName) type = t;
        if (type < 0) return cli::reportFailure("render", false, shell::kErrNoSuchImage, o.typeName);
    }
    std::vector<const Loaded*> frames;
    for (const Loaded& l : images)
        if (l.image->imageType() == type) frames.push_back(&l);
    std::stable_sort(frames.begin(), frames.end(), [](const Loaded* a, const Loaded* b) {
        return headerTimeToSeconds(a->image->header().start) < headerTimeToSeconds(b->image->header().start);
    });
    const Loaded* shown = nullptr;
    if (!o.time.empty()) {
        for (const Loaded* f : frames)
            if (f->nominal == o.time) shown = f;
    } else if (o.frame) {
        if (o.frame <= static_cast<int>(frames.size())) shown = frames[static_cast<std::size_t>(o.frame - 1)];
    } else if (!frames.empty()) {
        shown = frames.back();
    }
    if (!shown) return cli::reportFailure("render", false, shell::kErrNoSuchImage, o.source);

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
    base.image = shown->image.get();
    base.slot = type;
    base.scale = display::scaleOf(*base.image, types.slot(type).celsius);
    const bool twoByte = base.image->bytesPerPixel() == 2;
    if (display::buildPalette(en, types, type, base.scale, twoByte, blue, type) != 1)
        return cli::reportFailure("render", false, shell::kErrUnsuitable, shown->path);
    base.palette = se.palette;

    // Mode Mix: the partner (and third) image of the same time, each through its own palette.
    std::vector<Layer> partners;
    if (se.mode == display::kModeMix) {
        std::vector<std::pair<int, int>> wanted = {
            {display::mixPartnerSlot(se.mixWord), display::mixPartnerChannels(se.mixWord)}};
        if (display::mixHasThird(se.mixWord))
            wanted.push_back({display::mix3Slot(se.mix3), display::mix3Channels(se.mix3)});
        for (const auto& [slot, channels] : wanted) {
            for (const Loaded& l : images) {
                if (l.image->imageType() != slot || l.nominal != shown->nominal) continue;
                Layer p;
                p.image = l.image.get();
                p.slot = slot;
                p.scale = display::scaleOf(*p.image, types.slot(slot).celsius);
                display::MixPartner mp;
                if (display::buildMixPartner(en, types, slot, channels, p.scale,
                                             p.image->bytesPerPixel() == 2, blue, mp)) {
                    p.palette = mp.palette;
                    partners.push_back(std::move(p));
                }
                break;
            }
        }
    }

    const int w = o.width ? o.width : static_cast<int>(base.image->width());
    const int h = o.height ? o.height : static_cast<int>(base.image->height());
    display::Raster raster;
    if (!raster.resize(std::max(w, 2), std::max(h, 2)))
        return cli::reportFailure("render", false, shell::kErrNoMemory, o.out);

    base.rows = wb.images.pixels.imagePixels(*base.image, base.cacheSlot);
    if (!base.rows) return cli::reportFailure("render", false, shell::kErrImageData, shown->path);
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
    std::printf("%s %s %dx%d\n", shown->path.c_str(), shown->nominal.c_str(), raster.width, raster.height);
    return 0;
}
