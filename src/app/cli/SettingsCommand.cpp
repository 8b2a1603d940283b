// nephow-cli settings [--ini FILE] [--json]: reads the settings file as start-up does (creating it from
// the defaults when missing) and lists every section and key with its effective value.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "shell/SettingsLocation.h"
#include "shell/SettingsRegistry.h"
#include "workbench/Startup.h"
#include "workbench/Workbench.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using namespace nephow;
using cli::jsonString;

// Status 2 is the exit status for arguments that cannot be read, as in the other commands.
int usage() {
    std::fprintf(stderr, "usage: nephow-cli settings [--ini FILE] [--json]\n");
    return 2;
}

} // namespace

int runSettings(int argc, char** argv) {
    cli::SharedOptions shared;
    // Only the shared --json and --ini options are accepted, and any other argument ends with the
    // usage text.
    for (int i = 1; i < argc; ++i)
        if (!cli::takeSharedOption(argc, argv, i, shared, cli::kJsonOption | cli::kIniOption)) return usage();
    const bool json = shared.json;
    const std::string& ini = shared.ini;
    // The same steps as the program's start-up: located (or given) file, created whole when missing.
    shell::StartupEnvironment env;
    env.settingsPath = ini;
    workbench::Workbench wb;
    platform::BatchUserInterface ui(
        [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    const shell::SettingsLocation loc = shell::locateSettings(env.env, env.executableFolder);
    // A path given with --ini replaces the located one, matching env.settingsPath, which
    // prepareWorkbench receives.
    const std::string path = ini.empty() ? loc.path : ini;
    // Existence must be checked before prepareWorkbench, which may create the file. The answer
    // picks both the error code and the "created" notice.
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    if (workbench::prepareWorkbench(wb, {}, env, &ui) != shell::StartupOutcome::Run) {
        // If the file existed, the failure means it could not be read as settings
        // (kErrFileInvalid); if it did not exist, it could not be written (kErrCannotSave).
        const int code = existed ? platform::kErrFileInvalid : platform::kErrCannotSave;
        std::fprintf(stderr, "error %d: %s (%s)\n", code, platform::errorText(code), wb.settingsPath.c_str());
        return 1;
    }
    if (!existed) std::fprintf(stderr, "created %s\n", wb.settingsPath.c_str());

    // The whole profile lists every section and key with its effective value, including defaults.
    const auto sections = wb.settingsFile.wholeProfile().sections();
    if (json) {
        std::string out = "{";
        for (std::size_t s = 0; s < sections.size(); ++s) {
            // Only sections after the first get a leading comma, so the object has no trailing
            // comma. Names and values go through jsonCp932 because they are stored in CP932.
            out += (s ? ",\n " : "\n ") + cli::jsonCp932(sections[s].name) + ": {";
            const auto& entries = sections[s].entries;
            for (std::size_t e = 0; e < entries.size(); ++e) {
                out += (e ? ", " : "") + cli::jsonCp932(entries[e].first) + ": " +
                       cli::jsonCp932(entries[e].second);
            }
            out += "}";
        }
        out += "\n}\n";
        std::fputs(out.c_str(), stdout);
    } else {
        for (const auto& section : sections) {
            // Plain output keeps the settings file's own [section] and key=value layout, converted
            // to UTF-8.
            std::printf("[%s]\n", platform::cp932ToUtf8(section.name).c_str());
            for (const auto& [key, value] : section.entries)
                std::printf("%s=%s\n", platform::cp932ToUtf8(key).c_str(),
                            platform::cp932ToUtf8(value).c_str());
        }
    }
    return 0;
}
