// nephow-cli register [--ini FILE] (--period FROM TO --interval [D:]HH:MM --types IR,VS,... [--path DIR;DIR]
//                    | FILE|DIR ...) [--json]
// Registers image files as the program does, without a window: every question gets its default answer.
// Prints each registered image, the counts per type, the memory held, and the files skipped or failed.
#include "CommandWorkbench.h"
#include "Commands.h"
#include "Json.h"
#include "Operands.h"
#include "PeriodOptions.h"

#include "imagedata/Registration.h"
#include "platform/BatchUserInterface.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "shell/files/PathText.h"
#include "workbench/DerivedImages.h"
#include "workbench/Startup.h"
#include "workbench/Workbench.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace nephow;
using namespace nephow::imagedata;
using cli::jsonString;

// Printed for every command line error, with exit status 2.
int usage() {
    std::fprintf(stderr, "usage: nephow-cli register [--ini FILE] (--period FROM TO --interval [D:]HH:MM "
                         "--types IR,VS,... [--path DIR;DIR] | FILE|DIR ...) [--json]\n"
                         "  FROM and TO in UTC as 2026-12-12T03:00; types are slot names or RGM-U, RGM-S, "
                         "GLM, MDM\n");
    return 2;
}

// Nominal times are shown to the minute and start times to the second; the year is century times
// 100 plus year, e.g. 20 and 26 give 2026.
std::string timeText(const HeaderTime& t, bool seconds) {
    char buf[40];
    if (seconds)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.century * 100 + t.year, t.month,
                      t.day, t.hour, t.minute, t.second);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d", t.century * 100 + t.year, t.month, t.day,
                      t.hour, t.minute);
    return buf;
}

// A value outside the listed enumerators gives an empty string rather than a null pointer.
const char* reasonText(SkipReason r) {
    switch (r) {
    case SkipReason::Folder:
        return "folder";
    case SkipReason::SameName:
        return "sameName";
    case SkipReason::SameTime:
        return "sameTime";
    case SkipReason::GpvFile:
        return "gpvFile";
    case SkipReason::RadarFile:
        return "radarFile";
    }
    return "";
}

const char* kindText(ImageKind k) {
    switch (k) {
    case ImageKind::Read:
        return "read";
    case ImageKind::Difference:
        return "difference";
    case ImageKind::Placeholder:
        return "placeholder";
    }
    return "";
}

// Slot names are held in CP932 and converted for printing.
std::string typeName(const ImageTypes& types, int type) {
    return platform::cp932ToUtf8(types.slot(type).name);
}

// The whole JSON object is built in one string and written with one fputs: one registered image
// per line, then the counts, totals, skipped and failed files and the outcome.
void printJson(const RegistrationResult& r, const ImageData& images) {
    std::string out = "{\"registered\":[";
    for (std::size_t i = 0; i < r.registered.size(); ++i) {
        const RegisteredImage& g = r.registered[i];
        out += (i ? ",\n  {" : "\n  {") + std::string("\"type\":") +
               cli::jsonCp932(images.types.slot(g.imageType).name) +
               ",\"imageType\":" + std::to_string(g.imageType) + ",\"kind\":" + jsonString(kindText(g.kind)) +
               ",\"nominal\":" + jsonString(timeText(g.nominal, false)) +
               ",\"start\":" + jsonString(timeText(g.start, true)) +
               ",\"file\":" + cli::jsonPath(shell::files::fileNamePart(g.path)) +
               ",\"path\":" + cli::jsonPath(g.path) + ",\"blockSize\":" + std::to_string(g.blockSize) +
               ",\"compressed\":" + (g.compressed ? "true" : "false") + "}";
    }
    out += "],\n \"counts\":{";
    bool first = true;
    // Only slots with images appear in the counts, keyed by slot name, from slot 0 through
    // kRadarType.
    for (int t = 0; t <= kRadarType; ++t) {
        const int n = images.store.count(t);
        if (n == 0) continue;
        out += (first ? "" : ",") + cli::jsonCp932(images.types.slot(t).name) + ":" + std::to_string(n);
        first = false;
    }
    // images is the store's count over all types, beside the per-type counts above.
    out += "},\n \"images\":" + std::to_string(images.store.count()) +
           ",\n \"memoryTotal\":" + std::to_string(images.store.memoryTotal()) + ",\n \"skipped\":[";
    for (std::size_t i = 0; i < r.skipped.size(); ++i)
        out += (i ? "," : "") + std::string("{\"file\":") + cli::jsonPath(r.skipped[i].path) +
               ",\"reason\":" + jsonString(reasonText(r.skipped[i].reason)) + "}";
    out += "],\n \"failed\":[";
    // Each failure carries its numeric code and the error text for that code.
    for (std::size_t i = 0; i < r.failed.size(); ++i)
        out += (i ? "," : "") + std::string("{\"file\":") + cli::jsonPath(r.failed[i].path) +
               ",\"code\":" + std::to_string(r.failed[i].code) +
               ",\"message\":" + jsonString(platform::errorText(r.failed[i].code)) + "}";
    out += "],\n \"total\":" + std::to_string(r.total) +
           ",\"interrupted\":" + (r.interrupted ? "true" : "false") +
           ",\"stopped\":" + (r.stopped ? "true" : "false") + ",\"pruned\":" + std::to_string(r.pruned) +
           ",\"outcome\":" + jsonString(r.outcome) + "}\n";
    std::fputs(out.c_str(), stdout);
}

// One line per registered image, then the counts, the memory held, the skipped and failed files,
// and the outcome last.
void printText(const RegistrationResult& r, const ImageData& images) {
    for (const RegisteredImage& g : r.registered)
        std::printf("%-4s %s  %s  %s  %lld  %s\n", typeName(images.types, g.imageType).c_str(),
                    timeText(g.nominal, false).c_str(), timeText(g.start, true).c_str(),
                    g.kind == ImageKind::Read ? std::string(shell::files::fileNamePart(g.path)).c_str()
                                              : (std::string("(") + kindText(g.kind) + ")").c_str(),
                    static_cast<long long>(g.blockSize), g.compressed ? "compressed" : "plain");
    for (int t = 0; t <= kRadarType; ++t)
        if (images.store.count(t) > 0)
            std::printf("count %s %d\n", typeName(images.types, t).c_str(), images.store.count(t));
    std::printf("memory %lld\n", static_cast<long long>(images.store.memoryTotal()));
    for (const SkippedFile& s : r.skipped)
        std::printf("skipped %s %s\n", reasonText(s.reason), s.path.c_str());
    for (const FailedFile& f : r.failed)
        std::printf("failed %d %s (%s)\n", f.code, f.path.c_str(), platform::errorText(f.code));
    std::printf("%s\n", r.outcome.c_str());
}

} // namespace

int runRegister(int argc, char** argv) {
    std::string typesText, pathText;
    cli::SharedOptions shared;
    bool period = false, haveInterval = false, havePath = false;
    RegistrationPeriod p;
    const char* intervalText = nullptr;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // --json and --ini are taken first; each of the command's own options needs all its values
        // on the line, else it falls to usage.
        if (cli::takeSharedOption(argc, argv, i, shared, cli::kJsonOption | cli::kIniOption)) continue;
        if (a == "--period" && i + 2 < argc) {
            // The times are checked at once; the interval and the types are only kept as text
            // here, since the types are read against the slot names of the settings, which are
            // read later.
            if (!cli::parsePeriodTime(argv[i + 1], p.start) || !cli::parsePeriodTime(argv[i + 2], p.end))
                return usage();
            period = true;
            i += 2;
        } else if (a == "--interval" && i + 1 < argc) {
            intervalText = argv[++i];
            haveInterval = true;
        } else if (a == "--types" && i + 1 < argc) {
            typesText = argv[++i];
        } else if (a == "--path" && i + 1 < argc) {
            pathText = argv[++i];
            havePath = true;
        } else if (!a.empty() && a[0] != '-') {
            files.push_back(a);
        } else {
            return usage();
        }
    }
    const bool json = shared.json;
    const std::string& ini = shared.ini;
    // period == !files.empty() is true both when a period and files are given together and when
    // neither is.
    if (period == !files.empty()) return usage(); // exactly one of the two forms
    if (period && (!haveInterval || typesText.empty())) return usage();
    // --interval, --types and --path belong only to the period form.
    if (!period && (haveInterval || !typesText.empty() || havePath)) return usage();

    workbench::Workbench wb;
    platform::BatchUserInterface ui(
        [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    // A settings file that cannot be read is reported as invalid, in JSON when --json was given.
    if (!cli::readSettingsFile(wb, ui, ini))
        return cli::reportFailure("register", json, platform::kErrFileInvalid, ini);
    if (period) {
        if (!cli::parsePeriodInterval(intervalText, p) ||
            !cli::parsePeriodTypes(typesText, wb.images.types, p))
            return usage();
        // Without --path the folder comes from the image types' switches in the settings.
        p.path = havePath ? pathText : wb.images.types.switches().path;
    }

    RegistrationScope scope = cli::registrationScope(wb, ui);
    // Unlike the picture commands, this registration can also make placeholder images.
    scope.makePlaceholders = workbench::placeholderMaker(wb, ui);
    RegistrationResult result;
    if (period)
        registerPeriod(scope, p, volumeLocator(wb.drives), result);
    else
        registerFiles(scope, RegistrationMode::FileList, files, result);
    // Only a negative code fails the command; files skipped or failed one by one are printed
    // instead. The failure names the period's folder, or the first file.
    if (result.code < 0)
        return cli::reportFailure("register", json, result.code, period ? p.path : files.front());
    if (json)
        printJson(result, wb.images);
    else
        printText(result, wb.images);
    // Status 1 when the run was interrupted or stopped, after the report is printed; 0 otherwise,
    // even with skipped or failed files.
    return result.interrupted || result.stopped ? 1 : 0;
}
