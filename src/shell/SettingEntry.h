// One persistent setting: its key, the variable that holds it and how it is written in the profile.
#pragma once

#include "shell/ProfileFile.h"
#include "shell/Settings.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace nephow::shell {

enum class SettingKind { Text = 0, Switch = 1, Integer = 2, Real = 3, Colour = 4 };

// Text -> std::string*, Switch -> bool* (or int* holding 0 or 1), Integer -> int*, Real -> float*,
// Colour -> Rgb*.
using SettingTarget = std::variant<std::string*, int*, float*, Rgb*, bool*>;

struct SettingEntry {
    const char* key;
    SettingTarget target;
    SettingKind kind;
};

inline constexpr std::size_t kTextSettingBytes = 255; // a text setting's buffer holds 256 bytes
inline constexpr std::size_t kAnswerBufferBytes = 40; // answer buffer of switch, real and colour reads

// Reads one entry into its variable; a missing key or a malformed value leaves the variable unchanged
// (an Integer follows the profile reader: leading digits, 0 when there are none). Returns false when
// the kind and the variable do not match.
bool readSettingEntry(const ProfileFile& profile, std::string_view section, const SettingEntry& entry);
// Writes one entry in its kind's text form; false (and nothing written) for a kind/variable mismatch.
bool writeSettingEntry(ProfileFile& profile, std::string_view section, const SettingEntry& entry);
// Walks a section's entries in order, reading or writing each.
void exchangeSection(ProfileFile& profile, std::string_view section, std::span<const SettingEntry> entries,
                     bool writing);

// Text forms of the kinds (also the defaults handed to the profile reader).
std::string formatSettingInteger(int value); // "%-8d" without trailing blanks
std::string formatSettingReal(float value);  // "%-10.2f" without trailing blanks
// "%*.*f" of `value` with `decimals` digits after the point, padded with leading blanks to `width`;
// always with a decimal point, whatever the C locale says (the settings file is the same everywhere).
std::string formatSettingFixed(double value, int decimals, int width = 0);
std::string formatSettingColour(const Rgb& c);

// "%f" at `pos` as the settings file holds it, without the locale: blanks, an optional sign, then the
// longest decimal number with a decimal point; `pos` moves past it. Only finite values are taken.
std::optional<double> scanSettingReal(std::string_view s, std::size_t& pos);
// The same at the start of `s`, read straight into a float as a Real entry is read.
std::optional<float> scanSettingFloat(std::string_view s);

// "%d" at `pos` as the settings file holds it: blanks, an optional sign, at least one digit; `pos` moves
// past the number. Out-of-range numbers saturate.
std::optional<long long> scanInt(std::string_view s, std::size_t& pos);

} // namespace nephow::shell
