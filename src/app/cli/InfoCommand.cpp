// nephow-cli info FILE [--json] [--calibration]: what NEPHOW reads from an image data file (plain or
// SZDD), read through the same path as registration: header, image type, ImageFile flags, calibration
// and the normalised counts with their CRC-32. A model-grid file is described by runInfoGpv.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "imagedata/ImageReader.h"
#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "shell/files/FileTable.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace nephow;
using cli::jsonString;
using namespace nephow::imagedata;

// A text field up to its first NUL, shown as Unicode (the text form).
std::string textOf(const std::string& cp932) {
    bool ok = true;
    std::string utf8 = platform::cp932ToUtf8(cp932, &ok);
    if (ok) return utf8;
    std::string ascii; // undecodable bytes are shown as "?"
    for (const char c : cp932)
        ascii += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return ascii;
}

// Non-finite values become "null", so the JSON stays valid; the text form shows the same word.
// "%.9g" gives at most nine significant digits, for example 0.1 -> "0.1" and 1e-10 -> "1e-10".
std::string real(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// One "key": value pair list written as JSON or as "key: value" lines.
class Output {
public:
    explicit Output(bool json) : json_(json) {}
    // Writes the key, then "{" in JSON or a line break in text. It pushes a fresh "nothing written
    // yet" marker, so the first item inside gets no leading comma. In text form, each level
    // indents its items by two more spaces.
    void open(const char* key) {
        item(key);
        out_ += json_ ? "{" : "\n";
        depth_.push_back(true);
        ++indent_;
    }
    // Must pair with an earlier open. In text form nothing is written, because the smaller
    // indentation of the next item is what ends the block.
    void close() {
        --indent_;
        depth_.pop_back();
        if (json_) out_ += "}";
    }
    // `v` is written as given, so in JSON mode the caller must pass valid JSON: a number,
    // true/false, "null", an array built by hand, or a string already quoted by text, cp932 or
    // name.
    void value(const char* key, const std::string& v) {
        item(key);
        if (!json_) out_ += " ";
        out_ += v;
        if (!json_) out_ += "\n";
    }
    void number(const char* key, long long v) { value(key, std::to_string(v)); }
    void text(const char* key, const std::string& utf8) { value(key, json_ ? jsonString(utf8) : utf8); }
    // Text held as CP932; JSON escapes the bytes that form no character where the text form shows '?'.
    void cp932(const char* key, const std::string& bytes) {
        value(key, json_ ? cli::jsonCp932(bytes) : textOf(bytes));
    }
    // A file name as the disk or the command line gave it.
    void name(const char* key, const std::string& bytes) { value(key, json_ ? cli::jsonPath(bytes) : bytes); }
    void flag(const char* key, bool v) { value(key, v ? "true" : "false"); }
    // The root "{" is opened lazily by the first item, so only its closing brace is added here.
    std::string finish() { return json_ ? out_ + "}\n" : out_; }

private:
    // On the first key in JSON, the root object is opened and its marker pushed. Each later item
    // in the same object is preceded by a comma. For example, text("kind") followed by
    // open("header") gives {"kind":"image","header":{ and the header's first field follows with no
    // comma.
    void item(const char* key) {
        if (json_) {
            if (depth_.empty()) {
                out_ += "{";
                depth_.push_back(true);
            }
            if (!depth_.back()) out_ += ",";
            depth_.back() = false;
            out_ += jsonString(key) + ":";
        } else {
            out_ += std::string(static_cast<std::size_t>(indent_) * 2, ' ') + key + ":";
        }
    }

    bool json_;
    std::string out_;
    std::vector<bool> depth_; // per open object: nothing written in it yet
    int indent_ = 0;
};

// Reports under the subcommand name "info" and returns reportFailure's exit status, 2.
int failure(bool json, int code, const std::string& path) {
    return cli::reportFailure("info", json, code, path);
}

// Keys are built from the prefix, for example "start" + "Year" -> "startYear". The temporary
// string lives until the end of the full expression, so its c_str() stays valid during each number
// call.
void headerTime(Output& o, const char* prefix, const HeaderTime& t) {
    const std::string p = prefix;
    o.number((p + "Century").c_str(), t.century);
    o.number((p + "Year").c_str(), t.year);
    o.number((p + "Month").c_str(), t.month);
    o.number((p + "Day").c_str(), t.day);
    o.number((p + "Hour").c_str(), t.hour);
    o.number((p + "Minute").c_str(), t.minute);
    o.number((p + "Second").c_str(), t.second);
}

void writeHeader(Output& o, const ImageHeader& h) {
    o.open("header");
    o.number("headerLength", h.headerLength);
    o.cp932("fileIdentification", fieldText(h.fileIdentification));
    o.cp932("satelliteName", fieldText(h.satelliteName));
    headerTime(o, "start", h.start);
    o.number("startMillisecond", h.startMillisecond);
    headerTime(o, "end", h.end);
    o.number("endMillisecond", h.endMillisecond);
    o.number("transformed", h.transformed);
    o.number("pixelsRaw", h.pixelsRaw);
    o.number("linesRaw", h.linesRaw);
    o.value("pixelResolution", real(h.pixelResolution));
    o.value("lineResolution", real(h.lineResolution));
    o.number("pixelsGrid", h.pixelsGrid);
    o.number("linesGrid", h.linesGrid);
    o.number("recordsPerLine", h.recordsPerLine);
    o.number("bytesPerPixel", h.bytesPerPixel);
    // Output has no array method, so the eight-or-so corner values are joined into a JSON array
    // here. The text form shows the same bracketed list, and a non-finite entry appears as null.
    std::string cut = "[";
    for (std::size_t i = 0; i < h.cutOut.size(); ++i)
        cut += (i ? "," : "") + real(h.cutOut[i]);
    o.value("cutOut", cut + "]");
    o.number("calibrationCount", h.calibrationCount);
    o.number("level1", h.level1);
    o.number("level2", h.level2);
    o.number("fileFlags", h.fileFlags);
    o.value("roll", real(h.roll));
    o.value("pitch", real(h.pitch));
    o.value("yaw", real(h.yaw));
    o.value("subSatelliteLatitude", real(h.subSatelliteLatitude));
    o.value("subSatelliteLongitude", real(h.subSatelliteLongitude));
    o.value("satelliteDistance", real(h.satelliteDistance));
    o.cp932("version", fieldText(h.version));
    o.close();
}

} // namespace

// Words may come in any order. "--calibration" can appear anywhere, the first word not starting
// with '-' is the file, and any second file or unknown option ends parsing.
int runInfo(int argc, char** argv) {
    std::string path;
    cli::SharedOptions shared;
    bool allValues = false;
    for (int i = 1; i < argc; ++i) {
        if (cli::takeSharedOption(argc, argv, i, shared, cli::kJsonOption)) continue;
        if (std::strcmp(argv[i], "--calibration") == 0) {
            allValues = true;
        } else if (path.empty() && argv[i][0] != '-') {
            path = argv[i];
        } else {
            // Clearing the path makes the usage check below fire, so a stray word always gives
            // exit status 2.
            path.clear();
            break;
        }
    }
    const bool json = shared.json;
    if (path.empty()) {
        std::fprintf(stderr, "usage: nephow-cli info FILE [--json] [--calibration]\n");
        return 2;
    }

    // The file table, type list and image store are local to this command, so nothing outlives the
    // call.
    shell::files::FileTable files;
    ImageTypes types;
    ImageStore store;
    platform::BatchUserInterface ui;

    const int n = files.openDataFile(path);
    if (n < 0) return failure(json, platform::kErrFileNotFound, path);
    // The file must yield a full kHeaderSize-byte header whose first integer is 256; a short read
    // counts as failing that test.
    std::uint8_t header[kHeaderSize];
    if (files.readDataFile(n, header, kHeaderSize) != static_cast<std::int64_t>(kHeaderSize) ||
        loadInt(header) != 256) {
        files.closeDataFile(n);
        // A header not starting with 256: a model-grid file when its name or its magic says so.
        if (looksLikeModelGrid(path)) return runInfoGpv(path, json);
        return failure(json, platform::kErrHeader, path);
    }
    // A radar archive passes the 256 test, but it is refused here as not supported.
    if (isRadarArchive(header)) {
        files.closeDataFile(n);
        return failure(json, platform::kErrNotSupported, path);
    }
    const ImageHeader fileHeader = parseHeader(header);
    // The image type is recognised from the eight bytes at offset 4 of the header; only numbers
    // from 0 to kRadarType are accepted.
    const int type = types.recogniseChannel(std::string_view(reinterpret_cast<const char*>(header + 4), 8));
    if (type < 0 || type > kRadarType) {
        files.closeDataFile(n);
        return failure(json, platform::kErrHeader, path);
    }
    // Overwrites the first four bytes (already checked to be 256) with the recognised type before
    // the buffer is handed to readImageFile. fileHeader was parsed before this step, so it still
    // holds the bytes as read from the file.
    storeInt(header, type);

    ReadContext ctx{files, ui, types, store};
    ctx.keepInStore = false;
    const int result = readImageFile(ctx, n, header, path);
    files.closeDataFile(n);
    // A specific error recorded while reading wins over the generic kErrFileInvalid reported
    // below.
    if (ctx.lastError != 0) return failure(json, ctx.lastError, path);
    if (result != kReadAdded || !ctx.lastImage) return failure(json, platform::kErrFileInvalid, path);
    const ImageFile& image = *ctx.lastImage;

    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    const int bpp = image.bytesPerPixel();
    const std::int32_t flags = image.flags();
    // The slot filled by imagePixels must be handed back with release once the counting loop is
    // done.
    PixelCache cache;
    int slot = -1;
    const std::uint8_t* rows = cache.imagePixels(image, slot);
    if (!rows) return failure(json, platform::kErrImageData, path);

    // Counts from the top row down, each row without its padding.
    const bool oneByteMissing = (flags & kFlagVersion11) != 0;
    // Pixel values are never negative, so -1 marks "no valid pixel seen yet". It is printed as
    // null below when every pixel is missing or the image is empty.
    long long minimum = -1, maximum = -1, missing = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    // Only the used part of each row is checksummed, never its padding. For example, width 640 at
    // 2 bytes per pixel gives 1280 bytes, even when rowBytes() is larger.
    const auto usedBytes = static_cast<uInt>(width * bpp);
    for (std::int64_t y = height - 1; y >= 0; --y) {
        const std::uint8_t* row = rows + y * image.rowBytes();
        crc = crc32(crc, row, usedBytes);
        for (std::int64_t x = 0; x < width; ++x) {
            // Two-byte pixels are little-endian: bytes 0x34, 0x12 give 0x1234 = 4660.
            const long long v = bpp == 1 ? row[x] : row[2 * x] | row[2 * x + 1] << 8;
            if ((bpp == 2 && v == 65535) || (bpp == 1 && oneByteMissing && v == 255)) {
                ++missing;
                continue;
            }
            if (minimum < 0 || v < minimum) minimum = v;
            if (v > maximum) maximum = v;
        }
    }
    cache.release(slot);

    Output o(json);
    o.text("kind", "image");
    o.name("file", image.fullName);
    o.number("imageType", type);
    o.cp932("typeName", types.slot(type).name);
    writeHeader(o, fileHeader);
    o.number("width", width);
    o.number("height", height);
    o.number("flags", flags);
    o.open("calibration");
    o.number("size", image.calibrationBytes());
    // The calibration direction is taken from the kFlagReversed bit of the image flags.
    o.flag("descending", (flags & kFlagReversed) != 0);
    o.value("level1Value", real(image.calibrationValue(fileHeader.level1)));
    o.value("level2Value", real(image.calibrationValue(fileHeader.level2)));
    if (allValues) {
        std::string values = "[";
        // One value per level from level1 to level2 inclusive. For example, levels 0 and 255 give
        // 256 entries; when level1 is greater than level2, the array is "[]".
        for (std::int64_t k = fileHeader.level1; k <= fileHeader.level2; ++k)
            values += (k == fileHeader.level1 ? "" : ",") + real(image.calibrationValue(k));
        o.value("values", values + "]");
    }
    o.close();
    o.open("pixels");
    o.value("min", minimum < 0 ? "null" : std::to_string(minimum));
    o.value("max", maximum < 0 ? "null" : std::to_string(maximum));
    o.number("missing", missing);
    // The 32-bit CRC is widened to long long, so it prints as a non-negative decimal.
    o.number("crc32", static_cast<long long>(crc));
    o.close();
    // The whole report is printed only after every step has succeeded, so a failure never leaves a
    // partial document on stdout.
    std::fputs(o.finish().c_str(), stdout);
    return 0;
}
