// nephow-cli series --point LAT,LON [--type NAME] (FILE|DIR ... | --period FROM TO --interval [D:]HH:MM
//   --types IR,... [--path DIR;DIR]) [--ini FILE] [--json]:
// the time series at one point over the animation range of the type shown after registering (the type
// named, else that of the last image), as the result window measures it: placeholders keep their place
// without a value. Prints the table a copy puts on the clipboard (CR LF); JSON: `frames`, each `time`
// (UTC, 2026-12-12T03:00) and `value` (null when missing).
#include "Commands.h"
#include "Json.h"
#include "Operands.h"
#include "PeriodOptions.h"
#include "PictureSetup.h"

#include "analysis/Graphs.h"
#include "platform/ErrorCodes.h"

#include <cstdio>
#include <string>

namespace {

using namespace nephow;

// Prints the synopsis to stderr and returns 2, the exit status for a usage error, which callers
// return as is.
int usage() {
    std::fprintf(stderr,
                 "usage: nephow-cli series --point LAT,LON [--type NAME] (FILE|DIR ... | --period FROM TO\n"
                 "       --interval [D:]HH:MM --types IR,... [--path DIR;DIR]) [--ini FILE] [--json]\n");
    return 2;
}

} // namespace

// Reads the options, registers either the listed files or a period, shows one type, samples the
// series at the point and prints JSON or the exported table. It returns 2 on a usage error, the
// code that setup returns when a step fails, or 0.
int runTimeSeries(int argc, char** argv) {
    cli::PictureOptions o;
    geo::LatLon at;
    bool havePoint = false, json = false, period = false, havePath = false;
    imagedata::RegistrationPeriod spec;
    std::string intervalText, typesText, pathText, typeName;
    // The callback sees only the options readPictureOptions does not handle itself. It returns
    // true to accept an option and false to reject it. File operands and --ini arrive in o.files
    // and o.ini.
    const bool read =
        cli::readPictureOptions(argc, argv, o, [&](const std::string& a, cli::OptionValues& next) {
            // havePoint takes the result of readLatLon, so an unreadable point leaves it false and
            // the command ends in usage.
            if (a == "--point") return havePoint = cli::readLatLon(next(), at);
            if (a == "--type") return next.text(typeName);
            if (a == "--json") return json = true;
            if (a == "--period") {
                // Both operands are taken before either is checked. next() gives null when the
                // arguments run out, hence the f && t guard.
                const char* f = next();
                const char* t = next();
                return period =
                           f && t && cli::parsePeriodTime(f, spec.start) && cli::parsePeriodTime(t, spec.end);
            }
            if (a == "--interval") return next.text(intervalText);
            if (a == "--types") return next.text(typesText);
            if (a == "--path") return havePath = next.text(pathText);
            return false;
        });
    // Exactly one source is allowed. A period with files gives true == true, and neither gives
    // false == false; both end in usage.
    if (!read || !havePoint || (period == !o.files.empty())) return usage();

    cli::PictureSetup setup("series");
    if (const int rc = setup.start(o.ini)) return rc;
    workbench::Workbench& wb = setup.wb();
    // The interval and types are parsed only after setup.start has read the settings, because the
    // type names are matched against wb.images.types.
    if (period) {
        if (!cli::parsePeriodInterval(intervalText.c_str(), spec) ||
            !cli::parsePeriodTypes(typesText, wb.images.types, spec))
            return usage();
        // Without --path, the path comes from the type switches in the settings.
        spec.path = havePath ? pathText : wb.images.types.switches().path;
        if (const int rc = setup.registerPeriod(spec)) return rc;
    } else if (const int rc = setup.registerFiles(o.files)) {
        return rc;
    }
    // named stays -1 when no --type is given. A name that matches no slot fails with
    // kErrNoSuchImage.
    int named = -1;
    if (!typeName.empty() && (named = cli::slotNamed(wb.images.types, typeName)) < 0)
        return setup.fail(platform::kErrNoSuchImage, typeName);
    if (const int rc = setup.showType(named)) return rc;

    analysis::PointSampler sampler(wb.images);
    const analysis::TimeSeries ts = analysis::sampleTimeSeries(
        sampler, wb.images.store, wb.animation, {geo::toGeoE4(at.longitude), geo::toGeoE4(at.latitude)});
    // A negative result is an error code, reported against the subject that setup names.
    if (ts.result < 0) return cli::reportFailure("series", json, ts.result, setup.subject());
    const analysis::ValueClass c = analysis::valueClass(wb.images.types, ts.type);
    const bool kelvin = wb.images.display.infKlv;
    if (json) {
        std::string frames;
        for (const analysis::SeriesFrame& f : ts.frames) {
            char time[32];
            // The year is century and two-digit year side by side: century 20 and year 26 give
            // "2026".
            std::snprintf(time, sizeof time, "%02d%02d-%02d-%02dT%02d:%02d", f.start.century, f.start.year,
                          f.start.month, f.start.day, f.start.hour, f.start.minute);
            char value[48] = "null";
            // Frames with kNoValue keep the preset "null"; all others are printed in the displayed
            // unit, kelvin or not.
            if (f.value != analysis::kNoValue)
                std::snprintf(value, sizeof value, "%.6f", analysis::shownValue(c, f.value, kelvin));
            // A comma goes before every frame but the first.
            frames += std::string(frames.empty() ? "" : ",") + "{\"frame\":" + std::to_string(f.frame) +
                      ",\"time\":\"" + time + "\",\"placeholder\":" + (f.placeholder ? "true" : "false") +
                      ",\"value\":" + value + "}";
        }
        // The slot name goes through jsonCp932, and the unit text through jsonString.
        std::printf("{\"type\":%s,\"pixel\":%lld,\"line\":%lld,\"unit\":%s,\"frames\":[%s]}\n",
                    cli::jsonCp932(wb.images.types.slot(ts.type).name).c_str(),
                    static_cast<long long>(ts.pixel), static_cast<long long>(ts.line),
                    cli::jsonString(analysis::unitText(c, kelvin)).c_str(), frames.c_str());
        return 0;
    }
    const std::string table = analysis::timeSeriesExport(ts, c, kelvin, {});
    // The exported table is written with fwrite, using its size, so no printf formatting touches
    // it.
    std::fwrite(table.data(), 1, table.size(), stdout);
    return 0;
}
