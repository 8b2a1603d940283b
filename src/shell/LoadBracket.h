// The load bracket around every load (registration, case, hand-over, dropped file): guards against a
// second load while one runs and, with "Estt" on, keeps a settings snapshot that is restored after it.
#pragma once

#include "shell/SettingsRegistry.h"
#include "shell/ShellState.h"

#include <functional>
#include <string>

namespace nephow::shell {

// Identifies the snapshot file of one bracket; empty when no snapshot was taken.
struct LoadSnapshot {
    std::string path;
    bool empty() const { return path.empty(); }
};

// What later subsystems do inside the bracket; every hook may be empty.
struct LoadHooks {
    std::function<void()> processEvents;            // let pending window events run
    std::function<void()> recordDisplayState;       // keep the display state
    std::function<void()> applyDisplayState;        // put the kept display state back
    std::function<bool()> anyImageRegistered;       // is there data to erase?
    std::function<void(bool confirm)> eraseAllData; // the erase-all command, asking first when confirm
    std::function<void()> reselectImageType;        // the type selected in the control panel again
    std::function<void()> refreshControlPanel;      // after the snapshot was read back
    std::function<void(bool busy)> busyCursor;      // hourglass on/off
};

class LoadBracket {
public:
    // Uses wb.settingsPath (its last three characters prefix the snapshot name), wb.settings through
    // `file`, and wb.loadUnderWay as the guard.
    explicit LoadBracket(ShellState& wb) : wb_(wb), file_(wb.settingsFile) {}

    // False (and nothing done) while a load is under way. `snapshot` receives the snapshot when one
    // was wanted and "Estt" is on (left empty when the snapshot cannot be written).
    bool beginLoad(bool wantSnapshot, LoadSnapshot* snapshot = nullptr);
    // Reads the snapshot back (full read), deletes it, applies the display state; always ends the load.
    void endLoad(const LoadSnapshot& snapshot);

    LoadHooks hooks;
    // The character cell checked when the snapshot is read back (the measured interface font).
    int charWidth = 0;
    int charHeight = 0;

    // Where snapshots are made; temporaryFolder() when empty.
    std::string tempFolder;

private:
    std::string makeSnapshot();

    ShellState& wb_;
    SettingsFile& file_;
};

} // namespace nephow::shell
