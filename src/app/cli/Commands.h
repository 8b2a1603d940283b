// The subcommands of nephow-cli: each takes its own name as argv[0].
#pragma once

int runAdjust(int argc, char** argv);
int runBarb(int argc, char** argv);
int runContour(int argc, char** argv);
int runCurve(int argc, char** argv);
int runDrawing(int argc, char** argv);
int runExpand(int argc, char** argv);
int runGeo(int argc, char** argv);
int runGeoPs(int argc, char** argv);
int runInfo(int argc, char** argv);
int runNav(int argc, char** argv);
int runOptimal(int argc, char** argv);
int runPrint(int argc, char** argv);
int runSatView(int argc, char** argv);
int runRegister(int argc, char** argv);
int runRender(int argc, char** argv);
int runSettings(int argc, char** argv);
int runSun(int argc, char** argv);
int runSymbols(int argc, char** argv);
int runValue(int argc, char** argv);
