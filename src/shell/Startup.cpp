#include "shell/Startup.h"

#include "imagedata/ImageData.h"
#include "platform/DataDrive.h"
#include "platform/UserInterface.h"
#include "shell/CommandLine.h"
#include "shell/ErrorCodes.h"
#include "shell/PathText.h"
#include "shell/SettingsLocation.h"
#include "shell/SettingsRegistry.h"

#include <algorithm>
#include <cctype>

namespace nephow::shell {

StartupOutcome prepareWorkbench(Workbench& wb, const std::vector<std::string>& words,
                                const StartupEnvironment& env, platform::UserInterface* ui) {
    std::string iniName;
    if (readIniOption(words, iniName) == CommandLineResult::Usage) return StartupOutcome::Usage;

    SettingsLocation loc = locateSettings(env.env, env.executableFolder, iniName);
    if (!env.settingsPath.empty()) {
        loc.path = env.settingsPath;
        const std::size_t slash = loc.path.rfind('/');
        loc.folder = slash == std::string::npos ? "." : loc.path.substr(0, slash);
    }
    ensureFolder(loc.folder);
    wb.settingsPath = loc.path;
    wb.writableFolder = loc.folder + "/";
    wb.programFolder = resourceFolder(env.executableFolder, env.sourceDataFolder);
    if (!wb.programFolder.empty() && wb.programFolder.back() != '/') wb.programFolder += '/';

    const std::string fallback = platform::userDataFolder(env.env);
    const platform::DataDrive drive = env.procMounts.empty()
                                          ? platform::detectDataDrive(fallback)
                                          : platform::detectDataDrive(env.procMounts, fallback);
    platform::installDriveLetters(drive, wb.drives);
    wb.settingsFile.setDataDrive(drive.letter);

    // At start-up the interface font is not measured yet, so the view size check only replaces negatives.
    const bool settingsRead =
        wb.settingsFile.loadSettings(wb.settingsPath, false, 0, 0, ui) != LoadResult::Failed;

    OrbSetup& orb = wb.settings.orb;
    orb.cpu = std::clamp(orb.cpu, 0, std::max(env.processorCount, 0));

    std::string fileWord;
    if (applyCommandLine(words, wb.settings, env.monitorCount, fileWord) == CommandLineResult::Usage)
        return StartupOutcome::Usage;
    wb.givenFile = fileWord;
    // Options VS3 and SP3 rename image-type slots for this run, once the file and the options are read.
    imagedata::applyImageTypeOptions(wb.images, wb.settings);

    if (orb.spc) startSpeech(wb.speech); // speech stays off when no engine works
    return settingsRead ? StartupOutcome::Run : StartupOutcome::SettingsUnreadable;
}

bool openGivenFile(Workbench& wb, const std::string& path, platform::UserInterface* ui) {
    (void)wb;
    const std::string_view name = fileNamePart(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot < 3) return false;
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(name[dot + 1])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(name[dot + 2])));
    if ((a == 'I' && b == 'D') || (a == 'A' && b == 'T')) {
        // Case indexes and case files are opened by the case subsystem, which this build does not have yet.
        if (ui) ui->reportError(kErrNotSupported);
        return true;
    }
    return false;
}

} // namespace nephow::shell
