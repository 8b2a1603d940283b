/*
 * Turns drawing-command lines into DrawingCommand data. parseCommandLine checks the length and the
 * "//" prefix, matches the keyword by table order, tokenizes the rest, applies the leading option
 * tokens that keyword reads, and hands the remaining tokens to a per-keyword reader. Drawing
 * keywords go to parseDrawingOperands, which fills points, text or TRAJ groups and records in
 * drawsNothing why an object cannot be drawn. Case-only keywords go to parseCaseOperands, which
 * keeps the raw words and prepares WAIT, ZOOM, MEASURE and file names. parseDrawingText splits a
 * whole text into numbered lines and parses each non-blank one; no state survives between calls.
 */
#include "drawing/DrawingLanguage.h"

#include "platform/Sjis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace nephow::drawing {
namespace {

// Indexed by the Keyword ordinal, so the order must match the enum. matchKeyword tries the names
// in this order and takes the first whose name is a prefix of the word, so "ARROWS" reads as
// ARROW.
constexpr const char* kNames[kKeywordCount] = {
    "LINE",   "ARROW", "STRING", "LETTER",   "MARK",   "STREAK", "TVLINE",  "CLLINE",
    "DTLINE", "SHEAR", "BORDER", "CFRONT",   "WFRONT", "OFRONT", "SFRONT",  "TROUGH",
    "RIDGE",  "FILL",  "CIRCLE", "DTCIRCLE", "WIND",   "TRAJ",   "BMP",     "WAIT",
    "ANIM",   "CLEAR", "LIMIT",  "WAVE",     "ZOOM",   "GPV",    "MEASURE",
};

// Palette indices 0..7 in this order; colourOption and the span "-C" option both add 8 for the
// dark variant.
constexpr const char* kColourNames[8] = {"BLA", "BLU", "RED", "MAG", "GRE", "CYA", "YEL", "WHI"};

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The palette index of a colour name's first three letters (0..7), -1 when none.
int colourBase(std::string_view value) {
    // Only the first three letters are compared, so "BLUE", "blu" and "BLUISH" all give 1.
    if (value.size() < 3) return -1;
    for (int i = 0; i < 8; ++i) {
        bool same = true;
        for (int k = 0; k < 3; ++k)
            same = same && upper(value[static_cast<std::size_t>(k)]) == kColourNames[i][k];
        if (same) return i;
    }
    return -1;
}

// A whole token read as a decimal number: optional sign, digits with an optional point, optional exponent.
std::optional<double> readNumber(std::string_view t) {
    if (t.empty()) return std::nullopt;
    std::size_t i = 0;
    if (t[0] == '+' || t[0] == '-') ++i;
    bool digits = false;
    std::size_t j = i;
    while (j < t.size() && isDigit(t[j]))
        ++j, digits = true;
    if (j < t.size() && t[j] == '.') {
        ++j;
        while (j < t.size() && isDigit(t[j]))
            ++j, digits = true;
    }
    // At least one digit on either side of the point is required: "5.", ".5" and "-3" pass, while
    // "." and "-" fail.
    if (!digits) return std::nullopt;
    if (j < t.size() && (t[j] == 'e' || t[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
        // An exponent needs at least one digit, so "1e" and "1e+" are refused rather than read as
        // 1.
        if (k >= t.size() || !isDigit(t[k])) return std::nullopt;
        while (k < t.size() && isDigit(t[k]))
            ++k;
        j = k;
    }
    // The whole token must be consumed: "12abc" is not a number, which is how readPairs finds the
    // end of the coordinates.
    if (j != t.size()) return std::nullopt;
    const std::string_view body = t[0] == '+' ? t.substr(1) : t;
    double v = 0.0;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    // A value that overflows, such as "1e999", makes from_chars report an error, so it is refused
    // rather than becoming infinity.
    if (r.ec != std::errc() || r.ptr != body.data() + body.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// An integer operand: a number truncated toward zero, within int range.
std::optional<int> readInteger(std::string_view t) {
    const auto v = readNumber(t);
    // The 2e9 limit keeps the truncated value inside int. For example "-3.7" gives -3, while "3e9"
    // gives nothing.
    if (!v || std::fabs(*v) > 2.0e9) return std::nullopt;
    return static_cast<int>(std::trunc(*v));
}

// One token of the operand list and whether it was quoted.
struct Token {
    std::string_view text; // without the quotes
    bool quoted = false;
};

// Splits the operands at blanks; a token starting with '"' runs to the closing quote (or the end).
std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    const char* p = s.data();
    const char* end = s.data() + s.size();
    while (p < end) {
        while (p < end && isBlank(*p))
            ++p;
        if (p >= end) break;
        // An unclosed quote takes the rest of the line as the token. A closing quote ends the
        // token even without a following blank, so "ab"cd yields the quoted "ab" and then cd.
        if (*p == '"') {
            const char* b = ++p;
            while (p < end && *p != '"')
                p += platform::charLength(p, end);
            out.push_back({std::string_view(b, static_cast<std::size_t>(std::min(p, end) - b)), true});
            if (p < end) ++p;
        } else {
            const char* b = p;
            while (p < end && !isBlank(*p))
                p += platform::charLength(p, end);
            p = std::min(p, end);
            out.push_back({std::string_view(b, static_cast<std::size_t>(p - b)), false});
        }
    }
    return out;
}

bool isOptionToken(const Token& t) {
    // "-5" is a number, so a negative latitude ends the option list. A lone "-" counts as an
    // option with no letter and is skipped by the caller.
    return !t.quoted && t.text.size() >= 1 && t.text[0] == '-' && (t.text.size() < 2 || !isDigit(t.text[1]));
}

// The option letters each drawing keyword reads.
const char* optionLetters(Keyword k) {
    switch (k) {
    case Keyword::Line:
    case Keyword::SFront:
        return "BCM";
    case Keyword::Arrow:
    case Keyword::Fill:
    case Keyword::Circle:
    case Keyword::DtCircle:
        return "BCHM";
    case Keyword::String:
    case Keyword::Letter:
        return "CS";
    case Keyword::Mark:
    case Keyword::Wind:
        return "CMS";
    case Keyword::Traj:
        return "BCMP";
    default:
        // Case-only keywords read no options; parseCommandLine never asks for them, because those
        // lines go straight to parseCaseOperands.
        return isDrawingKeyword(k) ? "BC" : "";
    }
}

CommandPoint makePoint(double lat, double lon) {
    // A pair is relative when either number reaches 900 in magnitude. For example (35, 905) is
    // relative and is placed against the last absolute point.
    return {lat, lon, std::fabs(lat) >= kRelativeThreshold || std::fabs(lon) >= kRelativeThreshold};
}

void applyOption(DrawingCommand& c, const Option& o) {
    const std::string_view v = o.value;
    switch (o.letter) {
    case 'B': {
        // A value starting with T, S or B names width 1, 2 or 3. Otherwise a number is clamped to
        // 0..10, and anything else leaves the width as it was.
        const char f = v.empty() ? '\0' : upper(v[0]);
        if (f == 'T')
            c.width = 1;
        else if (f == 'S')
            c.width = 2;
        else if (f == 'B')
            c.width = 3;
        else if (const auto n = readInteger(v))
            c.width = std::clamp(*n, 0, 10);
        break;
    }
    case 'C':
        // An unknown name gives -1, so a later bad "-C" resets an earlier valid colour to the
        // caller's default.
        c.colour = colourOption(v);
        break;
    case 'H':
        if (const auto n = readInteger(v)) c.hatch = std::clamp(*n, 0, 7);
        break;
    case 'M': {
        c.hasMode = true;
        const auto n = readInteger(v);
        // "-M" with no number or a negative number still sets the mode, to 0; hasMode records that
        // the option was given at all.
        c.mode = n ? std::max(*n, 0) : 0;
        break;
    }
    case 'S': {
        const bool symbol = c.keyword == Keyword::Mark || c.keyword == Keyword::Wind;
        const char f = v.empty() ? '\0' : upper(v[0]);
        // S, M, L and H name sizes 1..4. Any other first letter, a digit included, gives 0 and
        // falls through to the numeric reading.
        const int named = f == 'S' ? 1 : f == 'M' ? 2 : f == 'L' ? 3 : f == 'H' ? 4 : 0;
        if (symbol) {
            if (named)
                c.size = named;
            else if (const auto n = readInteger(v))
                c.size = std::clamp(*n, 8, 72);
        } else {
            // Entry 0 is never used, because named is 0 exactly when no size name was given.
            static constexpr FontChoice kNamed[5] = {
                {12, false}, {12, false}, {18, false}, {24, true}, {36, true}};
            if (named) {
                c.font = kNamed[named];
            } else if (const auto n = readInteger(v)) {
                const int h = std::clamp(*n, 8, 72);
                // Numeric heights become bold from 21 pixels: "-S20" gives {20, false} and "-S30"
                // gives {30, true}. "-S5" is clamped to 8.
                c.font = {h, h >= 21};
            }
        }
        break;
    }
    case 'P':
        c.labels = true;
        break;
    default:
        break;
    }
}

// Reads coordinate pairs from the tokens at `at` until a token that is not a number or a latitude without
// its longitude; at most `limit` pairs.
std::vector<CommandPoint> readPairs(const std::vector<Token>& t, std::size_t at, std::size_t limit) {
    std::vector<CommandPoint> out;
    while (out.size() < limit && at + 1 < t.size()) {
        // A quoted token or a non-number ends the list. A lone trailing latitude is left unread,
        // because a pair needs both of its tokens.
        if (t[at].quoted || t[at + 1].quoted) break;
        const auto lat = readNumber(t[at].text);
        const auto lon = readNumber(t[at + 1].text);
        if (!lat || !lon) break;
        out.push_back(makePoint(*lat, *lon));
        at += 2;
    }
    return out;
}

std::string tooFew(std::size_t have, std::size_t need) {
    char buf[80];
    // For example tooFew(1, 3) gives "1 point, 3 or more needed".
    std::snprintf(buf, sizeof buf, "%zu point%s, %zu or more needed", have, have == 1 ? "" : "s", need);
    return buf;
}

// The first character of a text (one or two bytes).
std::string firstCharacter(std::string_view s) {
    return std::string(s.substr(0, platform::charLength(s.data(), s.data() + s.size())));
}

// At most `limit` bytes of a text, never splitting a double-byte character.
std::string clip(std::string_view s, std::size_t limit) {
    std::size_t n = 0;
    while (n < s.size()) {
        const std::size_t len = platform::charLength(s.data() + n, s.data() + s.size());
        // The limit counts bytes. With a limit of 79 and a double-byte character at bytes 78 and
        // 79, only 78 bytes are kept.
        if (n + len > limit) break;
        n += len;
    }
    return std::string(s.substr(0, n));
}

void parseZoom(DrawingCommand& c, std::string_view rest) {
    std::vector<std::string_view> values;
    std::size_t at = 0;
    // Using <= yields a field after a trailing comma and one empty field for empty operands. Both
    // fail readNumber, and parsing stops there.
    while (at <= rest.size()) {
        const std::size_t comma = std::min(rest.find(',', at), rest.size());
        std::string_view v = rest.substr(at, comma - at);
        while (!v.empty() && isBlank(v.front()))
            v.remove_prefix(1);
        while (!v.empty() && isBlank(v.back()))
            v.remove_suffix(1);
        values.push_back(v);
        at = comma + 1;
    }
    int n = 0;
    for (std::size_t i = 0; i < values.size() && n < 4; ++i) {
        auto v = readNumber(values[i]);
        if (!v) break;
        const bool lat = n % 2 == 0;
        if (lat && (*v < -90.0 || *v > 90.0)) break;
        if (!lat && (*v < -180.0 || *v > 360.0)) break;
        // Longitudes from 180 to 360 are shifted by -360, so 200 becomes -160.
        if (!lat && *v > 180.0) *v -= 360.0;
        // Each value is rounded to 1/10 000 degree, half up. For example 35.5 becomes 355000 and
        // -160 becomes -1600000.
        c.zoomArea[n++] = static_cast<int>(std::floor(*v * 10000.0 + 0.5));
    }
    c.hasZoomArea = n == 4;
    // Fewer than four valid values leave no partial area: all four are zeroed and hasZoomArea is
    // false.
    if (!c.hasZoomArea) std::fill(std::begin(c.zoomArea), std::end(c.zoomArea), 0);
}

void parseCaseOperands(DrawingCommand& c, const std::vector<Token>& t, std::string_view rest) {
    for (const Token& w : t)
        c.words.emplace_back(w.text);
    switch (c.keyword) {
    case Keyword::Bmp:
    case Keyword::Wave:
        if (t.empty())
            c.drawsNothing = "no file name";
        else
            c.text = std::string(t[0].text);
        break;
    case Keyword::Wait:
        if (!t.empty())
            if (const auto n = readInteger(t[0].text)) c.waitSeconds = std::clamp(*n, 1, 30);
        break;
    case Keyword::Zoom:
        parseZoom(c, rest);
        break;
    case Keyword::Measure: {
        if (t.empty()) {
            c.drawsNothing = "no measurement tool";
            break;
        }
        std::string_view tool = t[0].text;
        const std::size_t dash = tool.find('-');
        if (dash != std::string_view::npos) {
            // The tool word is cut at its first '-'. For example "X-2" gives tool "X" and sub-mode
            // 2. A non-numeric suffix still cuts the word but leaves the sub-mode at 0.
            if (const auto n = readInteger(tool.substr(dash + 1))) c.measureSubMode = std::max(*n, 0);
            tool = tool.substr(0, dash);
        }
        c.measureTool = std::string(tool);
        c.points = readPairs(t, 1, kMaxPoints);
        break;
    }
    default:
        break;
    }
}

void parseDrawingOperands(DrawingCommand& c, const std::vector<Token>& t, std::size_t at) {
    // The index at is where the options ended, so n counts the operand tokens; at never exceeds
    // t.size().
    const std::size_t n = t.size() - at;
    switch (c.keyword) {
    case Keyword::String:
        if (n == 0 || !t[at].quoted) {
            c.drawsNothing = "the text is not in double quotes";
            return;
        }
        // The text is clipped to 79 bytes before the spans are built, so the runs only hold what
        // the command keeps.
        c.text = clip(t[at].text, kMaxStringBytes);
        c.runs = parseTextSpans(c.text);
        c.points = readPairs(t, at + 1, 1);
        break;
    case Keyword::Letter:
    case Keyword::Mark:
        if (n == 0) {
            c.drawsNothing = c.keyword == Keyword::Letter ? "no character" : "no mark name";
            return;
        }
        // LETTER keeps one character (one or two bytes) of the token, and MARK keeps the whole
        // name. A quoted empty token gives empty text and is refused just below.
        c.text = c.keyword == Keyword::Letter ? firstCharacter(t[at].text) : std::string(t[at].text);
        if (c.text.empty()) {
            c.drawsNothing = c.keyword == Keyword::Letter ? "no character" : "no mark name";
            return;
        }
        c.points = readPairs(t, at + 1, 1);
        break;
    case Keyword::Wind: {
        const auto dir = n >= 1 ? readInteger(t[at].text) : std::nullopt;
        const auto speed = n >= 2 ? readInteger(t[at + 1].text) : std::nullopt;
        if (!dir || !speed || t[at].quoted || t[at + 1].quoted) {
            c.drawsNothing = "missing direction or speed";
            return;
        }
        c.windDirection = *dir;
        c.windSpeed = *speed;
        c.points = readPairs(t, at + 2, 1);
        break;
    }
    case Keyword::Traj:
        // Groups of four tokens (time, value, latitude, longitude) are read until a group is
        // incomplete, quoted or not numeric. Each group's point is also appended to points so that
        // points stays parallel to groups.
        for (std::size_t i = at; i + 3 < t.size() && c.groups.size() < kMaxPoints; i += 4) {
            const auto time = readInteger(t[i].text);
            const auto value = readInteger(t[i + 1].text);
            const auto lat = readNumber(t[i + 2].text);
            const auto lon = readNumber(t[i + 3].text);
            if (!time || !value || !lat || !lon || t[i].quoted || t[i + 1].quoted || t[i + 2].quoted ||
                t[i + 3].quoted)
                break;
            c.groups.push_back({*time, *value, makePoint(*lat, *lon)});
            c.points.push_back(c.groups.back().point);
        }
        if (c.points.size() < 2) c.drawsNothing = tooFew(c.points.size(), 2);
        break;
    case Keyword::Circle:
    case Keyword::DtCircle:
        // The mode is already 0 or more, so this limits it to 0..3. Modes 2 and 3 take a centre
        // and a radius in degrees, and the lower modes take two corner pairs.
        c.mode = std::min(c.mode, 3);
        if (c.mode >= 2) {
            std::vector<double> v;
            for (std::size_t i = at; i < t.size() && v.size() < 3 && !t[i].quoted; ++i) {
                const auto x = readNumber(t[i].text);
                if (!x) break;
                v.push_back(*x);
            }
            if (v.size() < 3) {
                c.drawsNothing = "centre latitude, longitude and radius needed";
                return;
            }
            c.points.push_back(makePoint(v[0], v[1]));
            c.radius = v[2];
        } else {
            c.points = readPairs(t, at, 2);
            if (c.points.size() < 2) c.drawsNothing = tooFew(c.points.size(), 2);
        }
        break;
    default: {
        c.points = readPairs(t, at, kMaxPoints);
        std::size_t need = 2;
        if (c.keyword == Keyword::Fill) c.mode = std::min(c.mode, 4);
        // LINE, DTLINE, SHEAR and ARROW need two points; every other keyword that reaches here
        // needs three.
        if (c.keyword != Keyword::Line && c.keyword != Keyword::DtLine && c.keyword != Keyword::Shear &&
            c.keyword != Keyword::Arrow)
            need = 3;
        if (c.points.size() < need) c.drawsNothing = tooFew(c.points.size(), need);
        break;
    }
    }
    // This covers STRING, LETTER, MARK and WIND without a pair. Because it runs first, the front()
    // check below is only reached when points is non-empty.
    if (c.drawsNothing.empty() && c.points.empty()) c.drawsNothing = "missing coordinates";
    // A relative first pair has no absolute point to offset from. This also refuses a relative
    // CIRCLE centre.
    if (c.drawsNothing.empty() && c.points.front().relative)
        c.drawsNothing = "the first coordinate pair is relative: no absolute point to refer to";
}

} // namespace

const char* keywordName(Keyword k) {
    const int i = static_cast<int>(k);
    return i >= 0 && i < kKeywordCount ? kNames[i] : "";
}

bool isDrawingKeyword(Keyword k) {
    // This relies on the enum order: every keyword up to and including Traj draws, which gives 22
    // keywords.
    return static_cast<int>(k) <= static_cast<int>(Keyword::Traj);
}

std::optional<Keyword> matchKeyword(std::string_view word) {
    for (int i = 0; i < kKeywordCount; ++i) {
        const std::string_view name = kNames[i];
        if (word.size() < name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k)
            same = upper(word[k]) == name[k];
        if (same) return static_cast<Keyword>(i);
    }
    return std::nullopt;
}

int colourOption(std::string_view value) {
    const int base = colourBase(value);
    if (base < 0) return -1;
    // The dark variant needs '-' as the last character, so "RED-" gives 10. The span "-C" option
    // in parseTextSpans has a different rule.
    return value.back() == '-' ? base + 8 : base;
}

RelativeAxis relativeAxis(double value) {
    const double m = std::fabs(value);
    if (m >= kRelativeThreshold) {
        // The offset is capped at 1e9 so the truncation stays inside int. For example -905.7 gives
        // an offset of -5, and 950 gives 50.
        const double off = std::min(m - kRelativeThreshold, 1.0e9);
        return {true, static_cast<int>(std::trunc(value < 0 ? -off : off))};
    }
    // Below the threshold the number is an absolute display coordinate, truncated toward zero:
    // 120.9 gives 120 and -3.5 gives -3.
    return {false, static_cast<int>(std::trunc(value))};
}

std::vector<TextRun> parseTextSpans(std::string_view text) {
    std::vector<TextRun> runs;
    TextRun cur;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    const auto flush = [&] {
        // A marked span is kept even when empty, so "{}" still yields one marked run.
        if (!cur.text.empty() || cur.marked) runs.push_back(cur);
        cur = TextRun{};
    };
    while (p < end) {
        const std::size_t len = platform::charLength(p, end);
        // "\{" and "\}" put a literal brace into the current run and never open or close a span.
        if (len == 1 && *p == '\\' && p + 1 < end && (p[1] == '{' || p[1] == '}')) {
            cur.text += p[1];
            p += 2;
            continue;
        }
        // A '{' inside a marked span is plain text, so spans do not nest.
        if (len == 1 && *p == '{' && !cur.marked) {
            flush();
            cur.marked = true;
            ++p;
            // Options of the span: words "-X..." with X not a digit.
            for (;;) {
                while (p < end && isBlank(*p))
                    ++p;
                // Options stop at the first word that does not start with '-', at '-' followed by
                // a digit or '}', or when only one character is left.
                if (p + 1 >= end || *p != '-' || isDigit(p[1]) || p[1] == '}') break;
                const char* w = p;
                while (p < end && !isBlank(*p) && *p != '}')
                    p += platform::charLength(p, end);
                p = std::min(p, end);
                const std::string_view word(w, static_cast<std::size_t>(p - w));
                const char letter = upper(word.size() > 1 ? word[1] : '\0');
                const std::string_view value = word.substr(std::min<std::size_t>(2, word.size()));
                if (letter == 'C') {
                    const int base = colourBase(value);
                    if (base >= 0) {
                        const char last = value.back();
                        // Unlike colourOption, the span colour is dark by default from MAG onward,
                        // and a trailing '+' forces the light variant. For example "-CMAG" gives
                        // 11, "-CMAG+" gives 3 and "-CRED" gives 2.
                        const bool dark = last == '-' || (last != '+' && base >= 3);
                        cur.colour = dark ? base + 8 : base;
                    }
                } else if (letter == 'D') {
                    // Every B, U or T letter in the value turns on bold, underline or italic;
                    // other letters are ignored.
                    for (const char d : value) {
                        const char u = upper(d);
                        cur.bold = cur.bold || u == 'B';
                        cur.underline = cur.underline || u == 'U';
                        cur.italic = cur.italic || u == 'T';
                    }
                }
            }
            continue;
        }
        // A '}' outside a marked span is plain text. An unclosed span runs to the end of the text
        // and is still flushed as marked.
        if (len == 1 && *p == '}' && cur.marked) {
            flush();
            ++p;
            continue;
        }
        cur.text.append(p, len);
        p += len;
    }
    flush();
    return runs;
}

ParsedLine parseCommandLine(std::string_view line) {
    ParsedLine out;
    // The work buffer also holds the terminating NUL, so a line of 10 240 bytes or more is refused
    // whole; the longest accepted line is 10 239 bytes.
    if (line.size() >= kCommandBufferBytes) {
        char buf[120];
        std::snprintf(buf, sizeof buf, "%zu bytes: longer than the %zu-byte command buffer", line.size(),
                      kCommandBufferBytes);
        out.reason = buf;
        return out;
    }
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at]))
        ++at;
    // This is checked before the "//" test because "//#3" also starts with "//" and would
    // otherwise be reported as an unknown keyword.
    if (markGroup(line)) {
        out.reason = "a mark group switch (\"//#n\"), not a drawing command";
        return out;
    }
    if (line.substr(at, 2) != "//") {
        out.reason = "not a drawing command (no \"//\")";
        return out;
    }
    at += 2;
    while (at < line.size() && isBlank(line[at]))
        ++at;
    std::size_t wordEnd = at;
    while (wordEnd < line.size() && !isBlank(line[wordEnd]))
        wordEnd += platform::charLength(line.data() + wordEnd, line.data() + line.size());
    wordEnd = std::min(wordEnd, line.size());
    // Only the start of the word is matched, and rest begins after the whole word, so any tail of
    // the word ("LINEXYZ") is dropped.
    const auto kw = matchKeyword(line.substr(at, wordEnd - at));
    if (!kw) {
        out.reason = "unknown keyword \"" + clip(line.substr(at, wordEnd - at), 40) + "\"";
        return out;
    }
    DrawingCommand& c = out.command;
    c.keyword = *kw;
    const std::string_view rest = line.substr(wordEnd);
    const std::vector<Token> tokens = tokenize(rest);
    // ok only means the line is a command. A command that cannot be drawn is still ok, with its
    // reason in drawsNothing.
    out.ok = true;
    if (!isDrawingKeyword(c.keyword)) {
        parseCaseOperands(c, tokens, rest);
        return out;
    }
    const std::string_view reads = optionLetters(c.keyword);
    std::size_t i = 0;
    for (; i < tokens.size() && isOptionToken(tokens[i]); ++i) {
        const std::string_view t = tokens[i].text;
        const char letter = upper(t.size() > 1 ? t[1] : '\0');
        // The letter check must come first: a lone "-" would make substr(2) throw. Letters this
        // keyword does not read are dropped but do not end the options.
        if (letter == '\0' || reads.find(letter) == std::string_view::npos) continue;
        Option o{letter, std::string(t.substr(2))};
        applyOption(c, o);
        c.options.push_back(std::move(o));
    }
    parseDrawingOperands(c, tokens, i);
    return out;
}

int effectiveHatch(const DrawingCommand& c) {
    if (c.hatch >= 0) return c.hatch;
    // Without "-H", FILL and ARROW fill solid (1) and every other keyword gets no fill (0).
    return c.keyword == Keyword::Fill || c.keyword == Keyword::Arrow ? 1 : 0;
}

std::optional<int> markGroup(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at]))
        ++at;
    if (line.substr(at, 3) != "//#") return std::nullopt;
    at += 3;
    int n = 0;
    bool digits = false;
    // Digits stop being read once n reaches 100 000 000, so n stays at most 999 999 999. Any text
    // after the digits is ignored: "//#12abc" gives 12.
    while (at < line.size() && isDigit(line[at]) && n < 100000000) {
        n = n * 10 + (line[at++] - '0');
        digits = true;
    }
    if (!digits) return std::nullopt;
    return n;
}

std::string formatPoint(double lat, double lon) {
    // fmod keeps the sign of lon, so the two corrections bring any value into -180..180. For
    // example 370 gives 10, 190 gives -170 and -190 gives 170.
    lon = std::fmod(lon, 360.0);
    if (lon > 180.0) lon -= 360.0;
    if (lon < -180.0) lon += 360.0;
    char buf[80];
    // The widths leave exactly one leading blank in the usual ranges. For example (35.5, 139.25)
    // gives " 35.500 139.250", and -35.5 still gives " -35.500".
    std::snprintf(buf, sizeof buf, "%*.3f%*.3f", lat < 0 ? 8 : 7, lat, lon < 0 ? 9 : 8, lon);
    return buf;
}

std::vector<NumberedLine> parseDrawingText(std::string_view text) {
    std::vector<NumberedLine> out;
    std::size_t at = 0;
    int number = 0;
    while (at < text.size()) {
        const std::size_t nl = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, nl - at);
        at = nl + 1;
        // Blank lines are counted even though they are skipped, so numbers match the line
        // positions in the text. A final '\n' adds no extra line.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (std::all_of(line.begin(), line.end(), [](char ch) { return isBlank(ch) || ch == '\r'; }))
            continue;
        out.push_back({number, parseCommandLine(line)});
        // Only over-length refusals get the line number prepended; other reasons are left as
        // parseCommandLine wrote them.
        if (!out.back().parsed.ok && line.size() >= kCommandBufferBytes)
            out.back().parsed.reason = "line " + std::to_string(number) + ": " + out.back().parsed.reason;
    }
    return out;
}

} // namespace nephow::drawing
