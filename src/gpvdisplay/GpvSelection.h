// Turning GPV elements on by name, as nephow-cli render's --gpv option and the case command "GPV" name
// them: "SLOT:LEVEL:ELEMENT", for example "GL:500:Height" or "GLM:Srf:Prc".
#pragma once

#include "gpvdisplay/GpvDisplaySettings.h"

#include <string_view>

namespace nephow::gpvdisplay {

// The slot of a name: the file tags "UP", "SF", "GL", "MD" or the window's buttons "RGM-U", "RGM-S",
// "GLM", "MDM" (without their '&'), without regard to case; -1 for none.
int slotNamed(std::string_view name);
// The row of a level name in `slot`: "100".."1000" (optionally followed by "hPa"), "Srf"/"Surfac" for the
// surface row, "The"/"ThetaE" for the isentropic row; -1 for none.
int rowNamed(int slot, std::string_view name);
// The column of an element name in (slot, row): its caption ("Height", "T-TD", the surface slot's "Rain"),
// its settings stem ("Alt", "Dep") or, on the surface row, its surface caption ("Prc", "Ssi"); -1 none.
int columnNamed(int slot, int row, std::string_view name);

// Turns on the row and element of every "SLOT:LEVEL:ELEMENT" of the comma-separated list, selects the
// slot of the first and turns the overlay on. All the items name one model slot, or the first names the
// selected slot and the others the surface slot ("地上" is turned on for them). -11 for a malformed list
// (nothing is changed then), else 1. "EXT" alone selects the external slot instead.
int selectByNames(GpvDisplaySettings& s, std::string_view list);

} // namespace nephow::gpvdisplay
