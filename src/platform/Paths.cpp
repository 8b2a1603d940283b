/*
 * Turns Windows-style CP932 paths into native UTF-8 paths and back. splitWindowsPath replaces a
 * drive prefix by its mapped directory and cuts the rest into separator and name pieces,
 * converting non-ASCII names to UTF-8 while keeping their raw bytes. joinPieces then concatenates
 * the pieces lexically, while resolvePieces checks each name on disk: exact, case-folded, raw,
 * then case-folded raw. toWindowsPath goes the other way through the longest matching drive
 * directory. DriveMap keeps one optional directory per slot, with '@' in slot 0.
 */
#include "platform/Paths.h"

#include "platform/Encoding.h"
#include "platform/Sjis.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace nephow::platform {
namespace {

// One piece of a native path: a separator, or a component with its UTF-8 spelling and, when that
// differs, the raw CP932 spelling to try on disk as well.
struct Piece {
    bool separator = false;
    std::string name;
    // Stays empty for ASCII names and for bytes that are not valid CP932, and an empty rawName
    // turns off the raw lookups in resolvePieces.
    std::string rawName;
};

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// UTF-8 names: bytes of multi-byte characters are all >= 0x80, so folding single bytes is safe.
bool equalsIgnoringCaseUtf8(std::string_view a, std::string_view b) {
    // Lengths must agree because folding never changes a byte count: "Ab" matches "aB", while
    // bytes of 0x80 and above are compared as they are.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// CP932 names: a trail byte may be an ASCII letter ("ア" is 83 41), so double-byte characters compare
// exactly.
bool equalsIgnoringCaseCp932(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const char* p = a.data();
    const char* pe = a.data() + a.size();
    const char* q = b.data();
    while (p < pe) {
        const std::size_t n = charLength(p, pe);
        // The two names are walked in step, one character at a time; a character of different
        // length at the same place means the names differ.
        if (n != charLength(q, b.data() + b.size())) return false;
        if (n == 1) {
            if (asciiLower(*p) != asciiLower(*q)) return false;
        } else if (p[0] != q[0] || p[1] != q[1]) {
            return false;
        }
        p += n;
        q += n;
    }
    return true;
}

bool entryExists(const std::string& path) {
    struct stat st;
    // lstat rather than stat: a symbolic link whose target is missing still counts as an existing
    // entry, so no case-folded match replaces it.
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` equal to `name` under `equal`; the smallest such name when several differ only in case.
std::optional<std::string> findEntry(const std::string& dir, std::string_view name,
                                     bool (*equal)(std::string_view, std::string_view)) {
    DIR* d = ::opendir(dir.c_str());
    // A folder that cannot be opened gives no match, and resolvePieces then keeps the name as
    // written.
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view entry(e->d_name);
        if (entry == "." || entry == "..") continue;
        // Taking the smallest name makes the result independent of readdir's order. Example: with
        // "DATA" and "data" present and "Data" asked for, "DATA" wins because uppercase bytes sort
        // first.
        if (equal(entry, name) && (!best || entry < *best)) best = std::string(entry);
    }
    ::closedir(d);
    return best;
}

std::string resolvePieces(std::string out, const std::vector<Piece>& pieces) {
    // Once one component is not found, nothing below it can exist, so later components are
    // appended as written without further lookups.
    bool lost = false;
    for (const Piece& piece : pieces) {
        if (piece.separator) {
            out += '/';
            continue;
        }
        // '.' and '..' are passed through untouched; findEntry skips those entries, so they could
        // never be matched.
        if (lost || piece.name == "." || piece.name == "..") {
            out += piece.name;
            continue;
        }
        // An empty prefix means a relative path, so the first component is searched in the current
        // folder.
        const std::string dir = out.empty() ? std::string(".") : out;
        // The UTF-8 spelling is tried before the raw CP932 bytes, and an exact name before a
        // case-folded one.
        if (entryExists(out + piece.name)) {
            out += piece.name;
        } else if (auto found = findEntry(dir, piece.name, equalsIgnoringCaseUtf8)) {
            out += *found;
        } else if (!piece.rawName.empty() && entryExists(out + piece.rawName)) {
            out += piece.rawName;
        } else if (auto raw = piece.rawName.empty()
                                  ? std::nullopt
                                  : findEntry(dir, piece.rawName, equalsIgnoringCaseCp932)) {
            out += *raw;
        } else {
            lost = true;
            out += piece.name;
        }
    }
    return out;
}

// Splits a Windows path into its drive prefix (already translated) and pieces. False for an unmapped drive.
bool splitWindowsPath(std::string_view path, const DriveMap& drives, std::string& prefix,
                      std::vector<Piece>& pieces) {
    prefix.clear();
    pieces.clear();
    // An empty path reads as '\0', which is no drive letter, so it yields an empty prefix and no
    // pieces.
    const char c = path.empty() ? '\0' : path[0];
    const bool drive = c == '@' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (drive && path.size() >= 2 && path[1] == ':') {
        const std::string* dir = drives.directory(path[0]);
        // An unmapped letter fails the whole path, and both callers then return an empty string.
        if (!dir) return false;
        prefix = *dir;
        // Trailing slashes of the configured directory are dropped so that the separator piece
        // that follows adds exactly one.
        while (!prefix.empty() && prefix.back() == '/')
            prefix.pop_back();
        path.remove_prefix(2);
        if (path.empty()) {
            prefix += '/'; // the drive's root folder
            return true;
        }
        // "X:a" is taken as "X:\a": there is no current folder per drive here.
        if (path[0] != '\\' && path[0] != '/') pieces.push_back({true, {}, {}});
    }
    const char* p = path.data();
    const char* end = path.data() + path.size();
    std::string raw;
    auto flush = [&] {
        if (raw.empty()) return;
        Piece piece;
        if (isAscii(raw)) {
            piece.name = raw;
        } else {
            bool ok = false;
            std::string utf8 = cp932ToUtf8(raw, &ok);
            // A name that is not valid CP932 keeps its bytes as the name and gets no rawName, so
            // only those bytes are looked up.
            piece.name = ok ? std::move(utf8) : raw;
            if (ok) piece.rawName = raw;
        }
        pieces.push_back(std::move(piece));
        raw.clear();
    };
    while (p < end) {
        // Stepping over whole characters keeps a two-byte code whose second byte is 0x5C inside
        // its name instead of splitting the name there.
        const std::size_t n = charLength(p, end);
        if (n == 1 && (*p == '\\' || *p == '/')) {
            flush();
            // Each '\' or '/' becomes its own separator piece, so "a\\b" yields a, two separators,
            // b, and a doubled '/' in the result.
            pieces.push_back({true, {}, {}});
        } else {
            raw.append(p, n);
        }
        p += n;
    }
    flush();
    return true;
}

std::string joinPieces(std::string out, const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces)
        out += piece.separator ? std::string("/") : piece.name;
    return out;
}

} // namespace

int DriveMap::slot(char letter) {
    // Slot 0 is '@'; A to Z and a to z share slots 1 to 26, so 'c' and 'C' name the same drive.
    if (letter == '@') return 0;
    if (letter >= 'A' && letter <= 'Z') return letter - 'A' + 1;
    if (letter >= 'a' && letter <= 'z') return letter - 'a' + 1;
    return -1;
}

bool DriveMap::map(char letter, std::string directory) {
    const int i = slot(letter);
    if (i < 0) return false;
    // Mapping a letter again replaces its directory.
    dirs_[static_cast<std::size_t>(i)] = std::move(directory);
    return true;
}

void DriveMap::unmap(char letter) {
    const int i = slot(letter);
    if (i >= 0) dirs_[static_cast<std::size_t>(i)].reset();
}

const std::string* DriveMap::directory(char letter) const {
    const int i = slot(letter);
    // An empty slot and a character that is not a drive letter both give nullptr.
    if (i < 0 || !dirs_[static_cast<std::size_t>(i)]) return nullptr;
    return &*dirs_[static_cast<std::size_t>(i)];
}

std::string translatePath(std::string_view windowsPath, const DriveMap& drives) {
    std::string prefix;
    std::vector<Piece> pieces;
    if (!splitWindowsPath(windowsPath, drives, prefix, pieces)) return {};
    return joinPieces(std::move(prefix), pieces);
}

std::string resolveCaseInsensitive(std::string_view nativePath) {
    std::vector<Piece> pieces;
    std::size_t start = 0;
    // start may equal the size, so the text after the last slash is still examined. Example: "/a/"
    // splits into separator, "a", separator, and the trailing '/' survives.
    while (start <= nativePath.size()) {
        const std::size_t slash = nativePath.find('/', start);
        const std::size_t stop = slash == std::string_view::npos ? nativePath.size() : slash;
        if (stop > start) pieces.push_back({false, std::string(nativePath.substr(start, stop - start)), {}});
        if (slash == std::string_view::npos) break;
        pieces.push_back({true, {}, {}});
        start = slash + 1;
    }
    // Native components get no rawName, so only the exact and case-folded lookups run.
    return resolvePieces({}, pieces);
}

std::string toNativePath(std::string_view windowsPath, const DriveMap& drives) {
    std::string prefix;
    std::vector<Piece> pieces;
    if (!splitWindowsPath(windowsPath, drives, prefix, pieces)) return {};
    // A bare "X:" returns the directory with its '/' without touching the disk.
    if (pieces.empty()) return prefix;
    // The mapped directory itself is taken as configured; only what the data names is looked up.
    return resolvePieces(std::move(prefix), pieces);
}

std::string toWindowsPath(std::string_view nativePath, const DriveMap& drives) {
    char bestLetter = 0;
    std::size_t bestLength = 0;
    // Only A to Z are scanned; directory() treats lowercase the same way, and '@' is never turned
    // back into a drive letter.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string* dir = drives.directory(letter);
        if (!dir) continue;
        std::string_view d(*dir);
        while (!d.empty() && d.back() == '/')
            d.remove_suffix(1);
        // The match must end at a '/' or at the path's end, so "/data2/x" does not count as under
        // a drive mapped to "/data".
        const bool under = nativePath.substr(0, d.size()) == d &&
                           (nativePath.size() == d.size() || nativePath[d.size()] == '/');
        // Only a strictly longer match replaces the current one, so on equal lengths the earlier
        // letter stays.
        if (under && (!bestLetter || d.size() > bestLength)) {
            bestLetter = letter;
            bestLength = d.size();
        }
    }
    std::string out;
    std::string_view rest = nativePath;
    if (bestLetter) {
        out += bestLetter;
        out += ':';
        rest.remove_prefix(bestLength);
        // The drive folder itself becomes "X:\".
        if (rest.empty()) return out + '\\';
    }
    // After a drive, rest begins with the '/' that followed the folder, so its empty first name
    // turns into the '\' after "X:". Example: /data/a/b with X mapped to /data gives X:\a\b.
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = rest.find('/', start);
        const std::string_view name =
            rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (isAscii(name)) {
            out += name;
        } else {
            bool ok = false;
            std::string cp932 = utf8ToCp932(name, &ok);
            // A name that CP932 cannot hold keeps its UTF-8 bytes rather than gaining '?'
            // characters.
            out += ok ? cp932 : std::string(name);
        }
        if (slash == std::string_view::npos) break;
        out += '\\';
        start = slash + 1;
    }
    return out;
}

} // namespace nephow::platform
