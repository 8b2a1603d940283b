// nephow-cli nav FILE (--image P L | --geo LAT LON) [--display W H [--zoom N W S E]] [--json]: an image
// position as latitude/longitude (degrees and GeoE4) or a latitude/longitude as an image position, and
// with --display also the display pixel of a W x H view, zoomed to the rectangle whose top row is N, left
// column W, bottom row S and right column E (display pixels of the full view).
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "geo/Navigation.h"
#include "imagedata/HeaderGeography.h"
#include "imagedata/ImageHeader.h"
#include "platform/ErrorCodes.h"
#include "shell/files/FileTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace nephow;
using nephow::cli::jsonString;

const char* const kUsage =
    "usage: nephow-cli nav FILE (--image P L | --geo LAT LON) [--display W H [--zoom N W S E]] "
    "[--json]\n";

// Display sizes and zoom edges are accepted only within ±1,000,000.
bool readInt(const char* text, int& v) {
    return cli::readInteger(text, v, -1'000'000, 1'000'000);
}

// Takes `count` numbers after the option at argv[i].
template <typename T, typename Read>
bool takeNumbers(int argc, char** argv, int& i, T* out, int count, Read read) {
    // Needs `count` more words after argv[i]. For example, with argc 5, i 3 and count 2, 3 + 2 >=
    // 5 refuses, since only argv[4] is left. On success, i ends on the last number and the
    // caller's ++i moves past it.
    if (i + count >= argc) return false;
    for (int k = 0; k < count; ++k)
        if (!read(argv[i + 1 + k], out[k])) return false;
    i += count;
    return true;
}

// Fixed-point with the given number of decimals, for example real(35.5, 6) -> "35.500000".
std::string real(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Reports under the subcommand name "nav" and returns reportFailure's exit status, 2.
int failure(bool json, int code, const std::string& path) {
    return cli::reportFailure("nav", json, code, path);
}

} // namespace

int runNav(int argc, char** argv) {
    std::string path;
    cli::SharedOptions shared;
    bool haveImage = false, haveGeo = false, haveDisplay = false, haveZoom = false;
    double image[2] = {}, geo[2] = {};
    int display[2] = {}, zoom[4] = {};
    bool ok = true;
    // `ok` is part of the loop condition, so parsing stops at the first bad word. A repeated
    // option overwrites the numbers taken before it.
    for (int i = 1; i < argc && ok; ++i) {
        const char* a = argv[i];
        if (cli::takeSharedOption(argc, argv, i, shared, cli::kJsonOption)) continue;
        if (std::strcmp(a, "--image") == 0) {
            ok = haveImage = takeNumbers(argc, argv, i, image, 2, cli::readReal);
        } else if (std::strcmp(a, "--geo") == 0) {
            ok = haveGeo = takeNumbers(argc, argv, i, geo, 2, cli::readReal);
        } else if (std::strcmp(a, "--display") == 0) {
            ok = haveDisplay = takeNumbers(argc, argv, i, display, 2, readInt);
        } else if (std::strcmp(a, "--zoom") == 0) {
            ok = haveZoom = takeNumbers(argc, argv, i, zoom, 4, readInt);
        } else if (path.empty() && a[0] != '-') {
            path = a;
        } else {
            ok = false;
        }
    }
    const bool json = shared.json;
    geo::DisplayView view;
    if (haveDisplay) {
        view.width = display[0];
        view.height = display[1];
        // --zoom gives N W S E, which map to y0, x0, y1, x1 in that order.
        if (haveZoom) {
            view.zoom = true;
            view.y0 = zoom[0];
            view.x0 = zoom[1];
            view.y1 = zoom[2];
            view.x1 = zoom[3];
        }
    }
    // The view must be at least 2 x 2, and a zoom rectangle must span at least one pixel each way.
    // For example, --zoom 10 10 10 20 fails, because S - N is 0.
    const bool viewOk = !haveDisplay || (view.width >= 2 && view.height >= 2 &&
                                         (!view.zoom || (view.x1 - view.x0 >= 1 && view.y1 - view.y0 >= 1)));
    // Exactly one of --image and --geo must be given, and --zoom is accepted only together with
    // --display.
    if (!ok || path.empty() || haveImage == haveGeo || (haveZoom && !haveDisplay) || !viewOk) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    shell::files::FileTable files;
    const int n = files.openDataFile(path);
    if (n < 0) return failure(json, platform::kErrFileNotFound, path);
    std::uint8_t bytes[imagedata::kHeaderSize];
    // Only the header is needed, so the file is closed before its bytes are checked.
    const bool read = files.readDataFile(n, bytes, sizeof bytes) == static_cast<std::int64_t>(sizeof bytes);
    files.closeDataFile(n);
    // The same test as for registration: a full header whose first integer is 256.
    if (!read || imagedata::loadInt(bytes) != 256) return failure(json, platform::kErrHeader, path);
    const imagedata::ImageHeader h = imagedata::parseHeader(bytes);
    const geo::ImageFrame frame = imagedata::frameOf(h);
    // A frame narrower or shorter than two pixels gives nothing to convert through.
    if (frame.width < 2 || frame.height < 2) return failure(json, platform::kErrHeader, path);
    // Corner spans of zero leave nothing to convert through.
    if (frame.transformed &&
        (h.cutOut[0] == h.cutOut[4] || h.cutOut[1] == geo::eastwardRight(h.cutOut[1], h.cutOut[3]) ||
         h.cutOut[0] == h.cutOut[6] || h.cutOut[1] == geo::eastwardRight(h.cutOut[1], h.cutOut[7])))
        return failure(json, platform::kErrHeader, path);

    // (pixel, line) and (longitude, latitude) of the position asked about.
    double pixel = 0, line = 0, lon = 0, lat = 0;
    // --image takes P L and converts it to geography. --geo takes LAT LON, in that order, while
    // the converted point comes back with x = longitude and y = latitude.
    if (haveImage) {
        pixel = image[0];
        line = image[1];
        const geo::RealXY g = geo::imageToGeo(frame, pixel, line);
        lon = g.x;
        lat = g.y;
    } else {
        lat = geo[0];
        lon = geo[1];
        const geo::RealXY p = geo::geoToImage(frame, {.latitude = lat, .longitude = lon});
        pixel = p.x;
        line = p.y;
    }
    constexpr double kFar = 1e9; // beyond any image or display: the rounded forms would not fit
    // Written as a negated "less than", so a NaN in any of the four values also fails: every
    // comparison with NaN is false.
    if (!(std::fabs(pixel) < kFar && std::fabs(line) < kFar && std::fabs(lat) < kFar &&
          std::fabs(lon) < kFar)) {
        std::fprintf(stderr, "nephow-cli nav: position out of range\n");
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("transformed", frame.transformed ? "true" : "false");
    out.emplace_back("pixel", real(pixel, 6));
    out.emplace_back("line", real(line, 6));
    out.emplace_back("pixelRounded", std::to_string(roundHalfUp(pixel)));
    out.emplace_back("lineRounded", std::to_string(roundHalfUp(line)));
    out.emplace_back("latitude", real(lat, 6));
    out.emplace_back("longitude", real(lon, 6));
    out.emplace_back("latitudeE4", std::to_string(geo::toGeoE4(lat)));
    out.emplace_back("longitudeE4", std::to_string(geo::toGeoE4(lon)));
    if (haveDisplay) {
        // The --image path passes the rounded pixel and line, while the --geo path passes the
        // latitude and longitude themselves.
        const geo::IntXY d = haveImage
                                 ? geo::imageToDisplay(frame, view, roundHalfUp(pixel), roundHalfUp(line))
                                 : geo::geoToDisplay(frame, view, {.latitude = lat, .longitude = lon});
        out.emplace_back("displayX", std::to_string(d.x));
        out.emplace_back("displayY", std::to_string(d.y));
    }
    std::string text;
    // Values are written without quotes, because each one is a number or true/false. The first
    // pair opens the object and each later pair is preceded by a comma.
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (json)
            text += (k ? "," : "{") + jsonString(out[k].first) + ":" + out[k].second;
        else
            text += out[k].first + ": " + out[k].second + "\n";
    }
    if (json) text += "}\n";
    std::fputs(text.c_str(), stdout);
    return 0;
}
