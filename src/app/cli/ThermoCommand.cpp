// nephow-cli thermo FUNCTION --NAME VALUE ... [--json]: one meteorological formula of the workbench.
//   es --t T | theta --p P --t T | td --t T --rh RH | rh --t T --td TD | q --p P --td TD
//   thetae --p P --t T (--td TD | --dep D | --rh RH) | lcl --p P --t T --td TD | moist --p P --t T --to P2
//   ssi --t850 T (--td850 TD | --dep850 D | --rh850 RH) --t500 T [--p850 P] [--p500 P]
//   height --p P | ri --t1 --t2 --p1 --p2 --z1 --z2 --u1 --u2 --v1 --v2
// Inputs outside the derived fields' guard (-150..50 °C, 10..1100 hPa) or not finite give no value
// ("value": null, exit status 1).
#include "Commands.h"
#include "Operands.h"

#include "gpv/Thermo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace {

using namespace nephow::gpv::thermo;

std::string real(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A whole operand as a number; "nan" and "inf" are numbers here (they give no value, not a usage error).
bool readAny(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: nephow-cli thermo es|theta|td|rh|q|thetae|lcl|moist|ssi|height|ri --NAME VALUE ... "
                 "[--json]\n");
    return 2;
}

bool t(double v) {
    return std::isfinite(v) && v >= -150 && v <= 50;
}
bool p(double v) {
    return std::isfinite(v) && v >= 10 && v <= 1100;
}

} // namespace

int runThermo(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string function = argv[1];
    bool json = false;
    std::map<std::string, double> a;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
            continue;
        }
        double v = 0;
        if (std::strncmp(argv[i], "--", 2) != 0 || i + 1 >= argc || !readAny(argv[i + 1], v)) return usage();
        a[argv[i] + 2] = v;
        ++i;
    }
    const auto has = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (!a.count(n)) return false;
        return true;
    };
    // The humidity argument: a dew point, a depression or a relative humidity (suffix for the SSI).
    const auto humidity = [&](const std::string& suffix, Humidity& mode, double& h) {
        if (a.count("td" + suffix)) {
            mode = Humidity::DewPoint;
            h = a["td" + suffix];
        } else if (a.count("dep" + suffix)) {
            mode = Humidity::Depression;
            h = a["dep" + suffix];
        } else if (a.count("rh" + suffix)) {
            mode = Humidity::RelativeHumidity;
            h = a["rh" + suffix];
        } else {
            return false;
        }
        return true;
    };

    std::optional<double> value;
    std::optional<double> lclTemperature;
    if (function == "es" && has({"t"})) {
        if (t(a["t"])) value = saturationVaporPressure(a["t"]);
    } else if (function == "theta" && has({"p", "t"})) {
        if (t(a["t"]) && p(a["p"])) value = potentialTemperature(a["p"], a["t"]);
    } else if (function == "td" && has({"t", "rh"})) {
        if (t(a["t"]) && std::isfinite(a["rh"])) value = dewPointFromRH(a["t"], a["rh"]);
    } else if (function == "rh" && has({"t", "td"})) {
        if (t(a["t"]) && t(a["td"])) value = relativeHumidityFromDewPoint(a["t"], a["td"]);
    } else if (function == "q" && has({"p", "td"})) {
        if (t(a["td"]) && p(a["p"])) value = specificHumidity(a["p"], a["td"]);
    } else if (function == "thetae" && has({"p", "t"})) {
        Humidity mode{};
        double h = 0;
        if (!humidity("", mode, h)) return usage();
        if (t(a["t"]) && p(a["p"])) value = equivalentPotentialTemperature(mode, a["p"], a["t"], h);
    } else if (function == "lcl" && has({"p", "t", "td"})) {
        if (t(a["t"]) && t(a["td"]) && p(a["p"])) {
            if (const std::optional<Lcl> l = liftingCondensationLevel(a["p"], a["t"], a["td"])) {
                value = l->pressure;
                lclTemperature = l->temperature;
            }
        }
    } else if (function == "moist" && has({"p", "t", "to"})) {
        if (t(a["t"]) && p(a["p"]) && p(a["to"])) value = moistAdiabatTemperature(a["p"], a["t"], a["to"]);
    } else if (function == "ssi" && has({"t850", "t500"})) {
        Humidity mode{};
        double h = 0;
        if (!humidity("850", mode, h)) return usage();
        const double p850 = a.count("p850") ? a["p850"] : 850, p500 = a.count("p500") ? a["p500"] : 500;
        if (t(a["t850"]) && t(a["t500"]) && p(p850) && p(p500))
            value = showalterIndex(mode, a["t850"], h, p850, p500, a["t500"]);
    } else if (function == "height" && has({"p"})) {
        if (p(a["p"])) value = standardAtmosphereHeight(a["p"]);
    } else if (function == "ri" && has({"t1", "t2", "p1", "p2", "z1", "z2", "u1", "u2", "v1", "v2"})) {
        bool finite = t(a["t1"]) && t(a["t2"]) && p(a["p1"]) && p(a["p2"]);
        for (const char* n : {"z1", "z2", "u1", "u2", "v1", "v2"})
            finite = finite && std::isfinite(a[n]);
        if (finite)
            value = bulkRichardsonNumber(a["t1"], a["t2"], a["p1"], a["p2"], a["z1"], a["z2"], a["u1"],
                                         a["u2"], a["v1"], a["v2"]);
    } else {
        return usage();
    }
    if (value && !std::isfinite(*value)) value.reset();

    if (json) {
        if (function == "lcl")
            std::printf("{\"function\":\"lcl\",\"pressure\":%s,\"temperature\":%s}\n",
                        value ? real(*value).c_str() : "null",
                        lclTemperature ? real(*lclTemperature).c_str() : "null");
        else
            std::printf("{\"function\":\"%s\",\"value\":%s}\n", function.c_str(),
                        value ? real(*value).c_str() : "null");
    } else if (value) {
        if (function == "lcl")
            std::printf("%s %s\n", real(*value).c_str(), real(*lclTemperature).c_str());
        else
            std::printf("%s\n", real(*value).c_str());
    } else {
        std::printf("-\n");
    }
    return value ? 0 : 1;
}
