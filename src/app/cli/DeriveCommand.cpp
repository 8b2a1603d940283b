// nephow-cli derive FILE_A FILE_B --out OUT [--ini FILE] [--json]: the difference image that registering
// the two image files would make (for the definition that pairs their slots), written as an image data
// file. The settings file gives the definitions, "Sbit", "Tchk" and "Cpu"; "Dif" is taken as ON.
#include "CommandWorkbench.h"
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "imagedata/DifferenceImages.h"
#include "imagedata/ImageFileWriter.h"
#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "workbench/Startup.h"
#include "workbench/Workbench.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace nephow;
using namespace nephow::imagedata;

// Usage goes to stderr with exit status 2.
int usage() {
    std::fprintf(stderr, "usage: nephow-cli derive FILE_A FILE_B --out OUT [--ini FILE] [--json]\n");
    return 2;
}

} // namespace

// Reads the two files through the program's own file-list registration, so the difference image
// comes from the registration itself. The first image it marks as derived is saved and summarised.
int runDerive(int argc, char** argv) {
    cli::SharedOptions shared;
    std::vector<std::string> files;
    std::string outPath;
    for (int i = 1; i < argc; ++i) {
        if (cli::takeSharedOption(argc, argv, i, shared, cli::kJsonOption | cli::kIniOption)) continue;
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outPath = argv[++i];
        } else if (argv[i][0] != '-' && files.size() < 2) {
            files.push_back(argv[i]);
        } else {
            return usage();
        }
    }
    if (files.size() != 2 || outPath.empty()) return usage();

    workbench::Workbench wb;
    platform::BatchUserInterface ui;
    // An empty --ini leaves the defaults in place. A settings file that cannot be used is reported
    // against its own name.
    if (!cli::readSettingsFile(wb, ui, shared.ini))
        return cli::reportFailure("derive", shared.json, platform::kErrFileInvalid, shared.ini);
    // Set after the settings are read, so the settings file cannot turn difference images off.
    wb.settings.orb.dif = true;
    // Both files are read whatever was registered before: no duplicate tests between them.
    RegistrationScope scope{wb.images, wb.files, wb.settings, ui, wb.satellite, {}, {}};
    RegistrationResult result;
    registerFiles(scope, RegistrationMode::FileList, files, result);
    // Only the first failed file is reported.
    if (!result.failed.empty())
        return cli::reportFailure("derive", shared.json, result.failed.front().code,
                                  result.failed.front().path);
    int made = -1;
    // The first store entry flagged kFlagDerived is the one saved.
    for (int i = 0; i < wb.images.store.count() && made < 0; ++i)
        if ((wb.images.store.at(i).flags() & kFlagDerived) != 0) made = i;
    if (made < 0) return cli::reportFailure("derive", shared.json, platform::kErrNoSuchImage, files.front());

    const ImageFile& image = wb.images.store.at(made);
    int slot = -1;
    const std::uint8_t* rows = wb.images.pixels.imagePixels(image, slot);
    if (!rows) return cli::reportFailure("derive", shared.json, platform::kErrImageData, files.front());
    // saveImageFile gives 1 on success. Any other code is reported against the output path, after
    // the pixel slot has been released.
    const int code = saveImageFile(image, rows, outPath, false, nullptr);
    wb.images.pixels.release(slot);
    if (code != 1) return cli::reportFailure("derive", shared.json, code, outPath);

    const ImageHeader h = image.header();
    char time[40];
    // The year is century * 100 + year, taken from the header's start time.
    std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02d", h.start.century * 100 + h.start.year,
                  h.start.month, h.start.day, h.start.hour, h.start.minute, h.start.second);
    // The type name is CP932: the JSON output escapes it from CP932, while the text output
    // converts it to UTF-8.
    const std::string type = wb.images.types.slot(image.imageType()).name;
    if (shared.json)
        std::printf("{\"type\":%s,\"imageType\":%d,\"start\":%s,\"bytesPerPixel\":%d,\"levels\":%d,"
                    "\"out\":%s}\n",
                    cli::jsonCp932(type).c_str(), image.imageType(), cli::jsonString(time).c_str(),
                    h.bytesPerPixel, h.calibrationCount, cli::jsonPath(outPath).c_str());
    else
        std::printf("%s %s %d-byte %d levels %s\n", platform::cp932ToUtf8(type).c_str(), time,
                    h.bytesPerPixel, h.calibrationCount, outPath.c_str());
    return 0;
}
