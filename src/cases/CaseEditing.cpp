/*
 * Converts between a case file's text and the editor's CaseForm, and writes a form back out.
 * caseFormFromText takes the title, exec, note, folder, image and text lines verbatim from the
 * split lines, and takes the start state from parseCaseFile of the same text. writeCaseForm emits
 * the sections in a fixed order with CR LF endings, rebuilding the image header from file names
 * through imageHeader, carriesTag and kTagRows. saveCaseForm refuses text whose braces do not
 * balance, then backs up and writes, repeating while the user agrees to retry.
 */
#include "cases/CaseEditing.h"

#include "cases/CaseFile.h"
#include "cases/CaseText.h"
#include "cases/NewCase.h"
#include "platform/ErrorCodes.h"
#include "platform/Sjis.h"
#include "platform/UserInterface.h"
#include "shell/SettingEntry.h"
#include "shell/SettingsRegistry.h"
#include "shell/files/AtomicWrite.h"

#include <cstdio>

namespace nephow::cases {

void registerEditorSettings(EditorSettings& s, shell::SettingsRegistry& registry) {
    // The lambda captures `s` by reference, so the EditorSettings must outlive every later profile
    // exchange; exchangeSection either reads the three fields from the profile or writes them to
    // it, depending on `writing`, and the reload flag is ignored.
    registry.registerOwner(kEditorSection, [&s](shell::ProfileFile& profile, bool writing, bool /*reload*/) {
        using shell::SettingKind;
        const std::array<shell::SettingEntry, 3> entries{{
            {"AtcOld", &s.atcOld, SettingKind::Integer},
            {"TedBup", &s.tedBup, SettingKind::Integer},
            {"TntBup", &s.tntBup, SettingKind::Integer},
        }};
        shell::exchangeSection(profile, kEditorSection, entries, writing);
    });
}

namespace {

// The lines of a section's body as written, [first, last) of the file's lines.
std::vector<std::string> bodyLines(const std::vector<TextLine>& lines, LineRange r) {
    std::vector<std::string> out;
    // Indexes without bounds checks, so `r` must lie within `lines` (0 <= first, last <=
    // lines.size()); an empty or inverted range yields no lines.
    for (int i = r.first; i < r.last; ++i)
        out.emplace_back(lines[static_cast<std::size_t>(i)].text);
    return out;
}

std::string firstLineOf(const std::vector<TextLine>& lines, std::string_view header, std::size_t maxBytes) {
    return firstBodyLine(lines, header, maxBytes);
}

// The size check turns the prefix test into whole-string equality: "jpg" matches "JPG", but "JPGX"
// does not.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && startsWithIgnoringCase(a, b);
}

// Whether a file name carries `tag`: a compressed file (extension starting with "Z") by the start of its
// base name, any other file by its whole extension.
bool carriesTag(std::string_view name, std::string_view tag) {
    // Examples: "IR.Z01" has an extension starting with Z, so its base "IR" matches tag "IR";
    // "a.IR" matches by its extension; "a.IR4" does not match "IR", because the whole extension
    // must be equal. A name without a dot has an empty extension and matches no non-empty tag.
    const std::size_t dot = name.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (!ext.empty() && (ext.front() == 'Z' || ext.front() == 'z')) return startsWithIgnoringCase(base, tag);
    return equalsIgnoringCase(ext, tag);
}

// `name` is what imageHeader writes; `tag` and `alternative` are what carriesTag looks for in file
// names.
struct TagRow {
    const char* name;
    const char* tag;
    const char* alternative; // nullptr when none
};
// The header's names in the order they are written: the image types, then the model slots.
constexpr TagRow kTagRows[] = {
    {"IR", "IR", "I1"},       {"WV", "WV", "I3"},        {"SP", "SP", "S1"},        {"VIS", "VS", "V1"},
    {"S2", "S2", nullptr},    {"IR4", "I4", "SW"},       {"IR2", "I2", nullptr},    {"VS2", "V2", nullptr},
    {"RADAR", "RD", nullptr}, {"RGM&UP", "UP", nullptr}, {"RGM&SF", "SF", nullptr}, {"&GLM", "GL", nullptr},
    {"&MDM", "MD", nullptr},
};

std::string degrees(double v) {
    char buf[32];
    // Fixed three decimals, e.g. 35.5 gives "35.500"; snprintf truncates to the buffer rather than
    // overrunning it.
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

} // namespace

CaseForm caseFormFromText(std::string_view caseText) {
    CaseForm f;
    const std::vector<TextLine> lines = splitLines(caseText);
    f.title = firstLineOf(lines, "[TITLE]", kTitleBytes);
    f.exec = firstLineOf(lines, "[EXEC]", kExecBytes);
    f.note = firstLineOf(lines, "[NOTE]", kNoteBytes);
    // findSection gives a negative index when the section is absent, which leaves folderLines
    // empty.
    if (const int h = findSection(lines, "[SUBDIR]"); h >= 0)
        f.folderLines = bodyLines(lines, sectionBody(lines, h));
    if (const int h = findSection(lines, "[IMAGE]"); h >= 0) {
        LineRange r = sectionBody(lines, h);
        // The header is the first line that is not blank; the image lines follow it.
        while (r.first < r.last && isBlankLine(lines[static_cast<std::size_t>(r.first)].text))
            ++r.first;
        // The header line is dropped because writeCaseForm rebuilds it from the image lines. For a
        // body of "", "3 IR", "x a.IR", the blank is skipped, then "3 IR", leaving only "x a.IR".
        if (r.first < r.last) ++r.first;
        f.imageLines = bodyLines(lines, r);
    }
    const CaseFile c = parseCaseFile(caseText);
    const CaseInit& in = c.init;
    f.imageType = in.imageType;
    if (in.time) {
        CaseTime t = *in.time;
        // Rounds down to the half hour: minutes 0–29 become 0 and 30–59 become 30, as
        // CaseForm::time requires.
        t.minute = t.minute >= 30 ? 30 : 0;
        f.time = t;
    }
    f.limit = in.limit;
    f.termStart = in.termStart;
    f.termEnd = in.termEnd;
    f.hasZoom = in.hasZoom;
    for (std::size_t i = 0; i < 4; ++i)
        f.zoom[i] = in.zoom[i] / 1e4;
    f.fig = in.fig;
    // Switches absent from the file read as off.
    f.anim = in.anim.value_or(false);
    f.text = in.text.value_or(false);
    f.mark = in.mark.value_or(false);
    f.bmp = in.bmp.value_or(false);
    f.talk = in.talk.value_or(false);
    f.summary = in.summary.value_or(false);
    f.mini = in.mini.value_or(false);
    f.font = in.font;
    f.settingsFile = in.settingsFile;
    // Takes every line after the "[TEXT]" header, unchanged, up to a line whose first non-blank
    // text starts with "<<TEXT_END>>" (in any case). Without that mark the text runs to the end of
    // the file.
    if (const int h = findSection(lines, "[TEXT]"); h >= 0) {
        for (std::size_t i = static_cast<std::size_t>(h) + 1; i < lines.size(); ++i) {
            const std::string_view t = skipBlanks(lines[i].text);
            if (startsWithIgnoringCase(t, "<<TEXT_END>>")) break;
            f.textLines.emplace_back(lines[i].text);
        }
    }
    return f;
}

// Blank lines are neither counted nor scanned, and the first word of each line is skipped. Each
// name appears at most once, in kTagRows order rather than file order. For example, the single
// line "1 IR.Z01 foo.VS" gives "1 IR VIS".
std::string imageHeader(const std::vector<std::string>& imageLines) {
    int count = 0;
    std::vector<bool> present(std::size(kTagRows), false);
    for (const std::string& line : imageLines) {
        if (isBlankLine(line)) continue;
        ++count;
        const std::vector<std::string> words = splitWords(line);
        for (std::size_t w = 1; w < words.size(); ++w)
            for (std::size_t k = 0; k < std::size(kTagRows); ++k)
                if (carriesTag(words[w], kTagRows[k].tag) ||
                    (kTagRows[k].alternative && carriesTag(words[w], kTagRows[k].alternative)))
                    present[k] = true;
    }
    std::string header = std::to_string(count);
    for (std::size_t k = 0; k < std::size(kTagRows); ++k)
        if (present[k]) header += std::string(" ") + kTagRows[k].name;
    return header;
}

bool bracesBalance(const std::vector<std::string>& lines) {
    // Depth carries across lines, so a span may open on one line and close on a later one.
    // Examples: "a{b}" balances; "}{" fails at its first byte.
    int depth = 0;
    for (const std::string& line : lines) {
        const char* p = line.data();
        const char* end = p + line.size();
        while (p < end) {
            // Stepping by platform::charLength means only single-byte characters are tested, so a
            // trail byte that equals '{' or '}' is never counted.
            const std::size_t len = platform::charLength(p, end);
            if (len == 1) {
                // An escaped brace is skipped only when both bytes lie on the same line; a
                // backslash at a line's end is an ordinary character.
                if (*p == '\\' && p + 1 < end && (p[1] == '{' || p[1] == '}')) {
                    p += 2;
                    continue;
                }
                if (*p == '{') ++depth;
                if (*p == '}' && --depth < 0) return false;
            }
            p += len;
        }
    }
    return depth == 0;
}

std::string writeCaseForm(const CaseForm& f, bool oldLabels) {
    std::string out;
    const auto line = [&out](std::string_view s) {
        out.append(s);
        out += "\r\n";
    };
    line("[TITLE]");
    line(f.title);
    line("[EXEC]");
    line(f.exec);
    line("[SUBDIR]");
    std::size_t folders = f.folderLines.size();
    // At most one trailing blank folder line is dropped; blank lines before it are written as they
    // are.
    if (folders > 0 && isBlankLine(f.folderLines.back())) --folders;
    for (std::size_t i = 0; i < folders; ++i)
        line(f.folderLines[i]);
    line("[NOTE]");
    line(f.note);
    line("[IMAGE]");
    line(imageHeader(f.imageLines));
    for (const std::string& l : f.imageLines)
        line(l);
    line("[INIT]");
    if (f.imageType) {
        const char* name = caseTypeName(*f.imageType);
        // caseTypeName can give an empty name, and then no IMAGE line is written.
        if (*name) line(std::string("IMAGE=") + name);
    }
    if (f.time) line("TIME=" + formatTimeLabel(*f.time, oldLabels));
    if (f.limit) line("LIMIT=" + formatTimeLabel(*f.limit, oldLabels));
    // TERM is written only when both ends are set; a lone start or end is dropped.
    if (f.termStart && f.termEnd)
        line("TERM=" + formatTimeLabel(*f.termStart, oldLabels) + " " +
             formatTimeLabel(*f.termEnd, oldLabels));
    if (f.hasZoom)
        line("ZOOM=" + degrees(f.zoom[0]) + "," + degrees(f.zoom[1]) + "," + degrees(f.zoom[2]) + "," +
             degrees(f.zoom[3]));
    // -1 means no figure mode, so no FIG line is written.
    if (f.fig >= 0) line("FIG=" + std::to_string(f.fig));
    for (const std::string& l : caseSwitchLines({f.anim, f.text, f.mark, f.bmp, f.talk, f.summary, f.mini}))
        line(l);
    // FONT is always written, even at its default of 12.
    line("FONT=" + std::to_string(f.font));
    if (!f.settingsFile.empty()) line("FILE=" + f.settingsFile);
    line("[TEXT]");
    for (const std::string& l : f.textLines)
        line(l);
    line("<<TEXT_END>>");
    return out;
}

int saveCaseForm(const std::string& path, const CaseForm& form, const EditorSettings& settings,
                 platform::UserInterface* ui) {
    // When the braces do not balance, nothing is written, not even a backup.
    if (!bracesBalance(form.textLines)) return platform::kErrUnsuitable;
    const std::string bytes = writeCaseForm(form, settings.atcOld != 0);
    for (;;) {
        // The backup is taken first so that the previous good version survives even a failed write.
        if ((settings.tedBup == 0 || shell::files::makeBackupCopy(path)) &&
            shell::files::writeFileAtomically(path, bytes))
            return 1;
        if (!ui || ui->askYesNo(platform::kRetrySaveQuestion) != platform::Answer::Yes)
            return platform::kErrCannotSave;
    }
}

} // namespace nephow::cases
