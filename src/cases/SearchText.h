// The search of the case selection: a case matches when every word of the query occurs in its text.
// Both sides are brought to one width first, so that a trainer's "タイフー" is found by "ﾀｲﾌｰ" and
// "ＧＭＳ" by "gms": full-width letters, digits, katakana, the long vowel mark, the kana punctuation
// ("「」、。・") and the ideographic space become their half-width forms (a voiced or semi-voiced kana
// becomes its base kana followed by "ﾞ" or "ﾟ"), and letters are compared without regard to case. Texts stay
// CP932 bytes throughout; the comparison only starts at character boundaries, so a trail byte equal to a
// half-width kana or an ASCII letter never makes a hit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nephow::cases {

// The CP932 text with full-width letters, digits and katakana (and "ー", "「」、。・", the ideographic
// space) in their half-width forms. Letter case is kept. Katakana without a half-width form ("ヮ", "ヰ",
// "ヱ", "ヵ", "ヶ") stay as they are.
std::string normalizeForSearch(std::string_view cp932);

// The words of a query after normalisation, split at blanks (bytes up to 9 and the space), letters in
// lower case.
std::vector<std::string> searchWords(std::string_view query);

// Prepared once for many texts.
class SearchQuery {
public:
    explicit SearchQuery(std::string_view query) : words_(searchWords(query)) {}
    bool empty() const { return words_.empty(); }
    const std::vector<std::string>& words() const { return words_; }
    // True when every word occurs in `text` (CP932), compared after normalisation; an empty query
    // matches nothing.
    bool matches(std::string_view text) const;

private:
    std::vector<std::string> words_;
};

inline bool caseMatches(std::string_view text, std::string_view query) {
    return SearchQuery(query).matches(text);
}

} // namespace nephow::cases
