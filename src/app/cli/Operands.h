// Numeric operands of the nephow-cli subcommands, read without regard to the locale.
#pragma once

#include <charconv>
#include <cmath>
#include <cstring>

namespace nephow::cli {

// A whole operand as a finite decimal number (an optional leading '+' allowed).
inline bool readReal(const char* text, double& out) {
    if (*text == '+') ++text;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

} // namespace nephow::cli
