/*
 * Turns the whole CP932 text of a case file into a CaseFile. parseCaseFile splits the text into
 * numbered lines once and copies the first body line of [TITLE], [EXEC] and [NOTE]. It then hands
 * that line list and the one CaseFile to a reader for each of [SUBDIR], [IMAGE], [INIT] and
 * [TEXT]. Each reader finds its own header, so section order in the file does not matter. Each
 * reader adds what it cannot use to the shared rejected list with its source line number instead
 * of stopping. strippedText later walks a parsed text block and keeps only its visible characters.
 */
#include "cases/CaseFile.h"

#include "platform/Sjis.h"

#include <cstdlib>

namespace nephow::cases {
namespace {

// Takes the int positions the section helpers return; every caller here has already bounded i by
// the line count or by a section body.
std::string_view at(const std::vector<TextLine>& lines, int i) {
    return lines[static_cast<std::size_t>(i)].text;
}

// Repeated IMAGE or DATA keys append to their list rather than replace it. Lines that parseKeyLine
// does not accept are passed over without a rejection.
void readSubdirs(const std::vector<TextLine>& lines, CaseFile& c) {
    const int h = findSection(lines, "[SUBDIR]");
    if (h < 0) return;
    const LineRange body = sectionBody(lines, h);
    for (int i = body.first; i < body.last; ++i) {
        const auto kv = parseKeyLine(at(lines, i), 39);
        if (!kv) continue;
        // Keys match in any letter case; any other key leaves list null and the line is recorded
        // as rejected.
        std::vector<std::string>* list = platform::equalsIgnoringCase(kv->key, "IMAGE")  ? &c.imageFolders
                                         : platform::equalsIgnoringCase(kv->key, "DATA") ? &c.dataFolders
                                                                                         : nullptr;
        if (!list) {
            c.rejected.push_back({lines[static_cast<std::size_t>(i)].number, "unknown key in [SUBDIR]"});
            continue;
        }
        // Folders separated by ";"; a trail byte is never ';' (0x3B is below the trail range).
        std::string_view v = kv->value;
        // Each piece is trimmed and empty pieces are dropped: "A ; ;B" gives "A" then "B", and a
        // value with no ';' is taken whole as one folder.
        while (!v.empty()) {
            const std::size_t semi = v.find(';');
            const std::string_view one = trimTrailingBlanks(skipBlanks(v.substr(0, semi)));
            if (!one.empty()) list->emplace_back(one);
            if (semi == std::string_view::npos) break;
            // Drops the piece and its ';'. A value ending in ';' leaves v empty, so the loop ends
            // without an extra folder.
            v.remove_prefix(semi + 1);
        }
    }
}

// Reads [IMAGE] as a count line followed by exactly that many time lines. present means the header
// was found, and valid means all N lines were read; any failure leaves a message in error and
// valid false.
void readImages(const std::vector<TextLine>& lines, CaseFile& c) {
    ImageSection& s = c.images;
    const int h = findSection(lines, "[IMAGE]");
    if (h < 0) {
        s.error = "no [IMAGE] section";
        return;
    }
    s.present = true;
    int i = h + 1;
    const int n = static_cast<int>(lines.size());
    while (i < n && isBlankLine(at(lines, i)))
        ++i;
    // The first non-blank line after the header must be the count line; a following section header
    // or the end of the file means there is none.
    if (i >= n || endsSection(at(lines, i))) {
        s.error = "[IMAGE] has no header line";
        return;
    }
    const std::vector<std::string> head = splitWords(at(lines, i));
    char* end = nullptr;
    // strtol must consume the whole first word: "12" passes, while "12a" or "0" fail. Counts above
    // a million are refused before the int cast.
    const long count = head.empty() ? 0 : std::strtol(head[0].c_str(), &end, 10);
    if (head.empty() || end == head[0].c_str() || *end != '\0' || count < 1 || count > 1000000) {
        s.error = "[IMAGE] header does not start with a count of at least 1";
        return;
    }
    s.count = static_cast<int>(count);
    // The words after the count are kept as written; nothing here interprets them.
    s.headerList.assign(head.begin() + 1, head.end());
    ++i;
    // Blank lines right after the header are skipped; from then on a blank line is one of the N.
    while (i < n && isBlankLine(at(lines, i)))
        ++i;
    // If the file simply ends here, the loop below reports N announced lines but 0 held.
    if (i < n && endsSection(at(lines, i))) {
        s.error = "[IMAGE] ends before its first time line";
        return;
    }
    // Takes exactly count lines, and a blank line counts as an entry with an empty label and no
    // files. For count 3 with only two lines before the next section, the error reads "announces 3
    // lines but holds 2".
    for (int k = 0; k < s.count; ++k, ++i) {
        if (i >= n || endsSection(at(lines, i))) {
            s.error =
                "[IMAGE] announces " + std::to_string(s.count) + " lines but holds " + std::to_string(k);
            s.times.clear(); // an invalid section registers nothing
            // Lines already rejected in earlier iterations stay in c.rejected.
            return;
        }
        ImageTime t;
        t.line = lines[static_cast<std::size_t>(i)].number;
        std::vector<std::string> words = splitWords(at(lines, i));
        if (!words.empty()) {
            t.label = words[0];
            // A label that is not a time still keeps its entry, with time empty, so the later
            // lines keep their positions.
            t.time = parseTimeLabel(words[0]);
            if (!t.time) c.rejected.push_back({t.line, "time label \"" + words[0] + "\" is not a time"});
            // Names past the 22nd are dropped. An overlong name is both rejected and kept cut to
            // kFileNameBytes, so positions in files() do not shift.
            for (std::size_t w = 1; w < words.size() && static_cast<int>(t.files.size()) < kNamesPerLine;
                 ++w) {
                if (words[w].size() > kFileNameBytes)
                    c.rejected.push_back({t.line, "file name \"" + words[w] + "\" is longer than 31 bytes"});
                t.files.push_back(boundedCopy(words[w], kFileNameBytes));
            }
            // Gives one rejection per line however many names overflow; words[0] is the label, so
            // the limit is kNamesPerLine + 1 words.
            if (words.size() > static_cast<std::size_t>(kNamesPerLine) + 1)
                c.rejected.push_back({t.line, "more than 22 file names on one line"});
        }
        s.times.push_back(std::move(t));
    }
    s.valid = true;
}

std::optional<bool> onOff(const std::string& v) {
    if (platform::equalsIgnoringCase(v, "ON")) return true;
    if (platform::equalsIgnoringCase(v, "OFF")) return false;
    return std::nullopt;
}

// Applies [INIT] keys in file order, so a later line for the same key overrides an earlier one.
// hasInit is set as soon as the header exists, even with an empty body.
void readInit(const std::vector<TextLine>& lines, CaseFile& c) {
    const int h = findSection(lines, "[INIT]");
    if (h < 0) return;
    c.hasInit = true;
    CaseInit& in = c.init;
    const LineRange body = sectionBody(lines, h);
    for (int i = body.first; i < body.last; ++i) {
        const int number = lines[static_cast<std::size_t>(i)].number;
        if (isBlankLine(at(lines, i))) continue;
        const auto kv = parseKeyLine(at(lines, i), 39);
        if (!kv) {
            c.rejected.push_back({number, "not a key line"});
            continue;
        }
        const auto is = [&](const char* key) { return platform::equalsIgnoringCase(kv->key, key); };
        const auto reject = [&](const char* why) { c.rejected.push_back({number, kv->key + ": " + why}); };
        // kFlags maps each ON/OFF key to its CaseInit member by pointer-to-member, so one loop
        // serves all seven switches.
        struct Flag {
            const char* key;
            std::optional<bool> CaseInit::*member;
        };
        static constexpr Flag kFlags[] = {
            {"ANIM", &CaseInit::anim}, {"TEXT", &CaseInit::text}, {"MARK", &CaseInit::mark},
            {"BMP", &CaseInit::bmp},   {"TALK", &CaseInit::talk}, {"SUMRY", &CaseInit::summary},
            {"MINI", &CaseInit::mini},
        };
        bool flag = false;
        for (const Flag& f : kFlags)
            if (is(f.key)) {
                flag = true;
                // A value other than ON or OFF, in any case, leaves the member as it was.
                const auto v = onOff(kv->value);
                if (v)
                    in.*(f.member) = *v;
                else
                    reject("not ON or OFF");
            }
        if (flag) continue;
        if (is("IMAGE")) {
            // A failed IMAGE, TIME or LIMIT value still assigns an empty optional, clearing what
            // an earlier line set.
            in.imageType = caseTypeSlot(kv->value);
            if (!in.imageType) reject("not an image type name");
        } else if (is("TIME")) {
            in.time = parseTimeLabel(kv->value);
            if (!in.time) reject("not a time label");
        } else if (is("FONT")) {
            char* end = nullptr;
            const long v = std::strtol(kv->value.c_str(), &end, 10);
            // strtol needs only leading digits: "14pt" gives 14, while "50" or "abc" give 12.
            // Either way fontGiven is set and nothing is rejected.
            in.font = end != kv->value.c_str() && v >= 8 && v <= 40 ? static_cast<int>(v) : 12;
            in.fontGiven = true;
        } else if (is("FILE")) {
            in.settingsFile = kv->value;
        } else if (is("LIMIT")) {
            in.limit = parseTimeLabel(kv->value);
            if (!in.limit) reject("not a time label");
        } else if (is("TERM")) {
            // Only the first two words are read and extra ones are ignored. Fewer than two, or
            // either one not a time, clears both ends, including a pair an earlier TERM line set.
            const std::vector<std::string> w = splitWords(kv->value);
            if (w.size() >= 2) {
                in.termStart = parseTimeLabel(w[0]);
                in.termEnd = parseTimeLabel(w[1]);
            }
            if (!in.termStart || !in.termEnd) {
                in.termStart.reset();
                in.termEnd.reset();
                reject("not two time labels");
            }
        } else if (is("ZOOM")) {
            // The same values as the ZOOM command: one rule for both.
            const drawing::ParsedLine z = drawing::parseCommandLine("//ZOOM " + kv->value);
            // The value is wrapped as a ZOOM command line so that the drawing parser's range
            // checks apply; on failure hasZoom and zoom keep their earlier state.
            if (z.ok && z.command.hasZoomArea) {
                in.hasZoom = true;
                for (int k = 0; k < 4; ++k)
                    in.zoom[k] = z.command.zoomArea[k];
            } else {
                reject("not four coordinates in range");
            }
        } else if (is("FIG")) {
            char* end = nullptr;
            const long v = std::strtol(kv->value.c_str(), &end, 10);
            // As with FONT, characters after the digits are accepted: "2x" sets fig to 2.
            if (end != kv->value.c_str() && v >= 0 && v <= 3)
                in.fig = static_cast<int>(v);
            else
                reject("not 0 to 3");
        } else {
            reject("unknown key");
        }
    }
}

// Matched against the raw line, so a "<<TEXT_END>>" after leading blanks is not an end and is read
// as a block label instead.
bool isTextEnd(std::string_view line) {
    return startsWithIgnoringCase(line, "<<TEXT_END>>");
}

// Reads from the header to "<<TEXT_END>>" or the end of the file. Lines before the first
// "<<label>>" go to summary, each label line opens a new block, and every other line becomes an
// item of the current block.
void readText(const std::vector<TextLine>& lines, CaseFile& c) {
    const int h = findSection(lines, "[TEXT]");
    if (h < 0) return;
    c.hasText = true;
    TextBlock* block = &c.summary;
    int group = 0;
    for (int i = h + 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string_view raw = at(lines, i);
        const int number = lines[static_cast<std::size_t>(i)].number;
        const std::string_view t = skipBlanks(raw);
        if (isTextEnd(raw)) {
            c.textEnded = true;
            return;
        }
        if (t.starts_with("<<")) {
            TextBlock b;
            b.line = number;
            const std::size_t close = t.find(">>");
            b.label = std::string(
                t.substr(2, close == std::string_view::npos ? std::string_view::npos : close - 2));
            b.time = parseBlockLabel(t.substr(2));
            if (!b.time) c.rejected.push_back({number, "block label \"" + b.label + "\" is not a time"});
            c.blocks.push_back(std::move(b));
            // Re-pointed after every push_back, since growing blocks may move the earlier blocks
            // and an old pointer would dangle.
            block = &c.blocks.back();
            // Mark groups do not carry across blocks.
            group = 0;
            continue;
        }
        // The summary ends at a line that starts another section, too.
        if (block == &c.summary && t.starts_with("[") && c.blocks.empty()) {
            // Only these six headers end the summary, matched as prefixes after leading blanks;
            // once a block exists, no header ends the text.
            static constexpr const char* kHeaders[] = {"[TITLE]", "[EXEC]",  "[SUBDIR]",
                                                       "[NOTE]",  "[IMAGE]", "[INIT]"};
            bool header = false;
            for (const char* hd : kHeaders)
                header = header || startsWithIgnoringCase(t, hd);
            if (header) return;
        }
        TextItem item;
        item.line = number;
        item.text = std::string(raw);
        if (t.starts_with("//")) {
            item.command = true;
            // A "//#n" switch sets the group for itself and for every later item of the block, and
            // is stored without a parsed command.
            if (const auto g = drawing::markGroup(t)) {
                group = *g;
                item.group = group;
                block->items.push_back(std::move(item));
                continue;
            }
            item.parsed = drawing::parseCommandLine(t);
            // A command the drawing parser refuses is still stored as an item, and its reason also
            // goes to rejected.
            if (!item.parsed->ok) c.rejected.push_back({number, item.parsed->reason});
        }
        item.group = group;
        block->items.push_back(std::move(item));
    }
}

} // namespace

// Linear search in table order; the first name matching in any letter case wins.
std::optional<int> caseTypeSlot(std::string_view name) {
    for (const CaseTypeName& t : kCaseTypeNames)
        if (platform::equalsIgnoringCase(name, t.name)) return t.slot;
    return std::nullopt;
}

// Slots 12 to 15, and any other number not in the table, give the empty string.
const char* caseTypeName(int slot) {
    for (const CaseTypeName& t : kCaseTypeNames)
        if (t.slot == slot) return t.name;
    return "";
}

// Concatenates the names in line order. With lines holding 2 and 3 names, the fourth image file is
// files()[3], the second name of the second line.
std::vector<std::string> ImageSection::files() const {
    std::vector<std::string> all;
    for (const ImageTime& t : times)
        all.insert(all.end(), t.files.begin(), t.files.end());
    return all;
}

// Blocks whose label is not a time are skipped; with repeated labels only the first is found.
const TextBlock* CaseFile::blockFor(const CaseTime& t) const {
    for (const TextBlock& b : blocks)
        if (b.time && *b.time == t) return &b;
    return nullptr;
}

CaseFile parseCaseFile(std::string_view text) {
    const std::vector<TextLine> lines = splitLines(text);
    CaseFile c;
    c.title = firstBodyLine(lines, "[TITLE]", kTitleBytes);
    c.exec = firstBodyLine(lines, "[EXEC]", kExecBytes);
    // An empty result keeps the default terms file name set in CaseFile.
    const std::string note = firstBodyLine(lines, "[NOTE]", kNoteBytes);
    if (!note.empty()) c.note = note;
    // Each reader searches the whole line list itself, so rejections come grouped by reader in
    // this call order rather than sorted by line number.
    readSubdirs(lines, c);
    readImages(lines, c);
    readInit(lines, c);
    readText(lines, c);
    return c;
}

// Drops command items and ends each kept item with CR LF. For {-CRED -G "x"Hi} it yields Hi: RED
// is skipped up to the blank, the quoted argument of -G is skipped, "Hi" is copied and the closing
// brace is dropped.
std::string strippedText(const TextBlock& block) {
    std::string out;
    for (const TextItem& item : block.items) {
        if (item.command) continue;
        const std::string_view s = item.text;
        const char* end = s.data() + s.size();
        std::size_t i = 0;
        while (i < s.size()) {
            // Characters are stepped whole, so the second byte of a double-byte character is never
            // taken for a brace, a backslash or a quote.
            const std::size_t n = platform::charLength(s.data() + i, end);
            if (n == 1 && s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '{' || s[i + 1] == '}')) {
                out += s[i + 1];
                i += 2;
                continue;
            }
            if (n == 1 && s[i] == '{') {
                // Options "-X" up to the visible text; -G, -H and -F take a quoted argument.
                ++i;
                while (true) {
                    while (i < s.size() && s[i] == ' ')
                        ++i;
                    // An option needs '-' followed by an ASCII letter. A lone '-' or a '-' at the
                    // end of the line stops option reading and is kept as text.
                    if (i + 1 < s.size() && s[i] == '-' &&
                        ((s[i + 1] >= 'A' && s[i + 1] <= 'Z') || (s[i + 1] >= 'a' && s[i + 1] <= 'z'))) {
                        // Clearing bit 0x20 upper-cases the ASCII letter checked just above.
                        const char letter = static_cast<char>(s[i + 1] & ~0x20);
                        i += 2;
                        // A link, note or figure takes a quoted argument, after blanks or not.
                        if (letter == 'G' || letter == 'H' || letter == 'F') {
                            std::size_t q = i;
                            while (q < s.size() && s[q] == ' ')
                                ++q;
                            if (q < s.size() && s[q] == '"') i = q;
                        }
                        // An unclosed quote consumes the rest of the line. i may then pass the
                        // end, but every later check compares it with the size, so the loop just
                        // ends.
                        if (i < s.size() && s[i] == '"') {
                            ++i;
                            while (i < s.size() && s[i] != '"')
                                i += platform::charLength(s.data() + i, end);
                            ++i;
                        } else {
                            // An unquoted value ends at a blank or '}', so "-C RED" takes an empty
                            // value and leaves RED as visible text.
                            while (i < s.size() && s[i] != ' ' && s[i] != '}')
                                i += platform::charLength(s.data() + i, end);
                        }
                        continue;
                    }
                    break;
                }
                continue;
            }
            if (n == 1 && s[i] == '}') {
                ++i;
                continue;
            }
            out.append(s.substr(i, n));
            // A length of 0 still advances one byte, so the loop always ends; that byte adds
            // nothing to the output.
            i += n == 0 ? 1 : n;
        }
        out += "\r\n";
    }
    return out;
}

} // namespace nephow::cases
