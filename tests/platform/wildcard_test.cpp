// Wildcard matching of file names, double-byte characters stepped over whole.
#include "platform/Wildcard.h"

#include <gtest/gtest.h>

namespace nephow::platform {
namespace {

TEST(Wildcard, Table) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", "", true},
        {"*.DAT", "image.dat", true},
        {"*.DAT", "image.dat2", false},
        {"IMG??.Z*", "img01.z00", true},
        {"IMG??.Z*", "img1.z00", false},
        {"abc.*", "ABC", true},
        {"abc.*", "ABCD", false},
        {"a*b*c", "aXXbYYbZc", true},
        {"a*b*c", "aXXbYY", false},
        {"?", "\x95\x5C", true}, // one double-byte character is one '?'
        {"??", "\x95\x5C", false},
        {"*\x95\x5C*", "x\x95\x5Cy", true},
        {"\x95\x5C", "\x95\x7C", false}, // no case folding of trail bytes
        {"\x82\xA0", "\x82\xC0", false},
        {"fulga*.txt", "FULGA20240101.TXT", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

} // namespace
} // namespace nephow::platform
