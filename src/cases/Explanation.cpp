/*
 * Holds the explanation window's state and resolves its links. explanationBlock picks either the
 * summary or the block labelled with the frame's time, and drops a block that has nothing to show.
 * Explanation copies the case in present, and follow keeps block_ pointing into that copy.
 * resolveLink finds a link's file through the session's findData, reads list files line by line,
 * and checks files with runsProgram, first by extension and then by their first bytes. noteEntry
 * reads and parses the terms file again on each call.
 */
#include "cases/Explanation.h"

#include "cases/CaseLayout.h"
#include "cases/CaseText.h"
#include "cases/TermsDictionary.h"
#include "platform/FileIo.h"
#include "platform/Sjis.h"

#include <algorithm>
#include <cstdio>

namespace nephow::cases {
namespace {

// With no slash the name is a bare one, and its folder is "."; "a/b.txt" gives "a", and "/x" gives
// an empty string.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool endsWithIgnoringCase(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && platform::equalsIgnoringCase(s.substr(s.size() - tail.size()), tail);
}

std::string extensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "d.v2/run" has no extension. "x." gives
    // an empty one, and only ASCII letters are lowered, so "A.SH" gives "sh".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string e = path.substr(dot + 1);
    for (char& c : e)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return e;
}

// The names of a list file, one per line, blank lines left out.
std::vector<std::string> listNames(const std::string& path) {
    std::string bytes;
    // A list that cannot be read gives no names, and resolveLink then reports the link as not
    // found.
    if (platform::readFileBytes(path, bytes) != platform::ReadStatus::Ok) return {};
    std::vector<std::string> out;
    for (const TextLine& l : splitLines(bytes)) {
        const std::string_view name = trimTrailingBlanks(skipBlanks(l.text));
        if (!name.empty()) out.emplace_back(name);
    }
    return out;
}

} // namespace

int explanationPixelSize(int dpi, int points) {
    // Adding 45 before dividing by 90 rounds to the nearest pixel: 96 dpi at 12 points gives (1152
    // + 45) / 90 = 13. A result under 1 becomes 1.
    return std::max(1, (dpi * points + 45) / 90);
}

const TextBlock* explanationBlock(const CaseFile& c, const std::optional<CaseTime>& t, bool summary) {
    if (!c.hasText) return nullptr;
    // With summary asked for, the summary is used even without a frame time; otherwise a missing
    // frame time means no block.
    const TextBlock* b = summary ? &c.summary : (t ? c.blockFor(*t) : nullptr);
    if (!b || shownItems(*b).empty()) return nullptr;
    return b;
}

void Explanation::present(const CaseFile& c, bool previewOnly) {
    // block_ later points into this copy, so it stays valid until the next present or clear
    // replaces the copy.
    case_ = std::make_unique<const CaseFile>(c);
    preview = previewOnly;
    const CaseInit& in = c.init;
    // A switch the start state leaves out falls back to MARK on and to BMP, TALK, SUMRY and MINI
    // off.
    mark = in.mark.value_or(true);
    figures = in.bmp.value_or(false);
    talk = in.talk.value_or(false);
    summary = in.summary.value_or(false);
    minimised = in.mini.value_or(false);
    fontSize = in.font;
    group = 0;
    figureCount = 0;
    figure = 0;
    block_ = nullptr;
    frameTime_.reset();
    animating_ = false;
}

void Explanation::clear() {
    case_.reset();
    block_ = nullptr;
    figureCount = 0;
    figure = 0;
}

bool Explanation::follow(const std::optional<CaseTime>& frameTime, bool animating) {
    frameTime_ = frameTime;
    animating_ = animating;
    const TextBlock* b =
        case_ ? explanationBlock(*case_, frameTime, summary || animating || preview) : nullptr;
    // Blocks are compared by pointer: choosing the same block again gives false, and going from a
    // block to none gives true.
    const bool changed = b != block_;
    block_ = b;
    return changed;
}

int Explanation::clampFigure(int n) const {
    // With no figures every reference gives 0. Otherwise 0 or less gives 1, and a number past the
    // count gives the last figure, so 7 with 3 figures gives 3.
    if (figureCount <= 0) return 0;
    return std::clamp(n, 1, figureCount);
}

bool runsProgram(const std::string& path) {
    static constexpr const char* kRunning[] = {
        "desktop", "sh",  "bash", "csh", "zsh", "ksh",     "fish", "py",  "pyc", "pyw", "pl",  "rb",
        "php",     "exe", "com",  "bat", "cmd", "pif",     "scr",  "msi", "vbs", "vbe", "js",  "jse",
        "wsf",     "wsh", "ps1",  "jar", "run", "bin",     "elf",  "so",  "out", "deb", "rpm", "appimage",
        "lnk",     "url", "hta",  "cpl", "reg", "command", "tcl",  "lua", "awk"};
    // A listed extension is refused without opening the file.
    const std::string ext = extensionOf(path);
    for (const char* e : kRunning)
        if (ext == e) return true;
    // By content: an ELF or PE executable, or a script that names its interpreter.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened counts as not running a program.
    if (!f) return false;
    // Each test needs enough bytes to have been read, and the zero fill keeps unread bytes from
    // matching.
    unsigned char head[4] = {0, 0, 0, 0};
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') return true;
    if (n >= 2 && head[0] == 'M' && head[1] == 'Z') return true;
    if (n >= 2 && head[0] == '#' && head[1] == '!') return true;
    return false;
}

LinkAction resolveLink(const CaseSession& session, const std::string& argument) {
    LinkAction a;
    if (argument.empty()) return a;
    const std::string path = session.findData(argument);
    if (path.empty()) return a;
    // The suffix is tested on the argument as written, in any letter case, not on the path found,
    // so "x.mlt" is a list.
    const bool mlt = endsWithIgnoringCase(argument, "MLT");
    const bool sat = endsWithIgnoringCase(argument, "SAT");
    if (!mlt && !sat) {
        if (runsProgram(path)) {
            a.kind = LinkAction::Kind::Refused;
            a.refused = path;
            return a;
        }
        a.kind = LinkAction::Kind::Open;
        a.paths.push_back(path);
        return a;
    }
    // The names in a list are looked up in the list file's own folder.
    const std::string folder = folderOf(path);
    std::vector<std::string> found;
    for (const std::string& name : listNames(path)) {
        const auto p = findInFolder(folder, name);
        if (!p) continue; // a name the list holds but the folder does not: the others still act
        // Only an MLT list checks each of its files. One file that runs a program refuses the
        // whole link and drops the files found before it.
        if (mlt && runsProgram(*p)) {
            a.kind = LinkAction::Kind::Refused;
            a.refused = *p;
            a.paths.clear();
            return a;
        }
        found.push_back(*p);
    }
    // A list whose names all miss gives NotFound.
    if (found.empty()) return a;
    a.kind = sat ? LinkAction::Kind::Register : LinkAction::Kind::Open;
    a.paths = std::move(found);
    return a;
}

std::optional<TextBlock> noteEntry(const CaseSession& session, const std::string& name) {
    if (!session.isOpen() || name.empty()) return std::nullopt;
    // The terms file is the one named by the case's note field, found the same way as a link's
    // file.
    const std::string path = session.findData(session.file().note);
    if (path.empty()) return std::nullopt;
    std::string bytes;
    if (platform::readFileBytes(path, bytes) != platform::ReadStatus::Ok) return std::nullopt;
    const std::vector<TermEntry> terms = parseTermsDictionary(bytes);
    const TermEntry* e = findTerm(terms, name);
    if (!e) return std::nullopt;
    // The entry's text block is returned as a copy, independent of the parsed list.
    return e->text;
}

std::string commandText(const TextBlock& block) {
    std::string out;
    for (const TextItem& item : block.items)
        if (item.command) out += item.text + "\r\n";
    return out;
}

} // namespace nephow::cases
