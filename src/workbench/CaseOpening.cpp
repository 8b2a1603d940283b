#include "workbench/CaseOpening.h"

#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "workbench/Workbench.h"

#include <cstdlib>
#include <limits>

namespace nephow::workbench {
namespace {} // namespace

cases::CaseTime nominalCaseTime(const Workbench& wb, const imagedata::ImageFile& image) {
    const imagedata::HeaderTime n =
        imagedata::nominalTime(image.header().start, wb.settings.orb.amin, wb.images.types.switches().e30m);
    return {n.century * 100 + n.year, n.month, n.day, n.hour, n.minute};
}

namespace {

// The frame of `type` whose nominal time lies nearest `t` (the earlier one on a tie); 0 when none.
int nearestFrame(const Workbench& wb, int type, const cases::CaseTime& t) {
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

} // namespace

CaseOpening openCase(Workbench& wb, cases::CaseSession& session, const std::string& path,
                     platform::UserInterface& ui, const CaseOpenHooks& hooks, const std::string* searchPath) {
    CaseOpening out;
    out.code = session.open(path);
    if (out.code < 0) {
        ui.reportError(out.code);
        return out;
    }
    if (searchPath && !searchPath->empty()) session.searchPath = *searchPath;
    out.paths = session.resolveImages(&out.missing);
    if (hooks.registerFiles && !out.paths.empty()) out.registered = hooks.registerFiles(out.paths);
    if (out.registered <= 0) {
        session.close();
        out.code = platform::kErrCommentary;
        ui.reportError(out.code);
        return out;
    }
    applyCaseStart(wb, session.file(), ui, hooks);
    return out;
}

void applyCaseStart(Workbench& wb, const cases::CaseFile& c, platform::UserInterface& ui,
                    const CaseOpenHooks& hooks) {
    const cases::CaseInit& in = c.init;
    wb.animation.stopAuto();
    int type = wb.animation.shownType();
    if (in.imageType && *in.imageType < imagedata::kSlotCount &&
        wb.animation.frames(*in.imageType).frameCount() > 0 && *in.imageType != type) {
        if (wb.animation.showType(*in.imageType, false, ui) == 1) type = *in.imageType;
    }
    if (type >= 0 && type < imagedata::kSlotCount) {
        if (in.termStart && in.termEnd) {
            const int a = nearestFrame(wb, type, *in.termStart);
            const int b = nearestFrame(wb, type, *in.termEnd);
            if (a > 0 && b >= a) {
                // The end first when it moves right, so the start never passes it on the way.
                wb.animation.resetAllMarks();
                wb.animation.setMark(type, display::Mark::End, b);
                wb.animation.setMark(type, display::Mark::Start, a);
            }
        }
        if (in.time)
            if (const int f = nearestFrame(wb, type, *in.time); f > 0) wb.animation.selectFrame(f);
    }
    if (in.hasZoom && hooks.zoom) {
        // The case writes latitude, longitude of two corners; the stored area is north, west, south, east.
        const double lat0 = in.zoom[0] / 1e4, lon0 = in.zoom[1] / 1e4, lat1 = in.zoom[2] / 1e4,
                     lon1 = in.zoom[3] / 1e4;
        hooks.zoom(display::zoomAreaFromDegrees(std::max(lat0, lat1), std::min(lon0, lon1),
                                                std::min(lat0, lat1), std::max(lon0, lon1)));
    }
    if (in.anim.value_or(false)) wb.animation.startAuto();
    if (hooks.refresh) hooks.refresh();
}

} // namespace nephow::workbench
