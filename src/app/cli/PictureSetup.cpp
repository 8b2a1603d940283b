/*
 * Gives the picture commands one start-up path: readPictureOptions sorts the command line into the
 * shared options, the file operands and the command's own words, and PictureSetup then carries one
 * workbench through start, startQt, setOverlays, a registration and showType before frameIndex
 * picks the store index to draw. The registration leaves its result and subject in the setup, so
 * registered, showType and frameIndex read whatever the last registerFiles or registerPeriod left
 * there. showType with no slot named needs a registration that succeeded, since it takes the type
 * of the last image registered. The steps that return an int report their own failure through fail
 * and return its exit status.
 */
#include "PictureSetup.h"

#include "CommandWorkbench.h"

#include "Json.h"
#include "Operands.h"

#include "display/Animation.h"
#include "geo/MapData.h"
#include "imagedata/ImageData.h"
#include "imagedata/PeriodList.h"
#include "platform/ErrorCodes.h"
#include "platform/Folders.h"
#include "shell/SettingsLocation.h"
#include "workbench/Startup.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace nephow::cli {

bool PictureSize::parse(const char* text) {
    int w = 0, h = 0;
    char tail = 0;
    // The trailing %c makes sscanf return 3 whenever anything follows the height, so only an exact
    // "WxH" gives 2: "800x600" passes, "800x600px" and "800x" fail. Width and height are written
    // only after every check, so a refused text leaves the earlier size.
    if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2 || w < 2 || h < 2 || w > 16384 || h > 16384)
        return false;
    width = w;
    height = h;
    return true;
}

int PictureSize::widthOf(const imagedata::ImageFile& image) const {
    // A width of 0 means the image's own width; the max keeps at least 2 even then, so an image 1
    // pixel wide gives 2.
    return std::max(width ? width : static_cast<int>(image.width()), 2);
}

int PictureSize::heightOf(const imagedata::ImageFile& image) const {
    return std::max(height ? height : static_cast<int>(image.height()), 2);
}

namespace {

enum class OptionTaken { No, Yes, Malformed };

// Takes argv[i] when it is one of the shared options (i then steps over its value) or a file operand;
// Malformed when the value is missing or not understood. "--ini" as the last word is not taken, so that
// the command refuses it as it refuses any other stray word.
OptionTaken takePictureOption(int argc, char** argv, int& i, PictureOptions& o) {
    // A fresh SharedOptions each call and only --ini offered, so ini is the one value copied out.
    SharedOptions shared;
    if (takeSharedOption(argc, argv, i, shared, kIniOption)) {
        o.ini = shared.ini;
        return OptionTaken::Yes;
    }
    const std::string a = argv[i];
    if (a == "--size") {
        // A missing or unreadable value is Malformed rather than No, so "--size" never reaches the
        // command's own handler.
        if (i + 1 >= argc || !o.size.parse(argv[++i])) return OptionTaken::Malformed;
    } else if (a == "--map") {
        o.map = true;
    } else if (a == "--grid") {
        o.grid = true;
    } else if (!a.empty() && a[0] != '-') {
        o.files.push_back(a);
    } else {
        return OptionTaken::No;
    }
    return OptionTaken::Yes;
}

} // namespace

bool readPictureOptions(int argc, char** argv, PictureOptions& o, const OwnOption& own) {
    for (int i = 1; i < argc; ++i) {
        const OptionTaken taken = takePictureOption(argc, argv, i, o);
        if (taken == OptionTaken::Malformed) return false;
        if (taken == OptionTaken::Yes) continue;
        // OptionValues holds i by reference, so each value the handler takes through next moves
        // the loop past it.
        OptionValues values(argc, argv, i);
        if (!own(argv[i], values)) return false;
    }
    return true;
}

PictureSetup::PictureSetup(const char* command)
    : command_(command), ui_([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }) {}

PictureSetup::~PictureSetup() = default;

int PictureSetup::fail(int code, const std::string& subject) const {
    return reportFailure(command_, false, code, subject);
}

int PictureSetup::start(const std::string& ini) {
    // Without --ini no settings file is read; only the program folder is set and the workbench
    // keeps its default settings.
    if (!ini.empty()) {
        shell::StartupEnvironment env;
        env.settingsPath = ini;
        env.sourceDataFolder = NEPHOW_SOURCE_DATA_DIR;
        // Any outcome other than Run is reported as an invalid settings file named by the --ini
        // path.
        if (workbench::prepareWorkbench(wb_, {}, env, &ui_) != shell::StartupOutcome::Run)
            return fail(platform::kErrFileInvalid, ini);
    } else {
        wb_.programFolder = shell::resourceFolder(platform::executableFolder(), NEPHOW_SOURCE_DATA_DIR);
    }
    wb_.animation.zone = display::localZoneFromEnvironment();
    return 0;
}

void PictureSetup::startQt() {
    if (qtApp_) return;
    // A platform already chosen in the environment is kept; otherwise offscreen, so no display is
    // needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtApp_ = std::make_unique<QGuiApplication>(qtArgc_, qtArgv_);
}

int PictureSetup::setOverlays(bool map, bool grid) {
    wb_.settings.orb.map = map ? 1 : 0;
    wb_.settings.orb.grid = grid ? 1 : 0;
    // Map files are read only when an overlay is on; a negative result fails on the program
    // folder.
    if ((map || grid) && geo::loadMapsAtStartup(wb_.maps.files, wb_.files, wb_.programFolder) < 0)
        return fail(platform::kErrMapData, wb_.programFolder);
    return 0;
}

int PictureSetup::registerFiles(const std::vector<std::string>& files) {
    // Needs a non-empty list; front() names the failures.
    subject_ = files.front();
    imagedata::RegistrationScope scope = registrationScope(wb_, ui_);
    imagedata::registerFiles(scope, imagedata::RegistrationMode::FileList, files, result_);
    return registered();
}

int PictureSetup::registerPeriod(const imagedata::RegistrationPeriod& period) {
    subject_ = "period";
    imagedata::RegistrationScope scope = registrationScope(wb_, ui_);
    imagedata::registerPeriod(scope, period, imagedata::volumeLocator(wb_.drives), result_);
    return registered();
}

// A registration that failed, or that left no image to show, is the command's failure.
int PictureSetup::registered() {
    // A negative code fails the whole registration; a run that registered nothing, or left the
    // store empty, fails with the last failed file's code, else kErrNoSuchImage.
    if (result_.code < 0) return fail(result_.code, subject_);
    if (result_.registered.empty() || wb_.images.store.count() == 0)
        return fail(result_.failed.empty() ? platform::kErrNoSuchImage : result_.failed.back().code,
                    subject_);
    return 0;
}

int PictureSetup::showType(int named) {
    // With no slot named, this relies on registered() having returned 0, which guarantees a
    // registered image.
    type_ = named >= 0 ? named : result_.registered.back().imageType;
    display::Animation& anim = wb_.animation;
    anim.imagesChanged(ui_);
    // Only types below kFrameTypes have animation frame lists; the rest take frames straight from
    // the store.
    animated_ = type_ < display::kFrameTypes;
    if (animated_ && anim.showType(type_, true, ui_) != 1) return fail(platform::kErrNoSuchImage, subject_);
    return 0;
}

int PictureSetup::frameIndex(int frame) const {
    if (animated_) {
        const int n = wb_.animation.frames(type_).frameCount();
        // Frame 0 stands for the last frame: with 5 frames, 0 becomes 5.
        return wb_.animation.storeIndexOf(type_, frame ? frame : n);
    }
    // Frame 0 takes the type's count, so its last image.
    return wb_.images.store.kthImage(type_, frame ? frame : wb_.images.store.count(type_));
}

bool readTwoPointOptions(int argc, char** argv, PictureOptions& o, geo::LatLon& from, geo::LatLon& to,
                         bool& json) {
    bool haveFrom = false, haveTo = false;
    // Each point option is accepted only when its value reads as a point, and records that it was
    // seen.
    const bool read = readPictureOptions(argc, argv, o, [&](const std::string& a, OptionValues& next) {
        if (a == "--from") return haveFrom = readLatLon(next(), from);
        if (a == "--to") return haveTo = readLatLon(next(), to);
        if (a == "--json") return json = true;
        return false;
    });
    // Both points are required, so a line without --to fails even though every word was read.
    return read && haveFrom && haveTo;
}

} // namespace nephow::cli
