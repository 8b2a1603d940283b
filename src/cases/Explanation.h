// The explanation of the open case as the "画像解説" window presents it, without the window: which block
// follows the frame on screen, the switches of the window's top row, the figure counter, and what a click on
// a link resolves to.
#pragma once

#include "cases/CaseFile.h"
#include "cases/CaseSession.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nephow::cases {

// What the pane shows when no block belongs to the frame.
inline constexpr const char* kNoExplanationText = "該当の解説文がありません"; // UTF-8
inline constexpr const char* kSpeechUnavailableText = "音声出力を使用できません";

// The font sizes of the "Size" list, in points.
inline constexpr int kExplanationFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 36, 40};

// The pixel height of the pane's font: the screen's horizontal dots per inch x points / 90, rounded.
int explanationPixelSize(int dpi, int points);

// The block shown for a frame of nominal time `t`: the summary while animating, with SUMRY on or in a
// preview; otherwise the first block labelled with `t`. Nothing when there is no such block or the block
// has no line to show.
const TextBlock* explanationBlock(const CaseFile& c, const std::optional<CaseTime>& t, bool summary);

// The window's state over one case.
class Explanation {
public:
    Explanation() = default;
    Explanation(const Explanation&) = delete;
    Explanation& operator=(const Explanation&) = delete;

    // Starts presenting `c` with its start state's switches. The explanation keeps its own copy, so a case
    // opened over the session's does not pull the text from under the window.
    void present(const CaseFile& c, bool preview);
    void clear();
    const CaseFile* caseFile() const { return case_.get(); }

    bool mark = true;       // MARK: the case marks drawn over the image
    bool figures = false;   // BMP: the figure window shown
    bool talk = false;      // TALK: the block read aloud when it is shown
    bool summary = false;   // SUMRY
    bool minimised = false; // MINI
    bool preview = false;
    int fontSize = 12; // points
    int group = 0;     // mark group 0..8 (0 all)

    // The frame changed (or the animation started or stopped): chooses the block again. True when another
    // block (or none instead of one) is shown now.
    bool follow(const std::optional<CaseTime>& frameTime, bool animating);
    // Chooses the block again for the last frame (after a switch such as SUMRY changed).
    bool reselect() { return follow(frameTime_, animating_); }
    const TextBlock* block() const { return block_; }
    const std::optional<CaseTime>& frameTime() const { return frameTime_; }
    bool animating() const { return animating_; }

    // The figures of the block: their count after loading, and the one shown (1-based, 0 when none).
    int figureCount = 0;
    int figure = 0;
    // A figure reference n: figure n, the last one when there are fewer.
    int clampFigure(int n) const;

private:
    std::unique_ptr<const CaseFile> case_;
    const TextBlock* block_ = nullptr;
    std::optional<CaseTime> frameTime_;
    bool animating_ = false;
};

// What a click on a link does.
struct LinkAction {
    enum class Kind { NotFound, Open, Register, Refused } kind = Kind::NotFound;
    std::vector<std::string> paths; // the files to open, or the image files to register
    std::string refused;            // the file refused (Kind::Refused)
};

// Whether the file at `path` would run a program when opened: an executable (ELF, PE, "#!" script), a
// script or installer by its extension, or a desktop entry.
bool runsProgram(const std::string& path);

// Resolves the link `argument` of the open case: the file in the case folder, then the DATA folders; a
// name ending in "MLT" lists files to open (one per line, relative to the list's folder), one ending in
// "SAT" lists image files to register. A file that would run a program is refused, the whole list with it.
LinkAction resolveLink(const CaseSession& session, const std::string& argument);

// The TermsDictionary entry a note names: the case's terms file in the case folder, then the DATA folders.
// Nothing when the file or the entry is missing.
std::optional<TextBlock> noteEntry(const CaseSession& session, const std::string& name);
// The command lines of a text (a terms entry's), one per line with CR LF, in order; "" when none.
std::string commandText(const TextBlock& block);

} // namespace nephow::cases
