#include "cases/SearchText.h"

#include "platform/Sjis.h"

#include <algorithm>
#include <cstring>

namespace nephow::cases {
namespace {

// Half-width forms of the katakana U+30A1..U+30F6 ("ァ".."ヶ"): the base kana byte (0 when there is no
// half-width form) and the mark that follows it (0, 0xDE "ﾞ" or 0xDF "ﾟ").
struct HalfKana {
    unsigned char base, mark;
};
constexpr unsigned char V = 0xDE, P = 0xDF;
constexpr HalfKana kKatakana[] = {
    {0xA7, 0}, {0xB1, 0}, {0xA8, 0}, {0xB2, 0}, {0xA9, 0}, {0xB3, 0}, {0xAA, 0},
    {0xB4, 0},            // ァアィイゥウェエ
    {0xAB, 0}, {0xB5, 0}, // ォオ
    {0xB6, 0}, {0xB6, V}, {0xB7, 0}, {0xB7, V}, {0xB8, 0}, {0xB8, V}, {0xB9, 0},
    {0xB9, V},            // カガキギクグケゲ
    {0xBA, 0}, {0xBA, V}, // コゴ
    {0xBB, 0}, {0xBB, V}, {0xBC, 0}, {0xBC, V}, {0xBD, 0}, {0xBD, V}, {0xBE, 0},
    {0xBE, V},            // サザシジスズセゼ
    {0xBF, 0}, {0xBF, V}, // ソゾ
    {0xC0, 0}, {0xC0, V}, {0xC1, 0}, {0xC1, V}, {0xAF, 0}, {0xC2, 0}, {0xC2, V},
    {0xC3, 0},                                             // タダチヂッツヅテ
    {0xC3, V}, {0xC4, 0}, {0xC4, V},                       // デトド
    {0xC5, 0}, {0xC6, 0}, {0xC7, 0}, {0xC8, 0}, {0xC9, 0}, // ナニヌネノ
    {0xCA, 0}, {0xCA, V}, {0xCA, P}, {0xCB, 0}, {0xCB, V}, {0xCB, P}, {0xCC, 0},
    {0xCC, V},                                                                   // ハバパヒビピフブ
    {0xCC, P}, {0xCD, 0}, {0xCD, V}, {0xCD, P}, {0xCE, 0}, {0xCE, V}, {0xCE, P}, // プヘベペホボポ
    {0xCF, 0}, {0xD0, 0}, {0xD1, 0}, {0xD2, 0}, {0xD3, 0},                       // マミムメモ
    {0xAC, 0}, {0xD4, 0}, {0xAD, 0}, {0xD5, 0}, {0xAE, 0}, {0xD6, 0},            // ャヤュユョヨ
    {0xD7, 0}, {0xD8, 0}, {0xD9, 0}, {0xDA, 0}, {0xDB, 0},                       // ラリルレロ
    {0, 0},    {0xDC, 0}, {0, 0},    {0, 0},    {0xA6, 0}, {0xDD, 0}, {0xB3, V},
    {0, 0}, // ヮワヰヱヲンヴヵ
    {0, 0}, // ヶ
};
static_assert(sizeof(kKatakana) / sizeof(kKatakana[0]) == 0x30F6 - 0x30A1 + 1);

// Full-width symbols with a half-width form in the kana block.
struct Symbol {
    unsigned char lead, trail, half;
};
constexpr Symbol kSymbols[] = {
    {0x81, 0x40, 0x20}, // ideographic space
    {0x81, 0x41, 0xA4}, // 、
    {0x81, 0x42, 0xA1}, // 。
    {0x81, 0x45, 0xA5}, // ・
    {0x81, 0x5B, 0xB0}, // ー
    {0x81, 0x75, 0xA2}, // 「
    {0x81, 0x76, 0xA3}, // 」
};

// Appends the half-width form of the double-byte character (lead, trail); false when it has none.
bool appendHalfWidth(unsigned char lead, unsigned char trail, std::string& out) {
    if (lead == 0x82) {
        if (trail >= 0x4F && trail <= 0x58) { // ０..９
            out += static_cast<char>('0' + (trail - 0x4F));
            return true;
        }
        if (trail >= 0x60 && trail <= 0x79) { // Ａ..Ｚ
            out += static_cast<char>('A' + (trail - 0x60));
            return true;
        }
        if (trail >= 0x81 && trail <= 0x9A) { // ａ..ｚ
            out += static_cast<char>('a' + (trail - 0x81));
            return true;
        }
        return false;
    }
    if (lead == 0x83 && trail >= 0x40 && trail <= 0x96 && trail != 0x7F) {
        // The katakana run in Unicode order, with 0x7F left out of the trail bytes.
        const int index = trail - 0x40 - (trail > 0x7F ? 1 : 0);
        const HalfKana k = kKatakana[index];
        if (k.base == 0) return false;
        out += static_cast<char>(k.base);
        if (k.mark) out += static_cast<char>(k.mark);
        return true;
    }
    for (const Symbol& s : kSymbols)
        if (s.lead == lead && s.trail == trail) {
            out += static_cast<char>(s.half);
            return true;
        }
    return false;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The normalised text with single-byte letters in lower case.
std::string folded(std::string_view cp932) {
    std::string s = normalizeForSearch(cp932);
    const char* end = s.data() + s.size();
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = platform::charLength(s.data() + i, end);
        if (n == 1) s[i] = lower(s[i]);
        i += n;
    }
    return s;
}

bool isBlankByte(char c) {
    return static_cast<unsigned char>(c) <= 9 || c == ' ';
}

// True when `word` occurs in `text` starting at a character boundary. A word is whole characters, so a
// match that starts on a boundary also ends on one.
bool containsAtBoundary(std::string_view text, std::string_view word) {
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i + word.size() <= text.size();) {
        if (std::memcmp(text.data() + i, word.data(), word.size()) == 0) return true;
        i += platform::charLength(text.data() + i, end);
    }
    return false;
}

} // namespace

std::string normalizeForSearch(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size());
    const char* end = cp932.data() + cp932.size();
    for (std::size_t i = 0; i < cp932.size();) {
        const std::size_t n = platform::charLength(cp932.data() + i, end);
        if (n == 2 && appendHalfWidth(static_cast<unsigned char>(cp932[i]),
                                      static_cast<unsigned char>(cp932[i + 1]), out)) {
            i += 2;
            continue;
        }
        out.append(cp932.substr(i, n));
        i += n;
    }
    return out;
}

std::vector<std::string> searchWords(std::string_view query) {
    const std::string q = folded(query);
    std::vector<std::string> words;
    const char* end = q.data() + q.size();
    std::size_t i = 0;
    while (i < q.size()) {
        while (i < q.size() && isBlankByte(q[i]))
            ++i;
        const std::size_t start = i;
        while (i < q.size() && !isBlankByte(q[i]))
            i += std::max<std::size_t>(1, platform::charLength(q.data() + i, end));
        if (i > start) words.emplace_back(q.substr(start, i - start));
    }
    return words;
}

bool SearchQuery::matches(std::string_view text) const {
    if (words_.empty()) return false;
    const std::string t = folded(text);
    for (const std::string& w : words_)
        if (!containsAtBoundary(t, w)) return false;
    return true;
}

} // namespace nephow::cases
