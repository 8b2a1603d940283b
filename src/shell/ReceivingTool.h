// The command "ﾈｯﾄﾜｰｸ": starting the receiving-station program named by "Intra". The setting gives the
// program and, after it, its arguments; they are handed to the program as separate words, never through
// a shell.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::shell {

struct ToolCommand {
    std::string program; // a path, or a bare name to be found on the search path
    std::vector<std::string> arguments;
    friend bool operator==(const ToolCommand&, const ToolCommand&) = default;
};

// The words of "Intra" (CP932): separated by blanks and tabs, a double-quoted stretch kept as one word
// (the quotes dropped). The first word names the program: a word holding "/" is a path as it stands;
// otherwise the first file of `programFolder` (by name) whose name, or whose name without its extension,
// equals the word without regard to case and which may be run; when there is none the word itself (the
// starter looks for it on the search path). None for an empty setting.
std::optional<ToolCommand> receivingToolCommand(const std::string& intra, const std::string& programFolder);

// Starts one program with its arguments, detached from this one; false when it could not be started.
using ProgramStarter =
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;

// "ﾈｯﾄﾜｰｸ": starts the program of "Intra" through `start`. Returns 1, or reports and returns -11
// ("不適当な指定のため、実行できません") when there is no program to start or it could not be started.
int startReceivingTool(const std::string& intra, const std::string& programFolder,
                       const ProgramStarter& start, platform::UserInterface& ui);

} // namespace nephow::shell
