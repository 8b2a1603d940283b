// nephow-cli geo distance LAT1 LON1 LAT2 LON2 | destination LAT LON AZIMUTH KM | label LAT LON [--json]:
// the geodesy and the text forms of positions, degrees in, kilometres and degrees out.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "geo/GeoLabel.h"
#include "geo/Geodesy.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace nephow;

// The numeric operands after the verb, with --json taken out wherever it stands.
bool operands(int argc, char** argv, std::size_t count, std::vector<double>& values, bool& json) {
    // argv[0] is the verb name, because runGeo passes argv + 1, so scanning starts at 1. The
    // shared-option helper takes --json wherever it stands and may move i past what it consumed.
    cli::SharedOptions shared;
    for (int i = 1; i < argc; ++i) {
        if (cli::takeSharedOption(argc, argv, i, shared, cli::kJsonOption)) continue;
        double v = 0;
        // Any word that is neither the shared option nor a real stops the parse, so an unknown
        // flag is reported as "not a number".
        if (!cli::readReal(argv[i], v)) {
            std::fprintf(stderr, "nephow-cli geo: not a number: %s\n", argv[i]);
            return false;
        }
        values.push_back(v);
    }
    json = shared.json;
    // The count is checked only after every word has been read. For example, "distance 1 2 3"
    // reads three numbers and fails here with "expected 4 numbers". values is appended to, never
    // cleared, so each caller hands in an empty vector.
    if (values.size() != count) {
        std::fprintf(stderr, "nephow-cli geo %s: expected %zu numbers\n", argv[0], count);
        return false;
    }
    return true;
}

int runDistance(int argc, char** argv) {
    std::vector<double> v;
    bool json = false;
    if (!operands(argc, argv, 4, v, json)) return 2;
    // Operands go in as LAT1 LON1 LAT2 LON2. The plain form prints distance and azimuth only,
    // while the JSON form also carries the computed flag returned by greatCircle.
    const geo::GreatCircle g = geo::greatCircle(v[0], v[1], v[2], v[3]);
    if (json)
        std::printf("{\"distance_km\": %.6f, \"azimuth_deg\": %.6f, \"computed\": %s}\n", g.distanceKm,
                    g.azimuthDeg, g.computed ? "true" : "false");
    else
        std::printf("%.6f %.6f\n", g.distanceKm, g.azimuthDeg);
    return 0;
}

int runDestination(int argc, char** argv) {
    std::vector<double> v;
    bool json = false;
    if (!operands(argc, argv, 4, v, json)) return 2;
    // Operands are LAT LON AZIMUTH KM, passed to destinationPoint in that order.
    const geo::LatLon p = geo::destinationPoint(v[0], v[1], v[2], v[3]);
    if (json)
        std::printf("{\"latitude\": %.9f, \"longitude\": %.9f}\n", p.latitude, p.longitude);
    else
        std::printf("%.9f %.9f\n", p.latitude, p.longitude);
    return 0;
}

int runLabel(int argc, char** argv) {
    std::vector<double> v;
    bool json = false;
    if (!operands(argc, argv, 2, v, json)) return 2;
    // Both labels are built with the same argument 3. The JSON form quotes them through jsonString
    // so any special characters are escaped.
    const std::string lat = geo::geoLabel(v[0], 3, geo::GeoKind::Latitude);
    const std::string lon = geo::geoLabel(v[1], 3, geo::GeoKind::Longitude);
    if (json)
        std::printf("{\"latitude\": %s, \"longitude\": %s}\n", cli::jsonString(lat).c_str(),
                    cli::jsonString(lon).c_str());
    else
        std::printf("%s %s\n", lat.c_str(), lon.c_str());
    return 0;
}

struct Verb {
    const char* name;
    int (*run)(int argc, char** argv);
};

// runGeo scans this table in order and dispatches on the first exact name match. The ps verb goes
// to runGeoPs, which parses its own options.
constexpr Verb kVerbs[] = {
    {"distance", runDistance},
    {"destination", runDestination},
    {"label", runLabel},
    {"ps", runGeoPs},
};

} // namespace

// Dispatch shifts argv by one so each verb sees its own name as argv[0]. A missing or unknown verb
// prints the combined usage and returns 2, the same code an operand error gives.
int runGeo(int argc, char** argv) {
    if (argc >= 2) {
        for (const Verb& verb : kVerbs)
            if (std::strcmp(argv[1], verb.name) == 0) return verb.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "usage: nephow-cli geo distance LAT1 LON1 LAT2 LON2 | destination LAT LON AZIMUTH KM"
                         " | label LAT LON | ps LAT LON [--stdlon L] [--south] [--inverse] [--json]\n");
    return 2;
}
