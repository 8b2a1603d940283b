/*
 * Byte-level tokenisers over NUL-terminated CP932 text. Every scan moves with step(), so a
 * double-byte character is taken whole, and every copy goes through a Collector, which holds the
 * caller's capacity. Each public function clears its output first, and the scan still passes the
 * whole token when the copy is cut short.
 */
#include "shell/files/TextTokens.h"

#include "platform/Sjis.h"

namespace nephow::shell::files {
namespace {

inline bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20;
}

// Length of the character at p; a lead byte before a control character stands alone so that a broken
// double-byte character never hides a line end or the NUL.
inline std::size_t step(const char* p) {
    const std::size_t len = platform::charLength(p);
    // A lead byte before '\n' gives 1, so the '\n' is still seen as a line end on the next step.
    return len == 2 && isControl(p[1]) ? 1 : len;
}

// Appends the character at p (len bytes) while it fits in capacity - 1 bytes; once one does not fit,
// nothing more is taken.
class Collector {
public:
    Collector(std::string* dest, std::size_t capacity)
        : dest_(dest), limit_(capacity > 0 ? capacity - 1 : 0) {}
    // Once one character does not fit, full_ blocks all later ones, even shorter ones. With
    // capacity 4 (limit 3), "ab" fits, a two-byte character then needs 4 > 3, and a later "c" is
    // dropped as well. A null dest_ makes each add do nothing.
    void add(const char* p, std::size_t len) {
        if (!dest_ || full_) return;
        if (dest_->size() + len > limit_) {
            full_ = true;
            return;
        }
        dest_->append(p, len);
    }

private:
    std::string* dest_;
    std::size_t limit_;
    bool full_ = false;
};

void cutTrailingBlanks(std::string& s) {
    // No trail byte is a blank, so cutting from the back never splits a character.
    while (!s.empty() && isTokenBlank(static_cast<unsigned char>(s.back())))
        s.pop_back();
}

} // namespace

// Example with ',' and n = 2 on `a, "b c" ,d`. Word 1 is "a" and its ',' is passed. The blank
// before '"' is skipped, "b c" is taken, and the blank up to the next ',' is skipped. The call
// gives "b c" and returns 2.
int wordAt(const char* text, std::string& dest, std::size_t capacity, int n, char separator) {
    dest.clear();
    const bool blankMode = isTokenBlank(static_cast<unsigned char>(separator));
    const char* p = text;
    int count = 0;
    for (;;) {
        while (isTokenBlank(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '\0') break;
        ++count;
        const bool wanted = count == n;
        // Only the wanted word gets a destination; earlier words are scanned only to find where
        // they end.
        Collector word(wanted ? &dest : nullptr, capacity);
        if (*p == '"') {
            ++p;
            while (*p != '\0' && *p != '"' && !isControl(*p)) {
                const std::size_t len = step(p);
                word.add(p, len);
                p += len;
            }
            if (*p == '"') ++p;
            if (!blankMode) {
                while (*p != '\0' && *p != separator)
                    p += step(p);
            }
        } else {
            while (*p != '\0' &&
                   (blankMode ? !isTokenBlank(static_cast<unsigned char>(*p)) : *p != separator)) {
                const std::size_t len = step(p);
                word.add(p, len);
                p += len;
            }
        }
        if (wanted) {
            cutTrailingBlanks(dest);
            return n;
        }
        if (!blankMode) {
            // A word with no separator after it is the last one, so the count of words seen so far
            // is returned.
            if (*p != separator) break;
            ++p;
        }
    }
    return count;
}

bool keyValue(const char* line, std::string& key, std::string& value) {
    key.clear();
    value.clear();
    const char* eq = line;
    while (*eq != '\0' && *eq != '=')
        eq += step(eq);
    if (*eq != '=') return false;
    key.assign(line, static_cast<std::size_t>(eq - line));
    cutTrailingBlanks(key);

    const char* p = eq + 1;
    while (isTokenBlank(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '"') {
        ++p;
        const char* start = p;
        while (*p != '\0' && *p != '"' && !isControl(*p))
            p += step(p);
        value.assign(start, static_cast<std::size_t>(p - start));
    } else {
        const char* start = p;
        // Blanks, tab included, stay inside an unquoted value; CR, LF and other control characters
        // end it. The key keeps any leading blanks.
        while (*p != '\0' && (!isControl(*p) || isTokenBlank(static_cast<unsigned char>(*p))))
            p += step(p);
        value.assign(start, static_cast<std::size_t>(p - start));
        cutTrailingBlanks(value);
    }
    // A quoted empty value ("") also gives false.
    return !value.empty();
}

const char* nextLine(const char* text, std::string& dest, std::size_t capacity) {
    dest.clear();
    Collector line(&dest, capacity);
    const char* p = text;
    while (*p != '\0' && *p != '\r' && *p != '\n') {
        const std::size_t len = step(p);
        line.add(p, len);
        p += len;
    }
    // At the NUL, p does not move, so a caller loops until *p is NUL.
    if (*p == '\r') {
        ++p;
        if (*p == '\n') ++p;
    } else if (*p == '\n') {
        ++p;
    }
    return p;
}

bool listElement(const char* text, int n, std::string& dest, std::size_t capacity) {
    dest.clear();
    if (n < 1) return false;
    const char* p = text;
    for (int i = 1;; ++i) {
        while (isTokenBlank(static_cast<unsigned char>(*p)))
            ++p;
        Collector element(i == n ? &dest : nullptr, capacity);
        while (*p != '\0' && *p != ';' && !isControl(*p)) {
            const std::size_t len = step(p);
            element.add(p, len);
            p += len;
        }
        // The n-th element counts as found even when empty: "a;;b" with n = 2 gives "" and true.
        if (i == n) return true;
        if (*p != ';') return false;
        ++p;
    }
}

void trimRight(std::string& text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
}

} // namespace nephow::shell::files
