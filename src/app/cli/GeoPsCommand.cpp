// nephow-cli geo ps: a position through the polar-stereographic projection and back.
#include "Json.h"
#include "Operands.h"

#include "geo/GeoE4.h"
#include "geo/PsProjection.h"

#include <cstdio>
#include <cstring>
#include <string>

// Declared with external linkage so the geo verb table can dispatch to it.
int runGeoPs(int argc, char** argv);

namespace {

int usage() {
    std::fprintf(stderr, "usage: nephow-cli geo ps LAT LON [--stdlon L] [--south] [--json]\n"
                         "       nephow-cli geo ps X Y --inverse [--stdlon L] [--south] [--json]\n");
    return 2;
}

} // namespace

// The two numbers are LAT LON, or X Y with --inverse, and are stored in order into a and b. A
// third number, or any unrecognised word, falls through to usage.
int runGeoPs(int argc, char** argv) {
    double a = 0, b = 0;
    int numbers = 0;
    bool inverse = false;
    nephow::cli::SharedOptions shared;
    nephow::geo::PsProjection proj;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        double v = 0;
        if (nephow::cli::takeSharedOption(argc, argv, i, shared, nephow::cli::kJsonOption)) continue;
        if (std::strcmp(arg, "--inverse") == 0) {
            inverse = true;
        } else if (std::strcmp(arg, "--south") == 0) {
            // --south moves the projection pole to -90; otherwise the pole is whatever
            // PsProjection holds by default.
            proj.poleLat = -90.0f;
        } else if (std::strcmp(arg, "--stdlon") == 0) {
            // --stdlon needs a following real. The value is narrowed to float, and its word is
            // skipped by the extra increment.
            if (i + 1 >= argc || !nephow::cli::readReal(argv[i + 1], v)) return usage();
            proj.stdLon = static_cast<float>(v);
            ++i;
        } else if (numbers < 2 && nephow::cli::readReal(arg, v)) {
            (numbers == 0 ? a : b) = v;
            ++numbers;
        } else {
            return usage();
        }
    }
    if (numbers != 2) return usage();

    nephow::geo::PsPoint ps;
    nephow::geo::GeoPoint geo;
    // In forward mode the point is projected and then inverted again. The printed latitude and
    // longitude are therefore the round-trip values, not the operands echoed back.
    if (inverse) {
        ps = {a, b};
        geo = nephow::geo::psInverse(proj, a, b);
    } else {
        ps = nephow::geo::psForward(proj, a, b);
        geo = nephow::geo::psInverse(proj, ps.x, ps.y);
    }
    // The inverse gives lambda0 +- 180; show the copy in -180..180.
    geo.longitude = static_cast<float>(nephow::geo::alignLongitude(-180, 180, geo.longitude));
    // The JSON form adds the E4 integer forms of the position and the standard longitude in use.
    // The plain form prints only the x y pair and the lat lon pair.
    if (shared.json) {
        std::printf("{%s: %.9f, %s: %.9f, %s: %.6f, %s: %.6f, %s: %d, %s: %d, %s: %.4f}\n",
                    nephow::cli::jsonString("x").c_str(), ps.x, nephow::cli::jsonString("y").c_str(), ps.y,
                    nephow::cli::jsonString("lat").c_str(), static_cast<double>(geo.latitude),
                    nephow::cli::jsonString("lon").c_str(), static_cast<double>(geo.longitude),
                    nephow::cli::jsonString("latE4").c_str(), nephow::geo::toGeoE4(geo.latitude),
                    nephow::cli::jsonString("lonE4").c_str(), nephow::geo::toGeoE4(geo.longitude),
                    nephow::cli::jsonString("stdlon").c_str(), static_cast<double>(proj.stdLon));
    } else {
        std::printf("x y: %.9f %.9f\nlat lon: %.6f %.6f\n", ps.x, ps.y, static_cast<double>(geo.latitude),
                    static_cast<double>(geo.longitude));
    }
    return 0;
}
