// The enhancement state of every ImageType slot and the calls the grey-scale panel, the enhancement
// dialog, the tone-table editor, the mix settings and the view make on it.
#pragma once

#include "display/CountScale.h"
#include "display/Palette.h"
#include "imagedata/ImageHeader.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nephow::imagedata {
class ImageTypes;
struct ImageTypeSlot;
} // namespace nephow::imagedata

namespace nephow::display {

inline constexpr int kEnhancementSlots = 17; // 16 image slots and the radar slot
inline constexpr int kDummyNotSet = 9999;

struct SlotEnhancement {
    SlotEnhancement();

    int mode = kModeGrey;
    bool rev = false; // "<slot>rev": the grey scale the other way round from the slot's usual one
    SliderState sliders;
    std::vector<std::uint8_t> marks;        // kCountTableSize bytes, non-zero: marked
    std::vector<std::uint8_t> countToIndex; // kCountTableSize bytes, for 2-byte images
    int mixWord = 0;                        // 13 bits: partner channels, own channels, partner slot, third on
    int mix3 = 0;                           // third slot x 16 + its channels
    std::array<ToneTable, 4> ext;           // "Ext&0" .. "Ext&3"
    int dummyValue = kDummyNotSet;          // value x 100 of placeholder images
    bool tablesBuilt = false;
    // "VIS hour" (visible slots only): this slot's own table of ranges by local hour, as in use and as
    // read at start. The range taken from it for the image shown stands in for the slot's display range
    // while the switch is on; the slot's own range (the one the settings keep) is never touched by it.
    VisHourTable visHours;
    VisHourTable visHoursRead;
    bool hourRangeOn = false;
    int hourRangeEntry = -1; // the table entry hourRange was taken from
    DisplayRange hourRange;
    Palette palette{};
    int builtLevel1 = 0, builtLevel2 = -1; // the levels the palette and index table were built with
};

// Mix composition fields.
inline int mixOwnChannels(int mixWord) {
    return mixWord >> 4 & 0xF;
}
inline int mixPartnerChannels(int mixWord) {
    return mixWord & 0xF;
}
inline int mixPartnerSlot(int mixWord) {
    return mixWord >> 8 & 0xF;
}
inline bool mixHasThird(int mixWord) {
    return (mixWord & 0x1000) != 0;
}
inline int mix3Slot(int mix3) {
    return mix3 >> 4 & 0xF;
}
inline int mix3Channels(int mix3) {
    return mix3 & 0xF;
}
// "OK" of "画像合成設定".
int composeMixWord(int ownChannels, int partnerSlot, int partnerChannels, bool third);
inline int composeMix3(int thirdSlot, int thirdChannels) {
    return (thirdChannels & 0xF) | (thirdSlot & 0xF) << 4;
}
// "初期" of "画像合成設定" for `slot`.
void defaultMix(int slot, int& mixWord, int& mix3);

struct Enhancement {
    Enhancement();

    std::array<SlotEnhancement, kEnhancementSlots> perSlot; // by ImageType ("slots" is a word Qt takes)
    bool flex = false;                                      // rebuild for every image shown
    bool globalInvert = false;                              // Ctrl + "反転"
    bool visHour = false;                                   // "&hour"
    bool dmyOption = false;                                 // option DMY: "<name>dmy" is written

    SlotEnhancement& slot(int type) { return perSlot.at(static_cast<std::size_t>(type)); }
    const SlotEnhancement& slot(int type) const { return perSlot.at(static_cast<std::size_t>(type)); }
    // Display reset: every palette is built again on its next display.
    void clearBuilt();
};

// temperature-valued XOR rev.
bool isInverted(const imagedata::ImageTypeSlot& slot, const SlotEnhancement& e);

// The display range the slot is shown with: the VIS hour range while one stands in, else the slot's own.
DisplayRange shownRange(const Enhancement& en, const imagedata::ImageTypes& types, int slot);

// The palette input of `slot` with its own mode (mixChannels and tone filled in for that mode).
PaletteInput paletteInput(const Enhancement& en, const imagedata::ImageTypes& types, int slot,
                          const CountScale& scale, bool blue);

// Builds the palette of `slot` for an image of `scale` (and its index table when `twoByte`), records the
// slider states and sets tablesBuilt. `shownSlot` is the slot the view shows: in mode Mix only it and
// its partners get (Mix) palettes. Returns 1 when built, 0 when nothing was built.
int buildPalette(Enhancement& en, const imagedata::ImageTypes& types, int slot, const CountScale& scale,
                 bool twoByte, bool blue, int shownSlot);

// The palette a Mix partner (or the third component) draws with, ORed over the shown slot: its own
// range and inversion, grey into `channels` only. False when nothing was built.
struct MixPartner {
    int slot = -1;
    Palette palette{};
};
bool buildMixPartner(Enhancement& en, const imagedata::ImageTypes& types, int partnerSlot, int channels,
                     const CountScale& scale, bool twoByte, bool blue, MixPartner& out);

// "初期" of "階調": the built-in default range of the slot.
void resetRange(imagedata::ImageTypes& types, const imagedata::ImageTypes& builtIn, int slot);

// The trackbars moved: the new display range of `slot` from its state, written into its slot (or into
// the VIS hour range while one stands in, so that "Se&t" can store it).
void applySliders(Enhancement& en, imagedata::ImageTypes& types, int slot, const CountScale& scale,
                  SliderState state);
// A drag over the view in the "階調" operation; ignored (false) in the Ext modes.
bool applyPointer(Enhancement& en, imagedata::ImageTypes& types, int slot, const CountScale& scale, int x,
                  int y, int viewWidth, int viewHeight);

// Marks of counts first..last (either order) set or cleared; "C&lear" clears all.
void markCounts(SlotEnhancement& e, int first, int last, bool mark);
void clearMarks(SlotEnhancement& e);

// Mode buttons: clicking the selected one returns to grey.
void clickMode(SlotEnhancement& e, int mode);

// Whether the palette of `slot` must be built before an image of `scale` is shown: not built yet,
// built for other calibration levels, or Flex / VIS hour (rebuilt for every image shown).
bool needsBuild(const Enhancement& en, int slot, const CountScale& scale);

// The local hour of an image for the hour table: its start time cut to its nominal hour ("Amin"
// minutes added first), plus the time-zone offset, 0..23.
int localNominalHour(const imagedata::HeaderTime& start, int amin, int zoneHours);
// The slot has an hour table: a visible (not temperature-valued) slot.
bool hasVisHours(const imagedata::ImageTypes& types, int slot);
// With "&hour" on and a visible slot, the range of the image's hour stands in for the slot's display
// range; false (and nothing stands in) when it does not apply. A range already taken from the same entry
// is kept, so the trackbars can adjust it before "Se&t".
bool applyVisHour(Enhancement& en, const imagedata::ImageTypes& types, int slot, int localHour);
// "&hour" switched: off drops every stand-in range (the slots show their own ranges again).
void setVisHourSwitch(Enhancement& en, bool on);
// "Se&t": the range the visible slot is shown with into its entry of `localHour`; false (nothing stored)
// for a slot without an hour table.
bool storeVisHour(Enhancement& en, const imagedata::ImageTypes& types, int slot, int localHour);
// "&Reset": the slot's entry of one hour back to its built-in default; with Ctrl (resetAllVisHours) the
// slot's whole table back to the values read at start. The stand-in range is taken again from the table
// on the next display. False for a slot without an hour table.
bool resetVisHour(Enhancement& en, const imagedata::ImageTypes& types, int slot, int localHour);
bool resetAllVisHours(Enhancement& en, const imagedata::ImageTypes& types, int slot);
// "初期" of "階調": also the stand-in hour range is taken again from the table.
void forgetVisHourRange(SlotEnhancement& e);

} // namespace nephow::display
