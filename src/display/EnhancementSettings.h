// "EMP_SETUP": the enhancement state of every named slot ("ext" tone tables, "dmy", "rev", "mix", "mx3",
// "col") and the hour tables of the visible slots ("<name>_H<hh>", "VS_H21" for the VS slot). The per-slot
// "max"/"min" entries stay with the image types.
#pragma once

#include "display/Enhancement.h"
#include "shell/ProfileFile.h"

#include <string>

namespace nephow::shell {
class SettingsRegistry;
}

namespace nephow::display {

inline constexpr const char* kEnhancementSection = "EMP_SETUP";

// One tone channel as the file keeps it: "(v, n)" per point, v with the slot's value precision.
std::string formatToneChannel(const ToneChannel& channel, int slot, const imagedata::ImageTypeSlot& s);
// Points read with "(%f,%d" each; the result is normalised (sorted, unique values, at most 80).
ToneChannel parseToneChannel(const std::string& text);

// The point field of "階調編集": value and level parted by a comma and/or blanks ("100,200", "100 200",
// "0.25, 9"); false when it does not hold two numbers.
bool parseTonePointField(const std::string& text, TonePoint& point);

// The value text of a slot ("%6.Nf" without leading blanks, N by the slot's unit).
std::string formatSlotValue(int slot, const imagedata::ImageTypeSlot& s, double value);

// Reads or writes the section. `dmyOption` is option DMY ("<name>dmy" is written only with it).
void exchangeEnhancement(Enhancement& en, const imagedata::ImageTypes& types, shell::ProfileFile& profile,
                         bool writing, bool dmyOption);

// Registers the owner of "EMP_SETUP"; every argument must outlive the registry. `dmyOption` points at
// the switch of option DMY.
void registerEnhancementSettings(Enhancement& en, const imagedata::ImageTypes& types, const bool* dmyOption,
                                 shell::SettingsRegistry& registry);

} // namespace nephow::display
