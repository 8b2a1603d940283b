/*
 * Makes placeholder images for forecast hours that lack an image of their slot. They are filled
 * with a dummy value kept in hundredths of the slot's calibrated unit, and refilled when that
 * value changes. makePlaceholderImages walks each slot's runs hour by hour and keeps the latest
 * real transformed image it meets as the template. For each later selected hour without an image,
 * makePlaceholder copies the template's header and calibration part, gives it the new time and
 * kFlagPlaceholder, and storeFill writes every pixel as one count. exchangeDummyValues moves the
 * per-slot values to and from the profile's EMP_SETUP section. dummyCount turns a value into a
 * count through the image's calibration table.
 */
#include "imagedata/Placeholders.h"

#include "imagedata/Calibration.h"
#include "imagedata/ImageHeader.h"
#include "imagedata/ImageReader.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace nephow::imagedata {

std::int32_t initialCount(const ImageFile& image) {
    const CalibrationTable table = calibrationTable(image, false);
    // The midpoint of the two calibration levels, summed in 64 bits; levels 0 and 1023 give 511.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>((std::int64_t{table.level1} + table.level2) / 2,
                                                              table.level1, table.level2));
}

std::int32_t initialDummyValue(const ImageFile& image, bool celsius) {
    // The value at that count, in hundredths and rounded: 21.456 becomes 2146.
    return static_cast<std::int32_t>(
        std::llround(countToValue(calibrationTable(image, celsius), initialCount(image)) * 100.0));
}

void exchangeDummyValues(DummyValues& values, const ImageTypes& types, shell::ProfileFile& profile,
                         bool writing) {
    for (int t = 0; t < kSlotCount; ++t) {
        // Slots without a name are skipped both when reading and when writing; the profile key is
        // the name followed by "dmy".
        const std::string& name = types.slot(t).name;
        if (name.empty()) continue;
        std::int32_t& v = values.hundredths[static_cast<std::size_t>(t)];
        const std::string key = name + "dmy";
        if (writing) {
            // An unset value is not written at all.
            if (v == kDummyUnset) continue;
            // "%7.2f" whatever the process locale: two decimals, right-aligned in seven places.
            char digits[32];
            const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<double>(v) / 100.0,
                                         std::chars_format::fixed, 2);
            std::string text(digits, r.ptr);
            // 2150 hundredths becomes "21.50" and is padded to "  21.50".
            if (text.size() < 7) text.insert(0, 7 - text.size(), ' ');
            profile.writeNumber("EMP_SETUP", key, text);
            continue;
        }
        const std::optional<std::string> text = profile.value("EMP_SETUP", key);
        // A missing key leaves the value in `values` as it was.
        if (!text) continue;
        double read = 0;
        const char* begin = text->data();
        const char* end = begin + text->size();
        // A leading '+' is skipped because std::from_chars does not accept one.
        if (begin != end && *begin == '+') ++begin;
        const auto [ptr, ec] = std::from_chars(begin, end, read);
        // Text with trailing characters, a non-finite number or a magnitude above 2e7 is ignored.
        // This keeps the value times 100 (at most 2e9) within int32.
        if (ec != std::errc() || ptr != end || !std::isfinite(read) || std::fabs(read) > 2e7) continue;
        v = static_cast<std::int32_t>(std::llround(read * 100.0));
    }
}

std::int32_t dummyCount(const ImageFile& image, bool celsius, std::int32_t hundredths) {
    return valueToCount(calibrationTable(image, celsius), static_cast<double>(hundredths) / 100.0);
}

void fillPlaceholderRows(const ImageFile& image, std::int32_t count, std::uint8_t* rows, std::size_t size) {
    // Two-byte pixels are stored low byte first; an odd size leaves a last byte, which gets the
    // low byte. One-byte pixels take the low 8 bits of the count.
    if (image.bytesPerPixel() == 2) {
        const auto lo = static_cast<std::uint8_t>(count), hi = static_cast<std::uint8_t>(count >> 8);
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            rows[i] = lo;
            rows[i + 1] = hi;
        }
        if (size % 2 != 0) rows[size - 1] = lo;
    } else {
        std::memset(rows, count & 0xFF, size);
    }
}

bool imageAtHour(const ImageStore& store, int index, std::int64_t t, int amin, bool halfHours) {
    const HeaderTime nominal = nominalTime(store.at(index).header().start, amin, halfHours);
    // `t` counts hours since 1970, so an image matches when its nominal start falls exactly on t x
    // 3600 seconds.
    return headerTimeToSeconds(nominal) == t * 3600;
}

bool placeholderHour(std::int64_t t, int step, int intervalHours, int zoneMinutes) {
    // A positive `step` overrides the run's interval, and the result is at least 1.
    const int s = std::max(1, step > 0 ? step : intervalHours);
    const std::int64_t minutes = t * 60 - 30 + zoneMinutes;
    // Floor division keeps negative minutes on the right day: -30 gives hour 23. With zoneMinutes
    // 540, UTC hour 15 gives minutes 1410 and hour 23, and with s = 3 the test (23 + 1) % 3 == 0
    // selects it.
    const std::int64_t hour = ((minutes >= 0 ? minutes / 60 : (minutes - 59) / 60) % 24 + 24) % 24;
    return (hour + 1) % s == 0;
}

namespace {

// The grid of a placeholder with reduction `l`: halved until both sides keep at least 11 pixels, and
// left as it is below 2.
int reduction(std::int64_t width, std::int64_t height, int l) {
    // Width 100, height 40 and l = 8 give 5 lines, then 10 lines with l = 4, then 20 with l = 2,
    // so 2 is kept.
    while (l >= 2 && ((width - 1) / l + 1 < 11 || (height - 1) / l + 1 < 11))
        l /= 2;
    return l < 2 ? 1 : l;
}

// Replaces the rows of `image` (all of its block after the calibration part) by a fill of `count`,
// compressed when asked and when it pays.
bool storeFill(ImageFile& image, std::int32_t count, bool cmpr, RowCompression method) {
    const auto head = static_cast<std::size_t>(image.rowsOffset());
    const auto size = static_cast<std::size_t>(image.height() * image.rowBytes());
    try {
        std::vector<std::uint8_t> rows(size);
        fillPlaceholderRows(image, count, rows.data(), size);
        std::int32_t flags = image.flags() & ~kFlagCompressed;
        std::optional<std::vector<std::uint8_t>> packed;
        if (cmpr) packed = compressRows(rows.data(), size, image.bytesPerPixel(), method);
        // The compressed form is kept only when it is at most 80% of the raw rows; otherwise the
        // raw rows are stored and the compressed flag stays clear.
        if (packed && packed->size() <= size * 8 / 10) {
            image.block.resize(head + packed->size());
            std::memcpy(image.data() + head, packed->data(), packed->size());
            flags |= kFlagCompressed;
        } else {
            image.block.resize(head + size);
            std::memcpy(image.data() + head, rows.data(), size);
        }
        image.block.shrink_to_fit();
        image.setFlags(flags);
        // The block size field in the header is rewritten to match the block's new length.
        storeInt(image.data() + kOffBlockSize, static_cast<std::int32_t>(image.block.size()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::unique_ptr<ImageFile> makePlaceholder(const ImageFile& model, std::int64_t t, std::int32_t count,
                                           const PlaceholderParameters& p) {
    ImageHeader h = model.header();
    // The placeholder starts `amin` minutes before hour t and lasts 30 minutes.
    const std::int64_t start = t * 3600 - std::int64_t{p.amin} * 60;
    h.start = secondsToHeaderTime(start);
    h.end = secondsToHeaderTime(start + 30 * 60);
    h.startMillisecond = h.endMillisecond = 0;
    h.satelliteName.fill(0);
    std::memcpy(h.satelliteName.data(), kPlaceholderSatellite, std::strlen(kPlaceholderSatellite));
    h.fileName.fill(0);
    // kFlagReversed and kFlagCompressed are cleared because storeFill writes fresh rows and sets
    // compression again itself.
    std::int32_t flags = (h.fileFlags | kFlagPlaceholder) & ~(kFlagReversed | kFlagCompressed);
    const std::int64_t width = model.width(), height = model.height();
    // A `drgh` of 2 or more shrinks the grid and scales the resolutions by the same factor; a
    // `drgh` of 1 keeps the template's grid.
    if (p.drgh >= 2) {
        const int l = reduction(width, height, p.drgh);
        if (l >= 2) {
            h.pixelsGrid = static_cast<std::int32_t>((width - 1) / l + 1);
            h.linesGrid = static_cast<std::int32_t>((height - 1) / l + 1);
            h.pixelResolution *= static_cast<float>(l);
            h.lineResolution *= static_cast<float>(l);
        }
    } else if (p.drgh == 0) {
        flags |= kFlagGenerated; // the rows are made whenever they are needed
    }
    // The record count is worked out from the new width, so a reduced grid gets fewer records.
    h.recordsPerLine = static_cast<std::int32_t>((h.bytesPerPixel * imageWidth(h) + 263) / 256);
    h.fileFlags = flags;
    const std::int64_t lc = model.calibrationBytes();
    // With a `drgh` of 0 no rows are stored, so the block is just the 256-byte header and the
    // calibration part.
    const std::int64_t rowsBytes = p.drgh == 0 ? 0 : imageHeight(h) * rowLength(h);
    h.blockSize = static_cast<std::int32_t>(256 + lc + rowsBytes);

    auto image = std::make_unique<ImageFile>();
    try {
        image->block.resize(static_cast<std::size_t>(256 + lc));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The header and calibration part are copied from the template first, then the new header is
    // written over the first part.
    std::memcpy(image->data(), model.data(), static_cast<std::size_t>(256 + lc));
    serialiseHeader(h, image->data());
    if (p.drgh != 0 && !storeFill(*image, count, p.cmpr, p.method)) return nullptr;
    return image;
}

// The hours of a run in order, as the loops walk them.
std::int64_t lastHour(const ForecastSpan& run) {
    // Steps below 1 count as 1 and a negative interval as 0. Initial hour 100, 5 steps every 6
    // hours gives 124. The loops walk every hour in between, and placeholderHour picks which ones
    // are used.
    return run.initialHour + std::int64_t{std::max(run.steps, 1) - 1} * std::max(run.intervalHours, 0);
}

} // namespace

int makePlaceholderImages(ImageStore& store, const ImageTypes& types, DummyValues& values,
                          const std::vector<ForecastSpan>& runs, const PlaceholderParameters& p,
                          platform::UserInterface& ui, std::vector<const ImageFile*>* made) {
    // First pass: the hours the second walks, for the gauge.
    long long total = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (store.count(slot) == 0) continue;
        for (const ForecastSpan& run : runs)
            for (std::int64_t t = run.initialHour; t <= lastHour(run); ++t)
                total += placeholderHour(t, p.step, run.intervalHours, p.zoneMinutes) ? 1 : 0;
    }
    // When no hour is selected, nothing is made and no progress is shown.
    if (total == 0) return 0;
    ui.showProgress(kPlaceholderProgress);
    long long done = 0;
    int count = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (store.count(slot) == 0) continue;
        const bool celsius = types.slot(slot).celsius;
        // The template: the last transformed image of the slot met at an hour of a run, kept from run to run
        // so that a later run's hours past the images are covered too.
        const ImageFile* model = nullptr;
        std::int64_t modelHour = 0;
        for (const ForecastSpan& run : runs) {
            for (std::int64_t t = run.initialHour; t <= lastHour(run); ++t) {
                if (!placeholderHour(t, p.step, run.intervalHours, p.zoneMinutes)) continue;
                ui.setProgress(platform::percentOf(done++, total));
                ui.processEvents();
                if (ui.interruptRequested()) {
                    // Answering yes returns -1; placeholders already appended stay in the store
                    // and in `made`.
                    if (ui.askYesNo(kInterruptQuestion) == platform::Answer::Yes) return -1;
                    ui.clearInterrupt();
                }
                int at = -1;
                // The first image of this slot whose nominal time is hour t is searched for across
                // the whole store.
                for (int i = 0; i < store.count() && at < 0; ++i)
                    if (store.at(i).imageType() == slot && imageAtHour(store, i, t, p.amin, p.halfHours))
                        at = i;
                if (at >= 0) {
                    const ImageFile& f = store.at(at);
                    // Only a transformed image that is not itself a placeholder becomes the
                    // template; any image found at the hour means that hour needs no placeholder.
                    if (f.header().transformed != 0 && (f.flags() & kFlagPlaceholder) == 0) {
                        model = &f;
                        modelHour = t;
                    }
                    continue;
                }
                if (!model || t <= modelHour) continue; // a template serves the hours after its own
                std::int32_t& value = values.hundredths[static_cast<std::size_t>(slot)];
                // An unset value is set from the template and written back into `values`, so later
                // hours and slots reuse it.
                if (value == kDummyUnset) value = initialDummyValue(*model, celsius);
                std::unique_ptr<ImageFile> image =
                    makePlaceholder(*model, t, dummyCount(*model, celsius, value), p);
                if (!image) {
                    ui.reportError(platform::kErrNoMemory);
                    return -1;
                }
                // The pointer is taken before ownership moves into the store.
                const ImageFile* added = image.get();
                if (!store.append(std::move(image))) {
                    ui.reportError(platform::kErrStoreFull);
                    return -1;
                }
                if (made) made->push_back(added);
                ++count;
            }
        }
    }
    ui.setProgress(100);
    return count;
}

int refillPlaceholders(ImageStore& store, const ImageTypes& types, const DummyValues& values, int slot,
                       bool cmpr, RowCompression method) {
    // A slot out of range or an unset value refills nothing and gives 0.
    if (slot < 0 || slot >= kSlotCount) return 0;
    const std::int32_t value = values.hundredths[static_cast<std::size_t>(slot)];
    if (value == kDummyUnset) return 0;
    int n = 0;
    for (int i = 0; i < store.count(); ++i) {
        ImageFile& f = store.at(i);
        if (f.imageType() != slot || (f.flags() & kFlagPlaceholder) == 0) continue;
        // Generated placeholders are skipped because they store no rows to refill.
        if ((f.flags() & kFlagGenerated) != 0) continue;
        // Only fills that succeeded are counted.
        if (storeFill(f, dummyCount(f, types.slot(slot).celsius, value), cmpr, method)) ++n;
    }
    return n;
}

} // namespace nephow::imagedata
