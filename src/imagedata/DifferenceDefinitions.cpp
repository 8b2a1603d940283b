/*
 * Parses and formats the coefficient text of the difference definitions and gives the built-in
 * definition for each index. scanFloat reads one signed number with std::from_chars, which does
 * not depend on the locale. parseCoefficients and parseCoefficient both build on it and differ
 * only in what they allow after the number. formatCoefficients writes with std::to_chars, so its
 * text reads back through parseCoefficients.
 */
#include "imagedata/DifferenceDefinitions.h"

#include <charconv>
#include <cmath>

namespace nephow::imagedata {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A number at `pos` after optional blanks and an optional sign, as "%f" takes it; `pos` moves past it.
std::optional<float> scanFloat(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
    std::size_t p = pos;
    bool negative = false;
    // std::from_chars does not take a leading '+', so either sign is consumed here and applied to
    // the magnitude at the end: "-0.5" reads 0.5 and returns -0.5.
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    // A second sign is no number ("--1", "+-1").
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) return std::nullopt;
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data() + p, s.data() + s.size(), v, std::chars_format::general);
    // A value beyond float range ("1e99") or an "inf" or "nan" spelling, which the general format
    // accepts, gives nothing.
    if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    // pos moves past the number only on success.
    pos = static_cast<std::size_t>(end - s.data());
    return negative ? -v : v;
}

} // namespace

DifferenceDefinition defaultDifference(int index) {
    DifferenceDefinition d;
    switch (index) {
    case 0:
        d.sources = DifferenceDefinition::pair(0, 6); // IR - I2
        d.max = 12.7f;
        break;
    case 1:
        d.sources = DifferenceDefinition::pair(5, 0); // I4 - IR
        break;
    // Every other index keeps sources 0, whose first and second are equal, so defined() is false
    // for it.
    default:
        break; // none
    }
    return d;
}

bool isDifferenceSource(int slot) {
    return slot == 0 || slot == 1 || slot == 5 || slot == 6 || slot == 8 || slot == 10;
}

std::optional<std::pair<float, float>> parseCoefficients(std::string_view text) {
    std::size_t pos = 0;
    const std::optional<float> a = scanFloat(text, pos);
    // The comma must follow the first number directly: "1 ,2" gives nothing, while "1, 2" parses
    // because scanFloat skips the blank before the second number.
    if (!a || pos >= text.size() || text[pos] != ',') return std::nullopt;
    ++pos;
    const std::optional<float> b = scanFloat(text, pos);
    if (!b) return std::nullopt;
    return std::pair{*a, *b};
}

std::string formatCoefficients(float cA, float cB) {
    // "%f" of each, with the point whatever the process locale says.
    auto fixed6 = [](float v) {
        char buf[64];
        const auto r =
            std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 6);
        // If the conversion fails, the field falls back to zero text rather than an empty string.
        return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
    };
    return fixed6(cA) + "," + fixed6(cB);
}

std::optional<float> parseCoefficient(std::string_view text) {
    std::size_t pos = 0;
    const std::optional<float> v = scanFloat(text, pos);
    if (!v) return std::nullopt;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    // Unlike parseCoefficients, any trailing text other than blanks rejects the field: " 2.5 "
    // gives 2.5, and "2.5x" gives nothing.
    if (pos != text.size()) return std::nullopt;
    return v;
}

} // namespace nephow::imagedata
