/*
 * Pixel-level helpers of an image block and its expansion cache: sizes and calibration entries
 * read from the header, orienting and kestr37-correcting calibration tables, clamping and
 * mirroring counts, and calendar arithmetic on header times. PixelCache hands out expanded rows
 * through a fixed set of slots, taking them from a prefetch that one background worker expanded
 * ahead or expanding on the spot; every slot index handed out must be released. Prefetch jobs pass
 * between owner and worker only under the worker's mutex.
 */
#include "imagedata/ImageFile.h"

#include "imagedata/RowCompression.h"
#include "platform/Numeric.h"
#include "platform/ThreadPriority.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace nephow::imagedata {

std::int64_t ImageFile::width() const {
    return imageWidth(header());
}

std::int64_t ImageFile::height() const {
    return imageHeight(header());
}

std::int64_t ImageFile::calibrationBytes() const {
    return calibrationSize(loadInt(block.data() + 156));
}

std::int64_t ImageFile::rowBytes() const {
    return rowLength(header());
}

// Calibration floats follow the 256-byte header and entry 1 belongs to level1, so k = level1 reads
// offset 260; the word at 256 is not an entry.
float ImageFile::calibrationValue(std::int64_t k) const {
    const std::int64_t level1 = loadInt(block.data() + 160);
    return loadFloat(block.data() + 256 + 4 * (k - level1 + 1));
}

// Leaves the table ascending: if the last entry is below the first, entries 1..n are reversed in
// place and kFlagReversed is set so normalisation mirrors the counts; otherwise the flag is
// cleared. E.g. level1 0, level2 255 compares the floats at offsets 4 and 1024.
void orientCalibration(std::uint8_t* calibration, std::int32_t level1, std::int32_t level2,
                       std::int32_t& flags) {
    std::uint8_t* first = calibration + 4;
    std::uint8_t* last = calibration + 4 * (std::int64_t{level2} - level1 + 1);
    if (loadFloat(last) < loadFloat(first)) {
        // The ends swap inward until they meet; with an odd count the middle entry stays put.
        for (; first < last; first += 4, last -= 4)
            std::swap_ranges(first, first + 4, last);
        flags |= kFlagReversed;
    } else {
        flags &= ~kFlagReversed;
    }
}

// Linear above 253.15 K and below 198.15 K, a cubic in Celsius between. E.g. 273.15 K gives d = 0
// and 273.15 - 0.3799 = 272.7701.
float kestr37Corrected(float kelvin) {
    const double t = kelvin;
    if (t > 253.15) return static_cast<float>(1.0698 * t - 10.959);
    if (t < 198.15) return static_cast<float>(0.8763 * t + 16.331);
    const double d = t - 273.15;
    return static_cast<float>(273.15 - (0.0004 * d * d * d + 0.0463 * d * d + 0.1167 * d + 0.3799));
}

void correctKestr37Table(std::uint8_t* calibration, std::int32_t level1, std::int32_t level2) {
    for (std::int64_t e = 1; e <= std::int64_t{level2} - level1 + 1; ++e)
        storeFloat(calibration + 4 * e, kestr37Corrected(loadFloat(calibration + 4 * e)));
}

// True only for slot "I4" on a satellite whose name starts with "KESTR" in any case, and only when
// ctbl or any file flag is set; a shorter name fails at its terminating zero.
bool needsKestr37Correction(const std::string& slotName, const char* satelliteName, bool ctbl,
                            std::int32_t fileFlags) {
    if (!ctbl && fileFlags == 0) return false;
    if (slotName != "I4") return false;
    const char* kestr = "KESTR";
    for (int i = 0; i < 5; ++i)
        if (std::toupper(static_cast<unsigned char>(satelliteName[i])) != kestr[i]) return false;
    return true;
}

namespace {

// One row of T counts; the choices are template arguments so that the loop is branch-free and vectorises.
template <typename T, bool Reversed, bool HasMissing>
inline T normalised(T v, T level1, T level2, T sum, T missing) {
    // Clamps to level1..level2, then mirrors when reversed: with level1 10, level2 250 a count of
    // 20 becomes 240. The missing value is tested on the original count, so it passes through
    // unclamped.
    T c = v < level1 ? level1 : v;
    c = c > level2 ? level2 : c;
    if constexpr (Reversed) c = static_cast<T>(sum - c);
    if constexpr (HasMissing) c = v == missing ? v : c;
    return c;
}

// One row of T counts from `src` (little-endian, any alignment) into `dst` (which may be the same bytes).
// The choices are template arguments and the bulk goes in blocks of a fixed length, so that the loop is
// branch-free and vectorises even at -O2; reading and normalising in one pass keeps the row in cache once.
template <typename T, bool Reversed, bool HasMissing>
void normaliseLine(T* dst, const std::uint8_t* src, std::int64_t width, T level1, T level2, T missing) {
    // Each block is copied into `in` before any output is written, which keeps in-place use
    // correct and lets unaligned input be read.
    constexpr std::int64_t kBlock = 64;
    const T sum = static_cast<T>(level1 + level2);
    T in[kBlock];
    std::int64_t x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        std::memcpy(in, src + x * static_cast<std::int64_t>(sizeof(T)), sizeof in);
        T* q = dst + x;
        for (std::int64_t i = 0; i < kBlock; ++i)
            q[i] = normalised<T, Reversed, HasMissing>(in[i], level1, level2, sum, missing);
    }
    const std::int64_t rest = width - x;
    // The tail holds fewer than 64 counts and may be empty, in which case nothing is copied.
    std::memcpy(in, src + x * static_cast<std::int64_t>(sizeof(T)),
                static_cast<std::size_t>(rest) * sizeof(T));
    for (std::int64_t i = 0; i < rest; ++i)
        dst[x + i] = normalised<T, Reversed, HasMissing>(in[i], level1, level2, sum, missing);
}

template <typename T> using LineFunction = void (*)(T*, const std::uint8_t*, std::int64_t, T, T, T);

// The four instantiations are chosen once per row, keeping the per-pixel loop free of these tests.
template <typename T> LineFunction<T> lineFunction(bool reversed, bool hasMissing) {
    return reversed ? (hasMissing ? &normaliseLine<T, true, true> : &normaliseLine<T, true, false>)
                    : (hasMissing ? &normaliseLine<T, false, true> : &normaliseLine<T, false, false>);
}

} // namespace

CountNormaliser::CountNormaliser(std::int64_t width, int bytesPerPixel, std::int32_t level1,
                                 std::int32_t level2, std::int32_t flags)
    : width_(width), bytesPerPixel_(bytesPerPixel), level1_(level1), level2_(level2),
      reversed_((flags & kFlagReversed) != 0),
      // 65535 is no data for 2-byte pixels of any version, 255 for 1-byte pixels of version "1.1".
      hasMissing_(bytesPerPixel == 2 || (flags & kFlagVersion11) != 0),
      buffer_(static_cast<std::size_t>(width)) {}

void CountNormaliser::row(std::uint8_t* dst, const std::uint8_t* src) {
    // Counts are little-endian in the block as in the files; the host is too.
    static_assert(std::endian::native == std::endian::little);
    if (bytesPerPixel_ == 1) {
        lineFunction<std::uint8_t>(reversed_,
                                   hasMissing_)(dst, src, width_, static_cast<std::uint8_t>(level1_),
                                                static_cast<std::uint8_t>(level2_), std::uint8_t{255});
        return;
    }
    // Block rows are 2-byte aligned; any other destination goes through the row buffer.
    const bool aligned = reinterpret_cast<std::uintptr_t>(dst) % alignof(std::uint16_t) == 0;
    std::uint16_t* p = aligned ? reinterpret_cast<std::uint16_t*>(dst) : buffer_.data();
    lineFunction<std::uint16_t>(reversed_, hasMissing_)(p, src, width_, static_cast<std::uint16_t>(level1_),
                                                        static_cast<std::uint16_t>(level2_),
                                                        std::uint16_t{65535});
    if (!aligned) std::memcpy(dst, p, static_cast<std::size_t>(width_) * 2);
}

void normaliseCounts(std::uint8_t* rows, std::int64_t width, std::int64_t height, std::int64_t rowBytes,
                     int bytesPerPixel, std::int32_t level1, std::int32_t level2, std::int32_t flags) {
    CountNormaliser normaliser(width, bytesPerPixel, level1, level2, flags);
    for (std::int64_t y = 0; y < height; ++y)
        normaliser.row(rows + y * rowBytes, rows + y * rowBytes);
}

// Divides the tangent of the latitude by the square root of the constant and takes the arctangent,
// so 0 and ±90 stay fixed and latitudes between them move poleward.
float correctedLatitude(float latitudeDegrees) {
    const double phi = degToRad(latitudeDegrees);
    return static_cast<float>(radToDeg(std::atan(std::tan(phi) / std::sqrt(0.99323133447039))));
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years are counted from March, putting the leap day last; an era is 400 years of 146097 days,
    // and floor division keeps negative years correct.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Check: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080
    // - 719468 = 0.
    return era * 146097 + doe - 719468;
}

} // namespace

std::int64_t headerTimeToSeconds(const HeaderTime& t) {
    const std::int64_t days = daysFromCivil(std::int64_t{t.century} * 100 + t.year, t.month, t.day);
    return ((days * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
}

HeaderTime secondsToHeaderTime(std::int64_t seconds) {
    // Floor division, so -1 s gives day -1 with 86399 s left over: 1969-12-31 23:59:59.
    std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    std::int64_t rest = seconds - days * 86400;
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2 ? 1 : 0;
    HeaderTime t;
    t.century = static_cast<std::int32_t>(y / 100);
    t.year = static_cast<std::int32_t>(y % 100);
    t.month = static_cast<std::int32_t>(m);
    t.day = static_cast<std::int32_t>(d);
    t.hour = static_cast<std::int32_t>(rest / 3600);
    t.minute = static_cast<std::int32_t>(rest / 60 % 60);
    t.second = static_cast<std::int32_t>(rest % 60);
    return t;
}

HeaderTime lineTime(const ImageHeader& h, std::int64_t line) {
    const std::int64_t height = imageHeight(h);
    const std::int64_t start = headerTimeToSeconds(h.start);
    // One line or none: the start time, with no division by height - 1 = 0.
    if (height <= 1) return secondsToHeaderTime(start);
    const std::int64_t end = headerTimeToSeconds(h.end);
    const std::int64_t r = h.linesRaw < 0 ? height - 1 - line : line;
    const double offset =
        static_cast<double>(r) / static_cast<double>(height - 1) * static_cast<double>(end - start) + 0.5;
    return secondsToHeaderTime(start + static_cast<std::int64_t>(offset));
}

// Adds amin minutes to the start (seconds dropped) and sets the minute to 0, or to 30 when
// halfHours is true and the start minute lies in the cyclic window (b - 25, b) with b = 60 - amin.
// E.g. amin 10: window 26..49; 12:40 gives 12:30, 12:55 gives 13:00, 12:20 gives 12:00. With amin
// 40 the window wraps past the hour: minutes above 55 or below 20.
HeaderTime nominalTime(const HeaderTime& start, int amin, bool halfHours) {
    const int m = start.minute;
    const int b = 60 - amin;
    int c = b - 25;
    if (c < 0) c += 60;
    const bool half = c >= b ? (m > c || m < b) : (c < m && m < b);
    HeaderTime t = start;
    t.second = 0;
    t = secondsToHeaderTime(headerTimeToSeconds(t) + std::int64_t{amin} * 60);
    t.minute = halfHours && half ? 30 : 0;
    return t;
}

// One expansion ahead. The worker reads `stream` and writes `rows` and `ok` before it sets `finished`
// under the worker's mutex; the owner reads them only after seeing `finished` there.
struct PixelCache::Prefetch {
    // Used only to match a later request by address; the copied stream decides whether the rows
    // still fit.
    const ImageFile* image = nullptr;
    std::vector<std::uint8_t> stream;
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t[]> rows;
    bool ok = false;
    bool finished = false;

    void expand() {
        rows.reset(new (std::nothrow) std::uint8_t[size]);
        ok = rows && expandRows(stream.data(), stream.size(), rows.get(), size);
    }
};

// One thread kept for the cache's prefetches, so that a step does not pay for starting a thread and the
// scheduler treats the worker as one that wakes from sleep rather than a new one.
struct PixelCache::Worker {
    std::mutex mutex;
    std::condition_variable wake; // work queued or stop
    std::condition_variable done; // a prefetch finished
    std::deque<Prefetch*> queue;
    bool stop = false;
    std::thread thread;

    void run() {
        // The expansion overlaps the paint of the frame before: woken on the painting thread's processor,
        // it must not push that paint aside (on a busy machine it did, for a whole time slice).
        platform::markCurrentThreadBackground();
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !queue.empty(); });
            // Stop is checked before the queue, so jobs still queued are never expanded.
            if (stop) return;
            Prefetch* p = queue.front();
            queue.pop_front();
            // The lock is dropped during expansion so the owner can queue and settle other jobs
            // meanwhile.
            lock.unlock();
            p->expand();
            lock.lock();
            p->finished = true;
            done.notify_all();
        }
    }
    // Waits until `p` is finished. One that has not started is taken off the queue and, when `run`, expanded
    // here: on a busy machine the worker may not get to it soon.
    void settle(Prefetch& p, bool run) {
        std::unique_lock lock(mutex);
        const auto queued = std::find(queue.begin(), queue.end(), &p);
        if (queued != queue.end()) {
            queue.erase(queued);
            lock.unlock();
            if (run) p.expand();
            // Once off the queue the worker can no longer reach `p`, so setting finished without
            // the lock is not shared with it.
            p.finished = true;
            return;
        }
        done.wait(lock, [&p] { return p.finished; });
    }
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            // Stop is set under the lock so the worker's wait predicate cannot miss it before the
            // join.
            stop = true;
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
    }
};

PixelCache::PixelCache() = default;
PixelCache::PixelCache(PixelCache&&) noexcept = default;
PixelCache& PixelCache::operator=(PixelCache&& other) noexcept {
    if (this != &other) {
        // This cache's jobs are settled first, so a worker expanding one of them finishes before
        // those jobs are freed.
        dropPrefetches();
        slots_ = std::move(other.slots_);
        prefetches_ = std::move(other.prefetches_);
        worker_ = std::move(other.worker_);
        prefetchHits_ = other.prefetchHits_;
        fillPlaceholder = std::move(other.fillPlaceholder);
    }
    return *this;
}
PixelCache::~PixelCache() {
    dropPrefetches();
}

void PixelCache::prefetch(const ImageFile& image) {
    const std::int32_t flags = image.flags();
    // Only compressed streams are prefetched; placeholders and uncompressed rows have nothing to
    // expand.
    if ((flags & kFlagCompressed) == 0 || (flags & kFlagPlaceholder) != 0) return;
    const auto offset = static_cast<std::size_t>(image.rowsOffset());
    if (offset > image.block.size()) return;
    auto job = std::make_unique<Prefetch>();
    job->image = &image;
    job->size = static_cast<std::size_t>(image.height() * image.rowBytes());
    try {
        // The stream is copied so the worker never reads the block, which the owner may change or
        // free.
        job->stream.assign(image.data() + offset, image.data() + image.block.size());
        if (!worker_) {
            auto worker = std::make_unique<Worker>();
            worker->thread = std::thread([w = worker.get()] { w->run(); });
            worker_ = std::move(worker);
        }
        // At most kPrefetches jobs: the oldest is settled without being expanded and dropped.
        if (static_cast<int>(prefetches_.size()) >= kPrefetches) {
            worker_->settle(*prefetches_.front(), false);
            prefetches_.erase(prefetches_.begin());
        }
        // Reserving before the job enters the queue makes the push below non-throwing; a throw
        // there would leave the queue pointing at a freed job.
        prefetches_.reserve(kPrefetches);
        {
            std::lock_guard lock(worker_->mutex);
            worker_->queue.push_back(job.get());
        }
        prefetches_.push_back(std::move(job)); // reserved: does not throw
    } catch (const std::bad_alloc&) {
        // A failed allocation or thread start only skips the prefetch; imagePixels then expands
        // the rows itself.
        return; // expanded when shown instead
    } catch (const std::system_error&) {
        return;
    }
    worker_->wake.notify_one();
}

// Settling with run false waits for a running job and pulls queued ones unexpanded, so none is
// freed while the worker holds it.
void PixelCache::dropPrefetches() {
    for (const auto& p : prefetches_)
        worker_->settle(*p, false);
    prefetches_.clear();
}

// Returns the rows only when the job for this address succeeded and both its size and its stream
// bytes match; the job is removed either way, and nullptr is returned when none matches.
std::unique_ptr<std::uint8_t[]> PixelCache::takePrefetched(const ImageFile& image, const std::uint8_t* stream,
                                                           std::size_t streamSize, std::size_t size) {
    for (auto it = prefetches_.begin(); it != prefetches_.end(); ++it) {
        Prefetch& p = **it;
        if (p.image != &image) continue;
        worker_->settle(p, true);
        std::unique_ptr<std::uint8_t[]> rows;
        // The same address may hold another image by now: the rows count only for the same stream.
        if (p.ok && p.size == size && p.stream.size() == streamSize &&
            std::memcmp(p.stream.data(), stream, streamSize) == 0) {
            rows = std::move(p.rows);
            ++prefetchHits_;
        }
        prefetches_.erase(it);
        return rows;
    }
    return nullptr;
}

// Uncompressed, non-generated images return their own rows with index kOwnRows and use no slot.
// Otherwise a free slot is needed: generated placeholders are filled by fillPlaceholder,
// compressed ones come from a prefetch or are expanded now. On any failure nullptr is returned
// with index -1; a slot index must be passed to release.
const std::uint8_t* PixelCache::imagePixels(const ImageFile& image, int& index) {
    index = -1;
    const std::int32_t flags = image.flags();
    const bool generated = (flags & kFlagPlaceholder) != 0 && (flags & kFlagGenerated) != 0;
    if (!generated && (flags & kFlagCompressed) == 0) {
        index = kOwnRows;
        return image.data() + image.rowsOffset();
    }
    int free = -1;
    for (int i = 0; i < kSlots; ++i)
        if (!slots_[static_cast<std::size_t>(i)]) {
            free = i;
            break;
        }
    if (free < 0) return nullptr;
    const auto size = static_cast<std::size_t>(image.height() * image.rowBytes());
    std::unique_ptr<std::uint8_t[]> rows;
    if (generated) {
        if (!fillPlaceholder) return nullptr;
        rows.reset(new (std::nothrow) std::uint8_t[size]);
        if (!rows) return nullptr;
        fillPlaceholder(image, rows.get(), size);
    } else {
        const auto offset = static_cast<std::size_t>(image.rowsOffset());
        if (offset > image.block.size()) return nullptr;
        const std::uint8_t* stream = image.data() + offset;
        const std::size_t streamSize = image.block.size() - offset;
        rows = takePrefetched(image, stream, streamSize, size);
        if (!rows) {
            rows.reset(new (std::nothrow) std::uint8_t[size]);
            if (!rows) return nullptr;
            if (!expandRows(stream, streamSize, rows.get(), size)) return nullptr;
        }
    }
    // The index is set only once rows are held, so a failure leaves it at -1.
    index = free;
    slots_[static_cast<std::size_t>(free)] = std::move(rows);
    return slots_[static_cast<std::size_t>(free)].get();
}

// Indices outside 0..kSlots-1, such as -1, are ignored.
void PixelCache::release(int index) {
    if (index >= 0 && index < kSlots) slots_[static_cast<std::size_t>(index)].reset();
}

int PixelCache::slotsInUse() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s != nullptr; }));
}

} // namespace nephow::imagedata
