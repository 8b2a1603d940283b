#include "imagedata/ImageFile.h"

#include "imagedata/RowCompression.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>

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

float ImageFile::calibrationValue(std::int64_t k) const {
    const std::int64_t level1 = loadInt(block.data() + 160);
    return loadFloat(block.data() + 256 + 4 * (k - level1 + 1));
}

void orientCalibration(std::uint8_t* calibration, std::int32_t level1, std::int32_t level2,
                       std::int32_t& flags) {
    std::uint8_t* first = calibration + 4;
    std::uint8_t* last = calibration + 4 * (std::int64_t{level2} - level1 + 1);
    if (loadFloat(last) < loadFloat(first)) {
        for (; first < last; first += 4, last -= 4)
            std::swap_ranges(first, first + 4, last);
        flags |= kFlagReversed;
    } else {
        flags &= ~kFlagReversed;
    }
}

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

template <typename Load, typename Store>
void normaliseRows(std::uint8_t* rows, std::int64_t width, std::int64_t height, std::int64_t rowBytes,
                   int bpp, std::int32_t level1, std::int32_t level2, bool reversed, std::int32_t missing,
                   Load load, Store store) {
    for (std::int64_t y = 0; y < height; ++y) {
        std::uint8_t* p = rows + y * rowBytes;
        for (std::int64_t x = 0; x < width; ++x, p += bpp) {
            std::int32_t v = load(p);
            if (v == missing) continue;
            v = std::clamp(v, level1, level2);
            if (reversed) v = std::clamp(level1 + level2 - v, level1, level2);
            store(p, v);
        }
    }
}

} // namespace

void normaliseCounts(std::uint8_t* rows, std::int64_t width, std::int64_t height, std::int64_t rowBytes,
                     int bytesPerPixel, std::int32_t level1, std::int32_t level2, std::int32_t flags) {
    const bool reversed = (flags & kFlagReversed) != 0;
    if (bytesPerPixel == 1) {
        const std::int32_t missing = (flags & kFlagVersion11) != 0 ? 255 : -1;
        normaliseRows(
            rows, width, height, rowBytes, 1, level1, level2, reversed, missing,
            [](const std::uint8_t* p) { return std::int32_t{*p}; },
            [](std::uint8_t* p, std::int32_t v) { *p = static_cast<std::uint8_t>(v); });
    } else {
        normaliseRows(
            rows, width, height, rowBytes, 2, level1, level2, reversed, 65535,
            [](const std::uint8_t* p) { return std::int32_t{p[0]} | std::int32_t{p[1]} << 8; },
            [](std::uint8_t* p, std::int32_t v) {
                p[0] = static_cast<std::uint8_t>(v);
                p[1] = static_cast<std::uint8_t>(v >> 8);
            });
    }
}

float correctedLatitude(float latitudeDegrees) {
    const double phi = degToRad(latitudeDegrees);
    return static_cast<float>(radToDeg(std::atan(std::tan(phi) / std::sqrt(0.99323133447039))));
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

std::int64_t headerTimeToSeconds(const HeaderTime& t) {
    const std::int64_t days = daysFromCivil(std::int64_t{t.century} * 100 + t.year, t.month, t.day);
    return ((days * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
}

HeaderTime secondsToHeaderTime(std::int64_t seconds) {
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
    if (height <= 1) return secondsToHeaderTime(start);
    const std::int64_t end = headerTimeToSeconds(h.end);
    const std::int64_t r = h.linesRaw < 0 ? height - 1 - line : line;
    const double offset =
        static_cast<double>(r) / static_cast<double>(height - 1) * static_cast<double>(end - start) + 0.5;
    return secondsToHeaderTime(start + static_cast<std::int64_t>(offset));
}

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
    std::unique_ptr<std::uint8_t[]> rows(new (std::nothrow) std::uint8_t[size]);
    if (!rows) return nullptr;
    if (generated) {
        if (!fillPlaceholder) return nullptr;
        fillPlaceholder(image, rows.get(), size);
    } else {
        const auto offset = static_cast<std::size_t>(image.rowsOffset());
        if (offset > image.block.size()) return nullptr;
        if (!expandRows(image.data() + offset, image.block.size() - offset, rows.get(), size)) return nullptr;
    }
    index = free;
    slots_[static_cast<std::size_t>(free)] = std::move(rows);
    return slots_[static_cast<std::size_t>(free)].get();
}

void PixelCache::release(int index) {
    if (index >= 0 && index < kSlots) slots_[static_cast<std::size_t>(index)].reset();
}

int PixelCache::slotsInUse() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s != nullptr; }));
}

} // namespace nephow::imagedata
