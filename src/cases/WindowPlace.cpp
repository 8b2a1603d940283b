/*
 * Ties window places and the explanation window's settings to the settings registry: each register
 * function hands the registry a callback that exchanges one section's keys in both directions and,
 * after a read, throws out values it cannot use. The keys are pointers into the caller's objects,
 * so those objects must outlive the registry's calls.
 */
#include "cases/WindowPlace.h"

#include "cases/Explanation.h"
#include "shell/SettingsRegistry.h"

#include <algorithm>
#include <iterator>

namespace nephow::cases {
namespace {

// Exchanges `entries` in `section`; after a read a place that was never set (or cannot be) is none.
template <std::size_t N>
void exchangePlaceSection(shell::ProfileFile& p, const char* section, WindowPlace& place,
                          const std::array<shell::SettingEntry, N>& entries, bool writing) {
    shell::exchangeSection(p, section, entries, writing);
    // A place with no positive width or height is cleared entirely, so a stray Left or Top read
    // from the file is dropped with it.
    if (!writing && !place.known()) place.box = {};
}

} // namespace

std::array<shell::SettingEntry, 4> windowPlaceEntries(WindowPlace& place) {
    return {{{"Left", &place.box.x, shell::SettingKind::Integer},
             {"Top", &place.box.y, shell::SettingKind::Integer},
             {"Width", &place.box.width, shell::SettingKind::Integer},
             {"Height", &place.box.height, shell::SettingKind::Integer}}};
}

bool reachableOnScreens(const Box& box, const std::vector<Box>& screens) {
    if (box.width <= 0 || box.height <= 0) return false;
    const int needW = std::min(box.width, 40);
    const int needH = std::min(box.height, 20);
    for (const Box& s : screens) {
        // The top strip of the window against the screen.
        const long left = std::max<long>(box.x, s.x);
        const long right =
            std::min<long>(static_cast<long>(box.x) + box.width, static_cast<long>(s.x) + s.width);
        const long top = std::max<long>(box.y, s.y);
        const long bottom =
            std::min<long>(static_cast<long>(box.y) + needH, static_cast<long>(s.y) + s.height);
        if (right - left >= needW && bottom - top >= needH) return true;
    }
    // An empty screen list never reaches.
    return false;
}

void registerFigureWindowSettings(FigureWindowPlace& place, shell::SettingsRegistry& registry) {
    static constexpr const char* kSection = "FIG_SETUP";
    registry.registerOwner(kSection, [&place](shell::ProfileFile& p, bool writing, bool) {
        exchangePlaceSection(p, kSection, place, windowPlaceEntries(place), writing);
    });
}

void registerExplanationSettings(ExplanationSettings& settings, shell::SettingsRegistry& registry) {
    static constexpr const char* kSection = "EXP_SETUP";
    registry.registerOwner(kSection, [&settings](shell::ProfileFile& p, bool writing, bool) {
        const auto place = windowPlaceEntries(settings.place);
        // The same four place keys come first, then the explanation's own, in the order they are
        // written.
        const std::array<shell::SettingEntry, 8> entries = {
            place[0],
            place[1],
            place[2],
            place[3],
            shell::SettingEntry{"Font", &settings.fontSize, shell::SettingKind::Integer},
            shell::SettingEntry{"Group", &settings.group, shell::SettingKind::Integer},
            shell::SettingEntry{"Talk", &settings.talk, shell::SettingKind::Switch},
            shell::SettingEntry{"NoteW", &settings.noteWidth, shell::SettingKind::Integer}};
        exchangePlaceSection(p, kSection, settings.place, entries, writing);
        // Only a read is checked; values are written as they stand.
        if (writing) return;
        // A size that is not on the "Size" list, or a group out of 0 .. 8, is no choice at all.
        if (std::find(std::begin(kExplanationFontSizes), std::end(kExplanationFontSizes),
                      settings.fontSize) == std::end(kExplanationFontSizes))
            settings.fontSize = 0;
        if (settings.group < 0 || settings.group > 8) settings.group = 0;
        // A width outside 4 .. 400 falls back to the default of 80 characters.
        if (settings.noteWidth < kNoteWidthMin || settings.noteWidth > kNoteWidthMax)
            settings.noteWidth = kNoteWidthChars;
    });
}

} // namespace nephow::cases
