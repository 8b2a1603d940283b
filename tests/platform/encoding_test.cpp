/*
 * Tests for the conversion between CP932 bytes and UTF-8. cp932ToUtf8 and utf8ToCp932 take an
 * optional bool* that reports whether everything converted. The tests walk every single-byte code
 * and every lead/trail pair, checking that mapped codes round-trip and that codes CP932 holds
 * twice come back as their canonical code. Invalid CP932 becomes U+FFFD, one per bad character,
 * and UTF-8 that cannot be converted becomes '?'. Known texts and a long text test both
 * directions.
 */
#include "platform/Encoding.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace nephow::platform {
namespace {

// Writing bytes as ints keeps hex escapes in string literals from running into the characters that
// follow them.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

// Uppercase byte pairs separated by spaces, so a failing comparison shows bytes: "A" followed by
// 0xB1 gives "41 B1".
std::string hex(std::string_view s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The codes CP932 holds twice, written out from the code tables: duplicate -> canonical code.
std::map<int, int> duplicateCodes() {
    std::map<int, int> dup;
    const int necRow13[] = {0x8790, 0x8791, 0x8792, 0x8795, 0x8796, 0x8797, 0x879A, 0x879B, 0x879C};
    const int jis[] = {0x81E0, 0x81DF, 0x81E7, 0x81E3, 0x81DB, 0x81DA, 0x81E6, 0x81BF, 0x81BE};
    for (int i = 0; i < 9; ++i)
        dup[necRow13[i]] = jis[i];
    // Walks the double-byte codes of a range in order (trail bytes skip 0x7F).
    auto next = [](int code) {
        // The step skips trail 0x7F and wraps after 0xFC: 0xED7E goes to 0xED80, and 0xEDFC goes
        // to 0xEE40.
        int lead = code >> 8, trail = (code & 0xFF) + 1;
        if (trail == 0x7F) ++trail;
        if (trail > 0xFC) {
            ++lead;
            trail = 0x40;
        }
        return lead << 8 | trail;
    };
    // Both ranges advance in step, so each code maps to the code at the same position in the other
    // range.
    for (int from = 0xED40, to = 0xFA5C; from <= 0xEEEC; from = next(from), to = next(to))
        dup[from] = to;
    EXPECT_EQ(dup[0xEEEC], 0xFC4B); // the NEC-selected block ends where the IBM block ends
    for (int i = 0; i < 10; ++i)
        dup[0xEEEF + i] = 0xFA40 + i; // small roman numerals
    dup[0xEEF9] = 0x81CA;             // not sign
    for (int i = 0; i < 3; ++i)
        dup[0xEEFA + i] = 0xFA55 + i;
    for (int i = 0; i < 10; ++i)
        dup[0xFA4A + i] = 0x8754 + i; // roman numerals
    dup[0xFA54] = 0x81CA;
    dup[0xFA58] = 0x878A;
    dup[0xFA59] = 0x8782;
    dup[0xFA5A] = 0x8784;
    dup[0xFA5B] = 0x81E6;
    return dup;
}

TEST(Encoding, EveryMappedCodeSurvivesTheRoundTrip) {
    const std::map<int, int> dup = duplicateCodes();
    // 9 + 360 (188 codes under lead 0xED, 172 from 0xEE40 to 0xEEEC) + 10 + 1 + 3 + 10 + 5 = 398.
    ASSERT_EQ(dup.size(), 398u);
    int singles = 0;
    // Unconvertible single bytes are skipped; each one that converts must come back as the same
    // byte with the flag set.
    for (int c = 0; c < 0x100; ++c) {
        const std::string in(1, static_cast<char>(c));
        bool ok = false;
        const std::string utf8 = cp932ToUtf8(in, &ok);
        if (!ok) continue;
        ++singles;
        bool back = false;
        EXPECT_EQ(hex(utf8ToCp932(utf8, &back)), hex(in));
        EXPECT_TRUE(back) << hex(in);
    }
    // ASCII and the half-width katakana A1-DF; 80, A0 and FD-FF have no mapping.
    EXPECT_EQ(singles, 128 + 63);

    int doubles = 0, canonicalised = 0;
    // Lead bytes 0x81-0x9F and 0xE0-0xFC; trail bytes 0x40-0xFC except 0x7F.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const std::string in = bytes({lead, trail});
            bool ok = false;
            const std::string utf8 = cp932ToUtf8(in, &ok);
            if (!ok) {
                // An unmapped pair becomes a single U+FFFD, not one per byte.
                EXPECT_EQ(utf8, "\xEF\xBF\xBD") << hex(in);
                continue;
            }
            ++doubles;
            bool back = false;
            const std::string out = utf8ToCp932(utf8, &back);
            EXPECT_TRUE(back) << hex(in);
            const int code = lead << 8 | trail;
            const auto d = dup.find(code);
            // A code not in the duplicate map must come back as itself. A duplicate comes back as
            // its canonical code, which decodes to the same UTF-8.
            if (d == dup.end()) {
                EXPECT_EQ(hex(out), hex(in));
            } else {
                ++canonicalised;
                EXPECT_EQ(hex(out), hex(bytes({d->second >> 8, d->second & 0xFF}))) << hex(in);
                EXPECT_EQ(cp932ToUtf8(out), utf8) << "same character as " << hex(in);
            }
        }
    }
    // JIS X 0208 6879, NEC row 13 83, NEC-selected IBM 374, IBM 388, user-defined F040-F9FC 1880.
    EXPECT_EQ(doubles, 6879 + 83 + 374 + 388 + 1880);
    // Equal to the map's size, so every listed duplicate is a mapped code.
    EXPECT_EQ(canonicalised, 398);
}

TEST(Encoding, KnownTexts) {
    struct Case {
        const char* utf8;
        std::string cp932;
    };
    const Case cases[] = {
        {"表示", bytes({0x95, 0x5C, 0x8E, 0xA6})},
        {"ソフト", bytes({0x83, 0x5C, 0x83, 0x74, 0x83, 0x67})},
        {"ｽﾜｯﾌﾟ", bytes({0xBD, 0xDC, 0xAF, 0xCC, 0xDF})},
        {"全角　空白", bytes({0x91, 0x53, 0x8A, 0x70, 0x81, 0x40, 0x8B, 0xF3, 0x94, 0x92})},
        {"①髙", bytes({0x87, 0x40, 0xFB, 0xFC})},
        {"～－", bytes({0x81, 0x60, 0x81, 0x7C})},
        {"a\\b~", "a\\b~"},
        {"\xEE\x80\x80", bytes({0xF0, 0x40})}, // first user-defined character
        {"", ""},
    };
    for (const Case& c : cases) {
        bool ok = false;
        // Both directions, with the flag checked each time. In the first case the trail byte 0x5C
        // must be read as part of the pair.
        EXPECT_EQ(cp932ToUtf8(c.cp932, &ok), c.utf8) << hex(c.cp932);
        EXPECT_TRUE(ok);
        EXPECT_EQ(hex(utf8ToCp932(c.utf8, &ok)), hex(c.cp932)) << c.utf8;
        EXPECT_TRUE(ok);
    }
    // Embedded NUL bytes are text like any other.
    EXPECT_EQ(cp932ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// The flag starts true so the test sees the converter clear it. A lead byte followed by a
// non-trail byte replaces only the lead and keeps that byte. A valid but unmapped pair is replaced
// as one character.
TEST(Encoding, InvalidCp932BecomesReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {bytes({0x81}), fffd},                                             // lead byte cut off by the end
        {"ab" + bytes({0x95}), "ab" + fffd},                               //
        {bytes({0x80}), fffd},                                             // unmapped single bytes
        {bytes({0xA0, 0x41}), fffd + "A"},                                 //
        {bytes({0xFD, 0xFE, 0xFF}), fffd + fffd + fffd},                   //
        {bytes({0x85, 0x40}), fffd},                                       // unmapped row: one character
        {bytes({0xEB, 0x9F}), fffd},                                       //
        {bytes({0x85, 0x81, 0x40}), fffd + "@"},                           // 81 is that character's trail
        {bytes({0x81, 0x20, 0x41}), fffd + " A"},                          // not a trail byte: kept
        {bytes({0x81, 0x7F}), fffd + "\x7F"},                              //
        {std::string("\x81\0z", 3), fffd + std::string("\0z", 2)},         //
        {bytes({0x95, 0x5C, 0x85, 0x40, 0x8E, 0xA6}), "表" + fffd + "示"}, // text after a bad code is intact
    };
    for (const Case& c : cases) {
        // Starts true, so only the converter can make it false.
        bool ok = true;
        EXPECT_EQ(hex(cp932ToUtf8(c.in, &ok)), hex(c.out)) << hex(c.in);
        EXPECT_FALSE(ok) << hex(c.in);
    }
}

// Each character that cannot be converted becomes one '?'. A cut-off sequence becomes one '?' and
// the byte after it is kept.
TEST(Encoding, UnconvertibleUtf8BecomesQuestionMarks) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"\xC3\xA9", "?"},             // é: not in CP932
        {"x\xF0\x9F\x98\x80y", "x?y"}, // a character outside the BMP
        {"\xE3"
         "A",
         "?A"}, // cut-off sequence: the ASCII after it stays
        {"\xE8\xA1"
         "B",
         "?B"}, //
        {"\x80"
         "C",
         "?C"},                                             // stray continuation byte
        {"\xE8\xA1", "?"},                                  // cut off by the end
        {"表\xFF示", bytes({0x95, 0x5C, '?', 0x8E, 0xA6})}, //
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(hex(utf8ToCp932(c.in, &ok)), hex(c.out)) << hex(c.in);
        EXPECT_FALSE(ok) << hex(c.in);
    }
}

// The CP932 side is 5000 × 4 bytes plus the one bad pair, 20002 bytes. The U+FFFD it decodes to
// comes back as a single '?', so the round trip is one byte shorter.
TEST(Encoding, LongTextsCrossTheConversionBuffer) {
    std::string cp932, utf8;
    for (int i = 0; i < 5000; ++i) {
        cp932 += bytes({0x95, 0x5C, 0x8E, 0xA6});
        utf8 += "表示";
        if (i == 2500) {
            cp932 += bytes({0x85, 0x40});
            utf8 += "\xEF\xBF\xBD";
        }
    }
    bool ok = true;
    EXPECT_EQ(cp932ToUtf8(cp932, &ok), utf8);
    EXPECT_FALSE(ok);
    const std::string back = utf8ToCp932(utf8, &ok);
    EXPECT_FALSE(ok); // U+FFFD has no CP932 code
    EXPECT_EQ(back.size(), cp932.size() - 1);
}

} // namespace
} // namespace nephow::platform
