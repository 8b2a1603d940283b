/*
 * Lays out explanation text for a pane of a given width. lineUnits cuts one CP932 line into units:
 * a word-like run of single-byte characters, one double-byte character, a tab, or the end marker
 * of a link, note or figure span. Each unit carries the style of its enclosing "{-X ...}" span.
 * Placer measures the units through a TextMeasure and wraps only between them. It also merges
 * touching units of one style into painted runs and gathers one HotSpot per span. hitTest maps a
 * click back to a spot, and layoutBlock feeds in only the shown items of a block.
 */
#include "cases/CaseLayout.h"

#include "drawing/DrawingExecutor.h"
#include "platform/Sjis.h"

#include <algorithm>

namespace nephow::cases {
namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// A run starts at a letter, digit or opener and then takes letters, digits and closers, so "Hello,
// world" cuts into "Hello,", " " and "world".
bool startsRun(char c) {
    return isLetter(c) || isDigit(c) || c == '$' || c == '(' || c == '+' || c == '-' || c == '<' ||
           c == '@' || c == '[' || c == '\\' || c == '{';
}
bool continuesRun(char c) {
    return isLetter(c) || isDigit(c) || c == '!' || c == ')' || c == ',' || c == '.' || c == ':' ||
           c == ';' || c == '>' || c == '?' || c == ']' || c == '}';
}
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The palette index of a "-C" value: the first three letters of a colour name; "-" selects the dark
// variant, "+" the bright one, and without a suffix the last five names are dark (as drawing text reads it).
int colourIndex(std::string_view value) {
    // Examples: "RED" gives 2, "RED-" gives 10, "GREEN" gives 12 and "GREEN+" gives 4. Fewer than
    // three characters or an unknown name gives -1, which rgb() draws as black.
    static constexpr const char* kNames[8] = {"BLA", "BLU", "RED", "MAG", "GRE", "CYA", "YEL", "WHI"};
    if (value.size() < 3) return -1;
    for (int i = 0; i < 8; ++i) {
        bool same = true;
        for (int k = 0; k < 3; ++k)
            same = same && upper(value[static_cast<std::size_t>(k)]) == kNames[i][k];
        if (!same) continue;
        const char last = value.back();
        const bool dark = last == '-' || (last != '+' && i >= 3);
        return dark ? i + 8 : i;
    }
    return -1;
}

// Makes one pass over a line, keeping the current span's style and hot index as state. Every unit
// pushed takes that state, and out_.hotArguments is indexed by the hot index the units carry.
class LineCutter {
public:
    explicit LineCutter(std::string_view line) : s_(line), end_(line.data() + line.size()) {}

    LineUnits cut() {
        std::size_t i = 0;
        while (i < s_.size()) {
            // Advances at least one byte per step, so a byte that charLength reports as 0 cannot
            // stall the loop.
            const std::size_t n = std::max<std::size_t>(1, platform::charLength(s_.data() + i, end_));
            const char c = s_[i];
            if (n == 1 && c == '\\' && i + 1 < s_.size() && (s_[i + 1] == '{' || s_[i + 1] == '}')) {
                visible(std::string_view(s_.data() + i + 1, 1), s_[i + 1]);
                i += 2;
                continue;
            }
            if (n == 1 && c == '{') {
                i = openSpan(i + 1);
                continue;
            }
            if (n == 1 && c == '}') {
                closeSpan();
                ++i;
                continue;
            }
            // A tab is its own unit with no text and ends any open run. It keeps the style and hot
            // index, so a tab inside a span belongs to that span.
            if (n == 1 && c == '\t') {
                endUnit();
                LayoutUnit tab;
                tab.kind = LayoutUnit::Kind::Tab;
                tab.style = style_;
                tab.hotIndex = hot_;
                out_.units.push_back(std::move(tab));
                ++i;
                continue;
            }
            // A double-byte character always stands alone and leaves no run open, so a line may
            // wrap before or after any one of them.
            if (n == 2) {
                endUnit();
                single(s_.substr(i, 2));
            } else {
                visible(s_.substr(i, 1), c);
            }
            i += n;
        }
        // A span still open at the end of the line is closed here, so no span reaches into the
        // next line.
        closeSpan();
        return std::move(out_);
    }

private:
    // A visible single-byte character `c` (its bytes `bytes`).
    void visible(std::string_view bytes, char c) {
        // Bytes appended to an open run also grow the hot name.
        if (open_ && continuesRun(c)) {
            out_.units.back().text.append(bytes);
            addToHotName(bytes);
            return;
        }
        endUnit();
        single(bytes);
        open_ = startsRun(c);
    }
    void single(std::string_view bytes) {
        LayoutUnit u;
        u.text.assign(bytes);
        u.style = style_;
        u.hotIndex = hot_;
        out_.units.push_back(std::move(u));
        addToHotName(bytes);
    }
    void endUnit() { open_ = false; }
    // Collects the visible text of a hot span, used only when the span has no argument. A piece
    // that would take the name past kHotArgumentBytes is left out, and tabs are never added.
    void addToHotName(std::string_view bytes) {
        if (hot_ >= 0 && nameFromText_ && hotName_.size() + bytes.size() <= kHotArgumentBytes)
            hotName_.append(bytes);
    }

    // Reads the options after "{" from `i`; returns where the span's visible text starts.
    std::size_t openSpan(std::size_t i) {
        // Ends the previous span first, so a '{' inside a span starts a new span with a fresh
        // default style rather than nesting.
        closeSpan();
        RunStyle st;
        std::string argument;
        bool hasArgument = false;
        while (true) {
            while (i < s_.size() && s_[i] == ' ')
                ++i;
            if (!(i + 1 < s_.size() && s_[i] == '-' && isLetter(s_[i + 1]))) break;
            const char letter = upper(s_[i + 1]);
            i += 2;
            // If more than one of -G, -H and -F appears, the last sets the kind. Their value may
            // follow after blanks, but only when it is quoted.
            if (letter == 'G' || letter == 'H' || letter == 'F') {
                st.hot = letter == 'G' ? HotKind::Link : letter == 'H' ? HotKind::Note : HotKind::Figure;
                std::size_t q = i;
                while (q < s_.size() && s_[q] == ' ')
                    ++q;
                if (q < s_.size() && s_[q] == '"') i = q;
            }
            std::size_t from = i, to = i;
            if (i < s_.size() && s_[i] == '"') {
                from = ++i;
                while (i < s_.size() && s_[i] != '"')
                    i += std::max<std::size_t>(1, platform::charLength(s_.data() + i, end_));
                to = std::min(i, s_.size());
                ++i;
            } else {
                while (i < s_.size() && s_[i] != ' ' && s_[i] != '}')
                    i += std::max<std::size_t>(1, platform::charLength(s_.data() + i, end_));
                to = std::min(i, s_.size());
            }
            const std::string_view value = s_.substr(from, to - from);
            if (letter == 'C') {
                // An unknown name sets -1, so a bad -C undoes an earlier -C in the same span.
                st.colour = colourIndex(value);
            } else if (letter == 'D') {
                // Each letter of the value adds a decoration in either case: B bold, U underline,
                // T italic, S strike. Other letters are ignored.
                for (const char d : value) {
                    const char u = upper(d);
                    st.bold = st.bold || u == 'B';
                    st.underline = st.underline || u == 'U';
                    st.italic = st.italic || u == 'T';
                    st.strike = st.strike || u == 'S';
                }
            } else if (letter == 'G' || letter == 'H' || letter == 'F') {
                // Cut to kHotArgumentBytes; an empty value counts as no argument.
                argument = boundedCopy(value, kHotArgumentBytes);
                hasArgument = !argument.empty();
            }
        }
        endUnit();
        style_ = st;
        if (st.hot != HotKind::None) {
            // The hot index is this span's position in hotArguments; closeSpan may replace that
            // entry with the collected visible text.
            hot_ = static_cast<int>(out_.hotArguments.size());
            out_.hotArguments.push_back(argument);
            // A note without an argument is named by its visible text.
            nameFromText_ = !hasArgument;
            hotName_.clear();
        }
        return i;
    }

    // Also reached at a '}' with no open span; then it only resets the style to the default.
    void closeSpan() {
        endUnit();
        if (hot_ >= 0) {
            if (nameFromText_) out_.hotArguments[static_cast<std::size_t>(hot_)] = hotName_;
            LayoutUnit e;
            e.kind = LayoutUnit::Kind::HotEnd;
            e.hotIndex = hot_;
            out_.units.push_back(std::move(e));
        }
        hot_ = -1;
        nameFromText_ = false;
        style_ = RunStyle{};
    }

    std::string_view s_;
    const char* end_;
    LineUnits out_;
    RunStyle style_;
    bool open_ = false; // the last unit is a run that may still take letters, digits and closers
    int hot_ = -1;
    bool nameFromText_ = false;
    std::string hotName_;
};

class Placer {
public:
    // lineHeight and tab_ (eight average character widths) are both at least 1. This keeps rows
    // advancing and keeps the tab-stop division from dividing by zero.
    Placer(int paneWidth, TextMeasure& m) : m_(m) {
        out_.paneWidth = paneWidth;
        out_.lineHeight = std::max(1, m.fontHeight() + m.externalLeading() + 2);
        tab_ = std::max(1, 8 * m.averageCharWidth());
        x_ = kTextMargin;
    }

    void line(std::string_view text) {
        const LineUnits lu = cutLine(text);
        // spotOf maps this line's hot indexes to entries of hotSpots. A span wrapped over several
        // rows still yields one HotSpot: left and top come from its first unit, right and bottom
        // from its last.
        std::vector<int> spotOf(lu.hotArguments.size(), -1);
        for (const LayoutUnit& u : lu.units) {
            if (u.kind == LayoutUnit::Kind::HotEnd) continue;
            if (u.kind == LayoutUnit::Kind::Tab) {
                // Moves to the next stop after x_, counted from the margin: with tab_ 48, x_ at
                // margin+48 or margin+50 both go to margin+96. A tab never wraps, so x_ may pass
                // the pane width and the next unit then starts a new row.
                x_ = kTextMargin + ((x_ - kTextMargin) / tab_ + 1) * tab_;
                continue;
            }
            const int w = m_.width(u.text, u.style);
            // A unit that does not fit starts a new line, unless it already starts one.
            if (x_ > kTextMargin && x_ + w > out_.paneWidth) newLine();
            // A unit wider than the pane is still placed at a row start and overflows it.
            place(u, w);
            if (u.hotIndex >= 0) {
                int& spot = spotOf[static_cast<std::size_t>(u.hotIndex)];
                const int top = y();
                if (spot < 0) {
                    spot = static_cast<int>(out_.hotSpots.size());
                    HotSpot h;
                    h.left = x_;
                    h.top = top;
                    h.kind = u.style.hot;
                    h.argument = lu.hotArguments[static_cast<std::size_t>(u.hotIndex)];
                    out_.hotSpots.push_back(std::move(h));
                }
                HotSpot& h = out_.hotSpots[static_cast<std::size_t>(spot)];
                h.right = x_ + w;
                h.bottom = top + out_.lineHeight;
            }
            x_ += w;
        }
        // Each source line ends its row, so an empty line still takes one row.
        newLine();
    }

    TextLayout finish() {
        out_.lines = line_;
        // lines counts wrapped rows as well, and height adds one margin to their total height.
        out_.height = kTextMargin + line_ * out_.lineHeight;
        return std::move(out_);
    }

private:
    static LineUnits cutLine(std::string_view text) { return lineUnits(text); }
    int y() const { return kTextMargin + line_ * out_.lineHeight; }
    void newLine() {
        ++line_;
        x_ = kTextMargin;
    }
    // Adjacent units of one style on one line are kept as one run: the painter draws them in one call.
    void place(const LayoutUnit& u, int w) {
        if (!out_.runs.empty()) {
            PlacedRun& last = out_.runs.back();
            // Touching means the last run ends exactly at x_, so the jump made by a tab always
            // starts a new run.
            if (last.line == line_ && last.style == u.style && last.x + last.width == x_) {
                last.text += u.text;
                last.width += w;
                return;
            }
        }
        PlacedRun r;
        r.x = x_;
        r.y = y();
        r.width = w;
        r.line = line_;
        r.text = u.text;
        r.style = u.style;
        out_.runs.push_back(std::move(r));
    }

    TextMeasure& m_;
    TextLayout out_;
    int tab_ = 8;
    int x_ = 0;
    int line_ = 0;
};

} // namespace

Rgb RunStyle::rgb() const {
    // A hot span's colour overrides any -C colour, and a colour of -1 draws black.
    if (hot != HotKind::None) return kHotColour;
    if (colour < 0) return {0, 0, 0};
    const platform::Colour c = drawing::paletteColour(colour);
    return {c.r, c.g, c.b};
}

LineUnits lineUnits(std::string_view line) {
    return LineCutter(line).cut();
}

// Ignores the style: a single-byte character is single_ wide and a double-byte one twice that, so
// "AB" plus one double-byte character at single_ 8 measures 32.
int FixedMeasure::width(std::string_view cp932, const RunStyle&) {
    int w = 0;
    const char* p = cp932.data();
    const char* end = p + cp932.size();
    while (p < end) {
        const std::size_t n = std::max<std::size_t>(1, platform::charLength(p, end));
        w += n == 2 ? 2 * single_ : single_;
        p += n;
    }
    return w;
}

std::vector<const TextItem*> shownItems(const TextBlock& block) {
    std::vector<const TextItem*> out;
    for (const TextItem& item : block.items) {
        // Leading command and blank items are skipped until the first shown line. After that,
        // commands are still dropped but blank lines are kept, so the items command, blank, "Hi",
        // blank, command, "Yo" show "Hi", blank, "Yo".
        if (out.empty() && (item.command || isBlankLine(item.text))) continue;
        if (!item.command) out.push_back(&item);
    }
    return out;
}

TextLayout layoutLines(const std::vector<std::string_view>& lines, int paneWidth, TextMeasure& measure) {
    Placer p(paneWidth, measure);
    for (const std::string_view l : lines)
        p.line(l);
    return p.finish();
}

TextLayout layoutBlock(const TextBlock& block, int paneWidth, TextMeasure& measure) {
    // The views point into the block's items and are used only during this call; placed runs copy
    // their text.
    std::vector<std::string_view> lines;
    for (const TextItem* item : shownItems(block))
        lines.emplace_back(item->text);
    return layoutLines(lines, paneWidth, measure);
}

// A one-row spot is hit between left and right. A spot over several rows is hit on its first row
// from left to the pane edge, on its last row from x 0 to right, and anywhere on the rows between.
// With lineHeight 20, top 100 and bottom 160, y 125 hits at any x. The first matching spot in
// layout order wins.
const HotSpot* hitTest(const TextLayout& layout, int x, int y) {
    const int lh = std::max(1, layout.lineHeight);
    for (const HotSpot& h : layout.hotSpots) {
        if (y < h.top || y >= h.bottom) continue;
        if (h.bottom - h.top <= lh) {
            if (x >= h.left && x < h.right) return &h;
            continue;
        }
        if (y < h.top + lh) {
            if (x >= h.left && x < layout.paneWidth) return &h;
        } else if (y >= h.bottom - lh) {
            if (x >= 0 && x < h.right) return &h;
        } else {
            return &h;
        }
    }
    return nullptr;
}

// Strips only the items layoutBlock shows, so the text matches the pane and has no leading blank
// or command lines.
std::string shownStrippedText(const TextBlock& block) {
    TextBlock shown;
    for (const TextItem* item : shownItems(block))
        shown.items.push_back(*item);
    return strippedText(shown);
}

} // namespace nephow::cases
