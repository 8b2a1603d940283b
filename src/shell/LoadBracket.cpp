/*
 * Wraps every load between beginLoad and endLoad, using ShellState::loadUnderWay as the guard that
 * refuses a second load while one is running. When orb.estt is on, beginLoad records the display
 * state and can write the current settings to a private temporary file. endLoad then reads that
 * file back, deletes it and reapplies the display. endLoad must follow each beginLoad that
 * returned true, since only endLoad clears the guard.
 */
#include "shell/LoadBracket.h"

#include "platform/FileIo.h"

#include "shell/SettingsLocation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace nephow::shell {
namespace {

// The last three characters of the settings file's name ("INI" for "NEPHOW.INI").
std::string snapshotPrefix(const std::string& settingsPath) {
    // When there is no '/', rfind gives npos and npos + 1 wraps to 0, so the whole string is used;
    // "NEPHOW.INI" ends as "INI".
    std::string name = settingsPath.substr(settingsPath.rfind('/') + 1);
    if (name.size() > 3) name = name.substr(name.size() - 3);
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    return name;
}

} // namespace

std::string LoadBracket::makeSnapshot() {
    const std::string folder = tempFolder.empty() ? temporaryFolder() : tempFolder;
    // For example "/tmp/INIXXXXXX": mkstemp replaces the six X characters with a unique name.
    std::string tmpl = folder + "/" + snapshotPrefix(wb_.settingsPath) + "XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // mkstemp creates the file with mode 0600: the snapshot is readable by its owner only.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    const std::string bytes = file_.wholeProfile().bytes();
    bool ok = platform::writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close runs even after a failed write; any failure removes the file and returns an empty
    // path, so endLoad has nothing to restore.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(name.data());
        return {};
    }
    return std::string(name.data());
}

bool LoadBracket::beginLoad(bool wantSnapshot, LoadSnapshot* snapshot) {
    if (snapshot) snapshot->path.clear();
    // A refused call has only cleared the caller's snapshot path.
    if (wb_.loadUnderWay) return false;
    wb_.loadUnderWay = true;
    const OrbSetup& orb = wb_.settings.orb;
    if (orb.estt) {
        if (hooks.processEvents) hooks.processEvents();
        if (hooks.recordDisplayState) hooks.recordDisplayState();
        if (wantSnapshot && snapshot) snapshot->path = makeSnapshot();
    }
    // Data is erased only when the hook reports something registered; orb.cnf decides whether the
    // user is asked first.
    if (orb.edel && hooks.anyImageRegistered && hooks.anyImageRegistered() && hooks.eraseAllData)
        hooks.eraseAllData(orb.cnf);
    if (hooks.reselectImageType) hooks.reselectImageType();
    return true;
}

void LoadBracket::endLoad(const LoadSnapshot& snapshot) {
    if (wb_.settings.orb.estt) {
        if (hooks.busyCursor) hooks.busyCursor(true);
        if (!snapshot.empty()) {
            file_.readSettings(snapshot.path, false, charWidth, charHeight);
            ::unlink(snapshot.path.c_str());
            if (hooks.refreshControlPanel) hooks.refreshControlPanel();
        }
        if (hooks.applyDisplayState) hooks.applyDisplayState();
        if (hooks.busyCursor) hooks.busyCursor(false);
    } else if (!snapshot.empty()) {
        // The load switched "Estt" off: the snapshot is not applied, but never left behind.
        ::unlink(snapshot.path.c_str());
    }
    // Cleared on both branches, so the next load can start.
    wb_.loadUnderWay = false;
}

} // namespace nephow::shell
