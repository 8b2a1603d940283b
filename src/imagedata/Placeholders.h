// Placeholder images: stand-ins for the forecast hours of the registered model runs that have no image of a
// slot, so that the animation can step through forecast times under the model-grid overlay. Each is a copy
// of the header of the last transformed image of the slot before its hour, filled with the slot's dummy
// value, flagged as a placeholder (bit 4; the animation passes over it outside the model-grid display).
//
// Time rule: an hour t of a run is a nominal time. The slot has an image at t when one of its images has
// the nominal time t; a placeholder made for t gets the start time t - "Amin" minutes, so that its own
// nominal time is t as well. Two runs covering the same hours thus give one placeholder per hour, and an
// image of that hour read later takes the placeholder's place.
#pragma once

#include "imagedata/ImageFile.h"
#include "imagedata/ImageStore.h"
#include "imagedata/ImageTypes.h"
#include "imagedata/RowCompression.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::imagedata {

inline constexpr const char* kPlaceholderProgress = "ダミーデータを作成中...";
inline constexpr const char* kPlaceholderSatellite = "DUMMY  ";
inline constexpr std::int32_t kDummyUnset = 9999;

// The dummy value of every slot: the physical value (in the units the slot is shown in) times 100, or
// kDummyUnset. Held in 32 bits: a kelvin value above 327.67 does not fit 16.
struct DummyValues {
    std::array<std::int32_t, kSlotCount + 1> hundredths;
    DummyValues() { hundredths.fill(kDummyUnset); }
};

// The valid hours of one registered model run: from `initialHour` (hours since 1970, UTC) hourly up to
// initialHour + (steps - 1) x intervalHours.
struct ForecastSpan {
    std::int64_t initialHour = 0;
    int steps = 0;
    int intervalHours = 0;
};

struct PlaceholderParameters {
    int step = 0;      // "Dmit": hours between placeholders; 0 or less: the run's interval
    int drgh = 1;      // "Drgh": grid reduction; 0: no rows stored
    bool cmpr = false; // "Cmpr"
    RowCompression method = RowCompression::Lzss;
    int amin = 50;         // "Amin"
    bool halfHours = true; // "E30m"
    int zoneMinutes = 0;   // the display time zone's offset from UTC (540 with "Jst")
};

// The initial dummy value of a slot ("初期"): the value of count (level1 + level2) / 2 of `image`'s
// calibration in the slot's units, times 100, rounded.
std::int32_t initialDummyValue(const ImageFile& image, bool celsius);
// The count of `image`'s calibration nearest the dummy value `hundredths` / 100.
std::int32_t dummyCount(const ImageFile& image, bool celsius, std::int32_t hundredths);
// The middle count (level1 + level2) / 2 of `image`'s calibration, clamped to level1..level2.
std::int32_t initialCount(const ImageFile& image);
// Fills `size` bytes of rows of `image`'s pixel depth with `count` (both bytes of 2-byte pixels).
void fillPlaceholderRows(const ImageFile& image, std::int32_t count, std::uint8_t* rows, std::size_t size);

// Reads (writing false) or writes the "<slot>dmy" entries of "EMP_SETUP" ("%7.2f" of the value), one for
// every named slot. Unset values are not written; an entry that is no number leaves the value as it was.
void exchangeDummyValues(DummyValues& values, const ImageTypes& types, shell::ProfileFile& profile,
                         bool writing);

// True for store image `index` being at hour `t` (hours since 1970): its nominal time is t.
bool imageAtHour(const ImageStore& store, int index, std::int64_t t, int amin, bool halfHours);

// Whether hour t of a run with interval `intervalHours` gets a placeholder with step `step`: the hour of
// t - 30 minutes in the display zone, plus 1, is a multiple of the step.
bool placeholderHour(std::int64_t t, int step, int intervalHours, int zoneMinutes);

// Makes the placeholders of every slot that has images for the hours of `runs` (two passes: the first
// counts the hours for the progress bar, the second makes them under "ダミーデータを作成中..."). A slot whose
// dummy value is unset gets its initial value from the template. Returns the number made, or -1 when the
// user stopped it or the store was full (what was made stays). `made` receives the new images.
int makePlaceholderImages(ImageStore& store, const ImageTypes& types, DummyValues& values,
                          const std::vector<ForecastSpan>& runs, const PlaceholderParameters& p,
                          platform::UserInterface& ui, std::vector<const ImageFile*>* made = nullptr);

// Rewrites the rows of the stored placeholders of `slot` with its dummy value (after it changed).
// Placeholders without stored rows follow by themselves. Returns how many were rewritten.
int refillPlaceholders(ImageStore& store, const ImageTypes& types, const DummyValues& values, int slot,
                       bool cmpr, RowCompression method);

} // namespace nephow::imagedata
