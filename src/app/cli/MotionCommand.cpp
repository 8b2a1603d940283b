// nephow-cli motion FILE1 FILE2 --from LAT,LON --to LAT,LON [--ini FILE] [--json]: the movement measured
// from a point on the first image to a point on the second, as the result window shows it (times of the
// points' lines, distance in km and NM, direction, speed in knots), and the drawing commands the motion is
// handed on as, byte for byte as the clipboard gets them (CR LF). "WndDrw", "MsrWnd" and "Drw" are read
// from the settings; no drawing pen, colour or wind size is chosen.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"
#include "PictureSetup.h"

#include "analysis/Readouts.h"
#include "platform/ErrorCodes.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace nephow;

int usage() {
    std::fprintf(stderr,
                 "usage: nephow-cli motion FILE1 FILE2 --from LAT,LON --to LAT,LON [--ini FILE] [--json]\n");
    return 2;
}

} // namespace

int runMotion(int argc, char** argv) {
    cli::PictureOptions o;
    geo::LatLon from, to;
    bool json = false;
    if (!cli::readTwoPointOptions(argc, argv, o, from, to, json) || o.files.size() != 2) return usage();

    cli::PictureSetup setup("motion");
    if (const int rc = setup.start(o.ini)) return rc;
    workbench::Workbench& wb = setup.wb();
    if (const int rc = setup.registerFiles(o.files)) return rc;
    // Both images, in the order given (the same file twice is registered once).
    if (wb.images.store.count() != 2)
        return cli::reportFailure("motion", json, platform::kErrUnsuitable, o.files[1]);
    const imagedata::ImageFile& start = wb.images.store.at(0);
    const imagedata::ImageFile& end = wb.images.store.at(1);

    analysis::ReadoutOptions ro;
    ro.kelvin = wb.images.display.infKlv;
    const geo::GeoE4XY a{geo::toGeoE4(from.longitude), geo::toGeoE4(from.latitude)};
    const geo::GeoE4XY b{geo::toGeoE4(to.longitude), geo::toGeoE4(to.latitude)};
    analysis::Motion m;
    const analysis::ResultDocument doc = analysis::movementReadout(&start, a, &end, b, ro, &m);
    const analysis::MeasureSettings& ms = wb.measurement.settings;
    const analysis::MotionCommands commands =
        analysis::motionCommands(m, {}, {ms.wndDrw, ms.msrWnd, wb.settings.orb.drw, false});

    if (json) {
        std::string lines = "[";
        std::map<int, std::string> rows;
        for (const analysis::TextCell& c : doc.cells)
            rows[c.row] += c.text;
        for (const auto& [row, text] : rows)
            lines += (lines.size() > 1 ? "," : "") + cli::jsonString(text);
        lines += "]";
        std::printf("{\"km\":%d,\"nm\":%d,\"distance\":%.6f,\"azimuth\":%s,\"compass\":%s,\"hours\":%.6f,"
                    "\"knots\":%s,\"windDirection\":%s,\"windSpeed\":%s,\"lines\":%s,\"commands\":%s}\n",
                    m.km, m.nm, m.distanceKm, m.hasDirection ? std::to_string(m.azimuth).c_str() : "null",
                    cli::jsonString(m.compass).c_str(), m.dtHours,
                    m.hasSpeed ? std::to_string(m.knots).c_str() : "null",
                    m.hasSpeed ? std::to_string(m.windDirection).c_str() : "null",
                    m.hasSpeed ? std::to_string(m.windSpeed).c_str() : "null", lines.c_str(),
                    cli::jsonString(commands.clipboard).c_str());
        return 0;
    }
    std::map<int, std::string> rows;
    for (const analysis::TextCell& c : doc.cells)
        rows[c.row] += c.text;
    for (const auto& [row, text] : rows)
        std::printf("%s\n", text.c_str());
    std::fwrite(commands.clipboard.data(), 1, commands.clipboard.size(), stdout);
    return 0;
}
