// The speech dictionary ("音声辞書"): written forms the voice reads wrongly, each with the reading to speak
// instead (kana, as the user types it). The words are CP932 like the case texts they act on, and the file
// "SPEECH.DIC" in the user's settings folder holds one word a line, the written form and the reading split
// by a tab, CR LF at the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell {

inline constexpr const char* kSpeechDictionaryName = "SPEECH.DIC";
// The longest written form or reading, in bytes.
inline constexpr std::size_t kSpeechWordBytes = 127;

struct SpeechWord {
    std::string written; // CP932
    std::string reading; // CP932
    bool operator==(const SpeechWord&) const = default;
};

enum class SpeechWordProblem { None, EmptyWritten, EmptyReading, TooLong, BadCharacter, Duplicate };

struct SpeechDictionary {
    std::vector<SpeechWord> words;

    // `text` with every written form replaced by its reading. At each character the longest written form
    // that starts there wins (the first of the list among equals); the reading is not looked at again,
    // and a match never starts or ends inside a double-byte character.
    std::string apply(std::string_view text) const;
    // Why `words[index]` cannot be kept (None when it can): empty parts, too long, a tab or line break
    // or an incomplete double-byte character, or the same written form earlier in the list.
    SpeechWordProblem problem(std::size_t index) const;
};

// Reads the bytes of a dictionary file. Lines that cannot be words (no tab, empty or overlong parts, a
// broken double-byte character, a written form seen before) are passed over and counted in `skipped`.
SpeechDictionary parseSpeechDictionary(std::string_view bytes, int* skipped = nullptr);
// The file's bytes for `dictionary` (every word as it stands).
std::string formatSpeechDictionary(const SpeechDictionary& dictionary);

// Reads the file at `path`: 1 read, 0 no file (an empty dictionary), kErrFileNotFound (-2) when it could not
// be read (`dictionary` unchanged).
int readSpeechDictionary(const std::string& path, SpeechDictionary& dictionary, int* skipped = nullptr);
// Writes the file with the program's atomic save (its "$" backup first); false when it could not be
// written (after `ui`'s retry question when given).
bool saveSpeechDictionary(const std::string& path, const SpeechDictionary& dictionary,
                          platform::UserInterface* ui);

} // namespace nephow::shell
