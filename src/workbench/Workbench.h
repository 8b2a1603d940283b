// The state of one running workbench: the shell's part and every subsystem's store, put together. Windows
// and nephow-cli hold one and pass each function the narrowest part it needs (the shell's part, one store,
// or the display's references); there are no mutable globals, so a test builds a fresh workbench in one line.
//
// A later subsystem adds its store here and registers its settings sections in the constructor.
#pragma once

#include "analysis/ContourSettings.h"
#include "analysis/Readouts.h"
#include "cases/CaseEditing.h"
#include "cases/CaseFigures.h"
#include "cases/CaseSession.h"
#include "display/Animation.h"
#include "display/DisplayState.h"
#include "display/DisplayStores.h"
#include "display/Enhancement.h"
#include "display/ViewGeometry.h"
#include "display/output/PrintLayout.h"
#include "drawing/DrawingMarks.h"
#include "drawing/DrawingStore.h"
#include "geo/MapOverlay.h"
#include "geo/PsSettings.h"
#include "geo/ViewingGeometry.h"
#include "gpv/GpvStore.h"
#include "gpvdisplay/GpvDisplaySettings.h"
#include "imagedata/ImageData.h"
#include "imagedata/Registration.h"
#include "shell/ShellState.h"
#include "workbench/CaseOpening.h"

namespace nephow::workbench {

// The shell's part is the base, so `wb.settings`, `wb.files` and the like read as before and a function of
// the shell takes the workbench as its `shell::ShellState&`.
struct Workbench : shell::ShellState {
    Workbench();

    imagedata::ImageData images;      // ImageType slots, the ImageStore and the expanded-pixel cache
    geo::PsSettings ps;               // the polar-stereographic view ("INF_SETUP")
    geo::SatellitePosition satellite; // the satellite of the viewing geometry ("MSR_SETUP")
    geo::MapState maps;               // map levels, place names, line styles and the map mask cache
    display::Animation animation{images, settings}; // frame lists, marks and the animation timer's state
    display::Enhancement enhancement;               // palettes and enhancement state per slot ("EMP_SETUP")
    display::DisplayState display;                  // the type and image the view shows
    display::ViewGeometry geometry;                 // the view's size, zoom and the stored zoom area
    // The unit "ページ設定" shows the margins ("PRN_SETUP", in `settings.prn`) in: kept until the program
    // ends, never stored.
    display::output::MarginUnit pageSetupUnit = display::output::MarginUnit::Millimetre;
    drawing::DrawingStore drawing{settings.orb.drw}; // the user's drawing (text, or overlays with "Drw")
    drawing::DrawingSettings drawingTools;           // the drawing tools' remembered choices ("DRW_SETUP")
    analysis::Measurement measurement; // the measurement points, switches ("MSR_SETUP") and graph ranges
    analysis::ContourSettings contour; // levels, hatch and switches of the contour display ("MSR_SETUP")
    drawing::MarkLibrary marks;        // the user marks loaded at start-up and the mark files met since
    // What the subsystems above the display lay over every picture of the view (the drawing, once the
    // program's composition has put it there).
    display::PictureLayers pictureLayers;
    gpv::GpvStore gpv; // the GPV slots: model runs and the external grid
    // What the GPV display draws and how ("GPV_SETUP" and the four slot sections).
    gpvdisplay::GpvDisplaySettings gpvDisplay;
    cases::CaseSession caseSession;                 // the case open at the moment
    cases::EditorSettings caseEditor;               // the case editor's settings ("EDT_SETUP")
    cases::FigureWindowPlace figurePlace;           // where "事例参照図" was last ("FIG_SETUP")
    cases::ExplanationSettings explanationSettings; // "画像解説"'s place and choices ("EXP_SETUP")
    // How a case registers its files and zooms the view: filled by the program (or a command) that has them.
    CaseOpenHooks caseHooks;

    // What a registration's scope takes for the model-grid files of its list: they go to `gpv`, and "Term"
    // prunes the runs there.
    imagedata::ModelGridReader modelGridReader();
    // The bytes the registered data hold, as the memory window counts them: the images and the model-grid
    // runs (the external grid and the derived fields kept for the display are not registered data).
    std::int64_t registeredBytes() const { return images.store.memoryTotal() + gpv.memoryBytes(); }

    // The stores the display windows work on.
    display::DisplayStores displayStores() {
        return {settings, images, maps, animation, enhancement, display, satellite, geometry, &pictureLayers};
    }
};

} // namespace nephow::workbench
