// Opening a case on the workbench: the case read into the session, its image and model-grid files looked
// for in its folders and registered through the program's registration, then the start state applied:
// the type and time shown, the animation range, the zoom area and the animation.
#pragma once

#include "cases/CaseSession.h"
#include "display/ViewGeometry.h"

#include <functional>
#include <string>
#include <vector>

namespace nephow::platform {
class UserInterface;
}
namespace nephow::imagedata {
struct ImageFile;
}

namespace nephow::workbench {

struct Workbench;

struct CaseOpenHooks {
    // Registers the files as the program registers a file list (GUI: the registrar with its progress
    // window; command line: registerFiles). Returns the images and model runs registered.
    std::function<int(const std::vector<std::string>& paths)> registerFiles;
    // Zooms the view to the start state's area (the view knows its character cell and proportions).
    std::function<void(const display::StoredZoomArea& area)> zoom;
    // The windows follow the start state (the type, frame and marks shown).
    std::function<void()> refresh;
    // The case selection dialog over the index at `indexPath`: the chosen case file's path ("" when the
    // dialog was cancelled) and the search path of its "パス" field.
    std::function<std::string(const std::string& indexPath, std::string& searchPath)> chooseFromIndex;
};

struct CaseOpening {
    int code = 0;                     // 1 opened, else a platform error code
    std::vector<std::string> paths;   // the files registered, in case order
    std::vector<std::string> missing; // names of the case found in no folder
    int registered = 0;
};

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
