/*
 * Reads the command line in two passes over the same words, each seen through normalizeWord.
 * readIniOption runs first and only picks out the settings-file name. applyCommandLine runs after
 * the settings file is read: it writes switches and the monitor number into ShellSettings, and
 * keeps the last non-option word as the file word. Switch names are looked up in a table that
 * points each name at a member of OrbSetup or StartupSwitches.
 */
#include "shell/CommandLine.h"

#include "Version.h"
#include "platform/Sjis.h"
#include "shell/ProfileFile.h"

#include <cstring>

namespace nephow::shell {
namespace {

bool isOptionSign(char c) {
    return c == '-' || c == '/';
}

// A word that begins with "/" and holds another "/" is an absolute path here, not an option.
bool isOptionWord(std::string_view w) {
    // "-X" and "/X" are options, but "/home/a.txt" is a path because it has a second slash.
    if (w.empty() || !isOptionSign(w[0])) return false;
    return !(w[0] == '/' && w.find('/', 1) != std::string_view::npos);
}

// Only the letters right after the sign are compared, so "-JST-" and "-JST=1" both match "JST".
// Whatever follows the name is left for the caller to read.
bool nameIs(std::string_view w, const char* name) {
    const std::size_t n = std::strlen(name);
    return w.size() >= 1 + n && sameProfileName(w.substr(1, n), name);
}

// An optional sign, then digits up to the first other character: "12x" gives 12, "-3" gives -3,
// and an empty or non-numeric text gives 0.
int leadingInt(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (v < 1000000000LL) v = v * 10 + (s[i] - '0');
    return static_cast<int>(negative ? -v : v);
}

// In every table entry exactly one of the two member pointers is set, and applyCommandLine writes
// through whichever is not null.
struct SwitchOption {
    const char* name;
    bool OrbSetup::*orb;            // the switch in "ORB_SETUP", or null
    bool StartupSwitches::*startup; // a switch without a key
};

// The table is searched in order, and the first name that matches is the only one applied.
constexpr SwitchOption kSwitches[] = {
    {"BMP", &OrbSetup::bmp, nullptr},        {"WAV", &OrbSetup::wav, nullptr},
    {"LOG", &OrbSetup::logo, nullptr},       {"JST", &OrbSetup::jst, nullptr},
    {"ODR", nullptr, &StartupSwitches::odr}, {"CNF", &OrbSetup::cnf, nullptr},
    {"DMY", &OrbSetup::dmy, nullptr},        {"DIF", &OrbSetup::dif, nullptr},
    {"ELP", nullptr, &StartupSwitches::elp}, {"SPC", &OrbSetup::spc, nullptr},
    {"DRW", &OrbSetup::drw, nullptr},        {"SP3", &OrbSetup::sp3, nullptr},
    {"VS3", &OrbSetup::vs3, nullptr},        {"TRK", &OrbSetup::trk, nullptr},
};

} // namespace

// Steps by whole characters with charLength, so a double-byte trail byte is never taken for a
// quote or a blank. A quote toggles quoting and is dropped: `a "b c"d` gives "a" and "b cd", and
// `""` gives an empty word.
std::vector<std::string> splitCommandLine(std::string_view text) {
    std::vector<std::string> words;
    const char* end = text.data() + text.size();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size()) break;
        std::string word;
        bool quoted = false;
        while (i < text.size()) {
            const std::size_t n = platform::charLength(text.data() + i, end);
            if (n == 1 && text[i] == '"') {
                quoted = !quoted;
            } else if (n == 1 && !quoted && (text[i] == ' ' || text[i] == '\t')) {
                break;
            } else {
                word.append(text.data() + i, n);
            }
            i += n;
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::string normalizeWord(std::string_view word) {
    // Trail bytes are never blanks or control characters, so cutting byte by byte is safe.
    std::size_t e = word.size();
    // Every trailing byte at or below 0x20 is cut, which covers blanks, tabs and CR/LF.
    while (e > 0 && static_cast<unsigned char>(word[e - 1]) <= 0x20)
        --e;
    return cutToBytes(word.substr(0, e), kMaxWordBytes);
}

// Every INI word is read, so the last valid one sets `iniName`. A malformed one ends the pass with
// Usage at once, and any earlier name stays in `iniName`.
CommandLineResult readIniOption(std::span<const std::string> words, std::string& iniName) {
    for (const std::string& raw : words) {
        const std::string w = normalizeWord(raw);
        if (!isOptionWord(w) || !nameIs(w, "INI")) continue;
        // "-INI" must be followed by "=" and then by the name itself, not a blank or control character.
        if (w.size() < 5 || w[4] != '=') return CommandLineResult::Usage;
        // The name starts at index 5, after the sign, "INI" and "=": "-INI=my.ini" gives "my.ini",
        // and "-INI=" gives Usage.
        if (w.size() < 6 || static_cast<unsigned char>(w[5]) <= 0x20) return CommandLineResult::Usage;
        std::string_view name = std::string_view(w).substr(5);
        // An opening quote is dropped and the name ends at the closing quote if there is one:
        // `-INI="x.ini"tail` gives "x.ini".
        if (name.front() == '"') {
            name.remove_prefix(1);
            const std::size_t close = name.find('"');
            if (close != std::string_view::npos) name = name.substr(0, close);
        }
        // `-INI=""` leaves nothing, which counts as malformed.
        if (name.empty()) return CommandLineResult::Usage;
        iniName = cutToBytes(name, kMaxIniNameBytes);
    }
    return CommandLineResult::Ok;
}

CommandLineResult applyCommandLine(std::span<const std::string> words, ShellSettings& settings,
                                   int monitorCount, std::string& fileWord) {
    for (const std::string& raw : words) {
        const std::string w = normalizeWord(raw);
        if (w.empty()) continue;
        if (!isOptionWord(w)) {
            fileWord = w;
            continue;
        }
        // A "?" right after the sign ("-?" or "/?") stops the pass at once, whatever words follow.
        if (w.size() >= 2 && w[1] == '?') return CommandLineResult::Usage;
        // A word shorter than a sign plus three letters cannot name an option and is dropped.
        if (w.size() < 4) continue;
        const std::string_view rest = std::string_view(w).substr(4); // after the three-letter name
        if (nameIs(w, "MNT")) {
            if (rest.empty() || rest[0] != '=') continue;
            const int n = leadingInt(rest.substr(1));
            // 0 is always accepted. 1 to 16 is accepted only when that many monitors exist:
            // "-MNT=3" with two monitors leaves `monit` unchanged, and so does an out-of-range
            // number.
            if (n == 0)
                settings.orb.monit = 0;
            else if (n >= 1 && n <= 16 && n <= monitorCount)
                settings.orb.monit = n;
            continue;
        }
        for (const SwitchOption& o : kSwitches) {
            if (!nameIs(w, o.name)) continue;
            // A "-" right after the name turns the switch off, and anything else turns it on:
            // "-JST-" off, "-JST" and "-JST=1" on.
            const bool on = rest.empty() || rest[0] != '-';
            if (o.orb)
                settings.orb.*o.orb = on;
            else
                settings.startup.*o.startup = on;
            // "-DMY=5" turns the DMY switch on and also sets `dmit` to 5.
            if (o.orb == &OrbSetup::dmy && !rest.empty() && rest[0] == '=')
                settings.orb.dmit = leadingInt(rest.substr(1));
            break;
        }
        // INI was taken by the first pass; CPU is accepted and ignored; other names are ignored.
    }
    return CommandLineResult::Ok;
}

// Built from the version constants: the description, " Version ", the version, then the usage
// line.
std::string usageText() {
    return std::string(version::kFileDescription) + " Version " + version::kFileVersion + "\n" +
           "Usage : NEPHOW [-JST[-] -CNF[-] -DMY[-] -DIF[-]] [Article file]";
}

} // namespace nephow::shell
