/*
 * Builds the workbench's stores and ties each one to the settings file's registry, so one read or
 * write of the settings file reaches every subsystem's sections. Each registration gets the store
 * it fills, and the enhancement and contour registrations also get the image types.
 * modelGridReader gives image registration two callbacks that forward to the GPV store: one
 * registers a model-grid file, and the other prunes runs using the hour of the newest image.
 */
#include "workbench/Workbench.h"

#include "analysis/ContourSettings.h"
#include "display/EnhancementSettings.h"
#include "display/output/PrintLayout.h"
#include "drawing/DrawingStore.h"
#include "geo/PsSettingsSection.h"
#include "geo/SatelliteSettingsSection.h"
#include "gpvdisplay/GpvDisplaySettings.h"

namespace nephow::workbench {

Workbench::Workbench() {
    // "ENT_SETUP" and the per-type "max"/"min" entries of "EMP_SETUP" belong to the image types.
    imagedata::registerImageDataSettings(images, settingsFile.registry());
    geo::registerPsSettings(ps, settingsFile.registry());
    geo::registerSatelliteSettings(satellite, settingsFile.registry());
    display::registerEnhancementSettings(enhancement, images.types, &settings.orb.dmy,
                                         settingsFile.registry());
    // The margins stay in the shell's settings; the print layout owns their read rule.
    display::output::registerPrintSettings(settings.prn, settingsFile.registry());
    drawing::registerDrawingSettings(drawingTools, settingsFile.registry());
    analysis::registerMeasureSettings(measurement.settings, settingsFile.registry());
    analysis::registerContourSettings(contour, images.types, settingsFile.registry());
    gpvdisplay::registerGpvDisplaySettings(gpvDisplay, settingsFile.registry());
    cases::registerEditorSettings(caseEditor, settingsFile.registry());
    cases::registerFigureWindowSettings(figurePlace, settingsFile.registry());
    cases::registerExplanationSettings(explanationSettings, settingsFile.registry());
}

// Both lambdas capture this, so the returned reader must not be called after the workbench is
// destroyed.
imagedata::ModelGridReader Workbench::modelGridReader() {
    imagedata::ModelGridReader r;
    r.read = [this](shell::files::FileTable& table, platform::UserInterface& ui, const std::string& path,
                    const std::string& name, bool sameRun,
                    bool sameName) { return gpv.registerFile(table, ui, path, name, sameRun, sameName); };
    r.prune = [this](int hours, std::optional<std::int64_t> newestImageSeconds,
                     const std::vector<std::string>& registeredNow) {
        std::optional<std::int64_t> newestHour;
        // Integer division truncates toward zero, so negative seconds subtract 3599 first to round
        // down instead: -1 s gives (-1 - 3599) / 3600 = -1, and -3600 s gives -7199 / 3600 = -1,
        // while 7199 s gives 1.
        if (newestImageSeconds) // the hour the image falls in
            newestHour =
                *newestImageSeconds >= 0 ? *newestImageSeconds / 3600 : (*newestImageSeconds - 3599) / 3600;
        return gpv.pruneOlderThan(hours, newestHour, registeredNow);
    };
    return r;
}

} // namespace nephow::workbench
