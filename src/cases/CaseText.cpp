/*
 * Line-level helpers for CP932 case text: splitting into numbered lines, trimming blanks,
 * byte-bounded copies that never cut a double-byte character, and case-insensitive prefix tests. A
 * section is found by its header line, and its body runs up to the next line starting with "<<" or
 * "[". Key lines such as key=value, and blank-separated words grouped by double quotes, are parsed
 * on top of these helpers. splitLines, skipBlanks and trimTrailingBlanks return views into the
 * caller's text, so that text must outlive their results.
 */
#include "cases/CaseText.h"

#include "platform/Sjis.h"

namespace nephow::cases {
std::vector<TextLine> splitLines(std::string_view text) {
    // Everything from the first NUL on is ignored.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::vector<TextLine> lines;
    std::size_t p = 0;
    int number = 0;
    while (p < text.size()) {
        std::size_t end = p;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        // Line numbers start at 1 and count every line, blank ones included.
        lines.push_back({text.substr(p, end - p), ++number});
        // An over-long line is cut to at most kMaxLineBytes without splitting a double-byte
        // character; the view is shortened, not copied.
        if (lines.back().text.size() > kMaxLineBytes)
            lines.back().text = std::string_view(lines.back().text.data(),
                                                 boundedCopy(lines.back().text, kMaxLineBytes).size());
        // A CR LF pair ends one line, and a lone CR or LF also ends one: "a\r\n\nb" gives a, an
        // empty line, then b, and a final newline adds no empty line.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        p = end + 1;
    }
    return lines;
}

bool isBlankLine(std::string_view line) {
    for (char c : line)
        if (!isBlank(c)) return false;
    return true;
}

std::string_view skipBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.substr(i);
}

std::string_view trimTrailingBlanks(std::string_view s) {
    // Only single-byte positions are blanks: a trail byte is never below 0x40.
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string boundedCopy(std::string_view s, std::size_t maxBytes) {
    std::size_t i = 0;
    const char* end = s.data() + s.size();
    while (i < s.size()) {
        const std::size_t n = platform::charLength(s.data() + i, end);
        // A zero length from charLength also stops the copy. With maxBytes 3, "ab" followed by a
        // double-byte character keeps only "ab", because 2 + 2 > 3.
        if (n == 0 || i + n > maxBytes) break;
        i += n;
    }
    return std::string(s.substr(0, i));
}

bool startsWithIgnoringCase(std::string_view line, std::string_view prefix) {
    // Leading blanks are skipped on the line but not on the prefix.
    line = skipBlanks(line);
    if (line.size() < prefix.size()) return false;
    // Character by character: a double-byte character's trail byte may look like a letter, and compares
    // exactly.
    return platform::equalsIgnoringCase(line.substr(0, prefix.size()), prefix);
}

int findSection(const std::vector<TextLine>& lines, std::string_view header) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (startsWithIgnoringCase(lines[i].text, header)) return static_cast<int>(i);
    return -1;
}

bool endsSection(std::string_view line) {
    line = skipBlanks(line);
    // A section ends at the next line that starts, after blanks, with "<<" or "[".
    return line.starts_with("<<") || line.starts_with("[");
}

LineRange sectionBody(const std::vector<TextLine>& lines, int header) {
    // The range is half-open and starts after the header; it is empty when the header is the last
    // line or the next line ends the section.
    LineRange r{header + 1, header + 1};
    while (r.last < static_cast<int>(lines.size()) &&
           !endsSection(lines[static_cast<std::size_t>(r.last)].text))
        ++r.last;
    return r;
}

std::string firstBodyLine(const std::vector<TextLine>& lines, std::string_view header, std::size_t maxBytes) {
    const int h = findSection(lines, header);
    if (h < 0) return {};
    const LineRange body = sectionBody(lines, h);
    for (int i = body.first; i < body.last; ++i) {
        const std::string_view t = lines[static_cast<std::size_t>(i)].text;
        // Blank lines before the first body line are skipped, and the line returned is trimmed at
        // both ends and then bounded.
        if (!isBlankLine(t)) return boundedCopy(trimTrailingBlanks(skipBlanks(t)), maxBytes);
    }
    return {};
}

std::optional<KeyLine> parseKeyLine(std::string_view line, std::size_t maxKey) {
    line = skipBlanks(line);
    std::size_t i = 0;
    // Stepping by whole characters, the key runs up to '=' or up to a control character.
    while (i < line.size() && line[i] != '=' && static_cast<unsigned char>(line[i]) >= 0x20)
        i += platform::charLength(line.data() + i, line.data() + line.size());
    // A line with no '=' before a control character or its end is not a key line.
    if (i >= line.size() || line[i] != '=') return std::nullopt;
    KeyLine k;
    k.key = boundedCopy(trimTrailingBlanks(line.substr(0, i)), maxKey);
    std::string_view v = skipBlanks(line.substr(i + 1));
    // A quoted value keeps its inner blanks and ends at the next quote or at the line's end: a =
    // "x y" z gives key a and value x y.
    if (!v.empty() && v[0] == '"') {
        std::size_t j = 1;
        while (j < v.size() && v[j] != '"')
            j += platform::charLength(v.data() + j, v.data() + v.size());
        k.value = std::string(v.substr(1, std::min(j, v.size()) - 1));
    } else {
        // An unquoted value keeps its inner blanks and loses only the trailing ones.
        k.value = std::string(trimTrailingBlanks(v));
    }
    return k;
}

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    const char* end = line.data() + line.size();
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size()) break;
        std::size_t j = i;
        // A quoted word may hold blanks or be empty, and an unclosed quote runs to the line's end.
        if (line[i] == '"') {
            j = i + 1;
            while (j < line.size() && line[j] != '"')
                j += platform::charLength(line.data() + j, end);
            words.emplace_back(line.substr(i + 1, std::min(j, line.size()) - i - 1));
            // This skips the closing quote, so text right after it starts a new word: "a"b gives a
            // and b.
            i = j + 1;
            continue;
        }
        while (j < line.size() && !isBlank(line[j]))
            j += platform::charLength(line.data() + j, end);
        words.emplace_back(line.substr(i, std::min(j, line.size()) - i));
        i = j;
    }
    return words;
}

} // namespace nephow::cases
