/*
 * Turns the "Intra" setting into a program and its arguments and hands them to a caller-supplied
 * starter. The CP932 text becomes UTF-8 and is split by splitWords. A first word without "/" is
 * looked up in the program folder by findInFolder and kept as it is when nothing matches.
 * startReceivingTool reports kErrUnsuitable when no word comes out or the starter refuses.
 */
#include "shell/ReceivingTool.h"

#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace nephow::shell {
namespace {

// A quote toggles quoting and is dropped, but it still marks a word as started, so `""` yields an
// empty word and `a "b c"d` yields "a" and "b cd". An unclosed quote runs to the end of the text.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    // Only A..Z are folded, so "Rcvtool" matches "RCVTOOL", while every other byte must match
    // exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// The program folder's file standing for `name`, "" when there is none.
std::string findInFolder(const std::string& folder, const std::string& name) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Sorting makes the first match deterministic: with both "rcvtool" and "rcvtool.sh"
    // executable, the one sorting first wins. A listing error ends the walk early, and the files
    // gathered so far are still searched.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& f : files) {
        const std::string whole = f.filename().string();
        const std::string stem = f.stem().string();
        if ((sameIgnoringCase(whole, name) || sameIgnoringCase(stem, name)) && ::access(f.c_str(), X_OK) == 0)
            return f.string();
    }
    return {};
}

} // namespace

std::optional<ToolCommand> receivingToolCommand(const std::string& intra, const std::string& programFolder) {
    // Text of the settings is CP932; the program and its arguments go to the system as UTF-8.
    std::vector<std::string> words = splitWords(platform::cp932ToUtf8(intra));
    if (words.empty()) return std::nullopt;
    ToolCommand c;
    c.program = words.front();
    c.arguments.assign(words.begin() + 1, words.end());
    // A name holding "/" is left untouched, and so is any name when no folder was given or nothing
    // matched.
    if (c.program.find('/') == std::string::npos && !programFolder.empty()) {
        const std::string found = findInFolder(programFolder, c.program);
        if (!found.empty()) c.program = found;
    }
    return c;
}

int startReceivingTool(const std::string& intra, const std::string& programFolder,
                       const ProgramStarter& start, platform::UserInterface& ui) {
    const std::optional<ToolCommand> c = receivingToolCommand(intra, programFolder);
    if (c && start && start(c->program, c->arguments)) return 1;
    ui.reportError(platform::kErrUnsuitable);
    return platform::kErrUnsuitable;
}

} // namespace nephow::shell
