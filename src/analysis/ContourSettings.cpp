/*
 * Keeps the contour levels and hatch band of every image-type slot, plus the contour display
 * switches, and exchanges them with the "MSR_SETUP" profile section. Defaults come from
 * defaultContourLevels and defaultHatch, and the constructor fills every slot from 0 to kRadarType
 * with them. exchangeContourSettings either writes the values that differ from their defaults or
 * reads entries back, keeping the current value wherever an entry is missing or malformed.
 * registerContourSettings hands that exchange to the registry in a lambda that holds references to
 * the settings and the image types, so both must outlive the registration.
 */
#include "analysis/ContourSettings.h"

#include "shell/SettingEntry.h"

#include <string>

namespace nephow::analysis {
namespace {

// Owner name for the registry, kept apart from the section name so this owner does not replace the
// section's other owner.
constexpr const char* kOwnerName = "MSR_SETUP/contour";

// Six decimals through the shell formatter, so reading the value back yields the same number to
// that precision.
std::string fixed(float v) {
    return shell::formatSettingFixed(v, 6);
}

// "%f,%f,%f" (or "%d,%f,%f" for the hatch): the three numbers, or none when any is malformed.
bool scanThree(const std::string& text, double (&out)[3]) {
    // Spaces are skipped only before a comma, and text after the third number is not examined. For
    // example, "5 ,-100,30" gives 5, -100, 30, while "5;-100;30" fails at the second number.
    std::size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            while (pos < text.size() && text[pos] == ' ')
                ++pos;
            if (pos >= text.size() || text[pos] != ',') return false;
            ++pos;
        }
        const auto v = shell::scanSettingReal(text, pos);
        if (!v) return false;
        out[k] = *v;
    }
    return true;
}

} // namespace

ContourLevelSetting defaultContourLevels(int type) {
    using namespace imagedata;
    switch (type) {
    case kIR:
    case kWV:
    case kI4:
    case kI2:
    case kEXT1:
    case kEXT3:
        // Interval 5 from -100 to 30; the hatch defaults to the same band.
        return {5, -100, 30};
    case kSP:
        return {0.5f, -20, 10};
    case kS2:
        return {0.5f, -20, 20};
    case kVS:
    case kV2:
    case kEXT2:
    case kEXT4:
        return {0.1f, 0, 1};
    default:
        // Value-initialised, so the struct defaults apply: interval 1 from 0 to 10.
        return {};
    }
}

HatchSetting defaultHatch(int type) {
    const ContourLevelSetting l = defaultContourLevels(type);
    // Choice 0 means no pattern; the band is the type's default levels. For the first group of
    // types that gives {0, -100, 30}.
    return {0, l.lower, l.upper};
}

ContourSettings::ContourSettings() {
    // Inclusive bound, matching the arrays' kRadarType + 1 entries.
    for (int t = 0; t <= imagedata::kRadarType; ++t) {
        levels[static_cast<std::size_t>(t)] = defaultContourLevels(t);
        hatch[static_cast<std::size_t>(t)] = defaultHatch(t);
    }
}

void exchangeContourSettings(ContourSettings& s, const imagedata::ImageTypes& types,
                             shell::ProfileFile& profile, bool writing) {
    for (int t = 0; t <= imagedata::kRadarType; ++t) {
        const std::string& name = types.slot(t).name;
        // An unnamed slot has no key, so it is neither written nor read, and its values stay as
        // they are.
        if (name.empty()) continue;
        ContourLevelSetting& l = s.levels[static_cast<std::size_t>(t)];
        HatchSetting& h = s.hatch[static_cast<std::size_t>(t)];
        const std::string cnt = name + "cnt", ptn = name + "ptn";
        if (writing) {
            // Compared with the default rather than with the stored text, so a setting left at its
            // default produces no key.
            if (l != defaultContourLevels(t))
                profile.writeString(kContourSection, cnt,
                                    fixed(l.interval) + "," + fixed(l.lower) + "," + fixed(l.upper));
            if (h != defaultHatch(t))
                profile.writeString(kContourSection, ptn,
                                    std::to_string(h.choice) + "," + fixed(h.lower) + "," + fixed(h.upper));
            // Writing ends here for this slot; the reading code below runs only when writing is
            // false.
            continue;
        }
        double v[3];
        // A missing or malformed entry leaves l unchanged. For example, "0.5,-20,10" sets interval
        // 0.5, lower -20 and upper 10.
        if (const auto text = profile.value(kContourSection, cnt); text && scanThree(*text, v))
            l = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
        if (const auto text = profile.value(kContourSection, ptn); text && scanThree(*text, v)) {
            // The choice is one of the eight buttons; anything else means none.
            const int choice = v[0] >= 0 && v[0] <= 7 ? static_cast<int>(v[0]) : 0;
            // The cast truncates, so a stored 3.7 becomes pattern 3.
            h = {choice, static_cast<float>(v[1]), static_cast<float>(v[2])};
        }
    }

    using shell::SettingKind;
    // A default-constructed instance, used only to tell which switches still hold their defaults.
    const ContourSettings d;
    // The entries point into s, so readSettingEntry stores directly into the settings. Their order
    // must match atDefault below, index for index.
    const std::array<shell::SettingEntry, 10> entries{{
        {"CntCol", &s.colour, SettingKind::Colour},
        {"CntDsh", &s.dashedNegatives, SettingKind::Switch},
        {"CntVal", &s.labels, SettingKind::Switch},
        {"CntBld", &s.boldEveryFifth, SettingKind::Switch},
        {"CntRev", &s.reverseNegatives, SettingKind::Switch},
        {"ExtCnt", &s.extended, SettingKind::Switch},
        {"ExtImg", &s.extendedType, SettingKind::Integer},
        {"ExtMin", &s.extendedMin, SettingKind::Real},
        {"ExtMax", &s.extendedMax, SettingKind::Real},
        {"ExtLin", &s.extendedLines, SettingKind::Switch},
    }};
    // Worked out before the loop; this only matters when writing, where it decides which entries
    // are emitted.
    const std::array<bool, 10> atDefault = {
        s.colour == d.colour,
        s.dashedNegatives == d.dashedNegatives,
        s.labels == d.labels,
        s.boldEveryFifth == d.boldEveryFifth,
        s.reverseNegatives == d.reverseNegatives,
        s.extended == d.extended,
        s.extendedType == d.extendedType,
        s.extendedMin == d.extendedMin,
        s.extendedMax == d.extendedMax,
        s.extendedLines == d.extendedLines,
    };
    // Reading visits every entry, while writing emits only the entries whose value differs from
    // the default.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (!writing)
            shell::readSettingEntry(profile, kContourSection, entries[k]);
        else if (!atDefault[k])
            shell::writeSettingEntry(profile, kContourSection, entries[k]);
    }
}

void registerContourSettings(ContourSettings& s, const imagedata::ImageTypes& types,
                             shell::SettingsRegistry& registry) {
    // The reload flag is ignored, so a reload does the same read as the first load.
    registry.registerOwner(kOwnerName,
                           [&s, &types](shell::ProfileFile& profile, bool writing, bool /*reload*/) {
                               exchangeContourSettings(s, types, profile, writing);
                           });
}

} // namespace nephow::analysis
