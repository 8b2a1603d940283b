// The polar-stereographic settings of "INF_SETUP".
#pragma once

namespace nephow::geo {

struct PsSettings {
    float stdLon = 140.0f; // "StdLon": standard longitude, degrees
    int cntLat = 3000;     // "CntLat": view centre latitude, degrees x 100
    int cntLon = 13000;    // "CntLon": view centre longitude, degrees x 100
    int prjRat = 100;      // "PrjRat": magnification x 100
    bool prjBln = false;   // "PrjBln": bilinear resampling
};

} // namespace nephow::geo
