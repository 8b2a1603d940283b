/*
 * Reads and writes the enhancement section of the settings file for every named slot, one function
 * serving both directions through the writing flag. Per slot it exchanges four Ext tone tables of
 * three channels each, the placeholder value, the reverse switch, the two mix words in hexadecimal
 * and the mode. Visible slots also exchange their hour table. On reading, a key missing from the
 * file leaves the value in memory unchanged, and mix words or modes out of range are ignored.
 * registerEnhancementSettings hooks this into the registry and reads the DMY option through a
 * pointer at each exchange.
 */
#include "display/EnhancementSettings.h"

#include "imagedata/ImageTypes.h"
#include "platform/Numeric.h"
#include "shell/SettingEntry.h"
#include "shell/SettingsRegistry.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

namespace nephow::display {

namespace {

// The last letter of each Ext key names its channel.
constexpr char kChannelLetters[3] = {'r', 'g', 'b'};
// UTC hours of the local hours 6 to 18.
constexpr const char* kVisHourKeys[13] = {"21", "22", "23", "00", "01", "02", "03",
                                          "04", "05", "06", "07", "08", "09"};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// "%X": blanks, hexadecimal digits.
std::optional<long long> scanHex(const std::string& s) {
    // Leading blanks are skipped before the digits.
    std::size_t pos = 0;
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
    const std::size_t first = pos;
    long long n = 0;
    for (; pos < s.size() && std::isxdigit(static_cast<unsigned char>(s[pos])); ++pos) {
        const char c = s[pos];
        // c | 0x20 lowers an upper-case letter, so 'A' and 'a' both give 10.
        const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        // Past 2^40 the value stops growing, so a long digit string cannot overflow; its remaining
        // digits are still consumed.
        if (n < (1LL << 40)) n = n * 16 + d;
    }
    // Blanks with no hex digit after them read as nothing.
    if (pos == first) return std::nullopt;
    return n;
}

// A nibble taken as a signed 4-bit number is positive: 1..7.
bool positiveNibble(long long v) {
    // E.g. nibbles 0x1..0x7 pass; 0x0 and 0x8..0xF fail.
    const long long n = v & 0xF;
    return n >= 1 && n <= 7;
}

std::string hexText(int v) {
    char buf[16];
    // %X takes an unsigned argument, hence the cast.
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
    return buf;
}

std::string text(const shell::ProfileFile& profile, const std::string& key, bool& present) {
    std::string v;
    const shell::SettingEntry e{key.c_str(), &v, shell::SettingKind::Text};
    // present tells callers whether the key exists, so they can keep the value in memory when it
    // does not.
    present = profile.value(kEnhancementSection, key).has_value();
    shell::readSettingEntry(profile, kEnhancementSection, e);
    return v;
}

void writeText(shell::ProfileFile& profile, const std::string& key, std::string v) {
    const shell::SettingEntry e{key.c_str(), &v, shell::SettingKind::Text};
    shell::writeSettingEntry(profile, kEnhancementSection, e);
}

std::string visHourText(const VisHourEntry& e) {
    // Each bound, held in hundredths, is written with two decimals in a width of 7; e.g. 1250
    // gives 12.50.
    return "(" + shell::formatSettingFixed(e.min / 100.0, 2, 7) + ", " +
           shell::formatSettingFixed(e.max / 100.0, 2, 7) + ")";
}

// Held in 32 bits like the placeholder values of the image data: a kelvin value above 327.67 must come
// back as it was written, or this section would write a clipped value over the image data's one.
int hundredths(double v) {
    // The clamp keeps the product inside int range before the cast; e.g. 325.015 gives 32501.5,
    // rounded to 32502.
    return static_cast<int>(roundHalfUpLL(std::clamp(v * 100, -2e9, 2e9)));
}

void exchangeSlot(Enhancement& en, int t, const imagedata::ImageTypeSlot& s, shell::ProfileFile& profile,
                  bool writing, bool dmyOption) {
    SlotEnhancement& e = en.slot(t);
    const std::string& name = s.name;
    // Twelve keys per slot; e.g. name "VS", table 2, blue gives "VSext2b".
    for (int d = 0; d < 4; ++d) {
        for (int c = 0; c < 3; ++c) {
            const std::string key = name + "ext" + std::to_string(d) + kChannelLetters[c];
            ToneChannel& ch = e.ext[static_cast<std::size_t>(d)][static_cast<std::size_t>(c)];
            if (writing) {
                writeText(profile, key, formatToneChannel(ch, t, s));
            } else {
                bool present = false;
                const std::string v = text(profile, key, present);
                // A missing key keeps the channel already in memory.
                if (present) ch = parseToneChannel(v);
            }
        }
    }
    const std::string dmyKey = name + "dmy";
    if (writing) {
        // The placeholder value is written only under the DMY option and when it is set, but it is
        // read whenever the key exists.
        if (dmyOption && e.dummyValue != kDummyNotSet)
            profile.writeNumber(kEnhancementSection, dmyKey,
                                shell::formatSettingFixed(e.dummyValue / 100.0, 2, 7));
    } else {
        bool present = false;
        const std::string v = text(profile, dmyKey, present);
        std::size_t pos = 0;
        if (present)
            if (const auto f = shell::scanSettingReal(v, pos)) e.dummyValue = hundredths(*f);
    }

    const std::string revKey = name + "rev";
    const std::string colKey = name + "col";
    // The mode is read into a local copy so it can be range-checked before it replaces e.mode.
    int mode = e.mode;
    const shell::SettingEntry entries[2] = {{revKey.c_str(), &e.rev, shell::SettingKind::Switch},
                                            {colKey.c_str(), &mode, shell::SettingKind::Integer}};
    const std::string mixKey = name + "mix";
    const std::string mx3Key = name + "mx3";
    if (writing) {
        // Keys are written in the order rev, mix, mx3, col.
        shell::writeSettingEntry(profile, kEnhancementSection, entries[0]);
        writeText(profile, mixKey, hexText(e.mixWord));
        writeText(profile, mx3Key, hexText(e.mix3));
        shell::writeSettingEntry(profile, kEnhancementSection, entries[1]);
        return;
    }
    shell::readSettingEntry(profile, kEnhancementSection, entries[0]);
    bool present = false;
    const std::string mix = text(profile, mixKey, present);
    // A mix word is taken only when both the partner channels (bits 0-3) and the own channels
    // (bits 4-7) are 1..7, and it is masked to 13 bits; e.g. "253" passes, "203" fails on own
    // channels 0.
    if (present)
        if (const auto v = scanHex(mix); v && positiveNibble(*v >> 4) && positiveNibble(*v))
            e.mixWord = static_cast<int>(*v & 0x1FFF);
    // text sets present again for this key, so the previous result does not carry over.
    const std::string mx3 = text(profile, mx3Key, present);
    if (present)
        if (const auto v = scanHex(mx3); v && positiveNibble(*v)) e.mix3 = static_cast<int>(*v & 0xFF);
    shell::readSettingEntry(profile, kEnhancementSection, entries[1]);
    // A mode outside kModeGrey..kModeExt3 leaves the current mode.
    if (mode >= kModeGrey && mode <= kModeExt3) e.mode = mode;
}

} // namespace

std::string formatSlotValue(int slot, const imagedata::ImageTypeSlot& s, double value) {
    // Decimals: 0 for radar, 1 for °C slots, 2 for other temperature slots, and 3 for other values
    // in [0, 10), else 2; e.g. 0.5 on a visible slot gives "0.500".
    int n;
    if (slot == imagedata::kRadarType)
        n = 0;
    else if (s.celsius)
        n = 1;
    else if (s.temperature)
        n = 2;
    else
        n = (value >= 0 && value < 10) ? 3 : 2;
    // The "%6.*f" of the file without its leading blanks, with a decimal point in every locale.
    return shell::formatSettingFixed(value, n);
}

bool parseTonePointField(const std::string& text, TonePoint& point) {
    std::size_t pos = 0;
    // The value may carry decimals (albedo slots need them); the two numbers are parted by a comma,
    // blanks, or both, as people type them.
    const auto v = shell::scanSettingReal(text, pos);
    if (!v) return false;
    // A blank, a comma or both must follow the value: "12.5 40", "12.5,40" and "12.5 , 40" parse,
    // "12.540" does not.
    const std::size_t afterValue = pos;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos < text.size() && text[pos] == ',') ++pos;
    if (pos == afterValue) return false;
    const auto n = shell::scanInt(text, pos);
    if (!n) return false;
    // The value is clamped to ±1e6 and the level to 0..255.
    point = {static_cast<float>(std::clamp(*v, -1000000.0, 1000000.0)),
             static_cast<int>(std::clamp<long long>(*n, 0, 255))};
    return true;
}

std::string formatToneChannel(const ToneChannel& channel, int slot, const imagedata::ImageTypeSlot& s) {
    std::string out;
    for (const TonePoint& p : channel) {
        char buf[96];
        // Points are concatenated as "(value, level)" with no separator between them.
        std::snprintf(buf, sizeof buf, "(%s, %d)", formatSlotValue(slot, s, p.value).c_str(), p.level);
        out += buf;
    }
    return out;
}

ToneChannel parseToneChannel(const std::string& text) {
    ToneChannel points;
    std::size_t pos = 0;
    // Each '(' starts a try; a group without a number, a comma right after it and an integer is
    // skipped, and scanning goes on after that '('.
    while ((pos = text.find('(', pos)) != std::string::npos) {
        ++pos;
        std::size_t at = pos;
        const auto v = shell::scanSettingReal(text, at);
        if (!v || at >= text.size() || text[at] != ',') continue;
        ++at;
        const auto n = shell::scanInt(text, at);
        if (!n) continue;
        // Values beyond what a float holds are skipped instead of becoming infinite.
        if (std::fabs(*v) > 3.0e38) continue;
        points.push_back({static_cast<float>(*v), static_cast<int>(std::clamp<long long>(*n, 0, 255))});
        pos = at;
    }
    return normaliseTone(std::move(points));
}

namespace {

// "<name>_H<hh>": the hour table of a visible slot ("VS_H21" is the VS slot's local 6 o'clock). Written
// only when the table differs from the one read at start.
void exchangeVisHours(SlotEnhancement& e, const std::string& name, shell::ProfileFile& profile,
                      bool writing) {
    const std::string prefix = name + "_H";
    if (writing) {
        // An unchanged table writes nothing, leaving the file's hour keys as they are.
        if (e.visHours == e.visHoursRead) return;
        for (std::size_t i = 0; i < 13; ++i)
            writeText(profile, prefix + kVisHourKeys[i], visHourText(e.visHours[i]));
        return;
    }
    // An entry needs "(lo, hi)" with the comma right after lo; missing or malformed entries keep
    // their current values.
    for (std::size_t i = 0; i < 13; ++i) {
        bool present = false;
        const std::string v = text(profile, prefix + kVisHourKeys[i], present);
        if (!present) continue;
        std::size_t pos = v.find('(');
        if (pos == std::string::npos) continue;
        ++pos;
        const auto lo = shell::scanSettingReal(v, pos);
        if (!lo || pos >= v.size() || v[pos] != ',') continue;
        ++pos;
        const auto hi = shell::scanSettingReal(v, pos);
        if (!hi) continue;
        e.visHours[i] = {hundredths(*lo), hundredths(*hi)};
    }
    // The values just read become the baseline for resetAllVisHours and for the unchanged check on
    // writing.
    e.visHoursRead = e.visHours;
}

} // namespace

void exchangeEnhancement(Enhancement& en, const imagedata::ImageTypes& types, shell::ProfileFile& profile,
                         bool writing, bool dmyOption) {
    for (int t = 0; t < kEnhancementSlots; ++t) {
        const imagedata::ImageTypeSlot& s = types.slot(t);
        // Unnamed slots have no keys and are skipped.
        if (s.name.empty()) continue;
        exchangeSlot(en, t, s, profile, writing, dmyOption);
        if (hasVisHours(types, t)) exchangeVisHours(en.slot(t), s.name, profile, writing);
    }
}

void registerEnhancementSettings(Enhancement& en, const imagedata::ImageTypes& types, const bool* dmyOption,
                                 shell::SettingsRegistry& registry) {
    // en and types are captured by reference and must outlive the registration; a null dmyOption
    // counts as off, and its value is read at each exchange.
    registry.registerOwner(kEnhancementSection, [&en, &types, dmyOption](shell::ProfileFile& profile,
                                                                         bool writing, bool /*reload*/) {
        exchangeEnhancement(en, types, profile, writing, dmyOption && *dmyOption);
    });
}

} // namespace nephow::display
