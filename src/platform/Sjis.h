// Stepping through CP932 (Shift-JIS) text one character at a time.
//
// Every tokeniser steps with these helpers so that a trail byte that happens to equal '\\', '{' or '"'
// is never taken for one, and a lead byte right before the end of the text never steps past it.
#pragma once

#include <cstddef>
#include <string_view>

namespace nephow::platform {

// True for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
inline constexpr bool isLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// True for a byte that may follow a lead byte (0x40-0x7E, 0x80-0xFC).
inline constexpr bool isTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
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

// Compares two CP932 texts ignoring the case of ASCII letters; double-byte characters compare exactly (their
// trail bytes may look like letters). Section names, keys, options and file names are matched this way.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t la = charLength(a.data() + i, a.data() + a.size());
        const std::size_t lb = charLength(b.data() + j, b.data() + b.size());
        if (la != lb) return false;
        if (la == 2) {
            if (a[i] != b[j] || a[i + 1] != b[j + 1]) return false;
        } else if (lower(a[i]) != lower(b[j])) {
            return false;
        }
        i += la;
        j += lb;
    }
    return i == a.size() && j == b.size();
}

} // namespace nephow::platform
