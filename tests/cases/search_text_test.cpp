// The case search: width normalisation checked against Python's Unicode data over every CP932
// double-byte character, then queries against texts, including trail bytes that equal a half-width kana
// or an ASCII letter and must never start a hit.
#include "cases/SearchText.h"
#include "platform/Encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace nephow::cases {
namespace {

std::string cp(const char* utf8) {
    bool ok = false;
    std::string s = platform::utf8ToCp932(utf8, &ok);
    EXPECT_TRUE(ok) << utf8;
    return s;
}

std::string hex(std::string_view s) {
    static const char* digits = "0123456789abcdef";
    std::string h;
    for (unsigned char c : s) {
        h += digits[c >> 4];
        h += digits[c & 15];
    }
    return h;
}

TEST(SearchText, KeepsTheNfkcFormOfEveryCharacterAndHalvesTheFullWidthOnes) {
    const std::filesystem::path dir = std::filesystem::path(NEPHOW_BINARY_DIR) / "search_text_nfkc";
    std::filesystem::create_directories(dir);
    const std::filesystem::path pairs = dir / "pairs.txt";
    {
        std::ofstream out(pairs);
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead > 0x9F && lead < 0xE0) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                const std::string s{static_cast<char>(lead), static_cast<char>(trail)};
                out << hex(s) << ' ' << hex(normalizeForSearch(s)) << '\n';
            }
        }
        // Whole texts: kanji whose trail bytes are '\\' or a half-width kana, mixed with what changes.
        for (const char* t : {"台風ソ表ボマ号のタイフー", "ＧＭＳ－５　「赤外」画像",
                              "袷ヴァパピプペポ１２３", "ｶﾞｲﾄﾞ ガイド ヵヶヮヰヱ"}) {
            const std::string s = cp(t);
            out << hex(s) << ' ' << hex(normalizeForSearch(s)) << '\n';
        }
    }
    const std::string command = "/usr/bin/python3 " + std::string(NEPHOW_SOURCE_DIR) +
                                "/tests/cases/search_nfkc.py " + pairs.string() + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string report;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        report += buf;
    const int status = pclose(p);
    EXPECT_EQ(status, 0) << report;
}

TEST(SearchText, HalfWidthFormsByteForByte) {
    struct Row {
        const char* in;
        const char* out; // hex
    } rows[] = {
        {"タイフー", "c0b2ccb0"},     {"ダイ", "c0deb2"},     {"パ", "cadf"}, {"ヴ", "b3de"},
        {"ＧＭＳｇ９", "474d536739"}, {"「雲」", "a2895fa3"}, {"ヶ", "8396"}, {"台風", "91e49597"},
        {"ソ表", "bf955c"},           {"　a", "2061"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(hex(normalizeForSearch(cp(r.in))), r.out) << r.in;
}

TEST(SearchText, QueriesAgainstTexts) {
    struct Row {
        const char* text;
        const char* query;
        bool hit;
    } rows[] = {
        {"台風第１８号（タイフー）の眼", "ﾀｲﾌｰ", true},
        {"台風第１８号（タイフー）の眼", "タイフー", true},
        {"ﾀｲﾌｰの眼", "タイフー", true},
        {"ダイヤモンド", "ﾀﾞｲﾔ", true},
        {"タイヤ", "ﾀﾞｲﾔ", false},
        {"ＧＭＳの赤外", "gms", true},
        {"gms visible", "ＧＭＳ", true},
        {"寒冷前線と台風", "台風 前線", true},
        {"寒冷前線と台風", "台風　前線", true}, // an ideographic space separates words too
        {"寒冷前線と台風", "台風 ジェット", false},
        {"台風", "", false},
        {"台風", "   ", false},
        // "袷" is 88 BF: its trail byte is "ｿ"; "兄" 8C 5A: its trail byte is "Z", which a fold would make
        // "z".
        {"袷の雲", "ｿ", false},
        {"兄", "z", false},
        {"ソ表", "\\", false},
        {"ソ表", "ｿ", true},
        // A double-byte word is found only whole, not across the boundary of two characters.
        {"ソ表", "表", true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(caseMatches(cp(r.text), cp(r.query)), r.hit) << r.text << " / " << r.query;
}

TEST(SearchText, WordsAreNormalisedAndFolded) {
    const std::vector<std::string> words = searchWords(cp("  ＡｂＣ　ﾀｲﾌｰ\tタイ  "));
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], "abc");
    EXPECT_EQ(hex(words[1]), "c0b2ccb0");
    EXPECT_EQ(hex(words[2]), "c0b2");
}

// Random bytes, lone lead bytes at the end, NULs: under the address sanitizer nothing reads past a text,
// normalising twice changes nothing more, and any run of whole characters of a text, taken as a query,
// finds that text.
TEST(SearchText, ArbitraryBytes) {
    std::mt19937 random(26);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 40);
    const std::string pool = cp("ソ表ボマタイフーＧＭＳガパヴ") + std::string("\x83\x82\x81\0 a", 6);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const int len = length(random);
        for (int i = 0; i < len; ++i)
            text += static_cast<char>(n % 2 ? byte(random) : pool[pick(random)]);
        if (n % 3 == 0) text += '\x83'; // a lead byte with nothing after it
        const std::string once = normalizeForSearch(text);
        ASSERT_EQ(normalizeForSearch(once), once) << hex(text);
        // Character starts of the text, as the CP932 rules step.
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < text.size();) {
            starts.push_back(i);
            const auto c = static_cast<unsigned char>(text[i]);
            i += ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < text.size() &&
                         text[i + 1] != 0
                     ? 2
                     : 1;
        }
        starts.push_back(text.size());
        if (starts.size() < 2) continue;
        std::uniform_int_distribution<std::size_t> at(0, starts.size() - 1);
        std::size_t a = starts[at(random)], b = starts[at(random)];
        if (a > b) std::swap(a, b);
        const std::string query = text.substr(a, b - a);
        if (searchWords(query).empty()) continue;
        EXPECT_TRUE(caseMatches(text, query)) << hex(text) << " / " << hex(query);
    }
}

} // namespace
} // namespace nephow::cases
