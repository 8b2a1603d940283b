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

// "ORB_SETUP": 34 entries. Switches are bools; the file holds them as "ON"/"OFF".
struct OrbSetup {
    bool save = false; // "Save": write the whole settings file at exit
    bool arun = true;  // "Arun": without a file on the command line, open AUTOORB.IDX (or AUTOORB.ATC) from
                       // the working folder at start-up; the registration commands stay off meanwhile
    bool jst = false;  // "Jst": times shown in the local zone instead of UTC
    bool cnf = true;   // "Cnf": ask before a registration starts, before erasing images, and on closing
    bool bmp = true;   // "Bmp": show the start-up picture NEPHOW.BMP of the program folder
    bool wav = true;   // "Wav": play the start-up sound NEPHOW.WAV of the program folder
    bool dmy = false;  // "Dmy": make placeholder images for missing times after a registration, and
                       // write the slots' placeholder values ("<slot>dmy" of "EMP_SETUP")
    bool dif = false;  // "Dif": derive difference images while reading
    bool logo = true;  // "Logo": show the shrinking logo at start-up before the start-up command runs
    bool spc = true;   // "Spc": start speech output at start-up
    bool drw = false;  // "Drw": the drawing eraser rubs out what it passes over instead of deleting lines
    bool sp3 = false;  // "Sp3": at start-up the slot "V2" becomes "S3"
    bool vs3 = false;  // "Vs3": at start-up the slot "WV" becomes "V3" (which drops "Sp3")
    bool trk = false;  // "Trk": the wind overlay serves cyclone tracks ("Track" instead of "Wind")
    bool rate = true;  // "Rate": keep the view's proportions when the window is maximised or resized
    bool zsrl = true;  // "Zsrl": scroll bars and the wheel move a zoomed view (menu check "拡大移動")
    bool opt = true;   // "Opt": fit the window to the image's optimal view size after a registration
    bool grid = true;  // "Grid": draw the latitude/longitude grid over the image
    bool map = true;   // "Map": draw the map over the image
    bool line = false; // "Line": the control panel's line-drawing overlay box
    bool blue = false; // "Blue": paint images with the blue variant of the palettes
    bool edel = true;  // "Edel": erase the registered images before a registration
    bool estt = false; // "Estt": keep the display state across a registration (saved before, read after)
    int monit = 0;     // "Monit": 1..16 places the window on that monitor; 0 leaves it to the window system
    int cpu = 0;       // "Cpu": workers that read images; 0 derives them from the processors
    int spd = 1;       // "Spd": animation speed, 1..10
    int intv = 3;      // "Intv": the grid interval, an index 0..9
    int dtm = -1;      // "Dtm": the corner (0..3) of the date/time stamp, -1 none
    int elem = 5;      // "Elem": the map elements drawn, a bit set
    int width = 651;   // "Width": the view's width in pixels
    int height = 651;  // "Height": the view's height in pixels
    int dmit = 0;      // "Dmit": the hours choice of "Dmy" (command line "-DMY=<hours>")
    int amin = 50;     // "Amin": minutes added to an image's start time before it is cut to its nominal time
    std::string intra = "RCVTOOL"; // "Intra": the receiving-station program of "ﾈｯﾄﾜｰｸ", then its arguments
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
    bool dtmSat = false; // "DtmSat": the date/time stamp names the satellite ("日時表示")
    bool dtmObs = false; // "DtmObs": the date/time stamp gives the observation time ("日時表示")
    bool adjAll = false; // "AdjAll": "地理位置微調整" applies to the image of every type at the shown time
    bool adjImg = false; // "AdjImg": "地理位置微調整" was last opened with Ctrl (resampling mode)
    bool aspRat = true;  // "AspRat": "画面サイズ" keeps the proportion of the entered size
    Rgb dtmCol{192, 192, 0};
    Rgb strCol{0, 192, 192};
    int mapDat = -1;
    std::string zoom = "0.000,0.000,0.000,0.000";
};

// "LST_SETUP"
struct LstSetup {
    bool sort = false; // "Sort": "動画リスト" lists the frames in time order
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
    bool odr = true;  // "-ODR": the frames of a type are kept in order of time
    bool elp = false; // "-ELP": correct transformed image files while reading them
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
