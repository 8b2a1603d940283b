// The shell's part of a running workbench: the settings and their file, the drive letters of Windows-style
// paths, the open-file table, speech and the folders. Functions of the shell (start-up, load brackets, the
// main window) take this part; the whole workbench (src/workbench/) is built on it.
#pragma once

#include "platform/Paths.h"
#include "shell/Settings.h"
#include "shell/SettingsRegistry.h"
#include "shell/Speech.h"
#include "shell/files/FileTable.h"

#include <string>

namespace nephow::shell {

struct ShellState {
    ShellState();
    ShellState(const ShellState&) = delete;
    ShellState& operator=(const ShellState&) = delete;

    ShellSettings settings;
    SettingsFile settingsFile{settings}; // the section tables over `settings`
    platform::DriveMap drives;           // drive letters of Windows-style paths, the DataDrive among them
    shell::files::FileTable files;       // every data reader opens its files here
    SpeechState speech;

    std::string settingsPath;   // the settings file in use
    std::string programFolder;  // read-only resources (start-up picture, maps, help)
    std::string writableFolder; // where the settings file and the user's files live
    std::string givenFile;      // the file word of the command line ("" when none)
    bool loadUnderWay = false;  // between beginLoad and endLoad
    std::string dialogFolder;   // where the last file dialog was left (native; empty before the first)
};

} // namespace nephow::shell
