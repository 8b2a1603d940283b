// The settings of the shell itself: "ORB_SETUP", "COL_SETUP", "CST_SETUP", "LST_SETUP", "PRN_SETUP"
// and the start-up switches that only the command line sets.
//
// Every member starts at its start-up default. Other subsystems keep their own sections in their own
// records and register them with the SettingsRegistry (shell/SettingsRegistry.h).
#pragma once

#include <cstdint>
#include <string>

namespace nephow::shell {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// "ORB_SETUP": 34 entries. Switches are ints holding 0 or 1, as the entries store them.
struct OrbSetup {
    int save = 0;                  // "Save"
    int arun = 1;                  // "Arun"
    int jst = 0;                   // "Jst"
    int cnf = 1;                   // "Cnf"
    int bmp = 1;                   // "Bmp"
    int wav = 1;                   // "Wav"
    int dmy = 0;                   // "Dmy"
    int dif = 0;                   // "Dif"
    int logo = 1;                  // "Logo"
    int spc = 1;                   // "Spc"
    int drw = 0;                   // "Drw"
    int sp3 = 0;                   // "Sp3"
    int vs3 = 0;                   // "Vs3"
    int trk = 0;                   // "Trk"
    int rate = 1;                  // "Rate"
    int zsrl = 1;                  // "Zsrl"
    int opt = 1;                   // "Opt"
    int grid = 1;                  // "Grid"
    int map = 1;                   // "Map"
    int line = 0;                  // "Line"
    int blue = 0;                  // "Blue"
    int edel = 1;                  // "Edel"
    int estt = 0;                  // "Estt"
    int monit = 0;                 // "Monit"
    int cpu = 0;                   // "Cpu"
    int spd = 1;                   // "Spd"
    int intv = 3;                  // "Intv"
    int dtm = -1;                  // "Dtm"
    int elem = 5;                  // "Elem"
    int width = 651;               // "Width"
    int height = 651;              // "Height"
    int dmit = 0;                  // "Dmit"
    int amin = 50;                 // "Amin"
    std::string intra = "RCVTOOL"; // "Intra"
};

// "COL_SETUP": line colours and widths.
struct ColSetup {
    Rgb grdCol{0, 0, 192};
    Rgb mapCol{0, 192, 0};
    Rgb drwCol{192, 0, 0};
    Rgb rngCol{192, 0, 192};
    Rgb mrkCol{255, 0, 255};
    Rgb extCol{255, 0, 255};
    int grdWid = 1;
    int mapWid = 1;
    int drwWid = 1;
    int rngWid = 1; // key "RngWId"
    int mrkWid = 1;
    int extWid = 1;
    friend bool operator==(const ColSetup&, const ColSetup&) = default;
};

// "CST_SETUP": date/time stamp, fine position adjustment, aspect ratio, map data choice.
struct CstSetup {
    int dtmSiz = 12;
    int dtmSat = 0;
    int dtmObs = 0;
    int adjAll = 0;
    int adjImg = 0;
    int aspRat = 1;
    Rgb dtmCol{192, 192, 0};
    Rgb strCol{0, 192, 192};
    int mapDat = -1;
    std::string zoom = "0.000,0.000,0.000,0.000";
};

// "LST_SETUP"
struct LstSetup {
    int sort = 0; // "Sort"
};

// "PRN_SETUP": printer margins.
struct PrnSetup {
    int top = 1200;
    int left = 1200;
    int right = 1200;
    int bottom = 1200;
};

// Switches that only the command line sets (no key in the file).
struct StartupSwitches {
    int odr = 1; // frames of a type ordered by time
    int elp = 0; // read-time correction of image files
};

struct ShellSettings {
    OrbSetup orb;
    ColSetup col;
    CstSetup cst;
    LstSetup lst;
    PrnSetup prn;
    StartupSwitches startup;
};

} // namespace nephow::shell
