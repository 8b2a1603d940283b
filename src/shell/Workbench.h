// The state of one running workbench. Windows and nephow-cli hold one and pass what a function needs by
// reference; there are no mutable globals, so a test builds a fresh workbench in one line.
//
// Later subsystems add their stores here (image store, model-grid slots, drawing store, open case,
// display state) and register their settings sections with settingsFile.registry().
#pragma once

#include "display/Animation.h"
#include "display/DisplayState.h"
#include "display/Enhancement.h"
#include "geo/MapOverlay.h"
#include "geo/PsSettings.h"
#include "geo/ViewingGeometry.h"
#include "imagedata/ImageData.h"
#include "platform/Paths.h"
#include "shell/FileTable.h"
#include "shell/Settings.h"
#include "shell/SettingsRegistry.h"
#include "shell/Speech.h"

#include <string>

namespace nephow::shell {

struct Workbench {
    Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    ShellSettings settings;
    SettingsFile settingsFile{settings}; // the section tables over `settings`
    platform::DriveMap drives;           // drive letters of Windows-style paths, the DataDrive among them
    FileTable files;                     // every data reader opens its files here
    SpeechState speech;
    imagedata::ImageData images;      // ImageType slots, the ImageStore and the expanded-pixel cache
    geo::PsSettings ps;               // the polar-stereographic view ("INF_SETUP")
    geo::SatellitePosition satellite; // the satellite of the viewing geometry ("MSR_SETUP")
    geo::MapState maps;               // map levels, place names, line styles and the map mask cache
    display::Animation animation{images, settings}; // frame lists, marks and the animation timer's state
    display::Enhancement enhancement;               // palettes and enhancement state per slot ("EMP_SETUP")
    display::DisplayState display;                  // the type and image the view shows

    std::string settingsPath;   // the settings file in use
    std::string programFolder;  // read-only resources (start-up picture, maps, help)
    std::string writableFolder; // where the settings file and the user's files live
    std::string givenFile;      // the file word of the command line ("" when none)
    bool loadUnderWay = false;  // between beginLoad and endLoad
};

} // namespace nephow::shell
