/*
 * Builds the 256-entry palettes of the image view from a PaletteInput, and converts between
 * display ranges and slider or trackbar states. paletteRange first checks the scale and the range
 * and finds the range's count boundaries. countColour then picks one colour per count through the
 * mode's helper: grey, Cols, Mix or the Ext tone tables. buildPalette1 applies it to counts
 * 0..255, while buildPalette2 goes through a count-to-index table made by buildCountToIndex. Tone
 * channels are kept sorted by normaliseTone and setTonePoint, which toneLevel relies on.
 */
#include "display/Palette.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nephow::display {

namespace {

int clampLevel(double x) {
    // Written as !(x > 0) so that NaN also yields 0.
    if (!(x > 0)) return 0;
    if (x > 255) return 255;
    return static_cast<int>(x);
}

int clampState(double x) {
    if (!(x > -128)) return -128; // NaN included
    if (x > 127) return 127;
    return static_cast<int>(x);
}

int stepOf(int mode) {
    // The quantisation step of a mode: level 137 becomes 136 in mode 6Bit (step 4) and 128 in
    // modes 4Bit and Cols (step 16).
    if (mode == kMode6Bit) return 4;
    if (mode == kMode4Bit || mode == kModeCols) return 16;
    return 1;
}

bool isMarked(const PaletteInput& in, int count) {
    if (!in.marks) return false;
    // Counts outside 0..65535 are clamped, so the read stays inside the kCountTableSize-byte marks
    // table.
    return in.marks[static_cast<std::size_t>(std::clamp(count, 0, 65535))] != 0;
}

// The level 0..255 of a count inside the display range.
int levelOf(const PaletteInput& in, int count) {
    const double w = in.displayMax - in.displayMin;
    // A range narrower than 0.001 maps every count to level 0 rather than dividing by a near-zero
    // width.
    if (w < 0.001) return 0;
    // With a display range of 0..100 and a count of value 50, x = 127.5, and the added 0.5 makes
    // the level 128.
    const double x = 255.0 * (in.scale->countToValue(count) - in.displayMin) / w;
    return clampLevel(std::clamp(x, 0.0, 255.0) + 0.5);
}

Colour channelGrey(int grey, int channels) {
    return rgb(channels & kChannelRed ? grey : 0, channels & kChannelGreen ? grey : 0,
               channels & kChannelBlue ? grey : 0);
}

Colour greyColour(const PaletteInput& in, const PaletteRange& r, int count, int q) {
    const bool marked = isMarked(in, count);
    const int level1 = in.scale->level1, level2 = in.scale->level2;
    // Inverted palettes run from white below the range to dark above it. The blue ramp then sits
    // above the range and fades from 127 towards 0 as the count nears level2.
    if (in.inverted) {
        if (count < r.low) return marked ? kMarkedLight : rgb(255, 255, 255);
        if (count < r.high) {
            const int g = 255 - q;
            if (marked) return rgb(128, 0, g);
            return rgb(g, g, in.blue ? 255 - q / 2 : g);
        }
        int b = 0;
        if (in.blue && !marked && level2 > r.high)
            b = std::clamp(127 * (level2 - count) / (level2 - r.high), 0, 127);
        return rgb(marked ? 128 : 0, 0, b);
    }
    if (count < r.low) {
        int b = 0;
        // Below the range the blue tint rises from 0 at level1 towards 127 at r.low. For example,
        // with level1 = 0 and r.low = 100, count 50 gets blue 127*50/100 = 63.
        if (in.blue && !marked && r.low > level1)
            b = std::clamp(127 * (count - level1) / (r.low - level1), 0, 127);
        return rgb(marked ? 128 : 0, 0, b);
    }
    if (count < r.high) {
        if (marked) return rgb(128, 0, q);
        // With blue on, the blue channel runs from 128 at q = 0 to 255 at q = 255, so the range is
        // tinted blue instead of grey.
        return rgb(q, q, in.blue ? q / 2 + 128 : q);
    }
    return marked ? kMarkedLight : rgb(255, 255, 255);
}

Colour colsColour(const PaletteInput& in, const PaletteRange& r, int count, int q) {
    if (count < r.low) return colsStepColour(in.inverted ? 15 : 0);
    if (count >= r.high) return colsStepColour(in.inverted ? 0 : 15);
    // q is a multiple of 16 here, so k runs from 0 to 15 (q at most 240), one Cols step per 16
    // levels.
    const int k = q / 16;
    return colsStepColour(in.inverted ? 15 - k : k);
}

Colour mixColour(const PaletteInput& in, const PaletteRange& r, int count, int q) {
    int g;
    if (count < r.low)
        g = in.inverted ? 255 : 0;
    else if (count >= r.high)
        g = in.inverted ? 0 : 255;
    else
        g = in.inverted ? 255 - q : q;
    // Only the channels whose bits are set in mixChannels get the level; the default 7 sets all
    // three, which gives grey.
    return channelGrey(g, in.mixChannels);
}

Colour extColour(const PaletteInput& in, int count) {
    const CountScale& s = *in.scale;
    const double v = s.countToValue(count);
    const double v1 = s.countToValue(s.level1), v2 = s.countToValue(s.level2);
    // Without a tone table, every channel is empty, so toneLevel uses only the default end points.
    static const ToneChannel kNone;
    int level[3];
    for (std::size_t c = 0; c < 3; ++c)
        level[c] = toneLevel(in.tone ? (*in.tone)[c] : kNone, v, v1, v2, in.temperature);
    return rgb(level[0], level[1], level[2]);
}

} // namespace

const std::array<Colour, 16>& systemPalette() {
    static const std::array<Colour, 16> k = {
        rgb(0, 0, 0),       rgb(0, 0, 255),   rgb(255, 0, 0),   rgb(255, 0, 255),
        rgb(0, 255, 0),     rgb(0, 255, 255), rgb(255, 255, 0), rgb(255, 255, 255),
        rgb(128, 128, 128), rgb(0, 0, 128),   rgb(128, 0, 0),   rgb(128, 0, 128),
        rgb(0, 128, 0),     rgb(0, 128, 128), rgb(128, 128, 0), rgb(192, 192, 192),
    };
    return k;
}

const std::array<int, 16>& colsStepOrder() {
    static const std::array<int, 16> k = {0, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5, 6, 7};
    return k;
}

Colour colsStepColour(int step) {
    if (step < 0 || step > 15) return rgb(0, 0, 0);
    const int index = colsStepOrder()[static_cast<std::size_t>(step)];
    return index < 0 ? rgb(0, 0, 0) : systemPalette()[static_cast<std::size_t>(index)];
}

ToneChannel normaliseTone(ToneChannel points) {
    // Non-finite values are dropped first, since they cannot be ordered by the value comparison.
    std::erase_if(points, [](const TonePoint& p) { return !std::isfinite(p.value); });
    // stable_sort keeps equal values in their input order, so skipping all but the last of a run
    // keeps the point given last.
    std::stable_sort(points.begin(), points.end(),
                     [](const TonePoint& a, const TonePoint& b) { return a.value < b.value; });
    ToneChannel out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i + 1 < points.size() && points[i + 1].value == points[i].value) continue; // the last one wins
        out.push_back({points[i].value, std::clamp(points[i].level, 0, 255)});
    }
    // The cut to 80 points comes after sorting, so the points with the highest values are the ones
    // dropped.
    if (out.size() > kMaxTonePoints) out.resize(kMaxTonePoints);
    return out;
}

bool setTonePoint(ToneChannel& channel, TonePoint p) {
    if (!std::isfinite(p.value)) return false;
    p.level = std::clamp(p.level, 0, 255);
    // lower_bound requires the channel to be sorted by value already, which holds for channels
    // kept by normaliseTone and this function.
    const auto at = std::lower_bound(channel.begin(), channel.end(), p.value,
                                     [](const TonePoint& a, float v) { return a.value < v; });
    if (at != channel.end() && at->value == p.value) {
        at->level = p.level;
        return true;
    }
    // A full channel can still have an existing point replaced; only a new value is refused.
    if (channel.size() >= kMaxTonePoints) return false;
    channel.insert(at, p);
    return true;
}

int toneLevel(const ToneChannel& channel, double v, double valueLevel1, double valueLevel2,
              bool temperature) {
    // The default end points: cold (low values) white for temperatures, dark for the others.
    const TonePoint low{static_cast<float>(valueLevel1), temperature ? 255 : 0};
    const TonePoint high{static_cast<float>(valueLevel2), temperature ? 0 : 255};
    const auto at = std::find_if(channel.begin(), channel.end(),
                                 [v](const TonePoint& p) { return static_cast<double>(p.value) >= v; });
    // At the value of level1 the curve starts at its first point's level, not at the default end point:
    // a table whose first point lies above level1 still colours the coldest (or darkest) count with the
    // level the user gave. Only a channel with no point at or above v falls back on the default start.
    if (v <= valueLevel1) return at != channel.end() ? at->level : low.level;
    const TonePoint upper = at != channel.end() ? *at : high;
    const TonePoint lower = at != channel.begin() ? *(at - 1) : low;
    if (v >= valueLevel2) return upper.level;
    const double dv = static_cast<double>(upper.value) - static_cast<double>(lower.value);
    if (!(dv > 0)) return upper.level;
    // Multiplying before dividing keeps exact halves exact ((0, 0), (100, 255) at 50 is 127.5).
    const double x = lower.level + (v - static_cast<double>(lower.value)) * (upper.level - lower.level) / dv;
    return std::clamp(static_cast<int>(std::floor(x + 0.5)), 0, 255);
}

bool paletteRange(const PaletteInput& in, PaletteRange& range) {
    if (!in.scale || !in.scale->valid()) return false;
    if (!(in.displayMax > in.displayMin)) return false;
    // The boundaries are held to level1..level2, so counts outside the calibration always fall
    // into the below-range or above-range cases.
    range.low = std::max(in.scale->valueToCount(in.displayMin), in.scale->level1);
    range.high = std::min(in.scale->valueToCount(in.displayMax), in.scale->level2);
    return true;
}

Colour countColour(const PaletteInput& in, const PaletteRange& r, int count) {
    // Ext modes colour straight from the count's value; every other mode quantises the 0..255
    // level by its step first.
    if (isExtMode(in.mode)) return extColour(in, count);
    const int b = stepOf(in.mode);
    const int q = b * (levelOf(in, count) / b);
    if (in.mode == kModeCols) return colsColour(in, r, count, q);
    if (in.mode == kModeMix) return mixColour(in, r, count, q);
    return greyColour(in, r, count, q);
}

bool buildPalette1(const PaletteInput& in, Palette& out) {
    PaletteRange r;
    if (!paletteRange(in, r)) return false;
    // Entry k is the colour of count k, so a 1-byte image indexes the palette with its counts
    // directly.
    for (int k = 0; k < 256; ++k)
        out[static_cast<std::size_t>(k)] = countColour(in, r, k);
    return true;
}

void buildCountToIndex(int level1, int level2, std::uint8_t* countToIndex) {
    const int l1 = std::clamp(level1, 0, 65535), l2 = std::clamp(level2, 0, 65535);
    if (l2 <= l1) {
        std::fill(countToIndex, countToIndex + kCountTableSize, std::uint8_t{0});
        return;
    }
    const std::int64_t span = l2 - l1;
    std::fill(countToIndex, countToIndex + l1, std::uint8_t{0});
    for (std::int64_t k = l1; k <= l2; ++k)
        countToIndex[k] = static_cast<std::uint8_t>(((k - l1) * 255 + span / 2) / span);
    std::fill(countToIndex + l2 + 1, countToIndex + kCountTableSize, std::uint8_t{255});
}

bool buildPalette2(const PaletteInput& in, const std::uint8_t* countToIndex, Palette& out) {
    PaletteRange r;
    if (!paletteRange(in, r)) return false;
    const int l1 = std::clamp(in.scale->level1, 0, 65535), l2 = std::clamp(in.scale->level2, 0, 65535);
    std::array<bool, 256> set{};
    // Only the last count of each index decides its entry.
    for (int k = l1; k <= l2; ++k) {
        const std::uint8_t idx = countToIndex[k];
        // In a table from buildCountToIndex the indices rise with the count, so this skip leaves
        // only the last count of each run of counts sharing an index.
        if (k < l2 && countToIndex[k + 1] == idx) continue;
        out[idx] = countColour(in, r, k);
        set[idx] = true;
    }
    // Indices no count reaches (fewer than 256 counts) repeat the entry below them.
    Colour last = countColour(in, r, l1);
    for (std::size_t i = 0; i < 256; ++i) {
        if (set[i])
            last = out[i];
        else
            out[i] = last;
    }
    return true;
}

int noDataIndex(bool temperature, bool rev, bool globalInvert) {
    // The no-data count takes index 255 only for a temperature slot shown neither reversed nor
    // globally inverted, or for a non-temperature slot shown both reversed and globally inverted;
    // every other case gives 0.
    if (temperature && !rev && !globalInvert) return 255;
    if (!temperature && rev && globalInvert) return 255;
    return 0;
}

FullRange fullRange(const CountScale& scale) {
    const double f = scale.countToValue(scale.level1);
    return {f, scale.countToValue(scale.level2) - f};
}

bool sliderStateFromRange(const FullRange& f, double displayMin, double displayMax, SliderState& state) {
    const double r = f.span, w = displayMax - displayMin;
    if (!(r > 0) || !(3 * r - w > 0)) return false;
    // For the full range (F = 0, R = 100, display 0..100), W = 100 and 3R - W = 200. Brightness is
    // then trunc(256*100/200 - 127.5) = trunc(0.5) = 0, and density is trunc(128 - 127.5) = 0.
    state.brightness = clampState(std::trunc(256.0 * (displayMin - f.first + r) / (3 * r - w) - 127.5));
    state.density = clampState(std::trunc(128.0 * w / r - 127.5));
    return true;
}

DisplayRange rangeFromSliderState(const FullRange& f, const SliderState& s) {
    const double r = f.span;
    DisplayRange out;
    // State (0, 0) with F = 0 and R = 100 gives min = 100*256*2*128/65536 - 100 = 0 and max = 0 +
    // 100*1 = 100. This is the inverse of sliderStateFromRange's example.
    out.min = f.first + r * (256 - s.density) * 2 * (s.brightness + 128) / 65536.0 - r;
    out.max = out.min + r * (s.density * 2 / 256.0 + 1);
    return out;
}

int brightnessPosition(int brightness, bool temperature) {
    // For temperature slots the brightness trackbar runs the other way, so the same position means
    // opposite brightness; positions are held to 1..256.
    return std::clamp(temperature ? brightness + 128 : 128 - brightness, 1, 256);
}

int densityPosition(int density) {
    return std::clamp(density + 128, 1, 256);
}

int brightnessFromPosition(int position, bool temperature) {
    const int p = std::clamp(position, 1, 256);
    return std::clamp(temperature ? p - 128 : 128 - p, -128, 127);
}

int densityFromPosition(int position) {
    return std::clamp(std::clamp(position, 1, 256) - 128, -128, 127);
}

SliderState sliderStateFromPointer(int x, int y, int viewWidth, int viewHeight, bool temperature) {
    const long long w = std::max(viewWidth, 2) - 1, h = std::max(viewHeight, 2) - 1;
    // Rounds x across the view to 0..256 and counts down from 129. With width 257 (w = 256), x = 0
    // gives 129, clamped to 127; x = 128 gives 1; and x = 256 gives -127.
    const long long d = 129 - (static_cast<long long>(x) * 256 + w / 2) / w;
    long long b = 129 - (static_cast<long long>(y) * 256 + h / 2) / h;
    // Negated for non-temperature slots, so dragging up or down changes brightness in the opposite
    // sense to temperature slots.
    if (!temperature) b = -b;
    return {static_cast<int>(std::clamp<long long>(b, -128, 127)),
            static_cast<int>(std::clamp<long long>(d, -128, 127))};
}

const VisHourTable& defaultVisHours() {
    static const VisHourTable k = {{{0, 20},
                                    {0, 40},
                                    {0, 50},
                                    {0, 60},
                                    {0, 70},
                                    {0, 80},
                                    {0, 90},
                                    {0, 80},
                                    {0, 70},
                                    {0, 60},
                                    {0, 50},
                                    {0, 40},
                                    {0, 20}}};
    return k;
}

DisplayRange visHourRange(const VisHourTable& t, int localHour) {
    const VisHourEntry& e = t[static_cast<std::size_t>(visHourIndex(localHour))];
    // Entries hold the albedo times 100, so dividing by 100 gives the display range back.
    return {e.min / 100.0, e.max / 100.0};
}

void setVisHour(VisHourTable& t, int localHour, double displayMin, double displayMax) {
    auto to16 = [](double v) {
        // A display max of 1.5 is stored as 150. The value times 100 is first held to ±40000, then
        // to the int16 limits -32768..32767, which the entry's values stay within.
        return static_cast<int>(std::clamp<long long>(roundHalfUpLL(std::clamp(v * 100, -40000.0, 40000.0)),
                                                      std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max()));
    };
    VisHourEntry& e = t[static_cast<std::size_t>(visHourIndex(localHour))];
    e.min = to16(displayMin);
    e.max = to16(displayMax);
}

} // namespace nephow::display
