// The subcommands of nephow-cli: each takes its own name as argv[0].
#pragma once

#include "geo/ImageFrame.h"

#include <cstdint>
#include <string>
#include <vector>

int runAdjust(int argc, char** argv);
int runBarb(int argc, char** argv);
int runCase(int argc, char** argv);
int runContour(int argc, char** argv);
int runCurve(int argc, char** argv);
int runDerive(int argc, char** argv);
int runDrawing(int argc, char** argv);
int runExpand(int argc, char** argv);
int runGeo(int argc, char** argv);
int runGeoPs(int argc, char** argv);
int runGpv(int argc, char** argv);
int runHistogram(int argc, char** argv);
int runInfo(int argc, char** argv);
int runMotion(int argc, char** argv);
int runNav(int argc, char** argv);
int runOptimal(int argc, char** argv);
int runPrint(int argc, char** argv);
int runSatView(int argc, char** argv);
int runSection(int argc, char** argv);
int runRegister(int argc, char** argv);
int runRender(int argc, char** argv);
int runSettings(int argc, char** argv);
int runSun(int argc, char** argv);
int runSymbols(int argc, char** argv);
int runThermo(int argc, char** argv);
int runTimeSeries(int argc, char** argv);
int runValue(int argc, char** argv);

#include <string>

// `info` of a model-grid file: one whose name begins with a model tag or that starts with the magic.
bool looksLikeModelGrid(const std::string& path);
int runInfoGpv(const std::string& path, bool json);

namespace nephow::workbench {
struct Workbench;
}

namespace nephow::cli {

// One image file as the measurement commands (contour, histogram) read it: registered with the default
// settings (or `wb`'s), its raw counts, the calibrated value of every count and its geography.
struct AnalysisImage {
    int width = 0, height = 0;
    int type = 0;         // the ImageType slot
    std::string typeName; // CP932
    std::string unit;     // UTF-8
    geo::ImageFrame frame;
    std::vector<std::uint32_t> counts; // row-major from the top line
    std::vector<double> values;        // by count, 0..level2
    std::vector<std::uint8_t> missing; // by count: 1 for the missing count
    int level1 = 0, level2 = 0, calibrationCount = 0;
    bool reversed = false;    // a descending table reversed on loading
    bool placeholder = false; // a dummy image
    // The calibrated value at a position, or none for a missing count.
    bool valueAt(int pixel, int line, double& v) const;
};
// 1, or an error code.
int loadAnalysisImage(workbench::Workbench& wb, const std::string& path, AnalysisImage& out);

} // namespace nephow::cli
