// Reading image data files: the header alone (header display), the calibration alone (calibration
// display) and a whole file into an ImageFile appended to the ImageStore (registration).
#pragma once

#include "imagedata/ImageFile.h"
#include "imagedata/ImageStore.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/RowCompression.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nephow::shell::files {
class FileTable;
}
namespace nephow::platform {
class UserInterface;
}

namespace nephow::imagedata {

// Results of readImageFile.
inline constexpr int kReadAdded = 1;   // appended to the ImageStore
inline constexpr int kReadStop = 3;    // the registration must stop
inline constexpr int kReadSkipped = 5; // a duplicate, or an error skipped

// Question asked when the user interrupts a registration.
inline constexpr const char* kInterruptQuestion = "データ登録を中断しますか";

// Everything readImageFile works with. The hooks stand for the later steps of other subsystems
// (calibration corrections, display tables, visible-channel correction, difference images); empty
// hooks are skipped.
struct ReadContext {
    ReadContext(shell::files::FileTable& f, platform::UserInterface& u, const ImageTypes& t, ImageStore& s)
        : files(f), ui(u), types(t), store(s) {}

    shell::files::FileTable& files;
    platform::UserInterface& ui;
    const ImageTypes& types; // registration switches: "Date", "Ignr", "Cmpr", "LZcm", "Ctbl", "Vadj"
    ImageStore& store;
    int amin = 50;    // "Amin": minutes added before a start time is cut to its nominal hour
    bool elp = false; // option ELP
    bool dif = false; // option DIF

    std::function<void(ImageFile&)> correctCalibration; // after orientation and the KESTR 3.7 um table
    std::function<void(ImageFile&)> headerRead;         // current header and display tables of the type
    std::function<bool(ImageFile&)> visibleCorrection;  // with "Vadj", after normalisation; false: stop
    std::function<void(ImageFile&)> deriveDifferences;  // with option DIF, before the append

    int lastError = 0; // the last error code met (also those skipped silently in ignore mode)
    // The image of the last read, when `keepInStore` is false it is not appended but left here.
    bool keepInStore = true;
    std::unique_ptr<ImageFile> lastImage;
};

// The ImageType of an identification text, kRadarType, or kUnknownType (see ImageTypes).
int recogniseChannel(const ImageTypes& types, std::string_view identification);

// True for an identification that marks a radar archive file ("NWXRAP...").
bool isRadarArchive(const std::uint8_t* header);

struct HeaderOnly {
    std::array<std::uint8_t, kHeaderSize> bytes{}; // ImageType at offset 0 (256 kept when unrecognised)
    int imageType = kUnknownType;
    std::int32_t flags = 0; // bit 8 for version "1.1"
    bool radar = false;
};
// Reads and checks a header for the header display: 0, or -2 (cannot open), -3 (short or headerLength
// not 256), -25 for a radar archive (its header belongs to the radar reader).
int readHeaderOnly(shell::files::FileTable& files, const ImageTypes& types, const std::string& path,
                   HeaderOnly& out);

struct CalibrationOnly {
    std::vector<std::uint8_t> part; // Lc bytes, oriented ascending
    std::int32_t level1 = 0, level2 = 0;
    std::int32_t flags = 0; // bit 0 when the table was reversed
    float value(std::int64_t k) const;
};
// Reads the calibration part for the calibration display: 0, or -1 (memory), -2 (open), -3 (header
// sizes unsound), -4 (short or size word wrong).
int readCalibrationOnly(shell::files::FileTable& files, const std::string& path, CalibrationOnly& out);

// Reads open file `fileNumber` whose 256-byte header is `header` (ImageType already at offset 0) into an
// ImageFile. `path` gives the name kept in the block. Returns kReadAdded, kReadStop or kReadSkipped.
int readImageFile(ReadContext& ctx, int fileNumber, const std::uint8_t* header, const std::string& path);

// What a loading thread makes of one file without the interface or the store: everything the reader
// takes from the file alone. `ready` false: the file needs the reader's questions or is no image at all,
// and is read again the ordinary way (readImageFile), which asks and reports as usual.
struct LoadedImage {
    bool ready = false;
    std::array<std::uint8_t, kHeaderSize> header{}; // the file's first 256 bytes
    // The block: calibration oriented, rows normalised (or their stream when `packed`).
    std::unique_ptr<ImageFile> image;
    std::int32_t flags = 0;       // the corrected, reversed and version bits
    std::int64_t linesPolled = 0; // the interrupt polls readImageFile makes while it reads the lines
    bool compressionTried = false;
    bool packed = false; // the rows are kept compressed
};

// A loading thread's buffers, kept from file to file so that loading touches little fresh memory.
class ImageLoader {
public:
    // Loads `path` through `files`. With `compress` the rows are compressed as readImageFile would,
    // which is right only where no hook changes the rows before that (no visible correction).
    LoadedImage load(shell::files::FileTable& files, const std::string& path, bool compress,
                     RowCompression method);

private:
    static constexpr std::int64_t kPlainFile = -1;
    static constexpr std::int64_t kUnreadable = -2;
    // Expands an SZDD file into `expanded_`: the bytes produced, kPlainFile for any other file.
    std::int64_t expandSzdd(const std::string& nativePath);
    template <class Source>
    void loadFrom(Source& source, bool compress, RowCompression method, LoadedImage& out);

    std::vector<std::uint8_t> records_, calibration_, rows_, packed_, stream_, expanded_;
};

// Completes a ready LoadedImage whose header identifies `type` (0..15) exactly as readImageFile reads
// such a file: the same-time test, the block's words, the calibration corrections, the hooks, the
// interrupt polls, compression where it was not done, and the append. Same results as readImageFile.
int finishLoadedImage(ReadContext& ctx, LoadedImage& loaded, int type, const std::string& path);

} // namespace nephow::imagedata
