#include "cases/CaseIndex.h"

#include "platform/Sjis.h"

#include <cstdlib>
#include <utility>

namespace nephow::cases {
namespace {

bool skipped(std::string_view line) {
    return isBlankLine(line) || skipBlanks(line).starts_with(";");
}

} // namespace

std::optional<CaseIndex> parseCaseIndex(std::string_view text, std::string* why) {
    const auto fail = [why](const char* reason) -> std::optional<CaseIndex> {
        if (why) *why = reason;
        return std::nullopt;
    };
    const std::vector<TextLine> lines = splitLines(text);
    std::size_t i = 0;
    while (i < lines.size() && skipped(lines[i].text))
        ++i;
    if (i >= lines.size()) return fail("the index is empty");
    const auto number = parseKeyLine(lines[i].text, 39);
    if (!number || !platform::equalsIgnoringCase(number->key, "NUMBER")) return fail("no NUMBER line");
    char* end = nullptr;
    const long n = std::strtol(number->value.c_str(), &end, 10);
    if (end == number->value.c_str() || n == 0) return fail("NUMBER is not a count other than zero");
    if (n < 0) return fail("NUMBER is negative");
    ++i;
    while (i < lines.size() && skipped(lines[i].text))
        ++i;
    if (i >= lines.size() || !startsWithIgnoringCase(lines[i].text, "[ARTICLS]"))
        return fail("no [ARTICLS] line");
    ++i;
    CaseIndex index;
    const long want = std::min<long>(n, kMaxIndexEntries);
    for (; i < lines.size() && static_cast<long>(index.entries.size()) < want; ++i) {
        const std::string_view line = lines[i].text;
        if (skipped(line)) continue;
        // The file name is the first word (quotes removed), the title the rest after blanks.
        std::string_view rest = skipBlanks(line);
        std::string file;
        if (rest.starts_with("\"")) {
            std::size_t j = 1;
            while (j < rest.size() && rest[j] != '"')
                j += platform::charLength(rest.data() + j, rest.data() + rest.size());
            file = std::string(rest.substr(1, std::min(j, rest.size()) - 1));
            rest = j < rest.size() ? rest.substr(j + 1) : std::string_view{};
        } else {
            std::size_t j = 0;
            while (j < rest.size() && !isBlank(rest[j]))
                j += platform::charLength(rest.data() + j, rest.data() + rest.size());
            file = std::string(rest.substr(0, std::min(j, rest.size())));
            rest = j < rest.size() ? rest.substr(j) : std::string_view{};
        }
        const std::string_view title = trimTrailingBlanks(skipBlanks(rest));
        if (title.empty()) return fail("an entry has a file name but no title");
        // A title cut to its length may end in a blank the cut exposed; it goes, as the line's own did.
        std::string kept = boundedCopy(title, kIndexTitleBytes);
        kept.resize(trimTrailingBlanks(kept).size());
        index.entries.push_back({boundedCopy(file, kIndexFileBytes), std::move(kept)});
    }
    if (static_cast<long>(index.entries.size()) < want) return fail("the index ends before NUMBER entries");
    return index;
}

namespace {

// A name read without quotes may hold a double quote (and then no blank character): quoted, it would read
// back cut at that quote with the rest taken into the title, so it is written bare. Characters are
// stepped as the reader steps them, a double-byte character whole.
bool writtenBare(const std::string& file) {
    bool quote = false;
    for (std::size_t j = 0; j < file.size();) {
        const std::size_t n = platform::charLength(file.data() + j, file.data() + file.size());
        if (n == 1 && isBlank(file[j])) return false;
        if (n == 1 && file[j] == '"') quote = true;
        j += n;
    }
    return quote;
}

} // namespace

std::string writeCaseIndex(const std::vector<IndexEntry>& entries) {
    std::string out = "NUMBER=" + std::to_string(entries.size()) + "\r\n[ARTICLS]\r\n";
    for (const IndexEntry& e : entries)
        out += (writtenBare(e.file) ? e.file : "\"" + e.file + "\"") + "  " + e.title + "\r\n";
    return out;
}

} // namespace nephow::cases
