// nephow-cli drawing FILE [--json]: what the drawing command parser makes of each line of a drawing file.
// With --json one object per non-blank line, in order, inside {"file":..., "lines":[...]}: a command
// gives "line", "keyword", "options" ([letter, value] as written), the resolved "colour", "width",
// "hatch" (null when absent), "mode" (null without -M), "points" (each [lat, lon]; a relative pair as
// {"dy"|"y": ..., "dx"|"x": ...}: dy/dx an offset in display pixels from the last absolute point, y/x an
// absolute display coordinate), "text" (UTF-8) and "draws" (false with "nothing": why, when the object
// draws nothing). A line that is not a command gives "line" and "reason". Without --json one line of text
// per input line.
#include "Commands.h"
#include "Json.h"
#include "Operands.h"

#include "drawing/DrawingLanguage.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using nephow::cli::jsonCp932;
using nephow::cli::jsonString;
namespace dl = nephow::drawing;

// Usage goes to stderr with exit status 2.
int usage() {
    std::fprintf(stderr, "usage: nephow-cli drawing FILE [--json]\n");
    return 2;
}

std::string real(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A negative value means the option was absent and becomes JSON null; 0 and up print as numbers.
std::string orNull(int v) {
    return v < 0 ? "null" : std::to_string(v);
}

// Absolute points print as [lat, lon]. A relative point carries its axes in lat and lon, and
// relativeAxis splits each one into a pixel count. It also decides whether that count is an offset
// (dy, dx) or an absolute display coordinate (y, x). Each axis is decided on its own, so one point
// can mix dy with x.
std::string pointJson(const dl::CommandPoint& p) {
    if (!p.relative) return "[" + real(p.lat) + "," + real(p.lon) + "]";
    const dl::RelativeAxis y = dl::relativeAxis(p.lat), x = dl::relativeAxis(p.lon);
    return std::string("{\"") + (y.offset ? "dy" : "y") + "\":" + std::to_string(y.pixels) + ",\"" +
           (x.offset ? "dx" : "x") + "\":" + std::to_string(x.pixels) + "}";
}

// Every command gets line, keyword, options, points, text and draws. Colour, width, hatch and mode
// appear only for drawing keywords, and "words" only for the others. Fields tied to one keyword,
// such as radius, runs or area, appear only with that keyword.
std::string commandJson(int line, const dl::DrawingCommand& c) {
    std::string o =
        "{\"line\":" + std::to_string(line) + ",\"keyword\":\"" + dl::keywordName(c.keyword) + "\"";
    o += ",\"options\":[";
    for (std::size_t i = 0; i < c.options.size(); ++i)
        o += std::string(i ? "," : "") + "[\"" + c.options[i].letter + "\"," + jsonCp932(c.options[i].value) +
             "]";
    o += "]";
    if (dl::isDrawingKeyword(c.keyword)) {
        o += ",\"colour\":" + orNull(c.colour) + ",\"width\":" + orNull(c.width) +
             ",\"hatch\":" + orNull(c.hatch);
        // mode is null unless the command carried one.
        o += ",\"mode\":" + (c.hasMode ? std::to_string(c.mode) : std::string("null"));
        if (c.keyword == dl::Keyword::String || c.keyword == dl::Keyword::Letter)
            o += ",\"font\":{\"height\":" + std::to_string(c.font.height) +
                 ",\"bold\":" + (c.font.bold ? "true" : "false") + "}";
        if (c.keyword == dl::Keyword::Mark || c.keyword == dl::Keyword::Wind)
            o += ",\"size\":" + std::to_string(c.size);
    }
    o += ",\"points\":[";
    for (std::size_t i = 0; i < c.points.size(); ++i)
        o += (i ? "," : "") + pointJson(c.points[i]);
    o += "]";
    o += ",\"text\":" + jsonCp932(c.text);
    if (c.keyword == dl::Keyword::String) {
        o += ",\"runs\":[";
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            const dl::TextRun& r = c.runs[i];
            // decoration joins B for bold, U for underline and T for italic in that order, so a
            // bold italic run gives "BT".
            o += std::string(i ? "," : "") + "{\"text\":" + jsonCp932(r.text) +
                 ",\"marked\":" + (r.marked ? "true" : "false") + ",\"colour\":" + orNull(r.colour) +
                 ",\"decoration\":\"" + (r.bold ? "B" : "") + (r.underline ? "U" : "") +
                 (r.italic ? "T" : "") + "\"}";
        }
        o += "]";
    }
    if (c.keyword == dl::Keyword::Circle || c.keyword == dl::Keyword::DtCircle)
        o += ",\"radius\":" + real(c.radius);
    if (c.keyword == dl::Keyword::Wind)
        o +=
            ",\"direction\":" + std::to_string(c.windDirection) + ",\"speed\":" + std::to_string(c.windSpeed);
    if (c.keyword == dl::Keyword::Traj) {
        o += ",\"labels\":" + std::string(c.labels ? "true" : "false") + ",\"groups\":[";
        for (std::size_t i = 0; i < c.groups.size(); ++i)
            o += std::string(i ? "," : "") + "[" + std::to_string(c.groups[i].time) + "," +
                 std::to_string(c.groups[i].value) + "," + pointJson(c.groups[i].point) + "]";
        o += "]";
    }
    if (!dl::isDrawingKeyword(c.keyword)) {
        o += ",\"words\":[";
        for (std::size_t i = 0; i < c.words.size(); ++i)
            o += (i ? "," : "") + jsonCp932(c.words[i]);
        o += "]";
        if (c.keyword == dl::Keyword::Wait) o += ",\"seconds\":" + std::to_string(c.waitSeconds);
        if (c.keyword == dl::Keyword::Zoom) {
            o += ",\"area\":";
            // Without a zoom area the field is null rather than absent.
            if (c.hasZoomArea)
                o += "[" + std::to_string(c.zoomArea[0]) + "," + std::to_string(c.zoomArea[1]) + "," +
                     std::to_string(c.zoomArea[2]) + "," + std::to_string(c.zoomArea[3]) + "]";
            else
                o += "null";
        }
        if (c.keyword == dl::Keyword::Measure)
            o += ",\"tool\":" + jsonCp932(c.measureTool) + ",\"subMode\":" + std::to_string(c.measureSubMode);
    }
    // draws is true exactly when drawsNothing is empty; otherwise "nothing" carries the reason.
    o += ",\"draws\":" + std::string(c.drawsNothing.empty() ? "true" : "false");
    if (!c.drawsNothing.empty()) o += ",\"nothing\":" + jsonString(c.drawsNothing);
    o += "}";
    return o;
}

} // namespace

// Takes one file operand plus --json and reads the whole file into memory. It hands the text to
// the drawing parser, whose entries each carry a line number.
int runDrawing(int argc, char** argv) {
    nephow::cli::SharedOptions shared;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (nephow::cli::takeSharedOption(argc, argv, i, shared, nephow::cli::kJsonOption)) continue;
        // A second operand, or any option other than the shared one, is a usage error.
        if (argv[i][0] == '-' || !path.empty()) return usage();
        path = argv[i];
    }
    if (path.empty()) return usage();

    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return nephow::cli::reportFailure("drawing", shared.json, nephow::platform::kErrFileNotFound, path);
    std::string text;
    char buf[65536];
    std::size_t n = 0;
    // The file is read in 64 KiB chunks until fread gives 0 bytes.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    std::fclose(f);

    const auto lines = dl::parseDrawingText(text);
    if (!shared.json) {
        for (const auto& l : lines) {
            // Text mode prints the keyword, the point count and, after a colon, why the object
            // draws nothing; rejected lines give the parser's reason.
            if (l.parsed.ok)
                std::printf("%d: %s, %zu point(s)%s%s\n", l.line, dl::keywordName(l.parsed.command.keyword),
                            l.parsed.command.points.size(), l.parsed.command.drawsNothing.empty() ? "" : ": ",
                            l.parsed.command.drawsNothing.c_str());
            else
                std::printf("%d: rejected: %s\n", l.line, l.parsed.reason.c_str());
        }
        return 0;
    }
    std::string out = "{\"file\":" + nephow::cli::jsonPath(path) + ",\"lines\":[";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each entry starts on its own line, with commas between entries.
        out += i ? ",\n" : "\n";
        if (lines[i].parsed.ok)
            out += commandJson(lines[i].line, lines[i].parsed.command);
        else
            out += "{\"line\":" + std::to_string(lines[i].line) +
                   ",\"reason\":" + jsonCp932(lines[i].parsed.reason) + "}";
    }
    out += "\n]}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
