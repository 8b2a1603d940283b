// nephow-cli value [--ini FILE] FILE (PIXEL LINE | --points "LAT,LON;LAT,LON...") [--json]: the count and
// the physical value at one position of an image data file, read and corrected as registration does it
// (the KESTR 3.7 um table, count normalisation, with "Vadj" the sun-zenith normalisation). PIXEL counts
// from the left, LINE from the top (the file's first line), both from 0. With --points, the value readout
// of the measurement tool at each latitude/longitude (pixel/line on a raw scan): the value text with its
// unit ("InfKlv" of the settings for kelvin) and the number, or the text of error -11 where there is no
// value. Without --ini the settings are the defaults.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "analysis/PointSampler.h"
#include "analysis/ValueText.h"

#include "imagedata/Calibration.h"
#include "imagedata/ImageData.h"
#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "shell/files/PathText.h"
#include "workbench/Workbench.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace nephow;
using namespace nephow::imagedata;
using cli::jsonString;

// Non-finite numbers print as "null", which keeps the JSON valid. Other numbers print with nine
// significant digits.
std::string real(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

int usage() {
    std::fprintf(stderr,
                 "usage: nephow-cli value [--ini FILE] FILE (PIXEL LINE | --points \"LAT,LON;LAT,LON\") "
                 "[--json]\n");
    return 2;
}

// "LAT,LON;LAT,LON..." (at least one pair).
bool parsePoints(const char* text, std::vector<geo::LatLon>& out) {
    std::string list = text;
    std::size_t from = 0;
    while (from <= list.size()) {
        std::size_t to = list.find(';', from);
        if (to == std::string::npos) to = list.size();
        geo::LatLon at;
        if (!cli::readLatLon(std::string_view(list).substr(from, to - from), at)) return false;
        out.push_back(at);
        // After the last piece, to + 1 passes the end of the list, which ends the loop.
        from = to + 1;
    }
    return !out.empty();
}

// The measurement readout at each point of `image`.
int printPoints(const ImageFile& image, ImageData& images, const std::vector<geo::LatLon>& points, bool json,
                const std::string& fileName) {
    // For each point, pixelOf maps latitude/longitude to pixel/line, and the sampler returns
    // kNoValue where the image has no value there.
    analysis::PointSampler sampler(images);
    const analysis::ValueClass c = analysis::valueClass(images.types, image.imageType());
    const bool kelvin = images.display.infKlv;
    std::string items;
    for (const geo::LatLon& at : points) {
        const analysis::PixelLine p = analysis::pixelOf(image, at);
        const double v = sampler.value(image, p.pixel, p.line);
        const bool none = v == analysis::kNoValue;
        const std::string text = none ? platform::errorText(platform::kErrUnsuitable)
                                      : analysis::valueText(c, v, kelvin) + analysis::unitText(c, kelvin);
        // Where there is no value, shown keeps kNoValue. JSON then prints null and the text line
        // prints 9999.
        const double shown = none ? v : analysis::shownValue(c, v, kelvin);
        if (json) {
            // buf holds only the fixed fields. The value text is appended afterwards through
            // jsonString, so buf does not limit its length.
            char buf[160];
            std::snprintf(buf, sizeof buf,
                          "%s{\"lat\":%s,\"lon\":%s,\"pixel\":%lld,\"line\":%lld,\"value\":%s,\"text\":",
                          items.empty() ? "" : ",", real(at.latitude).c_str(), real(at.longitude).c_str(),
                          static_cast<long long>(p.pixel), static_cast<long long>(p.line),
                          none ? "null" : real(shown).c_str());
            items += buf + jsonString(text) + "}";
        } else {
            std::printf("%s %s (%lld, %lld): %s%s %s\n", real(at.latitude).c_str(),
                        real(at.longitude).c_str(), static_cast<long long>(p.pixel),
                        static_cast<long long>(p.line), none ? "" : "輝度：", text.c_str(),
                        none ? "9999" : real(shown).c_str());
        }
    }
    // The JSON object is printed once, after all points, while text lines are printed as each
    // point is read. The function returns 0 even when no point has a value.
    if (json)
        std::printf("{\"file\":%s,\"imageType\":%d,\"unit\":%s,\"points\":[%s]}\n",
                    cli::jsonPath(fileName).c_str(), image.imageType(),
                    jsonString(analysis::unitText(c, kelvin)).c_str(), items.c_str());
    return 0;
}

// Any 64-bit integer is accepted here. The range is checked against the image size only after the
// file is read.
bool parsePosition(const char* text, std::int64_t& out) {
    return cli::readInteger(text, out, std::numeric_limits<std::int64_t>::min(),
                            std::numeric_limits<std::int64_t>::max());
}

} // namespace

int runValue(int argc, char** argv) {
    cli::SharedOptions shared;
    std::vector<const char*> words;
    std::vector<geo::LatLon> points;
    bool havePoints = false;
    // --points takes the next argument. takeSharedOption consumes --json and --ini, including
    // their values. Every other argument is kept as a positional word.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--points") == 0) {
            if (i + 1 >= argc || !parsePoints(argv[++i], points)) return usage();
            havePoints = true;
        } else if (!cli::takeSharedOption(argc, argv, i, shared, cli::kJsonOption | cli::kIniOption)) {
            words.push_back(argv[i]);
        }
    }
    const bool json = shared.json;
    const std::string& ini = shared.ini;
    std::int64_t pixel = 0, line = 0;
    // With --points, the only word must be the file. Otherwise three words are required: the file,
    // the pixel and the line.
    if (havePoints ? words.size() != 1
                   : (words.size() != 3 || !parsePosition(words[1], pixel) || !parsePosition(words[2], line)))
        return usage();
    const std::string path = words[0];
    const auto failure = [&](int code) { return cli::reportFailure("value", json, code, path); };

    workbench::Workbench wb;
    // A settings file that does not read fully is reported as kErrFileInvalid against the ini
    // path, not the data file.
    if (!ini.empty() && wb.settingsFile.readSettings(ini, false, 0, 0) != shell::LoadResult::Read)
        return cli::reportFailure("value", json, platform::kErrFileInvalid, ini);
    // Messages during reading go to stderr, one per line, so stdout carries only the result.
    platform::BatchUserInterface ui(
        [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });

    const int n = wb.files.openDataFile(path);
    if (n < 0) return failure(platform::kErrFileNotFound);
    std::uint8_t header[kHeaderSize];
    const bool whole =
        wb.files.readDataFile(n, header, kHeaderSize) == static_cast<std::int64_t>(kHeaderSize);
    // A short header fails as kErrHeader. The first integer must be 256. A radar archive gives
    // kErrNotSupported, but only when the whole header was read.
    if (!whole || loadInt(header) != 256 || isRadarArchive(header)) {
        wb.files.closeDataFile(n);
        return failure(whole && isRadarArchive(header) ? platform::kErrNotSupported : platform::kErrHeader);
    }
    // The channel is recognised from the 8 bytes at offset 4. Types at or above kRadarType are
    // rejected.
    const int type =
        recogniseChannel(wb.images.types, std::string_view(reinterpret_cast<char*>(header + 4), 8));
    if (type < 0 || type >= kRadarType) {
        wb.files.closeDataFile(n);
        return failure(platform::kErrHeader);
    }
    // The recognised type replaces the 256 in the header's first integer before readImageFile
    // receives the header.
    storeInt(header, type);
    ReadContext ctx = registrationContext(wb.images, wb.files, ui, wb.settings, wb.satellite);
    ctx.keepInStore = false;
    const int result = readImageFile(ctx, n, header, path);
    wb.files.closeDataFile(n);
    // lastError is checked first, so a specific read error is reported instead of the generic
    // kErrFileInvalid.
    if (ctx.lastError != 0) return failure(ctx.lastError);
    if (result != kReadAdded || !ctx.lastImage) return failure(platform::kErrFileInvalid);
    const ImageFile& image = *ctx.lastImage;
    if (havePoints)
        return printPoints(image, wb.images, points, json, std::string(shell::files::fileNamePart(path)));
    // This bounds check applies only to the PIXEL LINE form; --points has already returned.
    if (pixel < 0 || pixel >= image.width() || line < 0 || line >= image.height())
        return failure(platform::kErrUnsuitable);

    // imagePixels fills slot. The slot is released as soon as the count has been read, and rows is
    // not used after that.
    int slot = -1;
    const std::uint8_t* rows = wb.images.pixels.imagePixels(image, slot);
    if (!rows) return failure(platform::kErrImageData);
    const int bpp = image.bytesPerPixel();
    const std::uint8_t* p = rows + (image.height() - 1 - line) * image.rowBytes() + pixel * bpp;
    // Two-byte counts are little-endian: bytes 0x34, 0x12 give 0x1234, that is 4660.
    const std::uint32_t count = bpp == 1 ? p[0] : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
    wb.images.pixels.release(slot);
    // 65535 means no data in two-byte images. 255 means no data in one-byte images only when
    // kFlagVersion11 is set; otherwise it is an ordinary count.
    const bool noData =
        (bpp == 2 && count == 65535) || (bpp == 1 && count == 255 && (image.flags() & kFlagVersion11) != 0);
    // The value is computed even for no data, but no-data output shows null or "no data" instead.
    const double value = countToValue(calibrationTable(image, wb.images.types), count);
    const std::string text = formatValue(wb.images.types, type, value);
    const std::string unit = valueUnit(wb.images.types, type);
    // The slot name is CP932. It is converted to UTF-8 for the text line and passed through
    // jsonCp932 for JSON.
    const std::string& slotName = wb.images.types.slot(type).name; // CP932
    const std::string typeName = platform::cp932ToUtf8(slotName);
    const std::string fileName(shell::files::fileNamePart(path));

    if (json) {
        std::printf("{\"file\":%s,\"imageType\":%d,\"typeName\":%s,\"pixel\":%" PRId64 ",\"line\":%" PRId64
                    ",\"count\":%" PRIu32
                    ",\"noData\":%s,\"value\":%s,\"text\":%s,\"unit\":%s,\"flags\":%" PRId32 "}\n",
                    cli::jsonPath(fileName).c_str(), type, cli::jsonCp932(slotName).c_str(), pixel, line,
                    count, noData ? "true" : "false", noData ? "null" : real(value).c_str(),
                    jsonString(noData ? "" : text).c_str(), jsonString(unit).c_str(), image.flags());
    } else if (noData) {
        std::printf("%s %s (%" PRId64 ", %" PRId64 "): count %" PRIu32 ", no data\n", fileName.c_str(),
                    typeName.c_str(), pixel, line, count);
    } else {
        // A space separates text and unit only when the unit is not empty.
        std::printf("%s %s (%" PRId64 ", %" PRId64 "): count %" PRIu32 ", value %s%s%s\n", fileName.c_str(),
                    typeName.c_str(), pixel, line, count, text.c_str(), unit.empty() ? "" : " ",
                    unit.c_str());
    }
    return 0;
}
