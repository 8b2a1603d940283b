/*
 * Converts single settings between their variables and the text a ProfileFile holds. Each
 * SettingEntry pairs a key with a typed pointer, and targetAs pulls the pointer out for the
 * entry's kind. readSettingEntry and writeSettingEntry switch on the kind, using the format
 * functions for the text form and the locale-free scanners to parse it back. A read passes the
 * variable's current value, formatted, as the profile's default, so a missing key leaves it
 * unchanged. exchangeSection runs one direction over a whole table.
 */
#include "shell/SettingEntry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace nephow::shell {
namespace {

bool isScanSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// "%f" without the locale: blanks, an optional sign, then the longest decimal number (from_chars never
// looks at the locale). Only finite values are taken, so that a range can never become infinite.
template <typename T> std::optional<T> scanRealAt(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && isScanSpace(s[pos]))
        ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    // from_chars itself accepts a leading '-', so a second sign is refused here; otherwise "--5"
    // would be read as -5 and negated to 5.
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) return std::nullopt;
    T v = 0;
    const auto r = std::from_chars(s.data() + pos, s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return std::nullopt;
    // from_chars also parses "inf" and "nan", which isfinite rejects, while an overflowing "1e999"
    // fails as out of range.
    if (r.ec == std::errc::result_out_of_range || !std::isfinite(v)) return std::nullopt;
    pos = static_cast<std::size_t>(r.ptr - s.data());
    return negative ? -v : v;
}

std::string upperAscii(std::string s) {
    // Only "ON" and "OFF" matter, and a double-byte character never equals them, so byte-wise is safe
    // for the comparison even when a trail byte is a letter.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Null when the variant holds a pointer of another type, which is how the callers detect a
// kind/variable mismatch.
template <typename T> T* targetAs(const SettingEntry& e) {
    T* const* p = std::get_if<T*>(&e.target);
    return p ? *p : nullptr;
}

} // namespace

std::optional<float> scanSettingFloat(std::string_view s) {
    std::size_t pos = 0;
    return scanRealAt<float>(s, pos);
}

std::optional<double> scanSettingReal(std::string_view s, std::size_t& pos) {
    return scanRealAt<double>(s, pos);
}

std::optional<long long> scanInt(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && isScanSpace(s[pos]))
        ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    const std::size_t first = pos;
    long long n = 0;
    for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos)
        if (n < 10000000000LL) n = n * 10 + (s[pos] - '0');
    if (pos == first) return std::nullopt;
    return negative ? -n : n;
}

std::string formatSettingInteger(int value) {
    return std::to_string(value);
}

std::string formatSettingReal(float value) {
    char buf[64];
    // Two decimals in fixed notation turn 1.5f into "1.50". The 64 bytes hold the largest float's
    // 39 integer digits together with its sign and decimals.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) return "0.00";
    return std::string(buf, r.ptr);
}

std::string formatSettingFixed(double value, int decimals, int width) {
    char buf[400]; // the largest double has 309 digits before the point
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
    // A negative width counts as zero; 3.14159 with 2 decimals and width 7 becomes "   3.14".
    if (text.size() < static_cast<std::size_t>(std::max(width, 0)))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

std::string formatSettingColour(const Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

bool readSettingEntry(const ProfileFile& profile, std::string_view section, const SettingEntry& e) {
    switch (e.kind) {
    case SettingKind::Text: {
        auto* v = targetAs<std::string>(e);
        if (!v) return false;
        *v = profile.readString(section, e.key, *v, kTextSettingBytes + 1);
        return true;
    }
    case SettingKind::Switch: {
        auto* i = targetAs<int>(e);
        auto* b = targetAs<bool>(e);
        if (!i && !b) return false;
        // A bool target takes precedence over an int one. After upper-casing, "on" is accepted,
        // and any answer other than ON or OFF (such as "yes") leaves the variable as it was.
        const bool on = b ? *b : *i != 0;
        const std::string s =
            upperAscii(profile.readString(section, e.key, on ? "ON" : "OFF", kAnswerBufferBytes));
        if (s != "OFF" && s != "ON") return true;
        if (b)
            *b = s == "ON";
        else
            *i = s == "ON" ? 1 : 0;
        return true;
    }
    case SettingKind::Integer: {
        auto* v = targetAs<int>(e);
        if (!v) return false;
        *v = profile.readInt(section, e.key, *v);
        return true;
    }
    case SettingKind::Real: {
        auto* v = targetAs<float>(e);
        if (!v) return false;
        const std::string s = profile.readString(section, e.key, formatSettingReal(*v), kAnswerBufferBytes);
        if (const auto f = scanSettingFloat(s)) *v = *f;
        return true;
    }
    case SettingKind::Colour: {
        auto* v = targetAs<Rgb>(e);
        if (!v) return false;
        const std::string s = profile.readString(section, e.key, formatSettingColour(*v), kAnswerBufferBytes);
        std::size_t pos = 0;
        const auto r = scanInt(s, pos);
        // A comma must follow each of the first two numbers directly, since blanks are skipped
        // only before a number: "1, 2, 3" reads, but "1 ,2,3" leaves the colour unchanged.
        if (!r || pos >= s.size() || s[pos++] != ',') return true;
        const auto g = scanInt(s, pos);
        if (!g || pos >= s.size() || s[pos++] != ',') return true;
        const auto b = scanInt(s, pos);
        // Only a complete triple is stored; "300,-1,20" stores 44,255,20 through the masking
        // below.
        if (!b) return true;
        // A colour keeps the low byte of each number, as the colour value is built.
        *v = Rgb{static_cast<std::uint8_t>(*r & 0xFF), static_cast<std::uint8_t>(*g & 0xFF),
                 static_cast<std::uint8_t>(*b & 0xFF)};
        return true;
    }
    }
    return false;
}

bool writeSettingEntry(ProfileFile& profile, std::string_view section, const SettingEntry& e) {
    std::string text;
    switch (e.kind) {
    case SettingKind::Text: {
        auto* v = targetAs<std::string>(e);
        if (!v) return false;
        // Text is cut to 255 bytes so that it fits the 256-byte buffer a later read uses.
        text = cutToBytes(*v, kTextSettingBytes);
        break;
    }
    case SettingKind::Switch: {
        auto* i = targetAs<int>(e);
        auto* b = targetAs<bool>(e);
        if (!i && !b) return false;
        text = (b ? *b : *i != 0) ? "ON" : "OFF";
        break;
    }
    case SettingKind::Integer: {
        auto* v = targetAs<int>(e);
        if (!v) return false;
        text = formatSettingInteger(*v);
        break;
    }
    case SettingKind::Real: {
        auto* v = targetAs<float>(e);
        if (!v) return false;
        text = formatSettingReal(*v);
        break;
    }
    case SettingKind::Colour: {
        auto* v = targetAs<Rgb>(e);
        if (!v) return false;
        text = formatSettingColour(*v);
        break;
    }
    default:
        return false;
    }
    // Reached only for a matching kind and variable, so a mismatch writes no key at all.
    profile.writeString(section, e.key, text);
    return true;
}

void exchangeSection(ProfileFile& profile, std::string_view section, std::span<const SettingEntry> entries,
                     bool writing) {
    for (const SettingEntry& e : entries) {
        // Return values are dropped: an entry whose variable does not match its kind is skipped,
        // and the rest still run.
        if (writing)
            writeSettingEntry(profile, section, e);
        else
            readSettingEntry(profile, section, e);
    }
}

} // namespace nephow::shell
