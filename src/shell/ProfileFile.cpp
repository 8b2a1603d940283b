#include "shell/ProfileFile.h"

#include "platform/FileIo.h"

#include "platform/Sjis.h"
#include "shell/files/AtomicWrite.h"

#include <cerrno>
#include <climits>
#include <cstdint>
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

bool isHeaderLine(std::string_view text) {
    return firstNonBlank(text) == '[';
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

// A value written ends at its first line break.
std::string_view toLineEnd(std::string_view value) {
    return value.substr(0, value.find_first_of("\r\n"));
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
            appendLine({std::string(bytes.substr(pos)), ""});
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
        appendLine(std::move(line));
        pos = nl + 1;
    }
}

// FNV-1a over the name with ASCII letters in lower case and double-byte characters as they stand (their
// trail bytes may look like letters), so that names sameProfileName takes for one hash alike.
std::size_t ProfileFile::NameHash::operator()(std::string_view name) const noexcept {
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](char c) { h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull; };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            mix(lowerAscii(name[i]));
        } else {
            mix(name[i]);
            if (platform::isLeadByte(c) && i + 1 < name.size() && name[i + 1] != '\0') mix(name[++i]);
        }
    }
    return static_cast<std::size_t>(h);
}

bool ProfileFile::SameName::operator()(std::string_view a, std::string_view b) const noexcept {
    return sameProfileName(a, b);
}

void ProfileFile::appendLine(Line line) {
    if (const auto name = headerName(line.text)) {
        sectionIndex_.try_emplace(std::string(*name), blocks_.size());
        blocks_.emplace_back().lines.push_back(std::move(line));
        return;
    }
    Block& block = blocks_.back();
    block.lines.push_back(std::move(line));
    if (blocks_.size() > 1) indexKey(block, block.lines.size() - 1);
}

void ProfileFile::indexKey(Block& block, std::size_t line) {
    if (const auto kl = keyLine(block.lines[line].text)) block.keys.try_emplace(std::string(kl->key), line);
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
    for (const Block& block : blocks_) {
        for (const Line& l : block.lines) {
            out += l.text;
            out += l.eol;
        }
    }
    return out;
}

const ProfileFile::Block* ProfileFile::findSection(std::string_view section) const {
    const auto it = sectionIndex_.find(section);
    return it == sectionIndex_.end() ? nullptr : &blocks_[it->second];
}

ProfileFile::Block* ProfileFile::findSection(std::string_view section) {
    return const_cast<Block*>(std::as_const(*this).findSection(section));
}

std::optional<std::size_t> ProfileFile::findKey(const Block& block, std::string_view key) const {
    const auto it = block.keys.find(key);
    if (it == block.keys.end()) return std::nullopt;
    return it->second;
}

ProfileFile::Line* ProfileFile::lastLine() {
    return blocks_.back().lines.empty() ? nullptr : &blocks_.back().lines.back();
}

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const {
    const Block* block = findSection(section);
    if (!block) return std::nullopt;
    const auto line = findKey(*block, key);
    if (!line) return std::nullopt;
    const std::string& text = block->lines[*line].text;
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
    value = toLineEnd(value);
    // A read trims the blanks around a value and strips one pair of double quotes: a value in quotes
    // (a quoted path) or with blanks at either end (a path or name ending in one) would lose them on
    // each save, so it is written in one more pair.
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    const bool blankEnds = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    writeValue(section, key, quoted || blankEnds ? '"' + std::string(value) + '"' : std::string(value));
}

void ProfileFile::writeNumber(std::string_view section, std::string_view key, std::string_view text) {
    writeValue(section, key, toLineEnd(text));
}

void ProfileFile::writeValue(std::string_view section, std::string_view key, std::string_view stored) {
    const std::string newLine = std::string(key) + "=" + std::string(stored);

    Block* block = findSection(section);
    if (!block) {
        if (Line* last = lastLine(); last && last->eol.empty()) last->eol = newline_;
        appendLine({"[" + std::string(section) + "]", newline_});
        appendLine({newLine, newline_});
        return;
    }
    if (const auto line = findKey(*block, key)) {
        std::string& text = block->lines[*line].text;
        text = text.substr(0, keyLine(text)->equals + 1) + std::string(stored);
        return;
    }
    // After the section's last non-blank line, so that a blank line before the next section stays.
    std::size_t after = block->lines.size() - 1;
    while (after > 0 && trim(block->lines[after].text).empty())
        --after;
    if (block->lines[after].eol.empty()) block->lines[after].eol = newline_;
    block->lines.insert(block->lines.begin() + static_cast<std::ptrdiff_t>(after + 1),
                        Line{newLine, newline_});
    if (isHeaderLine(newLine)) {
        // A key that makes its own line a header starts a section there: read the lines again.
        const std::string newline = newline_;
        *this = ProfileFile(bytes());
        newline_ = newline;
        return;
    }
    // Only blank lines follow the new one in its section, so no key already noted moves.
    indexKey(*block, after + 1);
}

std::vector<ProfileSection> ProfileFile::sections() const {
    std::vector<ProfileSection> out;
    for (std::size_t b = 1; b < blocks_.size(); ++b) {
        const std::vector<Line>& lines = blocks_[b].lines;
        ProfileSection& section = out.emplace_back();
        section.name = std::string(*headerName(lines.front().text));
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (const auto kl = keyLine(lines[i].text))
                section.entries.emplace_back(kl->key, valueOf(lines[i].text, *kl));
    }
    return out;
}

} // namespace nephow::shell
