/*
 * Matches file names against '*' and '?' patterns on whole characters: both texts are cut into
 * characters, a greedy matcher with one backtrack point compares them, and a pattern ending in
 * ".*" gets a second try without that ending when the name has no dot.
 */
#include "platform/Wildcard.h"

#include "platform/Sjis.h"

#include <vector>

namespace nephow::platform {
namespace {

// One character of a text: its bytes.
using Char = std::string_view;

// Each character is as many bytes as charLength reports from its first byte; the views point into
// `text`, which must outlive the result.
std::vector<Char> splitChars(std::string_view text) {
    std::vector<Char> chars;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p < end;) {
        const std::size_t len = charLength(p, end);
        chars.emplace_back(p, len);
        p += len;
    }
    return chars;
}

inline char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameChar(Char a, Char b) {
    if (a.size() != b.size()) return false;
    if (a.size() == 1) return foldAscii(a[0]) == foldAscii(b[0]);
    return a == b;
}

bool matchChars(const std::vector<Char>& pat, const std::vector<Char>& name) {
    // Greedy match with one backtrack point: the last '*' seen.
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == "*") {
            starP = p++;
            starN = n;
        } else if (p < pat.size() && (pat[p] == "?" || sameChar(pat[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == "*")
        ++p;
    return p == pat.size();
}

} // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    if (matchChars(splitChars(pattern), splitChars(name))) return true;
    // "*.*" against "readme" fails the first pass; with no dot in the name it is retried as "*",
    // which matches.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return matchChars(splitChars(pattern.substr(0, pattern.size() - 2)), splitChars(name));
    return false;
}

} // namespace nephow::platform
