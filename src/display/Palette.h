// Palettes of the image view: every count of an image selects one of 256 entries, computed from the
// slot's display range, the enhancement mode and a few switches. Pure functions: the panels, the
// dialogs, the view and nephow-cli all call these.
#pragma once

#include "display/CountScale.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nephow::display {

// One entry as the view draws it: 0xFFRRGGBB.
using Colour = std::uint32_t;
using Palette = std::array<Colour, 256>;

constexpr Colour rgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<Colour>(r & 0xFF) << 16 | static_cast<Colour>(g & 0xFF) << 8 |
           static_cast<Colour>(b & 0xFF);
}
constexpr int redOf(Colour c) {
    return static_cast<int>(c >> 16 & 0xFF);
}
constexpr int greenOf(Colour c) {
    return static_cast<int>(c >> 8 & 0xFF);
}
constexpr int blueOf(Colour c) {
    return static_cast<int>(c & 0xFF);
}

// Enhancement modes.
inline constexpr int kModeGrey = -1;
inline constexpr int kMode6Bit = 0;
inline constexpr int kMode4Bit = 1;
inline constexpr int kModeCols = 2;
inline constexpr int kModeMix = 3;
inline constexpr int kModeExt0 = 4; // "Ext&0" .. "Ext&3" are 4..7
inline constexpr int kModeExt3 = 7;
inline bool isExtMode(int mode) {
    return mode >= kModeExt0 && mode <= kModeExt3;
}

// Channel bits of a Mix composition.
inline constexpr int kChannelBlue = 1;
inline constexpr int kChannelRed = 2;
inline constexpr int kChannelGreen = 4;

// The 16 system colours drawing and overlays use, by index.
const std::array<Colour, 16>& systemPalette();
// The colour indices of the 16 steps of mode "Cols", darkest step first.
const std::array<int, 16>& colsStepOrder();
// The colour of step k (0..15) of mode "Cols".
Colour colsStepColour(int step);

// Marked counts take the colours of step 7.
inline constexpr Colour kMarkedLight = rgb(128, 0, 255);

// Counts and marks tables are indexed by any count a file may hold.
inline constexpr std::size_t kCountTableSize = 65536;

// A tone-table point: a value in the slot's unit and a level 0..255.
struct TonePoint {
    float value = 0;
    int level = 0;
    friend bool operator==(const TonePoint&, const TonePoint&) = default;
};
inline constexpr std::size_t kMaxTonePoints = 80;
// One channel's points; channels are red, green, blue.
using ToneChannel = std::vector<TonePoint>;
using ToneTable = std::array<ToneChannel, 3>;

// Sorted by value, the last of points with equal values kept, levels clamped to 0..255, at most 80.
ToneChannel normaliseTone(ToneChannel points);
// Sets (or replaces, at an equal value) one point, keeping the channel normalised. False when the
// channel is full and the value is new.
bool setTonePoint(ToneChannel& channel, TonePoint p);

// The level of value v (clamped to the scale's range by the caller) through one channel: interpolated
// between the neighbours, the default end points standing in at both ends.
int toneLevel(const ToneChannel& channel, double v, double valueLevel1, double valueLevel2, bool temperature);

// Everything one palette depends on.
struct PaletteInput {
    const CountScale* scale = nullptr;
    double displayMin = 0, displayMax = 0;
    int mode = kModeGrey;
    bool inverted = false; // temperature-valued XOR rev
    bool temperature = false;
    bool blue = false;
    const std::uint8_t* marks = nullptr; // kCountTableSize bytes, or nullptr for none
    int mixChannels = 7;                 // mode Mix: the channel bits this palette fills
    const ToneTable* tone = nullptr;     // Ext modes
};

// The range boundaries of a palette: counts below `low` and from `high` on are outside the range.
struct PaletteRange {
    int low = 0;  // i: the count of displayMin, at least level1
    int high = 0; // c: the count of displayMax, at most level2
};

// False (nothing built) when displayMax <= displayMin or the scale is unusable.
bool paletteRange(const PaletteInput& in, PaletteRange& range);

// The colour of one count under `in` with the range boundaries `r`.
Colour countColour(const PaletteInput& in, const PaletteRange& r, int count);

// The palette of a 1-byte image: entry k is the colour of count k. False when nothing was built.
bool buildPalette1(const PaletteInput& in, Palette& out);

// The 2-byte count-to-index table (kCountTableSize entries): level1..level2 spread over 0..255,
// below level1 index 0, above level2 index 255; level1 == level2 maps every count to 0.
void buildCountToIndex(int level1, int level2, std::uint8_t* countToIndex);
// The palette of a 2-byte image: the entry of an index is the colour of the last count mapped to it.
bool buildPalette2(const PaletteInput& in, const std::uint8_t* countToIndex, Palette& out);

// The palette index of the 2-byte no-data count.
int noDataIndex(bool temperature, bool rev, bool globalInvert);

// Slider states "明度" (brightness) and "濃度" (density), -128..127.
struct SliderState {
    int brightness = 0;
    int density = 0;
    friend bool operator==(const SliderState&, const SliderState&) = default;
};
struct DisplayRange {
    double min = 0, max = 0;
};
// The full calibration range: F = value of level1, R = value of level2 - F.
struct FullRange {
    double first = 0; // F
    double span = 0;  // R
};
FullRange fullRange(const CountScale& scale);

// States from a display range; false (state unchanged) unless R > 0 and 3R - W > 0.
bool sliderStateFromRange(const FullRange& f, double displayMin, double displayMax, SliderState& state);
// The display range a state stands for.
DisplayRange rangeFromSliderState(const FullRange& f, const SliderState& s);
// Trackbar positions 1..256 and back.
inline constexpr int kSliderPageStep = 25;
int brightnessPosition(int brightness, bool temperature);
int densityPosition(int density);
int brightnessFromPosition(int position, bool temperature);
int densityFromPosition(int position);
// The state of a mouse drag at (x, y) over a view of width x height pixels.
SliderState sliderStateFromPointer(int x, int y, int viewWidth, int viewHeight, bool temperature);

// "VIS hour": display ranges (albedo x 100) of the local hours 6 to 18.
struct VisHourEntry {
    int min = 0, max = 0;
    friend bool operator==(const VisHourEntry&, const VisHourEntry&) = default;
};
using VisHourTable = std::array<VisHourEntry, 13>;
const VisHourTable& defaultVisHours();
// The entry of a local hour (clamped to 6..18).
inline int visHourIndex(int localHour) {
    return localHour < 6 ? 0 : localHour > 18 ? 12 : localHour - 6;
}
DisplayRange visHourRange(const VisHourTable& t, int localHour);
// "Se&t": the current range (x 100, rounded) into the hour's entry.
void setVisHour(VisHourTable& t, int localHour, double displayMin, double displayMax);

} // namespace nephow::display
