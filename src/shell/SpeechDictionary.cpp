/*
 * Keeps the dictionary's word rules in one place. wordProblem checks a single word and is used by
 * both the parser and problem(), so a word that passes problem() is one the parser reads back.
 * apply walks the text one CP932 character at a time, taking at each step the longest written form
 * that matches. parseSpeechDictionary and formatSpeechDictionary turn the word list into the
 * tab-separated line format and back, and the read and save functions wrap them around the file.
 */
#include "shell/SpeechDictionary.h"

#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "platform/Sjis.h"
#include "shell/files/AtomicWrite.h"

#include <unordered_set>

namespace nephow::shell {
namespace {

// Whole characters only, none of them a tab or a line break: a word must be written back as one line.
bool wholeCharacters(std::string_view s) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        // A NUL byte is refused along with tabs and line breaks.
        if (c == '\t' || c == '\r' || c == '\n' || c == '\0') return false;
        if (platform::isLeadByte(c)) {
            // A lead byte must be followed by a trail byte: a lead byte as the last byte, or one
            // followed by any other byte, makes the word unusable. Only bytes in lead position are
            // tested in this way.
            if (p + 1 >= end || !platform::isTrailByte(static_cast<unsigned char>(p[1]))) return false;
            p += 2;
        } else {
            ++p;
        }
    }
    return true;
}

SpeechWordProblem wordProblem(const SpeechWord& w) {
    // The first check that fails is reported, so a word with both parts empty gives EmptyWritten.
    if (w.written.empty()) return SpeechWordProblem::EmptyWritten;
    if (w.reading.empty()) return SpeechWordProblem::EmptyReading;
    // The limit counts bytes, so a double-byte character uses two: 128 bytes is TooLong.
    if (w.written.size() > kSpeechWordBytes || w.reading.size() > kSpeechWordBytes)
        return SpeechWordProblem::TooLong;
    if (!wholeCharacters(w.written) || !wholeCharacters(w.reading)) return SpeechWordProblem::BadCharacter;
    return SpeechWordProblem::None;
}

} // namespace

std::string SpeechDictionary::apply(std::string_view text) const {
    // With no words the text is copied unchanged and no character scan takes place.
    if (words.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const std::size_t left = static_cast<std::size_t>(end - p);
        const SpeechWord* best = nullptr;
        for (const SpeechWord& w : words) {
            // Starting on a character of the text, equal bytes end on one as well.
            if (w.written.empty() || w.written.size() > left) continue;
            // Only a strictly longer form can replace the best so far, so among forms of equal
            // length the first in the list wins.
            if (best && w.written.size() <= best->written.size()) continue;
            if (std::string_view(p, w.written.size()) == w.written) best = &w;
        }
        if (best) {
            // The reading goes straight to the output and scanning goes on after the matched form,
            // so readings are never matched again.
            out += best->reading;
            p += best->written.size();
        } else {
            // With no match, one whole character as platform::charLength measures it is copied,
            // which keeps the next try on a character boundary.
            const std::size_t n = platform::charLength(p, end);
            out.append(p, n);
            p += n;
        }
    }
    return out;
}

SpeechWordProblem SpeechDictionary::problem(std::size_t index) const {
    // An index past the end reports None rather than failing.
    if (index >= words.size()) return SpeechWordProblem::None;
    const SpeechWordProblem p = wordProblem(words[index]);
    if (p != SpeechWordProblem::None) return p;
    // Only earlier words are compared, so the first of two equal written forms is kept and the
    // later one is flagged Duplicate.
    for (std::size_t k = 0; k < index; ++k)
        if (words[k].written == words[index].written) return SpeechWordProblem::Duplicate;
    return SpeechWordProblem::None;
}

SpeechDictionary parseSpeechDictionary(std::string_view bytes, int* skipped) {
    SpeechDictionary d;
    int bad = 0;
    std::unordered_set<std::string> seen;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Either CR or LF ends a line.
        std::size_t stop = bytes.find_first_of("\r\n", at);
        if (stop == std::string_view::npos) stop = bytes.size();
        const std::string_view line = bytes.substr(at, stop - at);
        at = stop;
        // CR LF, a lone CR or a lone LF each count as one line end; LF followed by CR leaves an
        // empty line between them, which is passed over.
        if (at < bytes.size() && bytes[at] == '\r') ++at;
        if (at < bytes.size() && bytes[at] == '\n') ++at;
        // Empty lines are passed over without being counted in `skipped`.
        if (line.empty()) continue;
        // The split is at the first tab, so a line with a second tab has a tab in its reading;
        // wholeCharacters then refuses the line and it is counted.
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            ++bad;
            continue;
        }
        SpeechWord w{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
        // The short-circuit records a written form in `seen` only for a valid word, so a bad line
        // does not block a later valid line with the same form. Of two valid duplicates, the first
        // is kept.
        if (wordProblem(w) != SpeechWordProblem::None || !seen.insert(w.written).second) {
            ++bad;
            continue;
        }
        d.words.push_back(std::move(w));
    }
    if (skipped) *skipped = bad;
    return d;
}

std::string formatSpeechDictionary(const SpeechDictionary& dictionary) {
    std::string out;
    // Words are written as they stand, with no check; each becomes written form, tab, reading, CR
    // LF.
    for (const SpeechWord& w : dictionary.words) {
        out += w.written;
        out += '\t';
        out += w.reading;
        out += "\r\n";
    }
    return out;
}

int readSpeechDictionary(const std::string& path, SpeechDictionary& dictionary, int* skipped) {
    std::string bytes;
    switch (platform::readFileBytes(path, bytes)) {
    case platform::ReadStatus::Missing:
        // A missing file is not an error: the dictionary becomes empty and `skipped` becomes 0.
        dictionary = {};
        if (skipped) *skipped = 0;
        return 0;
    case platform::ReadStatus::Failed:
        // On a failed read neither `dictionary` nor `skipped` is touched.
        return platform::kErrFileNotFound;
    case platform::ReadStatus::Ok:
        break;
    }
    dictionary = parseSpeechDictionary(bytes, skipped);
    return 1;
}

bool saveSpeechDictionary(const std::string& path, const SpeechDictionary& dictionary,
                          platform::UserInterface* ui) {
    return files::saveWithRetry(path, formatSpeechDictionary(dictionary), ui);
}

} // namespace nephow::shell
