// A registered image in memory: one block holding the header (with its in-memory changes), the
// calibration part in ascending order and the pixel rows bottom row first (or their compressed stream).
#pragma once

#include "imagedata/ImageHeader.h"
#include "shell/codec/Lzss.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nephow::imagedata {

// ImageFile flags (header offset 168 in memory).
inline constexpr std::int32_t kFlagReversed = 1 << 0;    // descending calibration reversed, counts inverted
inline constexpr std::int32_t kFlagPlaceholder = 1 << 4; // placeholder (dummy) image
inline constexpr std::int32_t kFlagVersion11 = 1 << 8;   // attitude and position valid
inline constexpr std::int32_t kFlagCompressed = 1 << 12; // rows stored compressed
inline constexpr std::int32_t kFlagCorrected = 1 << 16;  // file flags non-zero, or visible correction done
inline constexpr std::int32_t kFlagGenerated = 1 << 20;  // with bit 4: rows not stored, filled on demand

// An allocator that leaves new bytes unset: the reader writes every byte of a block (zeroing only what a
// file does not fill), so a zero-fill pass over megabytes of rows would be wasted.
template <class T> struct UninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using Block = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

struct ImageFile {
    Block block;          // header, calibration, rows
    std::string fullName; // the file name without folder, whole (the header keeps 32 bytes)
    // Where LZSS-compressed rows can be expanded afresh (stream positions after the calibration part),
    // recorded when they were compressed; empty for rows held whole, run-length rows and rows whose
    // points are not known (a reader then walks the stream from its start).
    std::vector<shell::codec::LzssResumePoint> rowResume;

    std::uint8_t* data() { return block.data(); }
    const std::uint8_t* data() const { return block.data(); }
    ImageHeader header() const { return parseHeader(block.data()); }
    int imageType() const { return loadInt(block.data()); }
    std::int32_t flags() const { return loadInt(block.data() + kOffFlags); }
    void setFlags(std::int32_t f) { storeInt(block.data() + kOffFlags, f); }
    std::int64_t width() const;
    std::int64_t height() const;
    int bytesPerPixel() const { return loadInt(block.data() + 120); }
    std::int64_t calibrationBytes() const; // Lc
    std::int64_t rowBytes() const;         // one padded row
    std::int64_t rowsOffset() const { return 256 + calibrationBytes(); }
    // The physical value of count k (level1 <= k <= level2) from the stored calibration part.
    float calibrationValue(std::int64_t k) const;
};

// Reverses a descending calibration (the value of level2 below that of level1) in place and sets bit 0
// of `flags`; clears it otherwise. `calibration` points at the size word.
void orientCalibration(std::uint8_t* calibration, std::int32_t level1, std::int32_t level2,
                       std::int32_t& flags);

// The 3.7 micrometre correction of a KESTR infrared table value (kelvin).
float kestr37Corrected(float kelvin);
// Replaces the table values for level1..level2 of `calibration` (pointing at the size word) by their
// 3.7 micrometre correction.
void correctKestr37Table(std::uint8_t* calibration, std::int32_t level1, std::int32_t level2);
// True when a table read for `slotName` from `satelliteName` (8 bytes) gets the 3.7 micrometre correction:
// "Ctbl" ON or the file's flags word non-zero, the slot named "I4", the satellite name beginning with
// "KESTR" in any letter case.
bool needsKestr37Correction(const std::string& slotName, const char* satelliteName, bool ctbl,
                            std::int32_t fileFlags);

// Clamps every count of `rows` (height rows of `rowBytes`, `width` pixels used) to level1..level2 and
// inverts it when bit 0 is set; no-data counts (65535 for 2-byte pixels, 255 for 1-byte pixels of
// version "1.1") stay as they are. level1 <= level2 must fit the pixel size (checkHeader sees to it).
void normaliseCounts(std::uint8_t* rows, std::int64_t width, std::int64_t height, std::int64_t rowBytes,
                     int bytesPerPixel, std::int32_t level1, std::int32_t level2, std::int32_t flags);

// normaliseCounts one row at a time, so that a row can be normalised on its way from the line record.
class CountNormaliser {
public:
    CountNormaliser(std::int64_t width, int bytesPerPixel, std::int32_t level1, std::int32_t level2,
                    std::int32_t flags);
    // Writes the normalised counts of the `width` pixels at `src` to `dst` (which may be `src`).
    void row(std::uint8_t* dst, const std::uint8_t* src);

private:
    std::int64_t width_;
    int bytesPerPixel_;
    std::int32_t level1_, level2_;
    bool reversed_, hasMissing_;
    std::vector<std::uint16_t> buffer_; // one row, aligned for either pixel size
};

// The ellipsoid correction of the four cut-out latitudes: atan(tan(phi) / sqrt(0.99323133447039)).
float correctedLatitude(float latitudeDegrees);

// Seconds since 1 January 1970 of a header time (a proleptic Gregorian calendar, no leap seconds).
std::int64_t headerTimeToSeconds(const HeaderTime& t);
HeaderTime secondsToHeaderTime(std::int64_t seconds);

// The observation time of line r (0 = first record) of an image with this header; a one-line image
// takes the start time.
HeaderTime lineTime(const ImageHeader& h, std::int64_t line);

// The nominal time of an image (start time plus "Amin" minutes, cut to the hour or the half hour).
HeaderTime nominalTime(const HeaderTime& start, int amin, bool halfHours);

// Uncompressed rows of ImageFiles: the rows of an uncompressed one are its own, a compressed one is
// expanded into one of 16 slots until released. A compressed image about to be shown can be expanded
// ahead on a worker thread (prefetch); imagePixels then takes its rows instead of expanding them.
class PixelCache {
public:
    static constexpr int kSlots = 16;
    static constexpr int kOwnRows = 16;   // index returned for an ImageFile's own rows
    static constexpr int kPrefetches = 2; // expansions ahead kept at once (the oldest goes first)

    PixelCache();
    PixelCache(PixelCache&&) noexcept;
    PixelCache& operator=(PixelCache&&) noexcept;
    ~PixelCache(); // waits for the workers

    // Fills the rows of a placeholder whose rows are not stored (bit 20); may be empty.
    std::function<void(const ImageFile&, std::uint8_t* rows, std::size_t size)> fillPlaceholder;

    // The rows of `image`; `index` receives the slot (kOwnRows for the image's own rows), -1 and nullptr
    // when no slot is free or the expansion failed.
    const std::uint8_t* imagePixels(const ImageFile& image, int& index);
    // Frees slot `index` (kOwnRows and numbers out of range are ignored).
    void release(int index);
    int slotsInUse() const;

    // Starts expanding the rows of a compressed `image` on a worker thread; the next imagePixels of it
    // takes them (one prefetch serves one paint, so a frame shown twice is prefetched twice). The worker
    // reads its own copy of the stream, so the store may change meanwhile; the rows are taken only by an
    // image whose stream is the same. Images held whole and placeholders are left alone.
    void prefetch(const ImageFile& image);
    // Expansions started and not yet taken or dropped.
    int prefetchesPending() const { return static_cast<int>(prefetches_.size()); }
    // Waits for the workers and drops their rows.
    void dropPrefetches();
    // Rows taken from a prefetch by imagePixels so far.
    int prefetchHits() const { return prefetchHits_; }

private:
    struct Prefetch;
    struct Worker;
    std::unique_ptr<std::uint8_t[]> takePrefetched(const ImageFile& image, const std::uint8_t* stream,
                                                   std::size_t streamSize, std::size_t size);

    std::array<std::unique_ptr<std::uint8_t[]>, kSlots> slots_;
    std::vector<std::unique_ptr<Prefetch>> prefetches_; // oldest first
    std::unique_ptr<Worker> worker_;                    // started by the first prefetch
    int prefetchHits_ = 0;
};

} // namespace nephow::imagedata
