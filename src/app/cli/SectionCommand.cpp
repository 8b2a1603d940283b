// nephow-cli section FILE --from LAT,LON --to LAT,LON [--ini FILE] [--json]: the cross-section of one
// image along the straight line between two points, one sample per pixel or per line along the longer
// of the two image steps. Prints the table a copy puts on the clipboard (CR LF, valid samples only);
// JSON: `samples`, each `lat`, `lon` and `value` (null when missing), with `pixel` and `line`.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"
#include "PictureSetup.h"

#include "analysis/Graphs.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"

#include <cstdio>
#include <string>

namespace {

using namespace nephow;

int usage() {
    std::fprintf(stderr,
                 "usage: nephow-cli section FILE --from LAT,LON --to LAT,LON [--ini FILE] [--json]\n");
    return 2;
}

} // namespace

int runSection(int argc, char** argv) {
    cli::PictureOptions o;
    geo::LatLon from, to;
    bool json = false;
    if (!cli::readTwoPointOptions(argc, argv, o, from, to, json) || o.files.size() != 1) return usage();

    cli::PictureSetup setup("section");
    if (const int rc = setup.start(o.ini)) return rc;
    workbench::Workbench& wb = setup.wb();
    if (const int rc = setup.registerFiles(o.files)) return rc;
    const imagedata::ImageFile& image = wb.images.store.at(0);
    analysis::PointSampler sampler(wb.images);
    const analysis::CrossSection cs = analysis::sampleCrossSection(
        sampler, image, {geo::toGeoE4(from.longitude), geo::toGeoE4(from.latitude)},
        {geo::toGeoE4(to.longitude), geo::toGeoE4(to.latitude)});
    if (cs.result < 0) return cli::reportFailure("section", json, cs.result, o.files[0]);
    const int type = image.imageType();
    const analysis::ValueClass c = analysis::valueClass(wb.images.types, type);
    const bool kelvin = wb.images.display.infKlv;
    const std::string typeName = platform::cp932ToUtf8(wb.images.types.slot(type).name);
    if (json) {
        std::string samples;
        for (const analysis::SectionSample& s : cs.samples) {
            char buf[192];
            char value[48] = "null";
            if (s.value != analysis::kNoValue)
                std::snprintf(value, sizeof value, "%.6f", analysis::shownValue(c, s.value, kelvin));
            std::snprintf(buf, sizeof buf,
                          "%s{\"lat\":%.6f,\"lon\":%.6f,\"pixel\":%lld,\"line\":%lld,\"value\":%s}",
                          samples.empty() ? "" : ",", s.latitude, s.longitude,
                          static_cast<long long>(s.pixel), static_cast<long long>(s.line), value);
            samples += buf;
        }
        std::printf("{\"type\":%s,\"axis\":\"%s\",\"unit\":%s,\"samples\":[%s]}\n",
                    cli::jsonString(typeName).c_str(), cs.alongPixels ? "pixel" : "line",
                    cli::jsonString(analysis::unitText(c, kelvin)).c_str(), samples.c_str());
        return 0;
    }
    const std::string table = analysis::crossSectionExport(cs, typeName, c, kelvin);
    std::fwrite(table.data(), 1, table.size(), stdout);
    return 0;
}
