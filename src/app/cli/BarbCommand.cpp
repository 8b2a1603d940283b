// nephow-cli barb: the construction of one wind symbol (counts and end points), as the plots draw it.
#include "Json.h"
#include "Operands.h"

#include "drawing/PlotSymbols.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

int runBarb(int argc, char** argv);

namespace {

using nephow::drawing::BarbMarkKind;
using nephow::platform::Point;

int usage() {
    std::fprintf(stderr, "usage: nephow-cli barb --kt K [--south] [--size N] [--dir D] [--json]\n"
                         "  the wind symbol of K knots from D degrees (default 360, north) at the origin\n");
    return 2;
}

const char* kindName(BarbMarkKind k) {
    switch (k) {
    case BarbMarkKind::Pennant:
        return "pennant";
    case BarbMarkKind::Feather:
        return "feather";
    case BarbMarkKind::Half:
        return "half";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

// A point as a two-element JSON array of its coordinates.
std::string point(Point p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]";
}

} // namespace

int runBarb(int argc, char** argv) {
    double kt = 0, dir = 360;
    bool haveKt = false, south = false;
    int size = 0;
    nephow::cli::SharedOptions shared;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Shared options, here only the JSON flag, are taken before the command's own flags.
        if (nephow::cli::takeSharedOption(argc, argv, i, shared, nephow::cli::kJsonOption)) continue;
        if (std::strcmp(arg, "--south") == 0) {
            south = true;
        } else if (std::strcmp(arg, "--kt") == 0 && i + 1 < argc && nephow::cli::readReal(argv[i + 1], kt)) {
            haveKt = true;
            ++i;
        } else if (std::strcmp(arg, "--dir") == 0 && i + 1 < argc &&
                   nephow::cli::readReal(argv[i + 1], dir)) {
            ++i;
        } else if (std::strcmp(arg, "--size") == 0 && i + 1 < argc &&
                   nephow::cli::readInteger(argv[i + 1], size, 0, 1000)) {
            ++i;
        } else {
            return usage();
        }
    }
    // The speed is required; the direction defaults to 360 and the size to 0.
    if (!haveKt) return usage();
    // The southern form is the mirrored one, which the plots ask for with a negative magnitude.
    const double magnitude = south ? -std::fabs(kt) : kt;
    // The size option becomes size times 1000 plus 10, so --size 3 passes 3010 and the default
    // passes 10.
    const nephow::drawing::BarbParts b = nephow::drawing::barbParts({0, 0}, size * 1000 + 10, dir, magnitude);

    using nephow::cli::jsonString;
    if (shared.json) {
        std::string out = "{";
        const auto field = [&](const char* name, const std::string& value) {
            // A separator is added only once out holds more than its opening brace.
            if (out.size() > 1) out += ", ";
            out += jsonString(name) + ": " + value;
        };
        char kts[64];
        // %.17g prints enough digits to round-trip the double, and the southern form shows as a
        // negative speed.
        std::snprintf(kts, sizeof kts, "%.17g", magnitude);
        field("kt", kts);
        field("size", std::to_string(b.size));
        field("unit", std::to_string(b.unit));
        field("staffLength", std::to_string(b.staffLength));
        field("rounded", std::to_string(b.rounded));
        field("calm", b.calm ? "true" : "false");
        field("south", b.south ? "true" : "false");
        field("pennants", std::to_string(b.pennants));
        field("feathers", std::to_string(b.feathers));
        field("halves", std::to_string(b.halves));
        field("calmRadius", std::to_string(b.calmRadius));
        field("position", point(b.position));
        field("staffEnd", point(b.staffEnd));
        std::string marks = "[";
        for (std::size_t i = 0; i < b.markCount; ++i) {
            const auto& m = b.marks[i];
            if (i > 0) marks += ", ";
            marks += "{" + jsonString("kind") + ": " + jsonString(kindName(m.kind)) + ", " +
                     jsonString("base") + ": " + point(m.base) + ", " + jsonString("tip") + ": " +
                     point(m.tip);
            // Only pennants carry an inner base point.
            if (m.kind == BarbMarkKind::Pennant)
                marks += ", " + jsonString("inner") + ": " + point(m.innerBase);
            marks += "}";
        }
        field("marks", marks + "]");
        std::printf("%s}\n", out.c_str());
    } else if (b.calm) {
        std::printf("calm circle, radius %d\n", b.calmRadius);
    } else {
        std::printf("staff (%d,%d)-(%d,%d), rounded %lld: %lld pennants, %lld feathers, %lld halves\n",
                    b.position.x, b.position.y, b.staffEnd.x, b.staffEnd.y, b.rounded, b.pennants, b.feathers,
                    b.halves);
        // One line per mark follows the summary, giving its kind, base and tip.
        for (std::size_t i = 0; i < b.markCount; ++i)
            std::printf("%s (%d,%d)-(%d,%d)\n", kindName(b.marks[i].kind), b.marks[i].base.x,
                        b.marks[i].base.y, b.marks[i].tip.x, b.marks[i].tip.y);
    }
    // Once a speed is given, the command always succeeds.
    return 0;
}
