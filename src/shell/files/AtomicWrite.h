// Rewriting a file so that a crash or a full disk never leaves a half-written file where a good one was.
#pragma once

#include <string>
#include <string_view>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell::files {

// Copies `path` to the same path with its last character replaced by '$' ("CASE.ATC" -> "CASE.AT$"),
// overwriting an older copy. Does nothing (and succeeds) when `path` does not exist.
bool makeBackupCopy(const std::string& path);

// Replaces the contents of `path` with `bytes`: writes a temporary file in the same folder, flushes it to
// disk and renames it over `path` (the '$' backup is the caller's: makeBackupCopy first). On failure the old
// file is left untouched, the temporary file removed, and false returned.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

// writeFileAtomically, and on failure asks "the data cannot be saved; retry?" until it succeeds or the
// user declines. Returns true when the file was written. `ui` may be null (no retry question).
bool saveWithRetry(const std::string& path, std::string_view bytes, platform::UserInterface* ui);

} // namespace nephow::shell::files
