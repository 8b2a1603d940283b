// The work of "ダミー画像設定" without a window: the value placeholder images of one slot show, as the
// dialog edits it. The value is held in hundredths of the slot's unit (°C for slots shown in °C) and
// converted through the calibration of an image of the slot, so that the swatch, the text and the bar
// show exactly the count the placeholders will be filled with.
#pragma once

#include "display/Enhancement.h"
#include "display/Palette.h"
#include "imagedata/ImageData.h"

#include <cstdint>
#include <string>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::display {

class DummyValueForm {
public:
    // The form of `slot`, converting through the calibration of `image` (an image of that slot, usually
    // the one shown; its header and calibration are copied, so the image may leave the store meanwhile).
    // `images` and `enhancement` must outlive the form.
    DummyValueForm(imagedata::ImageData& images, Enhancement& enhancement, int slot,
                   const imagedata::ImageFile& image);

    int slot() const { return slot_; }
    // The value being edited (hundredths of the slot's unit).
    std::int32_t value() const { return value_; }
    // The value "初期" restores: that of the middle count of the calibration.
    std::int32_t initialValue() const;
    // The count the value fills placeholders with, and its palette colour.
    std::int32_t count() const;
    Colour swatch() const;
    // The value text of `hundredths` as the slot shows values: in kelvin when the slot is shown in °C and
    // the Kelvin switch is on; the unit after it.
    std::string valueText(std::int32_t hundredths) const;
    std::string valueText() const { return valueText(value_); }

    // The palette bar spans the slot's display range over `width` positions. The value at position x is
    // that of the count the range's value there falls on (hundredths), and its colour.
    std::int32_t barValue(int x, int width) const;
    Colour barColour(int x, int width) const;
    // A click on the bar: the value there becomes the value edited.
    void clickBar(int x, int width) { value_ = barValue(x, width); }
    void restoreInitial() { value_ = initialValue(); }
    void setValue(std::int32_t hundredths) { value_ = hundredths; }

    // OK: the value becomes the slot's placeholder value (for the settings file as well) and every stored
    // placeholder of the slot is filled with it again under "ダミーデータを作成中...". Returns the number
    // of placeholders rewritten.
    int store(platform::UserInterface& ui);

private:
    imagedata::CalibrationTable table() const;
    std::int32_t countOf(std::int32_t hundredths) const;
    Colour colourOf(std::int32_t count) const;

    imagedata::ImageData& images_;
    Enhancement& enhancement_;
    int slot_;
    imagedata::ImageFile image_; // header and calibration part only
    bool celsius_;
    std::int32_t value_;
};

} // namespace nephow::display
