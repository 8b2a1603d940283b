/*
 * Carries out the "//" command lines of a case's texts against the workbench. run takes each line
 * that starts with "//" after blanks, is not a mark group and parses, and gives it one
 * CommandOutcome with its line number. commandActs and the place decide whether the line is only
 * noted or passed to runOne, which acts by keyword, either itself or through anim, gpv, measure
 * and wave. frameShown runs the explanation block of the image being shown, once per change of
 * image. Effects outside the workbench go through hooks, each called only when set.
 */
#include "workbench/CaseCommands.h"

#include "cases/CaseFile.h"
#include "cases/CaseText.h"
#include "cases/Explanation.h"
#include "geo/Navigation.h"
#include "gpvdisplay/GpvSelection.h"
#include "imagedata/HeaderGeography.h"
#include "platform/FileIo.h"
#include "platform/UserInterface.h"
#include "shell/ProfileFile.h"
#include "workbench/Workbench.h"

#include <cstdlib>
#include <limits>

namespace nephow::workbench {

using drawing::Keyword;

bool commandActs(Keyword keyword, CommandPlace where) {
    // In a terms entry every keyword acts; in explanation text only drawing commands, Wait and Bmp
    // do, and run then only notes the drawing ones.
    if (where == CommandPlace::TermsEntry) return true;
    return drawing::isDrawingKeyword(keyword) || keyword == Keyword::Wait || keyword == Keyword::Bmp;
}

// Returns the 1-based frame whose image's nominal case time is closest to t, or 0 when no frame
// has a stored, non-placeholder image. On a tie the strict comparison keeps the earlier frame: for
// 12:00, frames at 11:50 and 12:10 are both 600 seconds away, and 11:50 wins.
int nearestCaseFrame(const Workbench& wb, int type, const cases::CaseTime& t) {
    const display::FrameList& list = wb.animation.frames(type);
    const std::int64_t want = cases::caseTimeSeconds(t);
    int best = 0;
    std::int64_t bestGap = std::numeric_limits<std::int64_t>::max();
    for (int frame = 1; frame <= list.frameCount(); ++frame) {
        const int index = wb.animation.storeIndexOf(type, frame);
        if (index < 0 || wb.animation.isPlaceholderFrame(type, frame)) continue;
        const std::int64_t s = cases::caseTimeSeconds(nominalCaseTime(wb, wb.images.store.at(index)));
        const std::int64_t gap = std::llabs(s - want);
        if (gap < bestGap) {
            bestGap = gap;
            best = frame;
        }
    }
    return best;
}

CaseCommandRunner::CaseCommandRunner(Workbench& wb, platform::UserInterface& ui) : wb_(wb), ui_(ui) {}

std::vector<CommandOutcome> CaseCommandRunner::run(std::string_view commandText, CommandPlace where) {
    std::vector<CommandOutcome> out;
    for (const cases::TextLine& line : cases::splitLines(commandText)) {
        const std::string_view text = cases::skipBlanks(line.text);
        // Lines not opening with "//", and lines shorter than two characters, get no outcome;
        // neither do lines that fail to parse.
        if (text.size() < 2 || text[0] != '/' || text[1] != '/') continue;
        if (drawing::markGroup(text)) continue;
        const drawing::ParsedLine parsed = drawing::parseCommandLine(text);
        if (!parsed.ok) continue;
        CommandOutcome o;
        if (!commandActs(parsed.command.keyword, where)) {
            o.keyword = parsed.command.keyword;
            o.note = "does not act in explanation text";
        } else if (where == CommandPlace::ExplanationText &&
                   drawing::isDrawingKeyword(parsed.command.keyword)) {
            // Drawing commands in explanation text are not collected, so noteMarks_ gains only
            // lines run from a terms entry.
            o.keyword = parsed.command.keyword;
            o.note = "drawn with the case marks";
        } else {
            o = runOne(parsed.command, text);
        }
        o.line = line.number;
        out.push_back(std::move(o));
    }
    return out;
}

std::vector<CommandOutcome> CaseCommandRunner::frameShown(int index) {
    // The same image shown again runs nothing; lastShown_ is set before the checks below, so even
    // an image with no block is not looked up twice in a row.
    if (index == lastShown_) return {};
    lastShown_ = index;
    // Any other image than the one Clear ran on resets clearedImage_ to -2, the value runOne also
    // sets when marks are added.
    if (index != clearedImage_) clearedImage_ = -2;
    const cases::CaseSession& s = wb_.caseSession;
    if (!s.isOpen() || index < 0 || index >= wb_.images.store.count()) return {};
    // The block is chosen by the image's nominal case time, and an image with no block runs
    // nothing.
    const cases::TextBlock* block = s.file().blockFor(nominalCaseTime(wb_, wb_.images.store.at(index)));
    if (!block) return {};
    return run(cases::commandText(*block), CommandPlace::ExplanationText);
}

CommandOutcome CaseCommandRunner::runOne(const drawing::DrawingCommand& c, std::string_view line) {
    CommandOutcome o;
    o.keyword = c.keyword;
    if (drawing::isDrawingKeyword(c.keyword)) {
        // A terms entry's drawing commands join the case marks until the next CLEAR.
        if (!c.drawsNothing.empty()) {
            o.note = c.drawsNothing;
            return o;
        }
        // The collected lines grow one line at a time until Clear empties them.
        noteMarks_ += std::string(line) + "\n";
        clearedImage_ = -2;
        o.acted = true;
        if (hooks.refresh) hooks.refresh();
        return o;
    }
    switch (c.keyword) {
    case Keyword::Bmp:
        o.note = "loaded by the figure window";
        return o;
    case Keyword::Wait:
        // Wait holds the animation for waitSeconds only while it plays automatically.
        if (!wb_.animation.autoRunning()) {
            o.note = "no animation running";
            return o;
        }
        if (hooks.holdAnimation) hooks.holdAnimation(c.waitSeconds);
        o.acted = true;
        return o;
    case Keyword::Anim:
        return anim(c);
    case Keyword::Clear:
        noteMarks_.clear();
        // Remembers the image Clear ran on; frameShown resets this once another image is shown.
        clearedImage_ = wb_.animation.currentImage();
        if (hooks.refresh) hooks.refresh();
        o.acted = true;
        return o;
    case Keyword::Limit:
        // Limit with no words removes the limit; a word that is not a time label leaves it as it
        // was.
        if (c.words.empty()) {
            wb_.caseSession.limit.reset();
        } else if (const auto t = cases::parseTimeLabel(c.words.front())) {
            wb_.caseSession.limit = *t;
        } else {
            o.note = "not a time label";
            return o;
        }
        o.acted = true;
        if (hooks.refresh) hooks.refresh();
        return o;
    case Keyword::Wave:
        return wave(c);
    case Keyword::Zoom:
        if (c.words.empty()) {
            if (hooks.unzoom) hooks.unzoom();
            o.acted = true;
        } else if (c.hasZoomArea) {
            // The command gives latitude, longitude of two corners; the stored area is north, west, south,
            // east.
            const double lat0 = c.zoomArea[0] / 1e4, lon0 = c.zoomArea[1] / 1e4, lat1 = c.zoomArea[2] / 1e4,
                         lon1 = c.zoomArea[3] / 1e4;
            if (hooks.zoom)
                hooks.zoom(display::zoomAreaFromDegrees(std::max(lat0, lat1), std::min(lon0, lon1),
                                                        std::min(lat0, lat1), std::max(lon0, lon1)));
            o.acted = true;
        } else {
            o.note = "fewer than four valid values";
        }
        return o;
    case Keyword::Gpv:
        return gpv(c);
    case Keyword::Measure:
        return measure(c);
    default:
        return o;
    }
}

// The words are the image type, a start time, an end time and either "ANIM…" or a time to show.
// Times map to the nearest frame, and an unreadable time counts as absent.
CommandOutcome CaseCommandRunner::anim(const drawing::DrawingCommand& c) {
    CommandOutcome o;
    o.keyword = c.keyword;
    const auto slot = c.words.empty() ? std::nullopt : cases::caseTypeSlot(c.words[0]);
    if (!slot || *slot >= imagedata::kSlotCount || wb_.animation.frames(*slot).frameCount() == 0) {
        o.note = "no images of that type";
        return o;
    }
    const int type = *slot;
    // The type is switched only when another type is shown, and any result of showType other than
    // 1 stops here.
    if (wb_.animation.shownType() != type && wb_.animation.showType(type, false, ui_) != 1) {
        o.note = "the type could not be shown";
        return o;
    }
    const auto frameAt = [this, type](const std::string& word) {
        const auto t = cases::parseTimeLabel(word);
        return t ? nearestCaseFrame(wb_, type, *t) : 0;
    };
    const int first = c.words.size() > 1 ? frameAt(c.words[1]) : 0;
    const int last = c.words.size() > 2 ? frameAt(c.words[2]) : 0;
    // Marks are reset only when a start or an end was found. E.g. start frame 3 and end 7 set the
    // end 7, then the start 3; an end before the start (2 against 5) is not set, leaving only the
    // start.
    if (first > 0 || last > 0) {
        wb_.animation.resetAllMarks();
        // The end first when it moves right, so the start never passes it on the way.
        if (last > 0 && last >= first) wb_.animation.setMark(type, display::Mark::End, last);
        if (first > 0) wb_.animation.setMark(type, display::Mark::Start, first);
    }
    if (c.words.size() > 3) {
        // A fourth word beginning with "ANIM" in any case starts automatic play. Otherwise a time
        // selects its nearest frame and stops play, and an unreadable time does nothing.
        if (cases::startsWithIgnoringCase(c.words[3], "ANIM")) {
            wb_.animation.startAuto();
        } else if (const int f = frameAt(c.words[3]); f > 0) {
            wb_.animation.stopAuto();
            wb_.animation.selectFrame(f);
        }
    }
    o.acted = true;
    if (hooks.refresh) hooks.refresh();
    return o;
}

CommandOutcome CaseCommandRunner::gpv(const drawing::DrawingCommand& c) {
    CommandOutcome o;
    o.keyword = c.keyword;
    if (c.words.empty()) {
        o.note = "no model";
        return o;
    }
    gpvdisplay::GpvDisplaySettings& s = wb_.gpvDisplay;
    // QUIT hides the display without needing a model or touching the element selection.
    if (shell::sameProfileName(c.words[0], "QUIT")) {
        s.shown = false;
        o.acted = true;
        if (hooks.refresh) hooks.refresh();
        return o;
    }
    const int slot = gpvdisplay::slotNamed(c.words[0]);
    if (slot < 0 || c.words[0].size() < 3) { // the file tags are not model words here
        o.note = "unknown model";
        return o;
    }
    if (wb_.gpv.runs[static_cast<std::size_t>(slot)].empty()) {
        o.note = "the model holds no data";
        return o;
    }
    // Every element button of the model goes off first, then the named ones come on.
    for (int m = 0; m < gpv::kModelSlotCount; ++m) {
        gpvdisplay::SlotSettings& ss = s.models[static_cast<std::size_t>(m)];
        ss.rowOn.fill(false);
        for (auto& row : ss.on)
            row.fill(false);
    }
    s.surface = false;
    int named = 0;
    for (std::size_t i = 1; i < c.words.size(); ++i) {
        const std::string& w = c.words[i];
        std::string item;
        if (gpvdisplay::isSurfaceSlot(slot)) {
            item = c.words[0] + ":Srf:" + w;
        } else {
            // The level runs to the first hyphen; the element name may hold one of its own ("T-TD").
            const std::size_t dash = w.find('-');
            // A word without a hyphen has no level, so it is skipped and counts as unknown;
            // "850-T-TD" becomes "<model>:850:T-TD".
            if (dash == std::string::npos) continue;
            item = c.words[0] + ":" + w.substr(0, dash) + ":" + w.substr(dash + 1);
        }
        if (gpvdisplay::selectByNames(s, item) == 1) ++named;
    }
    s.selected = slot;
    s.shown = true;
    o.acted = true;
    // Word 0 is the model, so every further word must be known; three words with one known give
    // the note, though the display is still shown.
    if (named + 1 < static_cast<int>(c.words.size())) o.note = "some element names were not known";
    if (hooks.refresh) hooks.refresh();
    return o;
}

std::optional<std::pair<int, int>> CaseCommandRunner::viewPosition(double lat, double lon) const {
    const int index = wb_.animation.currentImage();
    // There is no position without a current image in the store, or without a viewSize hook to
    // give the view's size.
    if (index < 0 || index >= wb_.images.store.count() || !hooks.viewSize) return std::nullopt;
    const auto [w, h] = hooks.viewSize();
    const geo::DisplayView view = wb_.geometry.viewFor(w, h);
    const geo::IntXY p = geo::geoToDisplay(imagedata::frameOf(wb_.images.store.at(index).header()), view,
                                           geo::LatLon{lat, lon});
    return std::pair{p.x, p.y};
}

CommandOutcome CaseCommandRunner::measure(const drawing::DrawingCommand& c) {
    CommandOutcome o;
    o.keyword = c.keyword;
    struct Tool {
        const char* word;
        analysis::MeasureMode mode;
        int maxSubMode;
    };
    // A sub-mode is kept only within 1 to maxSubMode; if it is out of range, r.subMode stays at
    // its default and the command still runs.
    static constexpr Tool kTools[] = {
        {"BRIT", analysis::MeasureMode::Value, 4},      {"MOVE", analysis::MeasureMode::Movement, 0},
        {"TIME", analysis::MeasureMode::TimeSeries, 0}, {"CROSS", analysis::MeasureMode::CrossSection, 0},
        {"CONTOUR", analysis::MeasureMode::Contour, 0}, {"HIST", analysis::MeasureMode::Frequency, 5},
    };
    MeasureReplay r;
    if (shell::sameProfileName(c.measureTool, "QUIT")) {
        // Quit is sent to the measure hook with no mode and no points.
        r.quit = true;
    } else {
        const Tool* tool = nullptr;
        for (const Tool& t : kTools)
            if (shell::sameProfileName(c.measureTool, t.word)) tool = &t;
        if (!tool) {
            o.note = "unknown measurement tool";
            return o;
        }
        r.mode = tool->mode;
        if (c.measureSubMode >= 1 && c.measureSubMode <= tool->maxSubMode) r.subMode = c.measureSubMode;
        std::vector<std::pair<int, int>> at;
        for (const drawing::CommandPoint& p : c.points) {
            const auto v = viewPosition(p.lat, p.lon);
            // A single point that cannot be placed fails the whole command, and nothing reaches
            // the hook.
            if (!v) {
                o.note = "no image shown";
                return o;
            }
            at.push_back(*v);
        }
        const auto put = [&r, &at](MouseAction a, std::size_t k) {
            r.actions.push_back({a, at[k].first, at[k].second});
        };
        // Value and time series need one point; movement, cross section and contour need two;
        // frequency needs three. Frequency alone uses the points beyond these.
        std::size_t needed = 1;
        switch (r.mode) {
        case analysis::MeasureMode::Movement:
        case analysis::MeasureMode::CrossSection:
        case analysis::MeasureMode::Contour:
            needed = 2;
            break;
        case analysis::MeasureMode::Frequency:
            needed = 3;
            break;
        default:
            break;
        }
        if (at.size() < needed) {
            o.note = "too few points";
            return o;
        }
        switch (r.mode) {
        case analysis::MeasureMode::Value:
        case analysis::MeasureMode::TimeSeries:
            put(MouseAction::Click, 0);
            break;
        case analysis::MeasureMode::Movement:
            put(MouseAction::Click, 0);
            put(MouseAction::Click, 1);
            break;
        case analysis::MeasureMode::CrossSection:
        case analysis::MeasureMode::Contour:
            put(MouseAction::Press, 0);
            put(MouseAction::Release, 1);
            break;
        // Frequency clicks every point and then double-clicks the last: four points give four
        // clicks and a double-click on the fourth.
        case analysis::MeasureMode::Frequency:
            for (std::size_t k = 0; k < at.size(); ++k)
                put(MouseAction::Click, k);
            put(MouseAction::DoubleClick, at.size() - 1);
            break;
        }
    }
    if (hooks.measure) hooks.measure(r);
    o.acted = true;
    return o;
}

CommandOutcome CaseCommandRunner::wave(const drawing::DrawingCommand& c) {
    CommandOutcome o;
    o.keyword = c.keyword;
    // The sound is looked up through the open case's data; with no case open it is never found.
    const std::string path = wb_.caseSession.isOpen() ? wb_.caseSession.findData(c.text) : std::string();
    if (path.empty()) {
        o.note = "sound file not found";
        return o;
    }
    std::string bytes;
    // The file is read whole and must start with the two bytes "RI"; a short or unreadable file
    // gets the note, and nothing plays.
    if (platform::readFileBytes(path, bytes) != platform::ReadStatus::Ok || bytes.size() < 2 ||
        bytes.compare(0, 2, "RI") != 0) {
        o.note = "not a RIFF wave file";
        return o;
    }
    if (hooks.playWave) hooks.playWave(path);
    o.acted = true;
    return o;
}

} // namespace nephow::workbench
