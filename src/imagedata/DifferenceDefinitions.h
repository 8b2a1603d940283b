// The difference definitions of "ENT_SETUP": the two source slots a difference slot is made from, their
// coefficients and the value range of the difference counts. Keys "<n>img", "<n>min", "<n>max" and
// "<n>Cef" for n = "SP", "S2" and "S3".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace nephow::imagedata {

inline constexpr int kDifferenceCount = 3;
inline constexpr const char* kDifferenceNames[kDifferenceCount] = {"SP", "S2", "S3"};
// The slot each definition fills: SP, S2 and, with option SP3, the renamed second visible slot.
inline constexpr int kDifferenceSlots[kDifferenceCount] = {2, 4, 7};

struct DifferenceDefinition {
    // First source in the high four bits, second in the low four; equal sources define nothing.
    std::uint8_t sources = 0;
    float min = -12.8f; // value of the lowest difference count
    float max = 51.1f;  // value of the highest
    float cA = 1.0f;    // v = cA x first - cB x second
    float cB = 1.0f;

    int first() const { return sources >> 4; }
    int second() const { return sources & 0x0F; }
    bool defined() const { return first() != second(); }
    static std::uint8_t pair(int first, int second) {
        return static_cast<std::uint8_t>(((first & 0x0F) << 4) | (second & 0x0F));
    }
};

// The defaults: SP = IR - I2 over -12.8 .. 12.7, S2 = I4 - IR over -12.8 .. 51.1, S3 none over
// -12.8 .. 51.1; coefficients 1 and 1.
DifferenceDefinition defaultDifference(int index);

// Only temperature-valued slots may be a source: IR, WV, I4, I2, EXT1 and EXT3.
bool isDifferenceSource(int slot);

// The "Cef" text: two numbers separated by ",", each after optional blanks (as "%f,%f" reads them; what
// follows the second number is not looked at). Nothing when either does not parse. Independent of the
// process locale.
std::optional<std::pair<float, float>> parseCoefficients(std::string_view text);
// "%f,%f" (six decimals): "1.000000,1.000000".
std::string formatCoefficients(float cA, float cB);
// One number as a whole field holds it (blanks around it allowed, nothing else); for the dialog.
std::optional<float> parseCoefficient(std::string_view text);

} // namespace nephow::imagedata
