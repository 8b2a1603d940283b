#include "imagedata/ImageReader.h"

#include "imagedata/RowCompression.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "shell/codec/Lzss.h"
#include "shell/codec/Szdd.h"
#include "shell/files/FileTable.h"
#include "shell/files/PathText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

namespace nephow::imagedata {

int recogniseChannel(const ImageTypes& types, std::string_view identification) {
    return types.recogniseChannel(identification);
}

bool isRadarArchive(const std::uint8_t* header) {
    return std::memcmp(header + kOffIdentification, "NWXRAP", 6) == 0;
}

namespace {

// Opens `path` and reads its 256-byte header: 0, -2 or -3.
int readHeaderBytes(shell::files::FileTable& files, const std::string& path, std::uint8_t* out,
                    int& fileNumber) {
    fileNumber = files.openDataFile(path);
    if (fileNumber < 0) return platform::kErrFileNotFound;
    const std::int64_t got = files.readDataFile(fileNumber, out, kHeaderSize);
    if (got != static_cast<std::int64_t>(kHeaderSize) || loadInt(out) != 256) {
        files.closeDataFile(fileNumber);
        fileNumber = -1;
        return platform::kErrHeader;
    }
    return 0;
}

// A file that ends early still gives an image, its missing lines blank; but beyond rows of
// kRowsAnyFileMayClaim bytes the lines it holds must be at least this fraction of those its header
// claims, so that a damaged header on a small file cannot have a block of up to 1 GB allocated and filled
// for it, while a cut transfer of an ordinary image still shows.
constexpr std::int64_t kMaxMissingLinesRatio = 16;
constexpr std::int64_t kRowsAnyFileMayClaim = std::int64_t{4} << 20;

// Whether the file's `available` bytes (the size of a plain file, the stated length of an SZDD one, which
// cannot exceed what its stream may expand to) hold the whole calibration part the header claims.
bool calibrationFitsFile(const ImageHeader& h, std::int64_t available) {
    return available >= 256 + calibrationSize(h.calibrationCount);
}

// Whether they hold at least one line record for every kMaxMissingLinesRatio lines the header claims. A
// file too short for its calibration part passes here: that part's own check refuses it.
bool linesFitFile(const ImageHeader& h, std::int64_t available) {
    if (!calibrationFitsFile(h, available)) return true;
    if (imageHeight(h) * recordLength(h) <= kRowsAnyFileMayClaim) return true;
    const std::int64_t present = (available - 256 - calibrationSize(h.calibrationCount)) / recordLength(h);
    return present >= (imageHeight(h) + kMaxMissingLinesRatio - 1) / kMaxMissingLinesRatio;
}

// The bytes an open file can give: its length as the file table reports it (-1 when it cannot).
std::int64_t availableBytes(shell::files::FileTable& files, int n) {
    return files.seekDataFile(n, 2, 0);
}

} // namespace

int readHeaderOnly(shell::files::FileTable& files, const ImageTypes& types, const std::string& path,
                   HeaderOnly& out) {
    out = HeaderOnly{};
    int n = -1;
    const int code = readHeaderBytes(files, path, out.bytes.data(), n);
    if (code != 0) return code;
    files.closeDataFile(n);
    if (isRadarArchive(out.bytes.data())) {
        out.radar = true;
        out.imageType = kRadarType;
        return platform::kErrNotSupported;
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

int readCalibrationOnly(shell::files::FileTable& files, const std::string& path, CalibrationOnly& out) {
    out = CalibrationOnly{};
    std::uint8_t bytes[kHeaderSize];
    int n = -1;
    const int code = readHeaderBytes(files, path, bytes, n);
    if (code != 0) return code;
    const ImageHeader h = parseHeader(bytes);
    if (checkHeader(h) != 0) {
        files.closeDataFile(n);
        return platform::kErrHeader;
    }
    if (!calibrationFitsFile(h, availableBytes(files, n))) {
        files.closeDataFile(n);
        return platform::kErrCalibration;
    }
    const std::int64_t lc = calibrationSize(h.calibrationCount);
    try {
        out.part.assign(static_cast<std::size_t>(lc), 0);
    } catch (const std::bad_alloc&) {
        files.closeDataFile(n);
        return platform::kErrNoMemory;
    }
    const bool positioned = files.seekDataFile(n, 0, 256) == 256;
    const std::int64_t got = positioned ? files.readDataFile(n, out.part.data(), out.part.size()) : -1;
    files.closeDataFile(n);
    if (got != lc || loadInt(out.part.data()) != lc) {
        out.part.clear();
        return platform::kErrCalibration;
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
    if (ctx.types.switches().ignr) return Choice::Skip;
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
bool readCalibration(shell::files::FileTable& files, int n, std::uint8_t* dest, std::int64_t lc) {
    if (files.seekDataFile(n, 0, 256) != 256) return false;
    return files.readDataFile(n, dest, static_cast<std::size_t>(lc)) == lc && loadInt(dest) == lc;
}

} // namespace

namespace {

// The sizes of an image's block: header, calibration part (lc) and rows.
struct BlockLayout {
    std::int64_t width, height, lc, rowBytes, rowsBytes, blockBytes;
    int bpp;
};

BlockLayout blockLayout(const ImageHeader& h) {
    const std::int64_t lc = calibrationSize(h.calibrationCount);
    const std::int64_t rowsBytes = imageHeight(h) * rowLength(h);
    return {imageWidth(h),        imageHeight(h), lc, rowLength(h), rowsBytes,
            256 + lc + rowsBytes, h.bytesPerPixel};
}

// The ellipsoid correction of the cut-out latitudes, then the name kept in the block (its first 32 bytes,
// NUL-padded, not terminated when it fills them) and the header hook.
void finishHeader(ReadContext& ctx, ImageFile& image, const ImageHeader& h, const std::string& path) {
    std::uint8_t* block = image.data();
    if (ctx.elp && h.transformed != 0) {
        for (std::size_t i = 0; i < 8; i += 2)
            storeFloat(block + kOffCutOut + 4 * i, correctedLatitude(loadFloat(block + kOffCutOut + 4 * i)));
    }
    image.fullName = shell::files::fileNamePart(path);
    std::memset(block + kOffFileName, 0, 32);
    std::memcpy(block + kOffFileName, image.fullName.data(),
                std::min<std::size_t>(32, image.fullName.size()));
    if (ctx.headerRead) ctx.headerRead(image);
}

// An image of the same type at the same nominal time: a placeholder gives way (it is removed here); with
// "Date" a real image of the same satellite makes this one a duplicate to skip.
bool isSameTimeDuplicate(ReadContext& ctx, int type, const ImageHeader& h, const std::uint8_t* header) {
    const RegistrationSwitches& sw = ctx.types.switches();
    const int same = ctx.store.findSameTime(type, h.start, ctx.amin, sw.e30m);
    if (same < 0) return false;
    const ImageFile& other = ctx.store.at(same);
    if ((other.flags() & kFlagPlaceholder) != 0) {
        ctx.store.remove(same);
        return false;
    }
    return sw.date && std::memcmp(other.data() + kOffSatelliteName, header + kOffSatelliteName, 8) == 0;
}

// In-memory compression, kept only where it pays (at least a fifth saved): the packed rows take the place of
// the block's rows and the block shrinks. `rows` may be the block's own rows. False when they stay as they
// are.
bool packRows(ImageFile& image, std::int64_t lc, const std::uint8_t* rows, std::int64_t rowsBytes, int bpp,
              bool lzss, std::int32_t& flags) {
    RowResumePoints resume;
    const auto packed = compressRows(rows, static_cast<std::size_t>(rowsBytes), bpp,
                                     lzss ? RowCompression::Lzss : RowCompression::RunLength, &resume);
    if (!packed || static_cast<std::int64_t>(packed->size()) > rowsBytes * 8 / 10) return false;
    image.rowResume = std::move(resume);
    const std::int64_t packedBlock = 256 + lc + static_cast<std::int64_t>(packed->size());
    std::memcpy(image.data() + 256 + lc, packed->data(), packed->size());
    image.block.resize(static_cast<std::size_t>(packedBlock));
    image.block.shrink_to_fit();
    flags |= kFlagCompressed;
    storeInt(image.data() + kOffBlockSize, static_cast<std::int32_t>(packedBlock));
    return true;
}

// The last steps of every read: the flags, the difference images of the slots this image is a source of,
// then the store (or the context, when the caller keeps the image).
int completeImage(ReadContext& ctx, std::unique_ptr<ImageFile> image, std::int32_t flags) {
    storeInt(image->data() + kOffFlags, flags);
    if (ctx.dif && ctx.deriveDifferences) ctx.deriveDifferences(*image);
    if (!ctx.keepInStore) {
        ctx.lastImage = std::move(image);
        return kReadAdded;
    }
    if (!ctx.store.append(std::move(image))) {
        ctx.lastError = platform::kErrStoreFull;
        ctx.ui.reportError(platform::kErrStoreFull);
        return kReadStop;
    }
    return kReadAdded;
}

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

// Records fetched per read: about 256 KiB, at least one.
std::int64_t recordBatch(std::int64_t record) {
    return std::max<std::int64_t>(1, (256 << 10) / record);
}

// Zeroes what no record filled: the rows of the lines the file does not have (the first rows, since the
// file's first line goes to the top row) and the padding of every row.
void zeroUnfilled(std::uint8_t* rows, std::int64_t width, std::int64_t height, std::int64_t rowBytes, int bpp,
                  std::int64_t rowsRead) {
    std::memset(rows, 0, static_cast<std::size_t>((height - rowsRead) * rowBytes));
    if (const std::int64_t used = width * bpp; rowBytes > used) {
        for (std::int64_t r = height - rowsRead; r < height; ++r)
            std::memset(rows + r * rowBytes + used, 0, static_cast<std::size_t>(rowBytes - used));
    }
}

// Line records of an open file, fetched `batch` at a time into `buffer` (at least record x batch bytes,
// empty when there was no memory for it).
class RecordReader {
public:
    RecordReader(shell::files::FileTable& files, int n, std::int64_t record, std::int64_t batch,
                 std::vector<std::uint8_t>& buffer)
        : files_(files), n_(n), record_(record), batch_(batch), buffer_(buffer) {}
    bool ready() const { return !buffer_.empty(); }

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
    shell::files::FileTable& files_;
    int n_;
    std::int64_t record_, batch_;
    std::vector<std::uint8_t>& buffer_;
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
    // Every size is checked before anything is allocated from it, against the format's limits and against
    // what the file can hold.
    while (type < 0 || type > kRadarType || checkHeader(h, false) != 0 ||
           !linesFitFile(h, availableBytes(ctx.files, n))) {
        const Choice c = askAbout(ctx, platform::kErrHeader);
        if (c != Choice::Retry) return resultOf(c);
        if (ctx.files.seekDataFile(n, 0, 0) != 0 ||
            ctx.files.readDataFile(n, headerCopy, kHeaderSize) != static_cast<std::int64_t>(kHeaderSize))
            continue;
        storeInt(headerCopy + kOffImageType, type);
        h = parseHeader(headerCopy);
    }

    // 1. Sizes.
    const auto [width, height, lc, rowBytes, rowsBytes, blockBytes, bpp] = blockLayout(h);

    // 2. The same type at the same nominal time: a placeholder gives way, a duplicate is skipped.
    if (isSameTimeDuplicate(ctx, type, h, headerCopy)) return kReadSkipped;

    // 3. The block.
    // A calibration part longer than the file is refused before the block is made for it.
    auto image = std::make_unique<ImageFile>();
    const auto noRoom = [&] {
        ctx.lastError = platform::kErrStoreFull;
        ctx.ui.reportError(platform::kErrStoreFull);
        return kReadStop;
    };
    if (ctx.store.full()) return noRoom();
    while (!calibrationFitsFile(h, availableBytes(ctx.files, n))) {
        const Choice c = askAbout(ctx, platform::kErrCalibration);
        if (c != Choice::Retry) return resultOf(c);
    }
    if (!allocateBlock(image->block, blockBytes)) return noRoom();
    std::uint8_t* block = image->data();
    std::memcpy(block, headerCopy, kHeaderSize);

    // 4. Block size, flags, reserved bytes.
    std::int32_t flags = h.fileFlags != 0 ? kFlagCorrected : 0;
    storeInt(block + kOffBlockSize, static_cast<std::int32_t>(blockBytes));
    std::memset(block + 176, 0, kOffReservedEnd - 176);

    // 5. Calibration part.
    std::memset(block + 256, 0, static_cast<std::size_t>(lc));
    while (!readCalibration(ctx.files, n, block + 256, lc)) {
        const Choice c = askAbout(ctx, platform::kErrCalibration);
        if (c != Choice::Retry) return resultOf(c);
    }

    // 6. Orientation and corrections.
    orientCalibration(block + 256, h.level1, h.level2, flags);
    if (needsKestr37Correction(ctx.types.slot(type).name,
                               reinterpret_cast<const char*>(block + kOffSatelliteName), sw.ctbl,
                               h.fileFlags))
        correctKestr37Table(block + 256, h.level1, h.level2);
    if (isVersion11(h)) flags |= kFlagVersion11;
    storeInt(block + kOffFlags, flags);
    if (ctx.correctCalibration) ctx.correctCalibration(*image);

    // 7. Where the rows go.
    const bool compress = sw.cmpr;
    std::vector<std::uint8_t> work;
    if (compress && !allocateZeroed(work, rowsBytes)) {
        ctx.lastError = platform::kErrStoreFull;
        ctx.ui.reportError(platform::kErrStoreFull);
        return kReadStop;
    }
    std::uint8_t* rows = compress ? work.data() : block + 256 + lc;

    // 8. Line records, the file's first line into the top row. Records are fetched several at a time;
    // where a batch comes short the rest is read one record at a time, so a file ending early still
    // gives every whole record it has.
    const std::int64_t record = recordLength(h);
    const std::int64_t batch = recordBatch(record);
    std::vector<std::uint8_t> recordBuffer;
    if (!allocateZeroed(recordBuffer, record * batch)) recordBuffer.clear();
    RecordReader records(ctx.files, n, record, batch, recordBuffer);
    if (!records.ready()) {
        ctx.lastError = platform::kErrNoMemory;
        ctx.ui.reportError(platform::kErrNoMemory);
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
                ctx.lastError = platform::kErrImageData;
                // In ignore mode a damaged image part is only sounded; the image keeps the lines read.
                if (sw.ignr)
                    ctx.ui.beep();
                else
                    ctx.ui.reportError(platform::kErrImageData);
                break;
            }
            // Normalised on the way (step 12 below for the rest): the row is still in the cache.
            normaliser.row(rows + (height - 1 - y) * rowBytes, line + 4);
            rowsRead = y + 1;
        }
    }
    recordBuffer = {};
    zeroUnfilled(rows, width, height, rowBytes, bpp, rowsRead);

    // 9.
    if (interrupted) return kReadStop;

    // 10 and 11. The ellipsoid correction and the name kept in the block.
    finishHeader(ctx, *image, h, path);

    // 12. Counts: the rows read were normalised as they came; the zero rows left are done here.
    normaliseCounts(rows, width, height - rowsRead, rowBytes, bpp, h.level1, h.level2, flags);
    if (sw.vadj && ctx.visibleCorrection) {
        if (compress) std::memcpy(block + 256 + lc, rows, static_cast<std::size_t>(rowsBytes));
        // The user stopped the registration during it: the image is only partly corrected.
        if (!ctx.visibleCorrection(*image)) return kReadStop;
        if (compress) std::memcpy(rows, block + 256 + lc, static_cast<std::size_t>(rowsBytes));
        flags = image->flags();
    }

    // 13. In-memory compression, kept only where it pays.
    if (compress) {
        if (!packRows(*image, lc, rows, rowsBytes, bpp, sw.lzcm, flags))
            std::memcpy(image->data() + 256 + lc, rows, static_cast<std::size_t>(rowsBytes));
        work = {};
    }
    return completeImage(ctx, std::move(image), flags);
}

namespace {

// Where a loader takes a file's bytes from: an open slot of the file table, read as the reader reads it
// (header, calibration, line records in batches)...
class TableSource {
public:
    TableSource(shell::files::FileTable& files, int n, std::vector<std::uint8_t>& buffer)
        : files_(files), n_(n), buffer_(buffer) {}
    bool header(std::uint8_t* out) {
        return files_.readDataFile(n_, out, kHeaderSize) == static_cast<std::int64_t>(kHeaderSize);
    }
    std::int64_t available() { return availableBytes(files_, n_); }
    bool calibration(std::uint8_t* dest, std::int64_t lc) { return readCalibration(files_, n_, dest, lc); }
    bool seekRows(std::int64_t at, std::int64_t record) {
        if (files_.seekDataFile(n_, 0, at) != at) return false;
        const std::int64_t batch = recordBatch(record);
        if (buffer_.size() < static_cast<std::size_t>(record * batch))
            buffer_.resize(static_cast<std::size_t>(record * batch));
        records_.emplace(files_, n_, record, batch, buffer_);
        return true;
    }
    const std::uint8_t* next(std::int64_t at, std::int64_t left) { return records_->next(at, left); }

private:
    shell::files::FileTable& files_;
    int n_;
    std::vector<std::uint8_t>& buffer_;
    std::optional<RecordReader> records_;
};

// ... or an SZDD file expanded whole into the loader's buffer, which gives what the file table gives for
// it: the bytes the stream produced, short reads at their end.
class MemorySource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size)
        : data_(data), size_(static_cast<std::int64_t>(size)) {}
    bool header(std::uint8_t* out) {
        if (size_ < static_cast<std::int64_t>(kHeaderSize)) return false;
        std::memcpy(out, data_, kHeaderSize);
        return true;
    }
    std::int64_t available() const { return size_; }
    bool calibration(std::uint8_t* dest, std::int64_t lc) {
        if (size_ < 256 + lc) return false;
        std::memcpy(dest, data_ + 256, static_cast<std::size_t>(lc));
        return loadInt(dest) == lc;
    }
    bool seekRows(std::int64_t at, std::int64_t record) {
        record_ = record;
        return at <= size_;
    }
    const std::uint8_t* next(std::int64_t at, std::int64_t) const {
        return at + record_ <= size_ ? data_ + at : nullptr;
    }

private:
    const std::uint8_t* data_;
    std::int64_t size_;
    std::int64_t record_ = 0;
};

} // namespace

LoadedImage ImageLoader::load(shell::files::FileTable& files, const std::string& path, bool compress,
                              RowCompression method) {
    LoadedImage out;
    try {
        // An SZDD file is expanded here into buffers kept from file to file; the file table would take
        // fresh memory for each one.
        if (const std::int64_t produced = expandSzdd(files.resolvePath(path)); produced >= 0) {
            MemorySource source(expanded_.data(), static_cast<std::size_t>(produced));
            loadFrom(source, compress, method, out);
        } else if (produced == kPlainFile) {
            const int n = files.openDataFile(path);
            if (n < 0) return out;
            TableSource source(files, n, records_);
            try {
                loadFrom(source, compress, method, out);
            } catch (...) {
                files.closeDataFile(n);
                throw;
            }
            files.closeDataFile(n);
        }
    } catch (const std::bad_alloc&) {
        out = LoadedImage{}; // the ordinary read reports the shortage
    }
    if (!out.ready) out.image.reset();
    return out;
}

std::int64_t ImageLoader::expandSzdd(const std::string& nativePath) {
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kUnreadable;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return kUnreadable;
    std::uint8_t head[shell::codec::kSzddHeaderSize];
    if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return kPlainFile;
    const auto h = shell::codec::parseSzddHeader(head, sizeof head, static_cast<std::uint64_t>(st.st_size));
    if (!h) return kPlainFile;
    const auto streamSize = static_cast<std::size_t>(st.st_size) - shell::codec::kSzddHeaderSize;
    if (stream_.size() < streamSize) stream_.resize(streamSize);
    if (expanded_.size() < h->expandedLength) expanded_.resize(h->expandedLength);
    std::size_t got = 0;
    while (got < streamSize) {
        const ssize_t n = ::pread(fd, stream_.data() + got, streamSize - got,
                                  static_cast<off_t>(shell::codec::kSzddHeaderSize + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kUnreadable;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(
        shell::codec::lzssExpand(stream_.data(), streamSize, expanded_.data(), h->expandedLength));
}

template <class Source>
void ImageLoader::loadFrom(Source& source, bool compress, RowCompression method, LoadedImage& out) {
    std::uint8_t* header = out.header.data();
    if (!source.header(header) || loadInt(header) != static_cast<std::int32_t>(kHeaderSize) ||
        isRadarArchive(header))
        return;
    const ImageHeader h = parseHeader(header);
    if (checkHeader(h, false) != 0 || !calibrationFitsFile(h, source.available()) ||
        !linesFitFile(h, source.available()))
        return;

    const auto [width, height, lc, rowBytes, rowsBytes, blockBytes, bpp] = blockLayout(h);

    // Without compression the block is filled in place; with it the rows wait in the loader's buffer
    // and the block is made once the stream's length is known.
    auto image = std::make_unique<ImageFile>();
    std::uint8_t* calibration = nullptr;
    std::uint8_t* rows = nullptr;
    if (compress) {
        if (calibration_.size() < static_cast<std::size_t>(lc))
            calibration_.resize(static_cast<std::size_t>(lc));
        if (rows_.size() < static_cast<std::size_t>(rowsBytes))
            rows_.resize(static_cast<std::size_t>(rowsBytes));
        calibration = calibration_.data();
        rows = rows_.data();
    } else {
        image->block.resize(static_cast<std::size_t>(blockBytes));
        calibration = image->data() + 256;
        rows = calibration + lc;
    }

    std::int32_t flags = h.fileFlags != 0 ? kFlagCorrected : 0;
    std::memset(calibration, 0, static_cast<std::size_t>(lc));
    if (!source.calibration(calibration, lc)) return;
    orientCalibration(calibration, h.level1, h.level2, flags);
    if (isVersion11(h)) flags |= kFlagVersion11;

    std::int64_t rowsRead = 0;
    std::int64_t polls = 0;
    const std::int64_t record = recordLength(h);
    if (source.seekRows(256 + lc, record)) {
        CountNormaliser normaliser(width, bpp, h.level1, h.level2, flags);
        for (std::int64_t y = 0; y < height; ++y) {
            ++polls;
            const std::uint8_t* line = source.next(256 + lc + y * record, height - y);
            if (!line) break;
            if (loadInt(line) != record) return; // reported by the ordinary read
            normaliser.row(rows + (height - 1 - y) * rowBytes, line + 4);
            rowsRead = y + 1;
        }
    }
    zeroUnfilled(rows, width, height, rowBytes, bpp, rowsRead);
    normaliseCounts(rows, width, height - rowsRead, rowBytes, bpp, h.level1, h.level2, flags);

    if (compress) {
        out.compressionTried = true;
        const auto packed = compressRowsInto(rows, static_cast<std::size_t>(rowsBytes), bpp, method, packed_,
                                             &image->rowResume);
        out.packed = packed && static_cast<std::int64_t>(*packed) <= rowsBytes * 8 / 10;
        if (!out.packed) image->rowResume.clear();
        const std::uint8_t* from = out.packed ? packed_.data() : rows;
        const std::int64_t size = out.packed ? static_cast<std::int64_t>(*packed) : rowsBytes;
        image->block.resize(static_cast<std::size_t>(256 + lc + size));
        std::memcpy(image->data() + 256, calibration, static_cast<std::size_t>(lc));
        std::memcpy(image->data() + 256 + lc, from, static_cast<std::size_t>(size));
    }
    std::memcpy(image->data(), header, kHeaderSize);
    out.image = std::move(image);
    out.flags = flags;
    out.linesPolled = polls;
    out.ready = true;
}

int finishLoadedImage(ReadContext& ctx, LoadedImage& loaded, int type, const std::string& path) {
    ctx.lastImage.reset();
    const RegistrationSwitches& sw = ctx.types.switches();
    std::uint8_t headerCopy[kHeaderSize];
    std::memcpy(headerCopy, loaded.header.data(), kHeaderSize);
    storeInt(headerCopy + kOffImageType, type);
    const ImageHeader h = parseHeader(headerCopy);

    const auto [width, height, lc, rowBytes, rowsBytes, blockBytes, bpp] = blockLayout(h);

    if (isSameTimeDuplicate(ctx, type, h, headerCopy)) return kReadSkipped;

    std::unique_ptr<ImageFile> image = std::move(loaded.image);
    if (ctx.store.full() || !image) {
        ctx.lastError = platform::kErrStoreFull;
        ctx.ui.reportError(platform::kErrStoreFull);
        return kReadStop;
    }
    std::uint8_t* block = image->data();
    std::memcpy(block, headerCopy, kHeaderSize);
    std::int32_t flags = loaded.flags;
    storeInt(block + kOffBlockSize, static_cast<std::int32_t>(blockBytes));
    std::memset(block + 176, 0, kOffReservedEnd - 176);

    if (needsKestr37Correction(ctx.types.slot(type).name,
                               reinterpret_cast<const char*>(block + kOffSatelliteName), sw.ctbl,
                               h.fileFlags))
        correctKestr37Table(block + 256, h.level1, h.level2);
    storeInt(block + kOffFlags, flags);
    if (ctx.correctCalibration) ctx.correctCalibration(*image);

    // The interface sees the polls the line-by-line read makes.
    for (std::int64_t y = 0; y < loaded.linesPolled; ++y) {
        ctx.ui.processEvents();
        if (ctx.ui.interruptRequested()) {
            if (ctx.ui.askYesNo(kInterruptQuestion) == platform::Answer::Yes) return kReadStop;
            ctx.ui.clearInterrupt();
        }
    }

    finishHeader(ctx, *image, h, path);

    // Rows compressed by the loader are never corrected: it compresses only without the correction.
    if (sw.vadj && ctx.visibleCorrection && !loaded.compressionTried) {
        if (!ctx.visibleCorrection(*image)) return kReadStop;
        flags = image->flags();
    }

    if (loaded.packed) {
        flags |= kFlagCompressed;
        storeInt(block + kOffBlockSize, static_cast<std::int32_t>(image->block.size()));
    } else if (sw.cmpr && !loaded.compressionTried) {
        packRows(*image, lc, block + 256 + lc, rowsBytes, bpp, sw.lzcm, flags);
    }
    return completeImage(ctx, std::move(image), flags);
}

} // namespace nephow::imagedata
