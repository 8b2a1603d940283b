#include "imagedata/ImageReader.h"

#include "imagedata/RowCompression.h"
#include "platform/UserInterface.h"
#include "shell/ErrorCodes.h"
#include "shell/FileTable.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nephow::imagedata {

int recogniseChannel(const ImageTypes& types, std::string_view identification) {
    return types.recogniseChannel(identification);
}

bool isRadarArchive(const std::uint8_t* header) {
    return std::memcmp(header + kOffIdentification, "NWXRAP", 6) == 0;
}

std::string baseName(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

namespace {

// Opens `path` and reads its 256-byte header: 0, -2 or -3.
int readHeaderBytes(shell::FileTable& files, const std::string& path, std::uint8_t* out, int& fileNumber) {
    fileNumber = files.openDataFile(path);
    if (fileNumber < 0) return shell::kErrFileNotFound;
    const std::int64_t got = files.readDataFile(fileNumber, out, kHeaderSize);
    if (got != static_cast<std::int64_t>(kHeaderSize) || loadInt(out) != 256) {
        files.closeDataFile(fileNumber);
        fileNumber = -1;
        return shell::kErrHeader;
    }
    return 0;
}

} // namespace

int readHeaderOnly(shell::FileTable& files, const ImageTypes& types, const std::string& path,
                   HeaderOnly& out) {
    out = HeaderOnly{};
    int n = -1;
    const int code = readHeaderBytes(files, path, out.bytes.data(), n);
    if (code != 0) return code;
    files.closeDataFile(n);
    if (isRadarArchive(out.bytes.data())) {
        out.radar = true;
        out.imageType = kRadarType;
        return shell::kErrNotSupported;
    }
    out.imageType = types.recogniseChannel(
        std::string_view(reinterpret_cast<const char*>(out.bytes.data() + kOffIdentification), 8));
    if (isVersion11(parseHeader(out.bytes.data()))) out.flags |= kFlagVersion11;
    if (out.imageType != kUnknownType) storeInt(out.bytes.data() + kOffImageType, out.imageType);
    return 0;
}

float CalibrationOnly::value(std::int64_t k) const {
    return loadFloat(part.data() + 4 * (k - level1 + 1));
}

int readCalibrationOnly(shell::FileTable& files, const std::string& path, CalibrationOnly& out) {
    out = CalibrationOnly{};
    std::uint8_t bytes[kHeaderSize];
    int n = -1;
    const int code = readHeaderBytes(files, path, bytes, n);
    if (code != 0) return code;
    const ImageHeader h = parseHeader(bytes);
    if (checkHeader(h) != 0) {
        files.closeDataFile(n);
        return shell::kErrHeader;
    }
    const std::int64_t lc = calibrationSize(h.calibrationCount);
    try {
        out.part.assign(static_cast<std::size_t>(lc), 0);
    } catch (const std::bad_alloc&) {
        files.closeDataFile(n);
        return shell::kErrNoMemory;
    }
    const bool positioned = files.seekDataFile(n, 0, 256) == 256;
    const std::int64_t got = positioned ? files.readDataFile(n, out.part.data(), out.part.size()) : -1;
    files.closeDataFile(n);
    if (got != lc || loadInt(out.part.data()) != lc) {
        out.part.clear();
        return shell::kErrCalibration;
    }
    out.level1 = h.level1;
    out.level2 = h.level2;
    orientCalibration(out.part.data(), h.level1, h.level2, out.flags);
    return 0;
}

namespace {

enum class Choice { Stop, Skip, Retry };

// Codes -2..-4: skipped silently in ignore mode, otherwise asked with abort/retry/ignore.
Choice askAbout(ReadContext& ctx, int code) {
    ctx.lastError = code;
    if (ctx.types.switches().ignr != 0) return Choice::Skip;
    switch (ctx.ui.askAbortRetryIgnore(code)) {
    case platform::Answer::Retry:
        return Choice::Retry;
    case platform::Answer::Ignore:
        return Choice::Skip;
    default:
        return Choice::Stop;
    }
}

int resultOf(Choice c) {
    return c == Choice::Stop ? kReadStop : kReadSkipped;
}

// Reads the calibration part into `dest`: true when Lc bytes came and the size word is Lc.
bool readCalibration(shell::FileTable& files, int n, std::uint8_t* dest, std::int64_t lc) {
    if (files.seekDataFile(n, 0, 256) != 256) return false;
    return files.readDataFile(n, dest, static_cast<std::size_t>(lc)) == lc && loadInt(dest) == lc;
}

} // namespace

namespace {

// A block whose bytes the reader writes itself; false when there is no memory for it.
bool allocateBlock(Block& b, std::int64_t size) {
    try {
        b.resize(static_cast<std::size_t>(size));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Zero-filled bytes, or empty when there is no memory for them.
bool allocateZeroed(std::vector<std::uint8_t>& v, std::int64_t size) {
    try {
        v.assign(static_cast<std::size_t>(size), 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Line records of an open file, fetched `batch` at a time.
class RecordReader {
public:
    RecordReader(shell::FileTable& files, int n, std::int64_t record, std::int64_t batch)
        : files_(files), n_(n), record_(record), batch_(batch) {
        if (!allocateZeroed(buffer_, record * batch)) buffer_.clear();
    }
    bool ready() const { return !buffer_.empty(); }
    void release() { buffer_ = {}; }

    // The record at file position `at` (records are asked for in order); `left` records remain to be
    // read at most. nullptr when the file holds no whole record there.
    const std::uint8_t* next(std::int64_t at, std::int64_t left) {
        if (next_ < have_) return buffer_.data() + record_ * next_++;
        if (ended_) return nullptr;
        const std::int64_t want = single_ ? 1 : std::min(batch_, left);
        const std::int64_t got =
            files_.readDataFile(n_, buffer_.data(), static_cast<std::size_t>(want * record_));
        if (got == want * record_) {
            have_ = want;
        } else if (got >= 0) {
            // An SZDD file delivers what it has at its end: its whole records, then nothing.
            have_ = got / record_;
            ended_ = true;
        } else if (want > 1) {
            // A plain file refuses a short read: go back and take one record at a time.
            single_ = true;
            if (files_.seekDataFile(n_, 0, at) != at) return nullptr;
            return next(at, left);
        } else {
            return nullptr;
        }
        next_ = 0;
        return have_ > 0 ? buffer_.data() + record_ * next_++ : nullptr;
    }

private:
    shell::FileTable& files_;
    int n_;
    std::int64_t record_, batch_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t have_ = 0, next_ = 0;
    bool single_ = false, ended_ = false;
};

} // namespace

int readImageFile(ReadContext& ctx, int n, const std::uint8_t* headerBytes, const std::string& path) {
    ctx.lastImage.reset();
    const RegistrationSwitches& sw = ctx.types.switches();
    std::uint8_t headerCopy[kHeaderSize];
    std::memcpy(headerCopy, headerBytes, kHeaderSize);
    ImageHeader h = parseHeader(headerCopy);
    const int type = h.headerLength; // offset 0 holds the ImageType by now
    // Every size is checked before anything is allocated from it.
    while (type < 0 || type > kRadarType || checkHeader(h, false) != 0) {
        const Choice c = askAbout(ctx, shell::kErrHeader);
        if (c != Choice::Retry) return resultOf(c);
        if (ctx.files.seekDataFile(n, 0, 0) != 0 ||
            ctx.files.readDataFile(n, headerCopy, kHeaderSize) != static_cast<std::int64_t>(kHeaderSize))
            continue;
        storeInt(headerCopy + kOffImageType, type);
        h = parseHeader(headerCopy);
    }

    // 1. Sizes.
    const std::int64_t width = imageWidth(h);
    const std::int64_t height = imageHeight(h);
    const std::int64_t lc = calibrationSize(h.calibrationCount);
    const std::int64_t rowBytes = rowLength(h);
    const std::int64_t rowsBytes = height * rowBytes;
    const std::int64_t blockBytes = 256 + lc + rowsBytes;
    const int bpp = h.bytesPerPixel;

    // 2. The same type at the same nominal time: a placeholder gives way, a duplicate is skipped.
    const int same = ctx.store.findSameTime(type, h.start, ctx.amin, sw.e30m != 0);
    if (same >= 0) {
        const ImageFile& other = ctx.store.at(same);
        if ((other.flags() & kFlagPlaceholder) != 0) {
            ctx.store.remove(same);
        } else if (sw.date != 0 &&
                   std::memcmp(other.data() + kOffSatelliteName, headerCopy + kOffSatelliteName, 8) == 0) {
            return kReadSkipped;
        }
    }

    // 3. The block.
    auto image = std::make_unique<ImageFile>();
    if (ctx.store.full() || !allocateBlock(image->block, blockBytes)) {
        ctx.lastError = shell::kErrStoreFull;
        ctx.ui.reportError(shell::kErrStoreFull);
        return kReadStop;
    }
    std::uint8_t* block = image->data();
    std::memcpy(block, headerCopy, kHeaderSize);

    // 4. Block size, flags, reserved bytes.
    std::int32_t flags = h.fileFlags != 0 ? kFlagCorrected : 0;
    storeInt(block + kOffBlockSize, static_cast<std::int32_t>(blockBytes));
    std::memset(block + 176, 0, kOffReservedEnd - 176);

    // 5. Calibration part.
    std::memset(block + 256, 0, static_cast<std::size_t>(lc));
    while (!readCalibration(ctx.files, n, block + 256, lc)) {
        const Choice c = askAbout(ctx, shell::kErrCalibration);
        if (c != Choice::Retry) return resultOf(c);
    }

    // 6. Orientation and corrections.
    orientCalibration(block + 256, h.level1, h.level2, flags);
    if (needsKestr37Correction(ctx.types.slot(type).name,
                               reinterpret_cast<const char*>(block + kOffSatelliteName), sw.ctbl != 0,
                               h.fileFlags))
        correctKestr37Table(block + 256, h.level1, h.level2);
    if (isVersion11(h)) flags |= kFlagVersion11;
    storeInt(block + kOffFlags, flags);
    if (ctx.correctCalibration) ctx.correctCalibration(*image);

    // 7. Where the rows go.
    const bool compress = sw.cmpr != 0;
    std::vector<std::uint8_t> work;
    if (compress && !allocateZeroed(work, rowsBytes)) {
        ctx.lastError = shell::kErrStoreFull;
        ctx.ui.reportError(shell::kErrStoreFull);
        return kReadStop;
    }
    std::uint8_t* rows = compress ? work.data() : block + 256 + lc;

    // 8. Line records, the file's first line into the top row. Records are fetched several at a time;
    // where a batch comes short the rest is read one record at a time, so a file ending early still
    // gives every whole record it has.
    const std::int64_t record = recordLength(h);
    RecordReader records(ctx.files, n, record, std::max<std::int64_t>(1, (256 << 10) / record));
    if (!records.ready()) {
        ctx.lastError = shell::kErrNoMemory;
        ctx.ui.reportError(shell::kErrNoMemory);
        return kReadStop;
    }
    CountNormaliser normaliser(width, bpp, h.level1, h.level2, flags);
    std::int64_t rowsRead = 0;
    bool interrupted = false;
    if (ctx.files.seekDataFile(n, 0, 256 + lc) == 256 + lc) {
        for (std::int64_t y = 0; y < height; ++y) {
            ctx.ui.processEvents();
            if (ctx.ui.interruptRequested()) {
                if (ctx.ui.askYesNo(kInterruptQuestion) == platform::Answer::Yes) {
                    interrupted = true;
                    break;
                }
                ctx.ui.clearInterrupt();
            }
            const std::uint8_t* line = records.next(256 + lc + y * record, height - y);
            if (!line) break; // the file ends early
            if (loadInt(line) != record) {
                ctx.lastError = shell::kErrImageData;
                if (sw.ignr == 0) ctx.ui.reportError(shell::kErrImageData);
                break;
            }
            // Normalised on the way (step 12 below for the rest): the row is still in the cache.
            normaliser.row(rows + (height - 1 - y) * rowBytes, line + 4);
            rowsRead = y + 1;
        }
    }
    records.release();
    // The bytes no record filled: the rows of the lines the file does not have, and every row's padding.
    std::memset(rows, 0, static_cast<std::size_t>((height - rowsRead) * rowBytes));
    if (const std::int64_t used = width * bpp; rowBytes > used) {
        for (std::int64_t r = height - rowsRead; r < height; ++r)
            std::memset(rows + r * rowBytes + used, 0, static_cast<std::size_t>(rowBytes - used));
    }

    // 9.
    if (interrupted) return kReadStop;

    // 10. Ellipsoid correction of the cut-out latitudes.
    if (ctx.elp && h.transformed != 0) {
        for (std::size_t i = 0; i < 8; i += 2)
            storeFloat(block + kOffCutOut + 4 * i, correctedLatitude(loadFloat(block + kOffCutOut + 4 * i)));
    }

    // 11. The name kept in the block: its first 32 bytes, NUL-padded, not terminated when it fills them.
    image->fullName = baseName(path);
    std::memset(block + kOffFileName, 0, 32);
    std::memcpy(block + kOffFileName, image->fullName.data(),
                std::min<std::size_t>(32, image->fullName.size()));
    if (ctx.headerRead) ctx.headerRead(*image);

    // 12. Counts: the rows read were normalised as they came; the zero rows left are done here.
    normaliseCounts(rows, width, height - rowsRead, rowBytes, bpp, h.level1, h.level2, flags);
    if (sw.vadj != 0 && ctx.visibleCorrection) {
        if (compress) std::memcpy(block + 256 + lc, rows, static_cast<std::size_t>(rowsBytes));
        // The user stopped the registration during it: the image is only partly corrected.
        if (!ctx.visibleCorrection(*image)) return kReadStop;
        if (compress) std::memcpy(rows, block + 256 + lc, static_cast<std::size_t>(rowsBytes));
        flags = image->flags();
    }

    // 13. In-memory compression, kept only where it pays.
    if (compress) {
        const auto packed = compressRows(rows, static_cast<std::size_t>(rowsBytes), bpp,
                                         sw.lzcm != 0 ? RowCompression::Lzss : RowCompression::RunLength);
        if (packed && static_cast<std::int64_t>(packed->size()) <= rowsBytes * 8 / 10) {
            const std::int64_t packedBlock = 256 + lc + static_cast<std::int64_t>(packed->size());
            std::memcpy(block + 256 + lc, packed->data(), packed->size());
            image->block.resize(static_cast<std::size_t>(packedBlock));
            image->block.shrink_to_fit();
            block = image->data();
            flags |= kFlagCompressed;
            storeInt(block + kOffBlockSize, static_cast<std::int32_t>(packedBlock));
        } else {
            std::memcpy(block + 256 + lc, rows, static_cast<std::size_t>(rowsBytes));
        }
        work = {};
    }
    storeInt(block + kOffFlags, flags);

    // 14. Difference images of the slots this image is a source of.
    if (ctx.dif && ctx.deriveDifferences) ctx.deriveDifferences(*image);

    // 15.
    if (!ctx.keepInStore) {
        ctx.lastImage = std::move(image);
        return kReadAdded;
    }
    if (!ctx.store.append(std::move(image))) {
        ctx.lastError = shell::kErrStoreFull;
        ctx.ui.reportError(shell::kErrStoreFull);
        return kReadStop;
    }
    return kReadAdded;
}

} // namespace nephow::imagedata
