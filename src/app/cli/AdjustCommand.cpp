// nephow-cli adjust FILE --shift N,S,W,E [--resample] [--szdd] --out OUT: the geographic fine adjustment
// of one image data file written as a new image data file. Without --resample the image's frame moves
// by the shifts (north, south, west, east in degrees); with it the frame stays and the pixels are
// resampled from the image placed at the shifted corners. --szdd writes the file SZDD-compressed.
#include "Commands.h"
#include "Operands.h"

#include "imagedata/FineAdjustment.h"
#include "imagedata/ImageFileWriter.h"
#include "imagedata/ImageReader.h"
#include "platform/BatchUserInterface.h"
#include "platform/ErrorCodes.h"
#include "shell/files/FileTable.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace nephow;
using namespace nephow::imagedata;

// Prints the subject, the error text and its code; every failure exits with status 2, the same
// status as a usage error.
int failure(int code, const std::string& subject) {
    std::fprintf(stderr, "nephow-cli adjust: %s: %s (%d)\n", subject.c_str(), platform::errorText(code),
                 code);
    return 2;
}

// "N,S,W,E": four decimal numbers.
bool readShifts(const char* text, std::array<double, 4>& out) {
    std::string rest = text;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const std::size_t comma = rest.find(',');
        // Each of the first three numbers must be followed by a comma and the fourth must not be.
        // "1,2,3" fails at the third word, because it has no comma where one is expected, and
        // "1,2,3,4,5" fails at the fourth.
        if ((comma == std::string::npos) != (k + 1 == out.size())) return false;
        const std::string word = rest.substr(0, comma);
        // An empty word, as in "1,,2,3", or a word readReal rejects fails the whole list.
        if (word.empty() || !cli::readReal(word.c_str(), out[k])) return false;
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    return true;
}

} // namespace

int runAdjust(int argc, char** argv) {
    std::string path, outPath;
    std::array<double, 4> shifts{};
    bool haveShifts = false, resample = false, szdd = false, ok = true;
    // Parsing stops at the first bad argument: an unknown flag, a flag without its value or a
    // second file name.
    for (int i = 1; i < argc && ok; ++i) {
        if (std::strcmp(argv[i], "--shift") == 0 && i + 1 < argc) {
            // A malformed list clears both ok and haveShifts, so the usage message follows.
            ok = haveShifts = readShifts(argv[++i], shifts);
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outPath = argv[++i];
        } else if (std::strcmp(argv[i], "--resample") == 0) {
            resample = true;
        } else if (std::strcmp(argv[i], "--szdd") == 0) {
            szdd = true;
        } else if (path.empty() && argv[i][0] != '-') {
            path = argv[i];
        } else {
            ok = false;
        }
    }
    if (!ok || path.empty() || outPath.empty() || !haveShifts) {
        std::fprintf(stderr,
                     "usage: nephow-cli adjust FILE --shift N,S,W,E [--resample] [--szdd] --out OUT\n");
        return 2;
    }

    shell::files::FileTable files;
    ImageTypes types;
    ImageStore store;
    platform::BatchUserInterface ui;
    const int n = files.openDataFile(path);
    if (n < 0) return failure(platform::kErrFileNotFound, path);
    std::uint8_t header[kHeaderSize];
    // The header must be read in full, hold 256 in its first integer field and not be a radar
    // archive.
    if (files.readDataFile(n, header, kHeaderSize) != static_cast<std::int64_t>(kHeaderSize) ||
        loadInt(header) != 256 || isRadarArchive(header)) {
        files.closeDataFile(n);
        return failure(platform::kErrHeader, path);
    }
    // The channel name is the 8 bytes after the first integer field; only types below kRadarType
    // are accepted.
    const int type = types.recogniseChannel(std::string_view(reinterpret_cast<const char*>(header + 4), 8));
    if (type < 0 || type >= kRadarType) {
        files.closeDataFile(n);
        return failure(platform::kErrHeader, path);
    }
    // The recognised type replaces the 256 in the header's first field before the reader is given
    // the header.
    storeInt(header, type);
    ReadContext ctx{files, ui, types, store};
    ctx.keepInStore = false;
    const int result = readImageFile(ctx, n, header, path);
    files.closeDataFile(n);
    // A reader error takes precedence; otherwise only kReadAdded together with an image in
    // ctx.lastImage counts as read.
    if (ctx.lastError != 0) return failure(ctx.lastError, path);
    if (result != kReadAdded || !ctx.lastImage) return failure(platform::kErrFileInvalid, path);
    ImageFile& image = *ctx.lastImage;

    PixelCache cache;
    int slot = -1;
    // slot receives the cache slot, which is released once the rows are no longer needed.
    const std::uint8_t* rows = cache.imagePixels(image, slot);
    if (!rows) return failure(platform::kErrImageData, path);
    int code = 1;
    if (resample) {
        AdjustmentCopy copy;
        // In the resampling path the pixels are copied before the slot is released, and the slot
        // is released even when the copy fails; 1 means success for every step here.
        code = takeAdjustmentCopy(image, rows, copy);
        cache.release(slot);
        if (code == 1) code = resampleFromCopy(image, copy, shifts[0], shifts[1], shifts[2], shifts[3]);
    } else {
        cache.release(slot);
        // The plain adjustment uses only the image and the shifts, so the pixels are released
        // first.
        code = applyFineAdjustment(image, shifts[0], shifts[1], shifts[2], shifts[3]);
    }
    if (code != 1) return failure(code, path);

    // The rows are fetched again after the adjustment, so the writer receives them for the
    // adjusted image.
    rows = cache.imagePixels(image, slot);
    if (!rows) return failure(platform::kErrImageData, path);
    code = saveImageFile(image, rows, outPath, szdd, nullptr);
    cache.release(slot);
    // A write failure is reported against the output path, not the input.
    if (code != 1) return failure(code, outPath);
    return 0;
}
