// Stepping through CP932 (Shift-JIS) text one character at a time.
//
// Every tokeniser steps with these helpers so that a trail byte that happens to equal '\\', '{' or '"'
// is never taken for one, and a lead byte right before the end of the text never steps past it.
#pragma once

#include <cstddef>

namespace nephow::platform {

// True for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
inline constexpr bool isLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Length in bytes of the character at p within a NUL-terminated text: 0 at the NUL, 2 for a lead byte
// followed by a non-NUL byte, else 1. A lone lead byte before the NUL counts as one byte.
inline std::size_t charLength(const char* p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == 0) return 0;
    if (isLeadByte(c) && p[1] != '\0') return 2;
    return 1;
}

// The same for a text with an explicit end: never steps past `end`.
inline std::size_t charLength(const char* p, const char* end) {
    if (p >= end) return 0;
    if (isLeadByte(static_cast<unsigned char>(*p)) && p + 1 < end && p[1] != '\0') return 2;
    return 1;
}

// The next character of a NUL-terminated text; stays on the NUL.
inline const char* nextChar(const char* p) {
    return p + charLength(p);
}
inline char* nextChar(char* p) {
    return p + charLength(p);
}

} // namespace nephow::platform
