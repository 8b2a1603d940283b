/*
 * Holds the palette state of each slot and the operations on it: palette building cached by
 * calibration levels, slider and pointer edits of the display range, count marks, mode toggling,
 * mix-word packing, and the per-slot table of VIS ranges by local hour. A slot's shown range is
 * its ImageTypes range unless the VIS-hour switch is on and an hour range was taken for it. In
 * that case applySliders edits the hour range and storeVisHour saves it into the table.
 * buildPalette records tablesBuilt and the levels it used; needsBuild reads them to decide on a
 * rebuild, and clearBuilt forces one.
 */
#include "display/Enhancement.h"

#include "imagedata/ImageFile.h"
#include "imagedata/ImageTypes.h"

#include <algorithm>

namespace nephow::display {

// marks and countToIndex are sized kCountTableSize here because markCounts and buildCountToIndex
// write into them by count without resizing. visHoursRead starts equal to visHours, so an
// untouched table counts as unchanged.
SlotEnhancement::SlotEnhancement()
    : marks(kCountTableSize, 0), countToIndex(kCountTableSize, 0), visHours(defaultVisHours()),
      visHoursRead(defaultVisHours()) {}

// Bits 0-3 hold the partner channels, 4-7 the own channels, 8-11 the partner slot, and bit 12 the
// third switch; e.g. own 5, partner slot 2, partner channels 3 and no third give 0x253.
int composeMixWord(int ownChannels, int partnerSlot, int partnerChannels, bool third) {
    return (partnerChannels & 0xF) | (ownChannels & 0xF) << 4 | (partnerSlot & 0xF) << 8 |
           (third ? 0x1000 : 0);
}

void defaultMix(int slot, int& mixWord, int& mix3) {
    using namespace imagedata;
    // Every slot pairs with kIR except kIR itself, which pairs with kVS. The third component is
    // kWV in blue, or kIR for kWV itself, with the third switch left off.
    const int partner = slot == kIR ? kVS : kIR;
    mixWord = composeMixWord(5, partner, 3, false);
    mix3 = composeMix3(slot == kWV ? kIR : kWV, kChannelBlue);
}

Enhancement::Enhancement() {
    for (int t = 0; t < kEnhancementSlots; ++t) {
        SlotEnhancement& e = slot(t);
        // Only kS2 starts with its grey scale reversed.
        e.rev = t == imagedata::kS2;
        defaultMix(t, e.mixWord, e.mix3);
    }
}

void Enhancement::clearBuilt() {
    for (SlotEnhancement& e : perSlot)
        e.tablesBuilt = false;
}

// Unequal bools act as XOR: a temperature slot is inverted unless rev is set, and any other slot
// is inverted only with rev.
bool isInverted(const imagedata::ImageTypeSlot& slot, const SlotEnhancement& e) {
    return slot.temperature != e.rev;
}

DisplayRange shownRange(const Enhancement& en, const imagedata::ImageTypes& types, int slot) {
    const SlotEnhancement& e = en.slot(slot);
    // A stand-in left from before the switch went off (whoever turned it off) no longer counts.
    if (en.visHour && e.hourRangeOn) return e.hourRange;
    const imagedata::ImageTypeSlot& s = types.slot(slot);
    return {s.displayMin, s.displayMax};
}

PaletteInput paletteInput(const Enhancement& en, const imagedata::ImageTypes& types, int slot,
                          const CountScale& scale, bool blue) {
    const imagedata::ImageTypeSlot& s = types.slot(slot);
    const SlotEnhancement& e = en.slot(slot);
    PaletteInput in;
    in.scale = &scale;
    const DisplayRange range = shownRange(en, types, slot);
    in.displayMin = range.min;
    in.displayMax = range.max;
    in.mode = e.mode;
    in.inverted = isInverted(s, e);
    in.temperature = s.temperature;
    in.blue = blue;
    in.marks = e.marks.data();
    // Only the low three bits of the own-channel field become the mix channels.
    in.mixChannels = mixOwnChannels(e.mixWord) & 7;
    // Only the Ext modes carry a tone table; mode - kModeExt0 picks one of the four.
    if (isExtMode(e.mode)) in.tone = &e.ext[static_cast<std::size_t>(e.mode - kModeExt0)];
    return in;
}

namespace {

void ensureIndexTable(SlotEnhancement& e, const CountScale& scale) {
    // The index table depends only on the two levels, so it is rebuilt only when they differ from
    // those recorded.
    if (e.builtLevel1 == scale.level1 && e.builtLevel2 == scale.level2) return;
    buildCountToIndex(scale.level1, scale.level2, e.countToIndex.data());
    e.builtLevel1 = scale.level1;
    e.builtLevel2 = scale.level2;
}

} // namespace

int buildPalette(Enhancement& en, const imagedata::ImageTypes& types, int slot, const CountScale& scale,
                 bool twoByte, bool blue, int shownSlot) {
    // An out-of-range slot or an invalid scale builds nothing and leaves tablesBuilt as it was.
    if (slot < 0 || slot >= kEnhancementSlots || !scale.valid()) return 0;
    SlotEnhancement& e = en.slot(slot);
    // In Mix mode only the shown slot builds its own palette.
    if (e.mode == kModeMix && slot != shownSlot) return 0; // a partner draws through buildMixPartner
    const PaletteInput in = paletteInput(en, types, slot, scale, blue);
    Palette p{};
    if (twoByte) {
        ensureIndexTable(e, scale);
        // A failed build returns before palette, sliders and tablesBuilt change, so they keep
        // their previous values.
        if (!buildPalette2(in, e.countToIndex.data(), p)) return 0;
    } else {
        if (!buildPalette1(in, p)) return 0;
        // The one-byte path records the levels too, so needsBuild sees this palette as current;
        // the index table is left alone.
        e.builtLevel1 = scale.level1;
        e.builtLevel2 = scale.level2;
    }
    e.palette = p;
    // The slider positions are derived back from the range the palette used, so the trackbars
    // match the display.
    sliderStateFromRange(fullRange(scale), in.displayMin, in.displayMax, e.sliders);
    e.tablesBuilt = true;
    return 1;
}

bool buildMixPartner(Enhancement& en, const imagedata::ImageTypes& types, int partnerSlot, int channels,
                     const CountScale& scale, bool twoByte, bool blue, MixPartner& out) {
    if (partnerSlot < 0 || partnerSlot >= kEnhancementSlots || !scale.valid()) return false;
    PaletteInput in = paletteInput(en, types, partnerSlot, scale, blue);
    // The partner always draws in Mix mode, with no tone table and only the given channels; its
    // range and inversion still come from its own settings.
    in.mode = kModeMix;
    in.mixChannels = channels & 7;
    in.tone = nullptr;
    out.slot = partnerSlot;
    // The partner's index table is shared and rebuilt if its levels differ; the partner's own
    // palette and tablesBuilt are not changed.
    if (twoByte) {
        SlotEnhancement& e = en.slot(partnerSlot);
        ensureIndexTable(e, scale);
        return buildPalette2(in, e.countToIndex.data(), out.palette);
    }
    return buildPalette1(in, out.palette);
}

void resetRange(imagedata::ImageTypes& types, const imagedata::ImageTypes& builtIn, int slot) {
    types.slot(slot).displayMin = builtIn.slot(slot).displayMin;
    types.slot(slot).displayMax = builtIn.slot(slot).displayMax;
}

void applySliders(Enhancement& en, imagedata::ImageTypes& types, int slot, const CountScale& scale,
                  SliderState state) {
    // The clamped state is the one recorded in sliders, not the one passed in.
    state.brightness = std::clamp(state.brightness, -128, 127);
    state.density = std::clamp(state.density, -128, 127);
    const DisplayRange r = rangeFromSliderState(fullRange(scale), state);
    SlotEnhancement& e = en.slot(slot);
    e.sliders = state;
    // While an hour range applies, only it changes; the slot's own range, the one the settings
    // keep, stays as it was.
    if (en.visHour && e.hourRangeOn) {
        e.hourRange = r;
        return;
    }
    types.slot(slot).displayMin = static_cast<float>(r.min);
    types.slot(slot).displayMax = static_cast<float>(r.max);
}

bool applyPointer(Enhancement& en, imagedata::ImageTypes& types, int slot, const CountScale& scale, int x,
                  int y, int viewWidth, int viewHeight) {
    // Ext modes are drawn from tone tables, so a drag changes nothing there.
    if (isExtMode(en.slot(slot).mode)) return false;
    applySliders(en, types, slot, scale,
                 sliderStateFromPointer(x, y, viewWidth, viewHeight, types.slot(slot).temperature));
    return true;
}

void markCounts(SlotEnhancement& e, int first, int last, bool mark) {
    // Ends may come in either order and are clamped to 0..65535; e.g. (70000, 65000) fills
    // 65000..65535.
    if (first > last) std::swap(first, last);
    first = std::clamp(first, 0, 65535);
    last = std::clamp(last, 0, 65535);
    std::fill(e.marks.begin() + first, e.marks.begin() + last + 1, static_cast<std::uint8_t>(mark ? 1 : 0));
}

void clearMarks(SlotEnhancement& e) {
    std::fill(e.marks.begin(), e.marks.end(), std::uint8_t{0});
}

void clickMode(SlotEnhancement& e, int mode) {
    // Clicking the selected mode returns to grey; any other mode becomes selected.
    e.mode = e.mode == mode ? kModeGrey : mode;
}

bool needsBuild(const Enhancement& en, int slot, const CountScale& scale) {
    const SlotEnhancement& e = en.slot(slot);
    // With Flex or VIS hour on, the range can differ from image to image, so every display
    // rebuilds.
    return !e.tablesBuilt || en.flex || en.visHour || e.builtLevel1 != scale.level1 ||
           e.builtLevel2 != scale.level2;
}

int localNominalHour(const imagedata::HeaderTime& start, int amin, int zoneHours) {
    const imagedata::HeaderTime t = imagedata::nominalTime(start, amin, false);
    // The double modulo keeps negative zones in 0..23; e.g. hour 3 with zone -5 gives -2 % 24 =
    // -2, then 22.
    return ((t.hour + zoneHours) % 24 + 24) % 24;
}

bool hasVisHours(const imagedata::ImageTypes& types, int slot) {
    // Radar and later slots, unnamed slots and temperature slots have no hour table.
    return slot >= 0 && slot < imagedata::kRadarType && !types.slot(slot).name.empty() &&
           !types.slot(slot).temperature;
}

bool applyVisHour(Enhancement& en, const imagedata::ImageTypes& types, int slot, int localHour) {
    if (slot < 0 || slot >= kEnhancementSlots) return false;
    SlotEnhancement& e = en.slot(slot);
    // When the hour table does not apply, any hour range is dropped so the slot's own range shows.
    if (!en.visHour || !hasVisHours(types, slot)) {
        forgetVisHourRange(e);
        return false;
    }
    const int entry = visHourIndex(localHour);
    // A range already taken from the same entry is kept along with any unsaved trackbar changes; a
    // different entry replaces it.
    if (e.hourRangeOn && e.hourRangeEntry == entry) return true;
    e.hourRange = visHourRange(e.visHours, localHour);
    e.hourRangeEntry = entry;
    e.hourRangeOn = true;
    return true;
}

void setVisHourSwitch(Enhancement& en, bool on) {
    en.visHour = on;
    if (on) return;
    for (SlotEnhancement& e : en.perSlot)
        forgetVisHourRange(e);
}

bool storeVisHour(Enhancement& en, const imagedata::ImageTypes& types, int slot, int localHour) {
    if (!hasVisHours(types, slot)) return false;
    // The range stored is the one shown, which is the adjusted hour range when one applies.
    const DisplayRange r = shownRange(en, types, slot);
    SlotEnhancement& e = en.slot(slot);
    setVisHour(e.visHours, localHour, r.min, r.max);
    return true;
}

bool resetVisHour(Enhancement& en, const imagedata::ImageTypes& types, int slot, int localHour) {
    if (!hasVisHours(types, slot)) return false;
    SlotEnhancement& e = en.slot(slot);
    const auto i = static_cast<std::size_t>(visHourIndex(localHour));
    // Only this hour's entry returns to its built-in default. Forgetting the range makes the next
    // applyVisHour take the reset value.
    e.visHours[i] = defaultVisHours()[i];
    forgetVisHourRange(e);
    return true;
}

bool resetAllVisHours(Enhancement& en, const imagedata::ImageTypes& types, int slot) {
    if (!hasVisHours(types, slot)) return false;
    SlotEnhancement& e = en.slot(slot);
    // The values read at start are restored, not the built-in defaults.
    e.visHours = e.visHoursRead;
    forgetVisHourRange(e);
    return true;
}

void forgetVisHourRange(SlotEnhancement& e) {
    // Entry -1 matches no table index, so the next applyVisHour takes a fresh range.
    e.hourRangeOn = false;
    e.hourRangeEntry = -1;
}

} // namespace nephow::display
