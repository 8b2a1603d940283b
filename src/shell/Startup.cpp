/*
 * Runs the windowless start-up in the order its steps depend on. The INI option picks the settings
 * file before anything else. The settings folder is made before loadSettings reads or creates the
 * file, and the drive letter is set on the settings file before loading. The command line's other
 * options are applied after the file so they override the stored values, and speech starts last
 * because it reads "Spc" after both.
 */
#include "shell/Startup.h"

#include "platform/DataDrive.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "shell/CommandLine.h"
#include "shell/SettingsLocation.h"
#include "shell/SettingsRegistry.h"

#include <algorithm>

namespace nephow::shell {

StartupOutcome prepareShell(ShellState& state, const std::vector<std::string>& words,
                            const StartupEnvironment& env, platform::UserInterface* ui) {
    std::string iniName;
    // Returned before any of `state` is changed.
    if (readIniOption(words, iniName) == CommandLineResult::Usage) return StartupOutcome::Usage;

    SettingsLocation loc = locateSettings(env.env, env.executableFolder, iniName);
    // A path given outright replaces the located one; the folder is everything before its last
    // '/', so "cfg/my.ini" gives "cfg" and "my.ini" gives ".".
    if (!env.settingsPath.empty()) {
        loc.path = env.settingsPath;
        const std::size_t slash = loc.path.rfind('/');
        loc.folder = slash == std::string::npos ? "." : loc.path.substr(0, slash);
    }
    ensureFolder(loc.folder);
    state.settingsPath = loc.path;
    state.writableFolder = loc.folder + "/";
    state.programFolder = resourceFolder(env.executableFolder, env.sourceDataFolder);
    if (!state.programFolder.empty() && state.programFolder.back() != '/') state.programFolder += '/';

    const std::string fallback = platform::userDataFolder(env.env);
    // When mounts text is given it is parsed for the drive; otherwise only the fallback folder is
    // passed.
    const platform::DataDrive drive = env.procMounts.empty()
                                          ? platform::detectDataDrive(fallback)
                                          : platform::detectDataDrive(env.procMounts, fallback);
    platform::installDriveLetters(drive, state.drives);
    state.settingsFile.setDataDrive(drive.letter);

    // At start-up the interface font is not measured yet, so the view size check only replaces negatives.
    const bool settingsRead =
        state.settingsFile.loadSettings(state.settingsPath, false, 0, 0, ui) != LoadResult::Failed;

    OrbSetup& orb = state.settings.orb;
    // For example, "Cpu" 12 on 8 processors becomes 8, and a negative value becomes 0; a processor
    // count of 0 or below forces 0.
    orb.cpu = std::clamp(orb.cpu, 0, std::max(env.processorCount, 0));

    std::string fileWord;
    // A usage error here comes after the settings were loaded, but the outcome is still Usage.
    if (applyCommandLine(words, state.settings, env.monitorCount, fileWord) == CommandLineResult::Usage)
        return StartupOutcome::Usage;
    state.givenFile = fileWord;

    // The speech dictionary lives beside the settings file; one that cannot be read leaves no words.
    loadSpeechDictionary(state.speech, state.writableFolder + kSpeechDictionaryName);
    if (orb.spc) startSpeech(state.speech); // speech stays off when no engine works
    // An unreadable settings file does not stop the later steps; only the outcome tells the
    // caller.
    return settingsRead ? StartupOutcome::Run : StartupOutcome::SettingsUnreadable;
}

} // namespace nephow::shell
