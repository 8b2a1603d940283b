/*
 * Turns "SLOT:LEVEL:ELEMENT" names into switches in the display settings. slotNamed, rowNamed and
 * columnNamed each resolve one part: the slot first, because the row and column names depend on
 * it. selectByNames splits the comma-separated list and resolves every item before it writes
 * anything. A malformed list therefore leaves the settings unchanged, and only a fully valid list
 * turns rows and elements on and selects the slot.
 */
#include "gpvdisplay/GpvSelection.h"

#include "shell/ProfileFile.h"

#include <string>
#include <vector>

namespace nephow::gpvdisplay {
namespace {

// Every name comparison goes through the profile-name rule, so the CLI and case command accept
// names the same way the profile file does.
bool same(std::string_view a, std::string_view b) {
    return shell::sameProfileName(a, b);
}

} // namespace

int slotNamed(std::string_view name) {
    // Both tables are indexed by slot, so a match at index s in either table gives slot s.
    static constexpr const char* kTags[gpv::kModelSlotCount] = {"UP", "SF", "GL", "MD"};
    static constexpr const char* kButtons[gpv::kModelSlotCount] = {"RGM-U", "RGM-S", "GLM", "MDM"};
    for (int s = 0; s < gpv::kModelSlotCount; ++s)
        if (same(name, kTags[s]) || same(name, kButtons[s])) return s;
    return -1;
}

int rowNamed(int slot, std::string_view name) {
    // On the surface slot its only row is 0. Every other slot keeps its surface row at
    // kSurfaceRow.
    if (same(name, "Srf") || same(name, "Surfac") || same(name, "Surface"))
        return isSurfaceSlot(slot) ? 0 : kSurfaceRow;
    // The surface slot has no other rows, so any level or θe name fails there.
    if (isSurfaceSlot(slot)) return -1;
    if (same(name, "The") || same(name, "ThetaE")) return kThetaRow;
    std::string_view digits = name;
    // For example, "500hPa" loses its suffix and becomes "500". The size check keeps a bare "hPa"
    // from being cut to an empty string.
    if (digits.size() > 3 && same(digits.substr(digits.size() - 3), "hPa")) digits.remove_suffix(3);
    // The match is exact text against the row's level, so "0500" or "500.0" find no row.
    for (int r = 0; r < kLevelRows; ++r)
        if (digits == std::to_string(rowLevel(slot, r))) return r;
    return -1;
}

int columnNamed(int slot, int row, std::string_view name) {
    for (int c = 0; c < kColumns; ++c)
        if (same(name, captionOf(slot, row, c, 0)) || same(name, limitsOf(slot, row, c).stem)) return c;
    // The level rows' captions name the surface row's shared elements too ("Wind" on "Srf").
    if (!isSurfaceSlot(slot))
        for (int c = 0; c < kColumns; ++c)
            if (!ownSurfaceStyle(slot, row, c) && same(name, captionOf(slot, 0, c, 0))) return c;
    return -1;
}

int selectByNames(GpvDisplaySettings& s, std::string_view list) {
    struct Item {
        int slot, row, column;
    };
    // "EXT" alone: the external slot, drawn in the style of its "Gex" keys.
    if (same(list, "EXT") || same(list, "E&XT")) {
        s.selected = gpv::kExternalSlot;
        s.shown = true;
        return 1;
    }
    std::vector<Item> items;
    // A trailing comma just ends the loop. An empty item in the middle has no colons and fails
    // below.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        const std::size_t a = item.find(':');
        // The element part is everything after the second colon.
        const std::size_t b = a == std::string_view::npos ? a : item.find(':', a + 1);
        if (b == std::string_view::npos) return -11;
        const int slot = slotNamed(item.substr(0, a));
        if (slot < 0) return -11;
        const int row = rowNamed(slot, item.substr(a + 1, b - a - 1));
        if (row < 0) return -11;
        const int column = columnNamed(slot, row, item.substr(b + 1));
        if (column < 0) return -11;
        items.push_back({slot, row, column});
    }
    // Validation finishes before the writing loop starts, so every -11 return leaves `s`
    // untouched.
    if (items.empty()) return -11;
    const int first = items.front().slot;
    for (const Item& i : items)
        if (i.slot != first && i.slot != kSurfaceSlot) return -11;
    for (const Item& i : items) {
        SlotSettings& ss = s.models[static_cast<std::size_t>(i.slot)];
        ss.rowOn[static_cast<std::size_t>(i.row)] = true;
        ss.on[static_cast<std::size_t>(i.row)][static_cast<std::size_t>(i.column)] = true;
        // Only items of the surface slot reach this point when they differ from the first item's
        // slot.
        if (i.slot != first) s.surface = true;
    }
    s.selected = first;
    s.shown = true;
    return 1;
}

} // namespace nephow::gpvdisplay
