#include "app/cli/Json.h"
#include "app/cli/Operands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nephow::cli {
namespace {

struct TextCase {
    std::string in, out;
};

TEST(CliJson, Cp932TextBecomesUnicodeAndBytesThatAreNoCharacterAreEscaped) {
    // A lead byte without a valid trail is escaped alone, and reading resumes at the next byte; a
    // well-formed pair with no assigned character escapes both bytes, even a printable trail such
    // as 0x40.
    const TextCase cases[] = {
        {"IR1", "\"IR1\""},
        {"\x95\x5C\x8E\xA6", "\"表示\""},     // a trail byte 0x5C is no backslash
        {"\xB1\xB2", "\"ｱｲ\""},               // single-byte katakana
        {"a\"b\\c\n", "\"a\\\"b\\\\c\\n\""},  // the escapes JSON requires
        {"\x80X\xFD", "\"\\u0080X\\u00fd\""}, // bytes that begin no character
        {"\x95", "\"\\u0095\""},              // a lead byte at the end
        {"\x95 A", "\"\\u0095 A\""},          // a lead byte before no trail byte: the rest is read on
        {"\x85\x40", "\"\\u0085\\u0040\""},   // a code without a character: both bytes
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(jsonCp932(c.in), c.out) << c.in;
}

TEST(CliJson, Utf8TextIsKeptAndMalformedBytesAreEscaped) {
    const TextCase cases[] = {
        {"表示", "\"表示\""},
        {"\xE8\xA1", "\"\\u00e8\\u00a1\""},            // cut short
        {"\xC0\xAF", "\"\\u00c0\\u00af\""},            // overlong '/'
        {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""}, // a surrogate
        {"\x01", "\"\\u0001\""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(jsonString(c.in), c.out) << c.in;
}

TEST(CliJson, PathsAreUtf8WhenWellFormedElseCp932) {
    EXPECT_EQ(jsonPath("/data/表示.IR1"), "\"/data/表示.IR1\"");
    // This path is not valid UTF-8, so it is decoded as CP932 instead.
    EXPECT_EQ(jsonPath("/data/\x95\x5C\x8E\xA6.IR1"), "\"/data/表示.IR1\"");
    // The backslash separators are doubled and the stray 0x80 is escaped.
    EXPECT_EQ(jsonPath("C:\\DATA\\\x80.IR1"), "\"C:\\\\DATA\\\\\\u0080.IR1\"");
}

TEST(CliOperands, IntegersWithoutTheLocale) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Only an optional sign plus digits within ±1,000,000 is accepted; blanks, a decimal point,
    // trailing text and overflow are all refused.
    const Case cases[] = {
        {"12", true, 12},      {"+12", true, 12}, {"-7", true, -7},  {"1000000", true, 1000000},
        {"1000001", false, 0}, {"", false, 0},    {"+", false, 0},   {"+-3", false, 0},
        {"3x", false, 0},      {" 3", false, 0},  {"3.0", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(readInteger(c.text, v, -1'000'000, 1'000'000), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(CliOperands, SharedOptionsTakeOnlyWhatTheSubcommandAdmits) {
    std::vector<std::string> words = {"cmd", "--json", "--ini", "A.INI", "FILE", "--ini"};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    const int argc = static_cast<int>(argv.size());
    SharedOptions o;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i)
        if (!takeSharedOption(argc, argv.data(), i, o, kJsonOption | kIniOption)) rest.emplace_back(argv[i]);
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.ini, "A.INI");
    EXPECT_EQ(rest, (std::vector<std::string>{"FILE", "--ini"})); // "--ini" without its file is left

    SharedOptions jsonOnly;
    // Starting at '--ini' with only JSON admitted, the option is refused and i stays where it was.
    int i = 2;
    EXPECT_FALSE(takeSharedOption(argc, argv.data(), i, jsonOnly, kJsonOption));
    EXPECT_EQ(i, 2);
    i = 1;
    // '--json' is also refused when only the settings-file option is admitted.
    EXPECT_FALSE(takeSharedOption(argc, argv.data(), i, jsonOnly, kIniOption));
}

} // namespace
} // namespace nephow::cli
