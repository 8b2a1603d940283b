// The case commands that drive the display: the lines "//ANIM", "//CLEAR", "//LIMIT", "//WAVE", "//ZOOM",
// "//GPV", "//MEASURE" and "//WAIT" of a case's explanation text and of its terms entries, carried out on
// the workbench. The runner changes the workbench's state itself (type, frames, marks, limit, the GPV
// display's choices); what only a window can do (zoom the view, repaint, play a sound, replay mouse actions,
// hold the animation timer) goes through hooks the program fills, so a test drives it without a window.
//
// Where a command acts: in explanation text only the drawing keywords, "WAIT" and "BMP" (the drawing
// keywords are drawn by the case marks layer and "BMP" loads figures in the figure window, so the runner
// itself carries out only "WAIT" there); in a terms entry every keyword, so that a note link whose entry
// holds only commands serves as a button that drives the display.
#pragma once

#include "analysis/Readouts.h"
#include "cases/TimeLabel.h"
#include "display/ViewGeometry.h"
#include "drawing/DrawingLanguage.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nephow::platform {
class UserInterface;
}

namespace nephow::workbench {

struct Workbench;

enum class CommandPlace {
    ExplanationText, // a block (or the summary) of the case's explanation text
    TermsEntry,      // an entry of the terms file, shown in the note pop-up
};

// Whether a command of `keyword` acts at `where`.
bool commandActs(drawing::Keyword keyword, CommandPlace where);

// One mouse action of a replayed measurement, at a view position in display pixels.
enum class MouseAction { Click, Press, Release, DoubleClick };
struct ReplayedMouse {
    MouseAction action = MouseAction::Click;
    int x = 0, y = 0;
    friend bool operator==(const ReplayedMouse&, const ReplayedMouse&) = default;
};

// What "MEASURE" asks of the image window: end the measurement, or choose a mode (and sub-mode) and
// replay the mouse actions at the points of the command.
struct MeasureReplay {
    bool quit = false;
    analysis::MeasureMode mode = analysis::MeasureMode::Value;
    int subMode = 0; // "-n", 0 when not given
    std::vector<ReplayedMouse> actions;
};

struct CaseCommandHooks {
    // The view zoomed to an area (the case zoom, the stored "Zoom" setting untouched); unzoom ends a zoom.
    std::function<void(const display::StoredZoomArea& area)> zoom;
    std::function<void()> unzoom;
    // The windows follow the changed state (type, frame, marks, animation, GPV choices).
    std::function<void()> refresh;
    // Plays a wave file already checked to be RIFF; returns at once.
    std::function<void(const std::string& path)> playWave;
    // Stops the animation timer and starts it again after `seconds`.
    std::function<void(int seconds)> holdAnimation;
    // The measurement replayed on the image window.
    std::function<void(const MeasureReplay& replay)> measure;
    // The width and height of the view in pixels, for turning points into view positions.
    std::function<std::pair<int, int>()> viewSize;
};

// What became of one command line.
struct CommandOutcome {
    int line = 0; // from 1 within the text run
    drawing::Keyword keyword = drawing::Keyword::Line;
    bool acted = false;
    std::string note; // why it did nothing, or what it left to another window
};

class CaseCommandRunner {
public:
    // `wb` and `ui` must outlive the runner.
    CaseCommandRunner(Workbench& wb, platform::UserInterface& ui);

    CaseCommandHooks hooks;

    // Carries out the command lines of `commandText` (CP932 lines ended by CR LF, LF or CR: a block, the
    // summary or a terms entry) that act at `where`, in order. Lines that are not commands are passed over;
    // one outcome per command line.
    std::vector<CommandOutcome> run(std::string_view commandText, CommandPlace where);

    // The image of store index `index` came on screen: marks erased by CLEAR come back, and the commands of
    // its time block in the open case act as explanation text does (a WAIT holds a running animation).
    std::vector<CommandOutcome> frameShown(int index);

    // The drawing commands of the terms entries run since the last CLEAR (one per line), drawn with the
    // case marks.
    const std::string& noteMarks() const { return noteMarks_; }
    // Whether the case marks are drawn over store image `index`: after "CLEAR" they are not, until another
    // image is shown.
    bool marksShownOver(int index) const { return index != clearedImage_; }

    // The view position of a latitude/longitude on the image shown (nothing without a shown image or
    // outside the picture's navigation).
    std::optional<std::pair<int, int>> viewPosition(double lat, double lon) const;

private:
    CommandOutcome runOne(const drawing::DrawingCommand& c, std::string_view line);
    CommandOutcome anim(const drawing::DrawingCommand& c);
    CommandOutcome gpv(const drawing::DrawingCommand& c);
    CommandOutcome measure(const drawing::DrawingCommand& c);
    CommandOutcome wave(const drawing::DrawingCommand& c);

    Workbench& wb_;
    platform::UserInterface& ui_;
    std::string noteMarks_;
    int clearedImage_ = -2;
    int lastShown_ = -2;
};

// The frame of `type` whose nominal time lies nearest `t` (the earlier one on a tie); 0 when none.
int nearestCaseFrame(const Workbench& wb, int type, const cases::CaseTime& t);

} // namespace nephow::workbench
