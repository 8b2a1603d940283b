// nephow-cli: the system without a window.
#include "Commands.h"
#include "Version.h"

#include <cstdio>
#include <cstring>

namespace {

// Pairs a name, matched exactly against the first argument, with the function that runs it.
struct Subcommand {
    const char* name;
    int (*run)(int argc, char** argv);
};

// Scanned in order; the usage message lists the names in this same order.
constexpr Subcommand kSubcommands[] = {
    // clang-format off
    // One line each, in alphabetical order.
    {"adjust", runAdjust},
    {"barb", runBarb},
    {"case", runCase},
    {"contour", runContour},
    {"curve", runCurve},
    {"derive", runDerive},
    {"drawing", runDrawing},
    {"expand", runExpand},
    {"geo", runGeo},
    {"gpv", runGpv},
    {"histogram", runHistogram},
    {"info", runInfo},
    {"motion", runMotion},
    {"nav", runNav},
    {"optimal", runOptimal},
    {"print", runPrint},
    {"register", runRegister},
    {"render", runRender},
    {"satview", runSatView},
    {"section", runSection},
    {"series", runTimeSeries},
    {"settings", runSettings},
    {"sun", runSun},
    {"symbols", runSymbols},
    {"thermo", runThermo},
    {"value", runValue},
    // clang-format on
};

} // namespace

int main(int argc, char** argv) {
    // Checked before the table, so no subcommand can take the name "--version".
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("nephow-cli %s\n", nephow::version::kFileVersion);
        return 0;
    }
    if (argc >= 2) {
        // The run gets argc - 1 and argv + 1, so "nephow-cli curve x" calls runCurve with argc 2
        // and argv {"curve", "x"}. Its return value becomes the exit status.
        for (const Subcommand& c : kSubcommands)
            if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    }
    // Reached with no argument or an unknown one.
    std::fprintf(stderr, "usage: nephow-cli --version | <subcommand> ...\nsubcommands:");
    for (const Subcommand& c : kSubcommands)
        std::fprintf(stderr, " %s", c.name);
    std::fprintf(stderr, "\n");
    // Exit status 2 marks a usage error.
    return 2;
}
