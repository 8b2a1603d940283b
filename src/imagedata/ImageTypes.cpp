/*
 * Builds and maintains the table of image-type slots, which holds names, recognition aliases,
 * labels and value ranges. It also holds the four extra slots, the difference definitions, the GPV
 * labels and the registration switches. The constructor fills the defaults, and exchangeTypeRanges
 * and exchangeEntSetup then read or write them through the settings registry. The EMP_SETUP read
 * records in extraRangesRead_ which extra slots got a range, and the later ENT_SETUP read uses
 * those bits when it rebuilds the extra slots with applyExtras. applyStartupOptions renames slots
 * after the file is read, and sectionRead_ decides whether the renamed difference slot derives its
 * analysis ranges.
 */
#include "imagedata/ImageTypes.h"

#include "imagedata/SlotName.h"

#include "platform/Encoding.h"
#include "platform/Sjis.h"
#include "shell/SettingEntry.h"

#include <algorithm>
#include <cctype>

namespace nephow::imagedata {

namespace {

// One set of analysis ranges: graph minimum, maximum and step, plus the second pair of limits,
// copied into a slot by setRanges.
struct Ranges {
    float graphMin, graphMax, step, secondMin, secondMax;
};
constexpr Ranges kTemperatureRanges{-90, 30, 5, -100, 30};
constexpr Ranges kVisibleRanges{0, 1, 0.1f, 0, 1};

void setRanges(ImageTypeSlot& s, const Ranges& r) {
    s.graphMin = r.graphMin;
    s.graphMax = r.graphMax;
    s.graphStep = r.step;
    s.secondMin = r.secondMin;
    s.secondMax = r.secondMax;
}

// The label is converted from UTF-8 to CP932. The difference fields keep their defaults and are
// set by the caller for difference slots.
ImageTypeSlot makeSlot(const char* name, std::vector<std::string> aliases, const char* lateAlias,
                       const char* labelUtf8, bool temperature, bool celsius, float dmin, float dmax,
                       const Ranges& r) {
    ImageTypeSlot s;
    s.name = name;
    s.aliases = std::move(aliases);
    s.lateAlias = lateAlias;
    s.label = platform::utf8ToCp932(labelUtf8);
    s.temperature = temperature;
    s.celsius = celsius;
    s.displayMin = dmin;
    s.displayMax = dmax;
    setRanges(s, r);
    return s;
}

// An empty prefix, or one longer than the text, never matches. parseSourcePair checks equal sizes
// first, which turns this prefix test into a whole-name comparison.
bool prefixIgnoringCase(std::string_view prefix, std::string_view text) {
    if (prefix.empty() || prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(prefix[i])) !=
            std::toupper(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// Indexed by extra slot 0..3. The aliases double as the key prefixes of the slots' ENT_SETUP
// entries.
constexpr const char* kExtraNames[4] = {"W2", "V3", "X3", "X4"};
constexpr const char* kExtraLabels[4] = {"WV2", "VS3", "EXT3", "EXT4"};
constexpr const char* kExtraAliases[4] = {"EX1", "EX2", "EX3", "EX4"};

} // namespace

void RegistrationSwitches::clamp() {
    if (tnum < 1) tnum = 1;
    if (drgh < 0) drgh = 0;
    // Clamps to 0..15, then clears the low bit: 15 becomes 14, 7 becomes 6, and -3 becomes 0.
    sbit = std::clamp(sbit, 0, 15) & ~1;
}

ImageTypes::ImageTypes() {
    // The difference definitions are filled first because the SP and S2 slots copy their min and
    // max from them below.
    for (int d = 0; d < kDifferenceCount; ++d)
        differences_[static_cast<std::size_t>(d)] = defaultDifference(d);
    gpvLabels_ = defaultGpvLabels();
    slots_[kIR] = makeSlot("IR", {"I1", "IR1"}, "IR", "赤外", true, true, -60, 45, kTemperatureRanges);
    slots_[kWV] = makeSlot("WV", {"I3", "IR3"}, "WV", "水蒸気", true, true, -60, 5, kTemperatureRanges);
    slots_[kSP] = makeSlot("SP", {"S1", "SP1"}, "SP", "差分", true, false, -1, 5, {-10, 10, 0.5f, -20, 10});
    slots_[kSP].difference = true;
    slots_[kSP].differenceMin = differences_[0].min;
    slots_[kSP].differenceMax = differences_[0].max;
    slots_[kVS] =
        makeSlot("VS", {"V1", "VS1", "VIS"}, "VS", "可視", false, false, 0.05f, 0.7f, kVisibleRanges);
    slots_[kS2] = makeSlot("S2", {"S2", "SP2"}, "", "差分2", true, false, -10, 15, {-20, 20, 0.5f, -20, 20});
    slots_[kS2].difference = true;
    slots_[kS2].differenceMin = differences_[1].min;
    slots_[kS2].differenceMax = differences_[1].max;
    slots_[kI4] = makeSlot("I4", {"I4", "IR4"}, "", "赤外4", true, true, -60, 45, kTemperatureRanges);
    slots_[kI2] = makeSlot("I2", {"I2", "IR2"}, "", "赤外2", true, true, -60, 45, kTemperatureRanges);
    slots_[kV2] = makeSlot("V2", {"V2", "VS2"}, "", "可視2", false, false, 0.05f, 0.7f, kVisibleRanges);
    // Slots 12 to 15 are never filled and keep empty names, which the name lookups and
    // exchangeTypeRanges skip.
    slots_[kRadarType] = makeSlot("RD", {}, "RADAR", "RADAR", false, false, 0, 0, {0, 0, 0, 0, 0});
    for (int i = 0; i < 4; ++i) {
        ExtraSlotSetting& e = extras_[static_cast<std::size_t>(i)];
        const bool temperature = i % 2 == 0; // EXT1 and EXT3 are infrared-like
        e.name = kExtraNames[i];
        e.label = kExtraLabels[i];
        e.tbb = temperature;
        e.abs = temperature;
        // Only the display range is set on the slot here. Everything else of the extra slot comes
        // from its setting through applyExtras.
        ImageTypeSlot& slot = slots_[static_cast<std::size_t>(kEXT1 + i)];
        slot.displayMin = temperature ? -60.0f : 0.05f;
        slot.displayMax = temperature ? 5.0f : 0.7f;
    }
    // The built-in display ranges derive nothing: the analysis ranges keep their defaults until a
    // settings file (or the registration settings) gives a range.
    applyExtras(0);
}

// Rewrites all four extra slots from extras_. Names and labels are cut to 8 bytes, the aliases are
// reset to the single EX alias, and the late alias is cleared. The analysis ranges first get the
// temperature or visible defaults.
void ImageTypes::applyExtras(unsigned deriveFrom) {
    for (int i = 0; i < 4; ++i) {
        const ExtraSlotSetting& e = extras_[static_cast<std::size_t>(i)];
        ImageTypeSlot& s = slots_[static_cast<std::size_t>(kEXT1 + i)];
        s.name = shell::cutToBytes(e.name, 8);
        s.aliases = {kExtraAliases[i]};
        s.lateAlias.clear();
        s.label = shell::cutToBytes(e.label, 8);
        s.temperature = e.tbb;
        s.celsius = e.abs;
        const Ranges& r = s.temperature ? kTemperatureRanges : kVisibleRanges;
        s.graphMin = r.graphMin;
        s.graphMax = r.graphMax;
        s.graphStep = r.step;
        s.secondMin = r.secondMin;
        s.secondMax = r.secondMax;
        // Example: a display range of -60..5 gives half = 32.5, so graph and second limits of
        // -92.5..37.5. The step is 5 in Celsius, 0.5 for other temperatures and 0.1 otherwise. An
        // equal or inverted range keeps the defaults.
        if ((deriveFrom >> i & 1u) != 0 && s.displayMax > s.displayMin) {
            const float half = (s.displayMax - s.displayMin) / 2;
            s.graphMin = s.secondMin = s.displayMin - half;
            s.graphMax = s.secondMax = s.displayMax + half;
            s.graphStep = s.celsius ? 5.0f : s.temperature ? 0.5f : 0.1f;
        }
    }
}

bool ImageTypes::differenceInForce(int i) const {
    if (i < 0 || i >= kDifferenceCount) return false;
    const ImageTypeSlot& s = slots_[static_cast<std::size_t>(kDifferenceSlots[i])];
    // A slot flagged as a difference but carrying another name is not in force.
    // applyStartupOptions uses this when it renames a slot to S3.
    return s.difference && s.name == kDifferenceNames[i];
}

std::optional<std::uint8_t> ImageTypes::parseSourcePair(std::string_view text) const {
    // Split at the first "-" outside a double-byte character.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* dash = nullptr;
    // Advances by whole characters, so a double-byte trail byte equal to '-' is never taken for
    // the separator.
    for (const char* p = begin; p < end; p += platform::charLength(p, end))
        if (*p == '-') {
            dash = p;
            break;
        }
    if (dash == nullptr) return std::nullopt;
    auto lookUp = [this](std::string_view name) {
        for (int t = 0; t < kSlotCount; ++t) {
            const std::string& n = slots_[static_cast<std::size_t>(t)].name;
            // Only slots 0..15 are searched, so the radar slot can never be a source.
            if (!n.empty() && n.size() == name.size() && prefixIgnoringCase(n, name)) return t;
        }
        return -1;
    };
    // Everything after the first dash forms the second name. "IR-WV-X" therefore looks up "WV-X"
    // and yields no pair.
    const int a = lookUp(text.substr(0, static_cast<std::size_t>(dash - begin)));
    const int b = lookUp(text.substr(static_cast<std::size_t>(dash - begin) + 1));
    if (a < 0 || b < 0 || a == b || !isDifferenceSource(a) || !isDifferenceSource(b)) return std::nullopt;
    // Example: "ir-wv" finds kIR (0) and kWV (1) and, when isDifferenceSource accepts both,
    // returns DifferenceDefinition::pair(0, 1).
    return DifferenceDefinition::pair(a, b);
}

std::string ImageTypes::sourcePairText(std::uint8_t sources) const {
    const DifferenceDefinition d{sources};
    // The inverse of parseSourcePair, giving an empty text for an undefined pair, which a read
    // turns back into sources 0.
    if (!d.defined()) return {};
    return slots_[static_cast<std::size_t>(d.first())].name + "-" +
           slots_[static_cast<std::size_t>(d.second())].name;
}

void ImageTypes::applyDifference(int i, bool deriveRanges) {
    // A definition whose slot is not in force leaves every slot untouched.
    if (!differenceInForce(i)) return;
    const DifferenceDefinition& d = differences_[static_cast<std::size_t>(i)];
    ImageTypeSlot& s = slots_[static_cast<std::size_t>(kDifferenceSlots[i])];
    s.differenceMin = d.min;
    s.differenceMax = d.max;
    // Example: min -10 and max 10 give half = 10, so the graph and second limits become -20..20.
    // The step follows the same unit rule as the extra slots.
    if (deriveRanges && d.max > d.min) {
        const float half = (d.max - d.min) / 2;
        s.graphMin = s.secondMin = d.min - half;
        s.graphMax = s.secondMax = d.max + half;
        s.graphStep = s.celsius ? 5.0f : s.temperature ? 0.5f : 0.1f;
    }
}

void ImageTypes::applyDifferences(bool deriveRanges) {
    for (int i = 0; i < kDifferenceCount; ++i)
        applyDifference(i, deriveRanges);
}

std::vector<std::pair<std::string, int>> ImageTypes::aliasOrder() const {
    std::vector<std::pair<std::string, int>> order;
    // All aliases of slots 0..15 come first, slot by slot. The late aliases of slots 0..16 follow,
    // so the radar slot is recognised only through its late alias. Example: "IR4" matches no alias
    // of slots 0..4, then matches kI4's "IR4" before the late "IR" of kIR is tried.
    for (int t = 0; t < kSlotCount; ++t)
        for (const std::string& a : slots_[static_cast<std::size_t>(t)].aliases)
            order.emplace_back(a, t);
    for (int t = 0; t <= kRadarType; ++t)
        if (!slots_[static_cast<std::size_t>(t)].lateAlias.empty())
            order.emplace_back(slots_[static_cast<std::size_t>(t)].lateAlias, t);
    return order;
}

int ImageTypes::recogniseChannel(std::string_view identification) const {
    // At most 8 bytes are examined, and the text is cut at the first NUL within them.
    identification = identification.substr(0, std::min<std::size_t>(identification.size(), 8));
    const std::size_t nul = identification.find('\0');
    if (nul != std::string_view::npos) identification = identification.substr(0, nul);
    // Without a dash the whole identification is matched against the aliases.
    std::string_view channel = identification;
    // Walk by whole characters so that a trail byte is never taken for the "-".
    for (const char* p = identification.data(); p < identification.data() + identification.size();
         p += platform::charLength(p, identification.data() + identification.size())) {
        if (*p == '-') {
            channel = identification.substr(static_cast<std::size_t>(p - identification.data()) + 1);
            break;
        }
    }
    // Example: "AB-IR2" leaves "IR2", which no alias of slots 0..5 begins, and kI2's "IR2"
    // matches.
    for (const auto& [alias, type] : aliasOrder())
        if (prefixIgnoringCase(alias, channel)) return type;
    return kUnknownType;
}

void ImageTypes::exchangeEntSetup(shell::ProfileFile& profile, bool writing) {
    using shell::SettingKind;
    // Keys are collected separately, and their c_str pointers are attached only after every
    // push_back, so no later reallocation can move the strings under the entries.
    std::vector<std::string> keys;
    keys.reserve(15 + 4 * 6 + kDifferenceCount * 4 + kGpvLabelCount * 2);
    std::vector<shell::SettingEntry> entries;
    auto add = [&](std::string key, shell::SettingTarget target, SettingKind kind) {
        keys.push_back(std::move(key));
        entries.push_back({nullptr, target, kind});
    };
    add("Date", &switches_.date, SettingKind::Switch);
    add("Ignr", &switches_.ignr, SettingKind::Switch);
    add("E30m", &switches_.e30m, SettingKind::Switch);
    add("Ctbl", &switches_.ctbl, SettingKind::Switch);
    add("Vadj", &switches_.vadj, SettingKind::Switch);
    add("Cmpr", &switches_.cmpr, SettingKind::Switch);
    add("LZcm", &switches_.lzcm, SettingKind::Switch);
    add("Nchk", &switches_.nchk, SettingKind::Switch);
    add("Rstr", &switches_.rstr, SettingKind::Switch);
    add("Term", &switches_.term, SettingKind::Switch);
    add("Tnum", &switches_.tnum, SettingKind::Integer);
    add("Drgh", &switches_.drgh, SettingKind::Integer);
    add("Sbit", &switches_.sbit, SettingKind::Integer);
    add("Tchk", &switches_.tchk, SettingKind::Integer);
    add("Path", &switches_.path, SettingKind::Text);
    // A name read is taken only when it can begin the slot's keys.
    std::array<std::string, 4> names;
    for (int i = 0; i < 4; ++i) {
        ExtraSlotSetting& e = extras_[static_cast<std::size_t>(i)];
        const std::string prefix = kExtraAliases[i];
        names[static_cast<std::size_t>(i)] = e.name;
        add(prefix + "name", &names[static_cast<std::size_t>(i)], SettingKind::Text);
        add(prefix + "char", &e.label, SettingKind::Text);
        add(prefix + "tbb", &e.tbb, SettingKind::Switch);
        add(prefix + "abs", &e.abs, SettingKind::Switch);
        ImageTypeSlot& slot = slots_[static_cast<std::size_t>(kEXT1 + i)];
        add(prefix + "min", &slot.displayMin, SettingKind::Real);
        add(prefix + "max", &slot.displayMax, SettingKind::Real);
    }
    // The text kinds go through their text forms; a read is taken only when it makes sense.
    std::array<std::string, kDifferenceCount> pairText, coefficientText;
    for (int d = 0; d < kDifferenceCount; ++d) {
        const auto k = static_cast<std::size_t>(d);
        // A read adds the keys of every definition, while a write skips those whose slot is not in
        // force.
        if (writing && !differenceInForce(d)) continue;
        DifferenceDefinition& def = differences_[k];
        pairText[k] = sourcePairText(def.sources);
        coefficientText[k] = formatCoefficients(def.cA, def.cB);
        const std::string n = kDifferenceNames[d];
        add(n + "img", &pairText[k], SettingKind::Text);
        add(n + "min", &def.min, SettingKind::Real);
        add(n + "max", &def.max, SettingKind::Real);
        add(n + "Cef", &coefficientText[k], SettingKind::Text);
    }
    // GPV labels are read into a copy and accepted field by field after the exchange.
    std::array<GpvLabel, kGpvLabelCount> labels = gpvLabels_;
    for (int m = 0; m < kGpvLabelCount; ++m) {
        const std::string prefix = "GP" + std::to_string(m + 1);
        add(prefix + "mark", &labels[static_cast<std::size_t>(m)].mark, SettingKind::Text);
        add(prefix + "char", &labels[static_cast<std::size_t>(m)].shortName, SettingKind::Text);
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].key = keys[i].c_str();
    shell::exchangeSection(profile, "ENT_SETUP", entries, writing);
    if (!writing) {
        for (int d = 0; d < kDifferenceCount; ++d) {
            const auto k = static_cast<std::size_t>(d);
            DifferenceDefinition& def = differences_[k];
            // A blank or whitespace-only "img" clears the pair. A text that does not parse keeps
            // the previous sources.
            if (pairText[k].find_first_not_of(" \t") == std::string::npos)
                def.sources = 0;
            else if (const auto pair = parseSourcePair(pairText[k]))
                def.sources = *pair;
            if (const auto c = parseCoefficients(coefficientText[k])) {
                def.cA = c->first;
                def.cB = c->second;
            }
        }
        for (int m = 0; m < kGpvLabelCount; ++m) {
            const auto k = static_cast<std::size_t>(m);
            if (isValidGpvMark(labels[k].mark)) gpvLabels_[k].mark = labels[k].mark;
            gpvLabels_[k].shortName = shell::cutToBytes(labels[k].shortName, kGpvShortNameBytes);
        }
        // Set before applyStartupOptions can run, so that a later SP3 rename derives the S3 ranges
        // from the definition just read.
        sectionRead_ = true;
        // Derives the analysis ranges by default, as applyDifferences defaults deriveRanges to
        // true.
        applyDifferences();
        switches_.clamp();
        for (std::size_t i = 0; i < extras_.size(); ++i) {
            ExtraSlotSetting& e = extras_[i];
            const std::string name = shell::cutToBytes(names[i], 8);
            if (isUsableSlotName(name)) e.name = name;
            e.label = shell::cutToBytes(e.label, 8);
        }
        // Only a range the file holds derives the analysis ranges; a slot whose keys are missing keeps
        // its defaults.
        for (int i = 0; i < 4; ++i) {
            const std::string prefix = kExtraAliases[i];
            // Checks whether the key exists in the file, whether or not the value parsed. The read
            // range is remembered so that erasing all data can restore it.
            if (profile.value("ENT_SETUP", prefix + "max") || profile.value("ENT_SETUP", prefix + "min")) {
                extraRangesRead_ |= 1u << i;
                ExtraSlotSetting& e = extras_[static_cast<std::size_t>(i)];
                const ImageTypeSlot& s = slots_[static_cast<std::size_t>(kEXT1 + i)];
                e.rangeSet = true;
                e.rangeMin = s.displayMin;
                e.rangeMax = s.displayMax;
            }
        }
        // The bits also include those set by the earlier EMP_SETUP read.
        applyExtras(extraRangesRead_);
    }
}

void ImageTypes::exchangeTypeRanges(shell::ProfileFile& profile, bool writing) {
    // The radar slot is included under its name "RD". Each entry points straight at the slot's
    // display fields, so a read overwrites them in place.
    for (ImageTypeSlot& s : slots_) {
        if (s.name.empty()) continue;
        const std::string maxKey = s.name + "max";
        const std::string minKey = s.name + "min";
        const shell::SettingEntry entries[2] = {
            {maxKey.c_str(), &s.displayMax, shell::SettingKind::Real},
            {minKey.c_str(), &s.displayMin, shell::SettingKind::Real},
        };
        shell::exchangeSection(profile, "EMP_SETUP", entries, writing);
    }
    if (writing) return;
    // A range of an extra slot read here counts as read for the derivation of its analysis ranges, which
    // the "ENT_SETUP" read (after this one) carries out.
    for (int i = 0; i < 4; ++i) {
        const ImageTypeSlot& s = slots_[static_cast<std::size_t>(kEXT1 + i)];
        // Keys are built from the slot's current name, which is the one held before the following
        // ENT_SETUP read renames it.
        if (!s.name.empty() &&
            (profile.value("EMP_SETUP", s.name + "max") || profile.value("EMP_SETUP", s.name + "min")))
            extraRangesRead_ |= 1u << i;
    }
}

void ImageTypes::registerSettings(shell::SettingsRegistry& registry) {
    // Both callbacks capture this; the third argument of the owner callback is ignored.
    registry.registerOwner("ENT_SETUP", [this](shell::ProfileFile& profile, bool writing, bool) {
        exchangeEntSetup(profile, writing);
    });
    registry.typeRanges = [this](shell::ProfileFile& profile, bool writing) {
        exchangeTypeRanges(profile, writing);
    };
}

ImageTypes::StartupOptions ImageTypes::applyStartupOptions(bool vs3, bool sp3) {
    if (vs3) {
        bool taken = false;
        // Renaming WV to V3 would duplicate an extra slot's name, so in that case the option is
        // dropped.
        for (int t = kEXT1; t <= kEXT4; ++t)
            if (slots_[static_cast<std::size_t>(t)].name == "V3") taken = true;
        if (taken) {
            vs3 = false;
        } else {
            // WV becomes a visible-valued slot that copies VS's display range, and applying it
            // also drops SP3.
            ImageTypeSlot& s = slots_[kWV];
            const ImageTypeSlot& vs = slots_[kVS];
            s.name = "V3";
            s.aliases = {"V3", "VS3"};
            s.lateAlias = "VS3";
            s.temperature = false;
            s.celsius = false;
            s.displayMin = vs.displayMin;
            s.displayMax = vs.displayMax;
            setRanges(s, kVisibleRanges);
            sp3 = false;
        }
    }
    if (sp3) {
        // V2 becomes the difference slot S3 with its own fixed ranges.
        ImageTypeSlot& s = slots_[kV2];
        s.name = "S3";
        s.aliases = {"S3", "SP3"};
        s.lateAlias.clear();
        s.temperature = true;
        s.celsius = false;
        s.displayMin = -3;
        s.displayMax = 30;
        setRanges(s, {-5, 50, 0.5f, -20, 50});
        s.difference = true;
        // The "S3" definition was read with the file, before the option was known.
        applyDifference(2, sectionRead_);
    }
    // Returns the options actually applied, which can differ from the ones requested.
    return {vs3, sp3};
}

} // namespace nephow::imagedata
