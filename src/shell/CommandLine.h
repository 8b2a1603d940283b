// The command line: a first pass for the settings-file name (INI), a second for every other option
// after the settings file has been read, so that options override it for one run.
#pragma once

#include "shell/Settings.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::shell {

enum class CommandLineResult {
    Ok,
    Usage, // a malformed INI option or "?": show usageText() and end
};

inline constexpr std::size_t kMaxWordBytes = 255;
inline constexpr std::size_t kMaxIniNameBytes = 31;

// Splits a command line given as one text at blanks; double quotes keep blanks (and are removed).
std::vector<std::string> splitCommandLine(std::string_view text);

// A word as the passes see it: trailing blanks and control characters cut, at most 255 bytes, a
// double-byte character never split.
std::string normalizeWord(std::string_view word);

// First pass: only INI. `iniName` receives the name given with -INI=name (quotes removed, at most 31
// bytes) and is left alone when there is none.
CommandLineResult readIniOption(std::span<const std::string> words, std::string& iniName);

// Second pass: every other option, applied to `settings`; `fileWord` receives the last word that is not
// an option. `monitorCount` is the number of monitors found (for MNT).
CommandLineResult applyCommandLine(std::span<const std::string> words, ShellSettings& settings,
                                   int monitorCount, std::string& fileWord);

// The text of the usage box.
std::string usageText();

} // namespace nephow::shell
