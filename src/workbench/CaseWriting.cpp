/*
 * Gathers what a new case is written from. For each ordinary image slot that has frames, it
 * collects the frames between the animation marks, with their nominal times and file names. For
 * each model-grid slot that has runs, it adds a lookup that names the run chosen for a case time.
 * It also records the shown type, the current image's time and whether the animation runs. The
 * lookups hold the workbench's run lists by reference, so they must be called while those lists
 * stay unchanged.
 */
#include "workbench/CaseWriting.h"

#include "cases/CaseFile.h"
#include "shell/files/PathText.h"
#include "workbench/Workbench.h"

namespace nephow::workbench {

cases::NewCaseInput newCaseInput(const Workbench& wb) {
    cases::NewCaseInput in;
    in.halfHours = wb.images.types.switches().e30m;
    const auto nominal = [&wb](const imagedata::ImageFile& f) { return nominalCaseTime(wb, f); };
    // Slots whose case type name is empty have nothing to be written under and are passed over.
    for (int type = 0; type < imagedata::kSlotCount; ++type) { // the animation lists the ordinary slots
        // Difference images are made again when their sources register: they have no file to name.
        if (cases::caseTypeName(type)[0] == '\0' || wb.images.types.slot(type).difference) continue;
        const display::FrameList& list = wb.animation.frames(type);
        if (list.frameCount() == 0) continue;
        // An unset mark (0 or below) opens the range to that end of the list: with start 3, end 0
        // and 12 frames, frames 3 to 12 are written.
        const int first = list.startMark > 0 ? list.startMark : 1;
        const int last = list.endMark > 0 ? list.endMark : list.frameCount();
        cases::NewCaseType t{type, {}};
        for (int frame = first; frame <= last; ++frame) {
            const int index = wb.animation.storeIndexOf(type, frame);
            // A frame with no store index is left out rather than written empty.
            if (index < 0) continue;
            const imagedata::ImageFile& f = wb.images.store.at(index);
            // A placeholder frame keeps its nominal time but is written with no file name, only
            // the placeholder flag.
            const bool dummy = (f.flags() & imagedata::kFlagPlaceholder) != 0;
            t.frames.push_back({nominal(f),
                                dummy ? std::string() : std::string(shell::files::fileNamePart(f.fullName)),
                                dummy});
        }
        if (!t.frames.empty()) in.types.push_back(std::move(t));
    }
    // The case names of the model-grid slots, in slot order.
    static constexpr const char* kSlotNames[gpv::kModelSlotCount] = {"RGM&UP", "RGM&SF", "&GLM", "&MDM"};
    for (int s = 0; s < gpv::kModelSlotCount; ++s) {
        const std::vector<gpv::GpvFile>& runs = wb.gpv.runs[static_cast<std::size_t>(s)];
        if (runs.empty()) continue;
        // The lookup turns the case time into whole hours (seconds divided by 3600) and names the
        // run gpv::selectFile picks for that hour; it gives an empty name when the index is
        // negative.
        in.gpv.push_back({kSlotNames[s], [&runs](const cases::CaseTime& t) {
                              const int i = gpv::selectFile(runs, cases::caseTimeSeconds(t) / 3600, {});
                              return i < 0 ? std::string()
                                           : std::string(shell::files::fileNamePart(
                                                 runs[static_cast<std::size_t>(i)].fullName));
                          }});
    }
    // The start state names the shown type only when that type has a case type name; the time is
    // taken only when an image is current.
    if (const int shown = wb.animation.shownType(); shown >= 0 && cases::caseTypeName(shown)[0] != '\0') {
        in.currentType = shown;
        if (const int index = wb.animation.currentImage(); index >= 0)
            in.currentTime = nominal(wb.images.store.at(index));
    }
    in.anim = wb.animation.autoRunning();
    return in;
}

} // namespace nephow::workbench
