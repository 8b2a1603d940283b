// Opening a case on the workbench: the case read into the session, its image and model-grid files looked
// for in its folders and registered through the program's registration, then the start state applied:
// the type and time shown, the animation range, the zoom area and the animation.
#pragma once

#include "cases/CaseSession.h"
#include "display/ViewGeometry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::platform {
class UserInterface;
}
namespace nephow::imagedata {
struct ImageFile;
}

namespace nephow::workbench {

struct Workbench;

// A program known to this installation that presents cases of its own: a case whose "[EXEC]" names it is
// handed to it. Only programs of this table are ever started, so a case from an untrusted medium cannot
// choose what runs.
struct CasePresenter {
    std::string name;    // as "[EXEC]" names it (compared without regard to letter case)
    std::string program; // the absolute path of its executable
    friend bool operator==(const CasePresenter&, const CasePresenter&) = default;
};
// The presenter file of the settings folder: lines "NAME=/absolute/path" (blank lines and lines starting
// with ";" or "#" passed over). Entries whose program is not an absolute path are left out.
inline constexpr const char* kPresenterFile = "PRESENTERS.INI";
std::vector<CasePresenter> readPresenterTable(std::string_view text);
// The presenter a case's "[EXEC]" hands it to: nothing when the line is empty, when its base name (without
// folder and extension) is `programName` in any letter case, or when the table has no such name.
std::optional<CasePresenter> presenterFor(const std::string& exec, const std::vector<CasePresenter>& table,
                                          const std::string& programName = "NEPHOW");

struct CaseOpenHooks {
    // Registers the files as the program registers a file list (GUI: the registrar with its progress
    // window; command line: registerFiles). Returns the images and model runs registered.
    std::function<int(const std::vector<std::string>& paths)> registerFiles;
    // Zooms the view to the start state's area (the view knows its character cell and proportions).
    std::function<void(const display::StoredZoomArea& area)> zoom;
    // Ends a zoom in force (the ZOOM command without values).
    std::function<void()> unzoom;
    // The windows follow the start state (the type, frame and marks shown).
    std::function<void()> refresh;
    // The case selection dialog over the index at `indexPath`: the chosen case file's path ("" when the
    // dialog was cancelled) and the search path of its "パス" field.
    std::function<std::string(const std::string& indexPath, std::string& searchPath)> chooseFromIndex;

    // The hand-off of "[EXEC]": the presenters known, the program's normal end up to the point of no return
    // (the exit question and the questions about unsaved work; false when the user cancelled), the start of
    // a presenter (the case path one argument of its own, no shell) and the end of this program once the
    // presenter runs. Without them every case opens here.
    std::vector<CasePresenter> presenters;
    std::function<bool()> prepareEnd;
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> startProgram;
    std::function<void()> end;
    // A message for the user (UTF-8): the files of the case that were found nowhere.
    std::function<void(const std::string& text)> tell;
    // The smallest view the settings accept (the interface font's cell); 0 x 0 when not known.
    int charWidth = 0, charHeight = 0;
};

// How a case's "[EXEC]" was dealt with.
enum class HandOff {
    Here,      // the case opens in this program
    Cancelled, // the user cancelled the end of the program: neither this program nor the presenter opens it
    Started,   // the presenter runs with the case; this program ends
};

struct CaseOpening {
    int code = 0;                     // 1 opened, else a platform error code
    std::vector<std::string> paths;   // the files registered, in case order
    std::vector<std::string> missing; // names of the case found in no folder
    int registered = 0;
    HandOff handOff = HandOff::Here;
    std::string settingsFile; // the case's settings file put in force ("" when none)
};

// The message naming the case's files that were found in none of its folders (UTF-8; "" when none).
std::string missingFilesMessage(const std::vector<std::string>& missing);

// The first phase of the start state: the settings file of "FILE" (looked for in the case folder, then its
// DATA folders) read in place of the settings in force; without FILE the user's own settings file comes
// back when a case's settings were in force. A FILE found nowhere leaves the settings as they are. Returns
// the path read ("" when none).
std::string applyCaseSettings(Workbench& wb, const cases::CaseSession& session, const CaseOpenHooks& hooks);

// The nominal time of `image` as a case names times.
cases::CaseTime nominalCaseTime(const Workbench& wb, const imagedata::ImageFile& image);

// Opens the case file at `path` into `session`; errors are reported through `ui` as well. `searchPath`,
// when given, replaces the case folder as the user's search path (the selection dialog's "パス").
CaseOpening openCase(Workbench& wb, cases::CaseSession& session, const std::string& path,
                     platform::UserInterface& ui, const CaseOpenHooks& hooks,
                     const std::string* searchPath = nullptr);

// The start state of `c` applied to the workbench: the type (when it has images), the frame nearest the
// time, the animation range of TERM, the zoom of ZOOM and the animation of ANIM.
void applyCaseStart(Workbench& wb, const cases::CaseFile& c, platform::UserInterface& ui,
                    const CaseOpenHooks& hooks);

} // namespace nephow::workbench
