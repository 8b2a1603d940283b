#include "shell/ProfileFile.h"

#include "platform/FileIo.h"

#include "platform/Sjis.h"
#include "shell/files/AtomicWrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>

namespace nephow::shell {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Trail bytes are never blanks, so trimming byte by byte cannot cut a double-byte character.
std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::size_t charLen(std::string_view s, std::size_t i) {
    return platform::charLength(s.data() + i, s.data() + s.size());
}

// Position of the first single-byte `c` in `s`, stepping over double-byte characters.
std::size_t findChar(std::string_view s, char c) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = charLen(s, i);
        if (n == 1 && s[i] == c) return i;
        i += n;
    }
    return std::string_view::npos;
}

// The first byte of `text` that is not a blank, or NUL when there is none.
char firstNonBlank(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ' || !isBlank(c)) return c; // every blank is below ' '
    return '\0';
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A look-up walks every line in front of its section and every line of it, once for each of the
// thousand-odd keys a full settings read or write asks for: the lines that cannot be what is looked for
// are told by their first non-blank byte, before any trimming or splitting.
bool isHeaderLine(std::string_view text) {
    return firstNonBlank(text) == '[';
}

// False when the key of the line `text` cannot be `key`: names compare without regard to ASCII case and
// double-byte characters byte for byte, so equal names begin with the same byte up to ASCII case.
bool mayHoldKey(std::string_view text, std::string_view key) {
    return key.empty() || lowerAscii(firstNonBlank(text)) == lowerAscii(key.front());
}

// The section name of a header line, or nothing when the line is not a header.
std::optional<std::string_view> headerName(std::string_view text) {
    const std::string_view t = trim(text);
    if (t.empty() || t[0] != '[') return std::nullopt;
    const std::string_view inner = t.substr(1);
    const std::size_t close = findChar(inner, ']');
    return trim(inner.substr(0, close));
}

struct KeyLine {
    std::string_view key;
    std::size_t equals; // index of '=' in the line
};

std::optional<KeyLine> keyLine(std::string_view text) {
    const std::string_view t = trim(text);
    if (t.empty() || t[0] == ';' || t[0] == '[') return std::nullopt;
    const std::size_t eq = findChar(text, '=');
    if (eq == std::string_view::npos) return std::nullopt;
    return KeyLine{trim(text.substr(0, eq)), eq};
}

std::string valueOf(std::string_view text, const KeyLine& kl) {
    std::string_view v = trim(text.substr(kl.equals + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return std::string(v);
}

} // namespace

bool sameProfileName(std::string_view a, std::string_view b) {
    return platform::equalsIgnoringCase(a, b);
}

std::string cutToBytes(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t n = charLen(text, end);
        if (end + n > maxBytes) break;
        end += n;
    }
    return std::string(text.substr(0, end));
}

ProfileFile::ProfileFile(std::string_view bytes) {
    bool newlineSeen = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t nl = bytes.find('\n', pos);
        if (nl == std::string_view::npos) {
            lines_.push_back({std::string(bytes.substr(pos)), ""});
            break;
        }
        Line line;
        if (nl > pos && bytes[nl - 1] == '\r') {
            line.text = std::string(bytes.substr(pos, nl - 1 - pos));
            line.eol = "\r\n";
        } else {
            line.text = std::string(bytes.substr(pos, nl - pos));
            line.eol = "\n";
        }
        if (!newlineSeen) {
            newline_ = line.eol;
            newlineSeen = true;
        }
        lines_.push_back(std::move(line));
        pos = nl + 1;
    }
}

bool ProfileFile::load(const std::string& path, ProfileFile& out) {
    out = ProfileFile();
    std::string contents;
    const platform::ReadStatus read = platform::readFileBytes(path, contents);
    if (read == platform::ReadStatus::Missing) return true;
    if (read == platform::ReadStatus::Failed) return false;
    out = ProfileFile(contents);
    return true;
}

bool ProfileFile::save(const std::string& path, platform::UserInterface* ui) const {
    return shell::files::saveWithRetry(path, bytes(), ui);
}

std::string ProfileFile::bytes() const {
    std::string out;
    for (const Line& l : lines_) {
        out += l.text;
        out += l.eol;
    }
    return out;
}

std::optional<std::size_t> ProfileFile::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!isHeaderLine(lines_[i].text)) continue;
        const auto name = headerName(lines_[i].text);
        if (name && sameProfileName(*name, section)) return i;
    }
    return std::nullopt;
}

std::size_t ProfileFile::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !isHeaderLine(lines_[i].text))
        ++i;
    return i;
}

std::optional<std::size_t> ProfileFile::findKey(std::size_t header, std::string_view key) const {
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (!mayHoldKey(lines_[i].text, key)) continue;
        const auto kl = keyLine(lines_[i].text);
        if (kl && sameProfileName(kl->key, key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const {
    const auto header = findSection(section);
    if (!header) return std::nullopt;
    const auto line = findKey(*header, key);
    if (!line) return std::nullopt;
    const std::string& text = lines_[*line].text;
    return valueOf(text, *keyLine(text));
}

std::string ProfileFile::readString(std::string_view section, std::string_view key, std::string_view fallback,
                                    std::size_t bufferSize) const {
    if (bufferSize == 0) return {};
    const auto v = value(section, key);
    return cutToBytes(v ? std::string_view(*v) : fallback, bufferSize - 1);
}

int ProfileFile::readInt(std::string_view section, std::string_view key, int fallback) const {
    const auto v = value(section, key);
    if (!v) return fallback;
    std::size_t i = 0;
    bool negative = false;
    if (i < v->size() && ((*v)[i] == '+' || (*v)[i] == '-')) negative = (*v)[i++] == '-';
    long long n = 0;
    for (; i < v->size() && (*v)[i] >= '0' && (*v)[i] <= '9'; ++i) {
        n = n * 10 + ((*v)[i] - '0');
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    return static_cast<int>(n);
}

void ProfileFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const std::size_t cut = value.find_first_of("\r\n");
    if (cut != std::string_view::npos) value = value.substr(0, cut);
    const std::string newLine = std::string(key) + "=" + std::string(value);

    const auto header = findSection(section);
    if (!header) {
        if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = newline_;
        lines_.push_back({"[" + std::string(section) + "]", newline_});
        lines_.push_back({newLine, newline_});
        return;
    }
    if (const auto line = findKey(*header, key)) {
        std::string& text = lines_[*line].text;
        text = text.substr(0, keyLine(text)->equals + 1) + std::string(value);
        return;
    }
    // After the section's last non-blank line, so that a blank line before the next section stays.
    std::size_t after = *header;
    const std::size_t end = sectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i)
        if (!trim(lines_[i].text).empty()) after = i;
    if (lines_[after].eol.empty()) lines_[after].eol = newline_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after + 1), Line{newLine, newline_});
}

std::vector<ProfileSection> ProfileFile::sections() const {
    std::vector<ProfileSection> out;
    for (const Line& l : lines_) {
        if (const auto name = headerName(l.text)) {
            out.push_back({std::string(*name), {}});
        } else if (!out.empty()) {
            if (const auto kl = keyLine(l.text))
                out.back().entries.emplace_back(kl->key, valueOf(l.text, *kl));
        }
    }
    return out;
}

} // namespace nephow::shell
