// nephow-cli gpv FILE --element KIND --level LEVEL --time FT [--at LAT,LON] [--json]: one field of a
// model-grid file, stored or derived, decoded (the whole grid, or the nearest grid point to a position);
// and what `info` shows of a model-grid file.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "gpv/DerivedFields.h"
#include "gpv/GpvFile.h"
#include "gpv/GpvStore.h"
#include "platform/ErrorCodes.h"
#include "shell/files/FileTable.h"
#include "shell/files/PathText.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace nephow;

// Formats with %.9g. NaN or an infinity becomes null so the JSON stays valid. The plain outputs
// test isfinite first and print "-" instead.
std::string real(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// Reads a model-grid file through the file table (plain or SZDD).
int readModelGrid(const std::string& path, gpv::GpvFile& out) {
    // The length is taken by path before the file is opened. If either the length or the handle is
    // invalid, the close still runs and not-found is returned.
    shell::files::FileTable files;
    const std::int64_t length = files.dataFileLength(path);
    const int n = files.openDataFile(path);
    if (n < 0 || length < 0) {
        files.closeDataFile(n);
        return platform::kErrFileNotFound;
    }
    // readGpv pulls bytes through this callback. Each call seeks to the absolute offset (whence 0)
    // and succeeds only if the seek lands exactly there and exactly count bytes come back, so a
    // short read at the end counts as a failure rather than partial data.
    const gpv::ByteSource read = [&](std::int64_t offset, void* dest, std::size_t count) {
        return files.seekDataFile(n, 0, offset) == offset &&
               files.readDataFile(n, dest, count) == static_cast<std::int64_t>(count);
    };
    // Only the name part of the path goes to readGpv. The handle is closed whatever the result
    // code.
    const int rc = gpv::readGpv(read, length, std::string(shell::files::fileNamePart(path)), out);
    files.closeDataFile(n);
    return rc;
}

} // namespace

// A file name that maps to a slot is enough on its own. Otherwise the first kMagicBytes bytes must
// equal kMagic. A file that cannot be opened, or is shorter than the magic, counts as not a model
// grid.
bool looksLikeModelGrid(const std::string& path) {
    if (gpv::slotForName(shell::files::fileNamePart(path)) >= 0) return true;
    shell::files::FileTable files;
    const int n = files.openDataFile(path);
    if (n < 0) return false;
    char lead[gpv::kMagicBytes] = {};
    const bool magic = files.readDataFile(n, lead, sizeof lead) == static_cast<std::int64_t>(sizeof lead) &&
                       std::memcmp(lead, gpv::kMagic, gpv::kMagicBytes) == 0;
    files.closeDataFile(n);
    return magic;
}

int runInfoGpv(const std::string& path, bool json) {
    gpv::GpvFile f;
    const int rc = readModelGrid(path, f);
    // Any code other than kGpvRead goes through the shared failure report, in JSON or text as
    // asked.
    if (rc != gpv::kGpvRead) return cli::reportFailure("info", json, rc, path);
    const gpv::GpvHeader& h = f.header;
    // The slot comes from the name stored in the parsed file. A negative slot prints as null in
    // JSON and as "-" in text.
    const int slot = gpv::slotForName(f.fullName);
    std::string forecasts = "[";
    // Forecast times are firstForecast + k * interval for k from 0 to steps - 1. For example,
    // first 0, interval 6 and steps 3 give [0,6,12]. A step count of zero or less gives [].
    for (int k = 0; k < h.steps; ++k)
        forecasts += (k ? "," : "") + std::to_string(h.firstForecast + k * h.interval);
    forecasts += "]";
    std::string elements = "[";
    // Serials are 1-based, so position i is shown as serial i + 1. This matches how runGpv turns a
    // serial from findElement back into an index with serial - 1.
    for (std::size_t i = 0; i < f.elements.size(); ++i) {
        const gpv::GpvElement& e = f.elements[i];
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "%s{\"serial\":%zu,\"level\":%d,\"kind\":%d,\"position\":%d,\"base\":%d,\"scale\":%d}",
                      i ? "," : "", i + 1, e.level, e.kind, e.position, e.base, e.scale);
        elements += buf;
    }
    elements += "]";
    // Only the JSON form reports recordLength and the grid system. In both forms the grid reals go
    // through real(), so a non-finite header value prints as null.
    if (json) {
        std::printf(
            "{\"kind\":\"gpv\",\"file\":%s,\"slot\":%s,\"slotTag\":%s,\"layout\":\"%s\",\"byteOrder\":\"%s\","
            "\"initialTime\":{\"year\":%d,\"month\":%d,\"day\":%d,\"hour\":%d},"
            "\"steps\":%d,\"firstForecast\":%d,\"interval\":%d,\"forecastTimes\":%s,"
            "\"grid\":{\"nx\":%d,\"ny\":%d,\"north\":%s,\"west\":%s,\"latStep\":%s,\"lonStep\":%s,"
            "\"system\":%d},\"dataClass\":\"%s\",\"recordLength\":%d,\"recordCount\":%d,\"elements\":%s}\n",
            cli::jsonPath(path).c_str(), slot < 0 ? "null" : std::to_string(slot).c_str(),
            slot < 0 ? "null" : cli::jsonString(gpv::kSlotTags[slot]).c_str(),
            f.fromHeaderless ? "headerless" : "1.0", f.fileBigEndian ? "Big" : "Little", h.initial.year,
            h.initial.month, h.initial.day, h.initial.hour, h.steps, h.firstForecast, h.interval,
            forecasts.c_str(), h.nx, h.ny, real(h.lat0).c_str(), real(h.lon0).c_str(), real(h.dlat).c_str(),
            real(h.dlon).c_str(), h.gridSystem, h.dataClass == gpv::DataClass::Surface ? "surface" : "upper",
            h.recordLength, h.recordCount, elements.c_str());
    } else {
        std::printf(
            "kind: gpv\nfile: %s\nslot: %s\nlayout: %s\nbyteOrder: %s\ninitialTime: %04d-%02d-%02d %02d UTC\n"
            "forecastTimes: %s\ngrid: %d x %d from %s, %s by %s, %s\ndataClass: %s\nrecordCount: %d\n"
            "elements: %s\n",
            path.c_str(), slot < 0 ? "-" : gpv::kSlotTags[slot], f.fromHeaderless ? "headerless" : "1.0",
            f.fileBigEndian ? "Big" : "Little", h.initial.year, h.initial.month, h.initial.day,
            h.initial.hour, forecasts.c_str(), h.nx, h.ny, real(h.lat0).c_str(), real(h.lon0).c_str(),
            real(h.dlat).c_str(), real(h.dlon).c_str(),
            h.dataClass == gpv::DataClass::Surface ? "surface" : "upper", h.recordCount, elements.c_str());
    }
    return 0;
}

int runGpv(int argc, char** argv) {
    std::string path;
    cli::SharedOptions shared;
    // kind 0 and a negative level or time mean "not given". readInteger's ranges keep a given
    // value from matching these markers, so the check after the loop catches any missing required
    // option.
    int kind = 0, level = -1, ft = -1;
    bool at = false;
    double lat = 0, lon = 0;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
        if (cli::takeSharedOption(argc, argv, i, shared, cli::kJsonOption)) continue;
        // A value option standing last has no value. It then matches no earlier branch and,
        // because it starts with '-', lands in the usage branch.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--element") == 0 && hasValue) {
            usage = !cli::readInteger(argv[++i], kind, 1, 32767);
        } else if (std::strcmp(argv[i], "--level") == 0 && hasValue) {
            usage = !cli::readInteger(argv[++i], level, 0, 32767);
        } else if (std::strcmp(argv[i], "--time") == 0 && hasValue) {
            usage = !cli::readInteger(argv[++i], ft, 0, 65535);
        } else if (std::strcmp(argv[i], "--at") == 0 && hasValue) {
            // --at is split at the first comma into LAT and LON. A missing comma or either half
            // not being a real sets usage; at is still set, but usage stops the command first.
            std::string v = argv[++i];
            const std::size_t comma = v.find(',');
            usage = comma == std::string::npos || !cli::readReal(v.substr(0, comma).c_str(), lat) ||
                    !cli::readReal(v.substr(comma + 1).c_str(), lon);
            at = true;
        } else if (path.empty() && argv[i][0] != '-') {
            path = argv[i];
        } else {
            usage = true;
        }
    }
    if (usage || path.empty() || kind == 0 || level < 0 || ft < 0) {
        std::fprintf(
            stderr,
            "usage: nephow-cli gpv FILE --element KIND --level LEVEL --time FT [--at LAT,LON] [--json]\n");
        return 2;
    }
    const bool json = shared.json;
    gpv::GpvFile f;
    if (const int rc = readModelGrid(path, f); rc != gpv::kGpvRead)
        return cli::reportFailure("gpv", json, rc, path);

    // A stored element first, else a derived one.
    gpv::DerivedField field;
    // A serial of 0 means no stored element matches. It is tested as a boolean here and used
    // 1-based below.
    const int serial = f.findElement(level, kind);
    // Precipitation at forecast hour 0 never takes the stored record. It goes to deriveField even
    // when the element is stored.
    const bool precipitationAtStart =
        ft == 0 && (kind == gpv::kPrecipitationSurface || kind == gpv::kPrecipitationUpper);
    const std::int64_t record = serial && !precipitationAtStart ? f.findRecord(ft, serial) : -1;
    // A stored field reads its raw values from the chosen record and marks every point as valid.
    if (record >= 0) {
        field.element = f.elements[static_cast<std::size_t>(serial - 1)];
        f.rawValues(record, field.raw);
        field.valid.assign(field.raw.size(), 1);
    } else if (std::optional<gpv::DerivedField> d = gpv::deriveField(f, ft, level, kind)) {
        field = std::move(*d);
    } else {
        // A field that is neither stored nor derivable is reported with the no-such-image code.
        return cli::reportFailure("gpv", json, platform::kErrNoSuchImage, path);
    }

    if (at) {
        // nearestPoint gives a row-major index k, so the grid point lies in row k / nx and column
        // k % nx. Latitude steps down from lat0 by dlat, and longitude steps up from lon0 by dlon.
        // For example, nx 10 and k 23 give row 2 and column 3, so latitude lat0 - 2 * dlat and
        // longitude lon0 + 3 * dlon.
        const std::optional<std::int64_t> k = gpv::nearestPoint(f.header, lat, lon);
        const double value = k ? field.value(static_cast<std::size_t>(*k)) : NAN;
        const double gridLat =
            k ? f.header.lat0 - static_cast<double>(*k / f.header.nx) * f.header.dlat : NAN;
        const double gridLon =
            k ? f.header.lon0 + static_cast<double>(*k % f.header.nx) * f.header.dlon : NAN;
        if (json)
            std::printf("{\"kind\":%d,\"level\":%d,\"forecastHours\":%d,\"value\":%s,\"gridLatitude\":%s,"
                        "\"gridLongitude\":%s}\n",
                        kind, level, ft, real(value).c_str(), real(gridLat).c_str(), real(gridLon).c_str());
        else
            std::printf("%s\n", std::isfinite(value) ? real(value).c_str() : "-");
        // With no grid point, or a non-finite value, the command still prints its output and then
        // exits with 1.
        return std::isfinite(value) ? 0 : 1;
    }
    std::string values = "[";
    // The JSON list covers every raw point in storage order. Points whose value is not finite
    // appear as null.
    for (std::size_t k = 0; k < field.raw.size(); ++k)
        values += (k ? "," : "") + real(field.value(k));
    values += "]";
    if (json)
        std::printf(
            "{\"kind\":%d,\"level\":%d,\"forecastHours\":%d,\"base\":%d,\"scale\":%d,\"nx\":%d,\"ny\":%d,"
            "\"values\":%s}\n",
            kind, level, ft, field.element.base, field.element.scale, f.header.nx, f.header.ny,
            values.c_str());
    else
        for (std::int32_t j = 0; j < f.header.ny; ++j) {
            for (std::int32_t i = 0; i < f.header.nx; ++i) {
                // The text form prints one tab-separated line per grid row j. Each value is taken
                // from j * nx + i, the same row-major order as the point lookup, and non-finite
                // values print "-".
                const double v =
                    field.value(static_cast<std::size_t>(j) * static_cast<std::size_t>(f.header.nx) +
                                static_cast<std::size_t>(i));
                std::printf("%s%s", i ? "\t" : "", std::isfinite(v) ? real(v).c_str() : "-");
            }
            std::printf("\n");
        }
    return 0;
}
