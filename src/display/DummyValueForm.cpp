/*
 * Backs the placeholder-value dialog of one slot. The constructor keeps a copy of the header part
 * of a slot image and the slot's stored placeholder value. Every conversion between that value
 * (hundredths of the slot's unit) and a count goes through the calibration of that copy. The
 * swatch, the bar and the text come from the value and from the slot's palette in the Enhancement.
 * store writes the value into both the image data and the enhancement, then refills the slot's
 * stored placeholders.
 */
#include "display/DummyValueForm.h"

#include "imagedata/Calibration.h"
#include "imagedata/Placeholders.h"
#include "platform/Numeric.h"
#include "platform/UserInterface.h"

#include <algorithm>
#include <cstddef>

namespace nephow::display {

DummyValueForm::DummyValueForm(imagedata::ImageData& images, Enhancement& enhancement, int slot,
                               const imagedata::ImageFile& image)
    : images_(images), enhancement_(enhancement), slot_(slot), celsius_(images.types.slot(slot).celsius) {
    // Only the bytes before the pixel rows are kept, capped at the block's size so a short block
    // is copied whole; e.g. rowsOffset 2048 on a 1000-byte block copies 1000 bytes.
    const auto head = static_cast<std::size_t>(
        std::min<std::int64_t>(image.rowsOffset(), static_cast<std::int64_t>(image.block.size())));
    image_.block.assign(image.block.begin(), image.block.begin() + static_cast<std::ptrdiff_t>(head));
    // at() throws for a slot outside the placeholder table instead of reading past it.
    const std::int32_t stored = images_.dummy.hundredths.at(static_cast<std::size_t>(slot));
    // A slot whose value was never set starts from the value of the calibration's middle count
    // rather than from the unset marker.
    value_ = stored == imagedata::kDummyUnset ? initialValue() : stored;
}

imagedata::CalibrationTable DummyValueForm::table() const {
    return imagedata::calibrationTable(image_, celsius_);
}

std::int32_t DummyValueForm::initialValue() const {
    return imagedata::initialDummyValue(image_, celsius_);
}

std::int32_t DummyValueForm::countOf(std::int32_t hundredths) const {
    return imagedata::dummyCount(image_, celsius_, hundredths);
}

std::int32_t DummyValueForm::count() const {
    return countOf(value_);
}

Colour DummyValueForm::colourOf(std::int32_t count) const {
    const SlotEnhancement& e = enhancement_.slot(slot_);
    // Until buildPalette has run for this slot its palette holds nothing to show, so grey is
    // returned.
    if (!e.tablesBuilt) return rgb(128, 128, 128); // nothing painted yet: a neutral grey
    // Two-byte images reach the palette through the count-to-index table, and counts beyond its
    // size give grey. One-byte images index the palette directly with the count clamped to 0..255,
    // so 300 shows the colour of 255.
    if (image_.bytesPerPixel() == 2) {
        const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, 65535));
        if (n < e.countToIndex.size()) return e.palette[e.countToIndex[n]];
        return rgb(128, 128, 128);
    }
    return e.palette[static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, 255))];
}

Colour DummyValueForm::swatch() const {
    return colourOf(count());
}

std::string DummyValueForm::valueText(std::int32_t hundredths) const {
    // Kelvin applies only to slots shown in °C; e.g. 2500 hundredths becomes 25.00 + 273.15 =
    // 298.15 with unit "K".
    const bool kelvin = celsius_ && images_.display.infKlv;
    const double v = static_cast<double>(hundredths) / 100.0 + (kelvin ? 273.15 : 0.0);
    const std::string unit = kelvin ? std::string("K") : imagedata::valueUnit(images_.types, slot_);
    const std::string field = imagedata::formatValue(images_.types, slot_, v);
    // The formatted field may carry leading blanks; they are dropped, and an all-blank field
    // leaves only the unit.
    const std::size_t first = field.find_first_not_of(' ');
    std::string text = first == std::string::npos ? std::string() : field.substr(first);
    if (!unit.empty()) {
        text.push_back(' ');
        text.append(unit);
    }
    return text;
}

std::int32_t DummyValueForm::barValue(int x, int width) const {
    const imagedata::ImageTypeSlot& s = images_.types.slot(slot_);
    const SlotEnhancement& e = enhancement_.slot(slot_);
    const imagedata::CalibrationTable t = table();
    double lo = s.displayMin, hi = s.displayMax;
    // The hour range is used whenever the slot's flag is set, without looking at the global
    // switch.
    if (e.hourRangeOn) {
        lo = e.hourRange.min;
        hi = e.hourRange.max;
    }
    // The negated test also catches reversed, equal and NaN bounds, which fall back to the values
    // of level1 and level2.
    if (!(hi > lo)) { // no usable display range: the whole calibration
        lo = imagedata::countToValue(t, t.level1);
        hi = imagedata::countToValue(t, t.level2);
    }
    // x maps linearly onto 0..1; e.g. width 101, x 50 gives 0.5, the middle of the range. A width
    // of 0 or 1 gives the low end.
    const double f = width > 1 ? std::clamp(static_cast<double>(x) / (width - 1), 0.0, 1.0) : 0.0;
    // The value of the count the range's value falls on: what a placeholder of this value would show.
    const std::int32_t k = imagedata::valueToCount(t, lo + (hi - lo) * f);
    // The count's own value is returned, not the range value, rounded half up to hundredths.
    return static_cast<std::int32_t>(roundHalfUpLL(imagedata::countToValue(t, k) * 100.0));
}

Colour DummyValueForm::barColour(int x, int width) const {
    return colourOf(countOf(barValue(x, width)));
}

int DummyValueForm::store(platform::UserInterface& ui) {
    // at() bounds the slot here as in the constructor.
    images_.dummy.hundredths.at(static_cast<std::size_t>(slot_)) = value_;
    // The enhancement's copy of the value is what its part of "EMP_SETUP" writes: both must agree.
    enhancement_.slot(slot_).dummyValue = value_;
    // The progress display is shown for the refill, set to 100 after it, and then hidden with an
    // empty text.
    ui.showProgress(imagedata::kPlaceholderProgress);
    const imagedata::RegistrationSwitches& sw = images_.types.switches();
    // The registration switches choose how rows are written: cmpr is passed through, and lzcm
    // selects LZSS rather than run-length row compression.
    const int n = imagedata::refillPlaceholders(images_.store, images_.types, images_.dummy, slot_, sw.cmpr,
                                                sw.lzcm ? imagedata::RowCompression::Lzss
                                                        : imagedata::RowCompression::RunLength);
    ui.setProgress(100);
    ui.showProgress({});
    return n;
}

} // namespace nephow::display
