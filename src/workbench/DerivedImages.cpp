/*
 * Builds the placeholder step as a function bound to the workbench. Each time it runs, it collects
 * the forecast span of every registered model run and makes placeholder images with the settings
 * in force at that moment.
 */
#include "workbench/DerivedImages.h"

#include "imagedata/Placeholders.h"
#include "workbench/Workbench.h"

#include <vector>

namespace nephow::workbench {

std::function<void()> placeholderMaker(Workbench& wb, platform::UserInterface& ui) {
    return [&wb, &ui] {
        std::vector<imagedata::ForecastSpan> runs;
        for (const std::vector<gpv::GpvFile>& slot : wb.gpv.runs)
            for (const gpv::GpvFile& f : slot)
                runs.push_back({f.initialHour(), f.header.steps, f.header.interval});
        // With no model run there is no forecast hour to cover, so nothing is made.
        if (runs.empty()) return;
        const imagedata::RegistrationSwitches& sw = wb.images.types.switches();
        imagedata::PlaceholderParameters p;
        p.step = wb.settings.orb.dmit;
        p.drgh = sw.drgh;
        p.cmpr = sw.cmpr;
        p.method = sw.lzcm ? imagedata::RowCompression::Lzss : imagedata::RowCompression::RunLength;
        p.amin = wb.settings.orb.amin;
        p.halfHours = sw.e30m;
        // The display zone's offset applies only when Jst is on; otherwise the placeholder times
        // use offset 0.
        p.zoneMinutes = wb.settings.orb.jst ? wb.animation.zone.offsetMinutes : 0;
        imagedata::makePlaceholderImages(wb.images.store, wb.images.types, wb.images.dummy, runs, p, ui);
    };
}

} // namespace nephow::workbench
