// The line and section rules shared by the case file, the case index and the terms file: CP932 text
// read whole, lines ended by CR LF (a lone CR or LF accepted) and cut at 10 239 bytes, sections found by
// a header compared without regard to letter case over the header's own length, and key lines
// "KEY = value" with quoted values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::cases {

inline constexpr std::size_t kMaxLineBytes = 10239;

struct TextLine {
    std::string_view text; // without its line end, cut at kMaxLineBytes (never inside a character)
    int number = 0;        // from 1
};

// The lines of a text; the text ends at its first NUL, as the whole file read into one block does.
std::vector<TextLine> splitLines(std::string_view text);

// Blank characters of these texts: the bytes up to 9 and the space.
inline constexpr bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 9 || c == ' ';
}
bool isBlankLine(std::string_view line);
std::string_view skipBlanks(std::string_view s);
std::string_view trimTrailingBlanks(std::string_view s);

// At most `maxBytes` bytes of `s`, cut before a double-byte character that would not fit whole.
std::string boundedCopy(std::string_view s, std::size_t maxBytes);

// True when the line, after its leading blanks, begins with `prefix` in any letter case.
bool startsWithIgnoringCase(std::string_view line, std::string_view prefix);

// The first line whose text after leading blanks begins with `header` (any letter case); -1 when none.
int findSection(const std::vector<TextLine>& lines, std::string_view header);

// True for a line that ends a section body: its first non-blank characters are "<<" or "[".
bool endsSection(std::string_view line);

// The body of the section whose header is line `header`: the lines after it up to the first that ends a
// section (or the end of the text), as [first, last).
struct LineRange {
    int first = 0, last = 0;
};
LineRange sectionBody(const std::vector<TextLine>& lines, int header);

// The first non-blank line of a section's body, cut to `maxBytes`; empty when the section or the line is
// missing.
std::string firstBodyLine(const std::vector<TextLine>& lines, std::string_view header, std::size_t maxBytes);

struct KeyLine {
    std::string key;   // as written (compare without regard to case)
    std::string value; // quotes removed, or trailing blanks removed
};
// A key line: leading blanks skipped, the key up to "=" or a control character (at most `maxKey` bytes),
// blanks around "=" skipped; a value starting with a double quote runs to the closing quote. Nothing
// when the line has no "=".
std::optional<KeyLine> parseKeyLine(std::string_view line, std::size_t maxKey = 79);

// The words of a line separated by blanks; a word starting with a double quote runs to the closing quote
// (quotes removed) and may hold blanks. Quotes are found by character, so a trail byte is never one.
std::vector<std::string> splitWords(std::string_view line);

} // namespace nephow::cases
