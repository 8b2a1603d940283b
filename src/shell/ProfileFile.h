// A Windows-style private profile file ("NEPHOW.INI") held in memory as CP932 bytes.
//
// Sections "[name]" hold "key=value" lines; sections and keys are found without regard to ASCII case
// (double-byte characters compare whole). Writing a key changes only its own line: every other line,
// comment, blank line and unknown key stays byte for byte, and each line keeps its own line end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell {

struct ProfileSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries; // key and value as a read returns it
};

class ProfileFile {
public:
    ProfileFile() = default;
    explicit ProfileFile(std::string_view bytes);

    // Reads `path`; a missing file is an empty profile. Returns false (and leaves `out` empty) only when
    // the file exists but cannot be read.
    static bool load(const std::string& path, ProfileFile& out);
    // Writes the profile through saveWithRetry ("$" backup, atomic rename, retry question).
    bool save(const std::string& path, platform::UserInterface* ui) const;

    std::string bytes() const;
    bool empty() const { return blocks_.size() == 1 && blocks_.front().lines.empty(); }

    // The value of `key` in `section`, trimmed of surrounding blanks and of matching double quotes;
    // nothing when the section or key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // value(), or `fallback` when missing, cut to at most bufferSize - 1 bytes (whole characters).
    std::string readString(std::string_view section, std::string_view key, std::string_view fallback,
                           std::size_t bufferSize) const;
    // An optional sign and the leading decimal digits of the value (0 when there are none); `fallback`
    // when the key is missing.
    int readInt(std::string_view section, std::string_view key, int fallback) const;

    // Replaces the key's value in place, or appends the key at the end of its section, or appends the
    // section at the end of the file. A line break in `value` ends it. The value reads back as it was:
    // one in double quotes, or beginning or ending with a blank, is written in one more pair of quotes
    // (a read trims the blanks around a value and strips one pair).
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    // As writeString, but the number's text is written as it stands: its leading blanks right-align it
    // in the file ("%7.2f"), and a read of the number trims them.
    void writeNumber(std::string_view section, std::string_view key, std::string_view text);

    // Every section in file order with its keys (for listing).
    std::vector<ProfileSection> sections() const;

private:
    struct Line {
        std::string text; // without its line end
        std::string eol;  // "\r\n", "\n" or "" for a last line without one
    };
    // The lines from one header line to the next. The first block holds the lines in front of the first
    // header (no header of its own, never found by name). A full settings read or write asks for a
    // thousand-odd keys, so sections and keys are found through maps of their folded names instead of
    // by walking the lines.
    // Names hashed and compared as sameProfileName compares them, found by a view without a copy.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept;
    };
    struct SameName {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, SameName>;
    struct Block {
        std::vector<Line> lines;
        NameIndex keys; // key -> its first line in `lines`
    };
    void appendLine(Line line);                    // as reading the line at the end of the file would
    void indexKey(Block& block, std::size_t line); // notes the line's key unless the block has it already
    const Block* findSection(std::string_view section) const;
    Block* findSection(std::string_view section);
    std::optional<std::size_t> findKey(const Block& block, std::string_view key) const;
    Line* lastLine();
    void writeValue(std::string_view section, std::string_view key, std::string_view stored);

    std::vector<Block> blocks_{1};
    NameIndex sectionIndex_;       // section name -> its first block
    std::string newline_ = "\r\n"; // line end for new lines: the file's own, CR LF for a new file
};

// Name comparison used for sections and keys: ASCII letters without regard to case, double-byte
// characters byte for byte.
bool sameProfileName(std::string_view a, std::string_view b);

// Cuts `text` to at most `maxBytes` bytes without splitting a double-byte character.
std::string cutToBytes(std::string_view text, std::size_t maxBytes);

} // namespace nephow::shell
