// nephow-cli optimal FILE [--json] [--fit WORKW,WORKH,OVERX,OVERY]: the view size at which an image
// shows without distortion (a degree the same length both ways for a latitude/longitude image). With
// --fit the size is brought into a work area of WORKW x WORKH for a window that adds OVERX x OVERY around
// the view, as the window does with "Opt".
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "display/ViewSize.h"
#include "imagedata/ImageReader.h"
#include "imagedata/ImageTypes.h"
#include "platform/ErrorCodes.h"
#include "shell/files/FileTable.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace nephow;

// "W,H,X,Y": four whole numbers, the work area at least one pixel each way.
bool readFit(const char* text, shell::ViewAllowance& a) {
    int v[4] = {};
    std::string rest = text;
    for (int k = 0; k < 4; ++k) {
        const std::size_t comma = rest.find(',');
        if ((k < 3) != (comma != std::string::npos)) return false;
        const std::string field = rest.substr(0, comma);
        if (!cli::readInteger(field.c_str(), v[k], k < 2 ? 1 : 0, 1000000)) return false;
        rest = k < 3 ? rest.substr(comma + 1) : std::string();
    }
    a.workWidth = v[0];
    a.workHeight = v[1];
    a.overheadX = v[2];
    a.overheadY = v[3];
    return true;
}

} // namespace

int runOptimal(int argc, char** argv) {
    std::string path;
    cli::SharedOptions shared;
    shell::ViewAllowance allowance;
    bool fit = false;
    bool bad = false;
    for (int i = 1; i < argc && !bad; ++i) {
        if (cli::takeSharedOption(argc, argv, i, shared, cli::kJsonOption)) continue;
        if (std::strcmp(argv[i], "--fit") == 0 && i + 1 < argc) {
            fit = readFit(argv[++i], allowance);
            bad = !fit;
        } else if (path.empty() && argv[i][0] != '-') {
            path = argv[i];
        } else {
            bad = true;
        }
    }
    if (bad || path.empty()) {
        std::fprintf(stderr, "usage: nephow-cli optimal FILE [--json] [--fit WORKW,WORKH,OVERX,OVERY]\n");
        return 2;
    }

    shell::files::FileTable files;
    imagedata::ImageTypes types;
    imagedata::HeaderOnly header;
    const int code = imagedata::readHeaderOnly(files, types, path, header);
    if (code < 0) return cli::reportFailure("optimal", shared.json, code, path);
    if (header.radar) return cli::reportFailure("optimal", shared.json, platform::kErrNotSupported, path);
    const imagedata::ImageHeader h = imagedata::parseHeader(header.bytes.data());
    if (imagedata::checkHeader(h, false) < 0)
        return cli::reportFailure("optimal", shared.json, platform::kErrHeader, path);
    const shell::ViewExtent size = display::optimalViewSize(h, fit, allowance);
    if (shared.json)
        std::printf("{\"width\":%d,\"height\":%d,\"transformed\":%s}\n", size.width, size.height,
                    h.transformed != 0 ? "true" : "false");
    else
        std::printf("width: %d\nheight: %d\n", size.width, size.height);
    return 0;
}
