/*
 * Finds, reads, caches and draws the external grid file of the GPV display. A file name is made by
 * filling a printf-like pattern with the UTC fields of a minute, and the locator looks for it
 * under each data folder and then under the program folder. ExternalOverlay::frames checks wanted,
 * then calls load, which keeps read grids keyed by path, file stamp and layout. It then keeps
 * built frames keyed by that grid key, the style, the shift and the view, and builds each frame's
 * single cell with externalCell. Each cache is cleared whole when it reaches its bound, and
 * status_ holds the panel's text for the last load.
 */
#include "gpvdisplay/GpvExternal.h"

#include "gpv/GpvFile.h"
#include "gpv/GpvStore.h"
#include "platform/ErrorCodes.h"
#include "platform/Paths.h"
#include "shell/files/PathText.h"
#include "shell/files/WholeFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

namespace nephow::gpvdisplay {
namespace {

// Bounds of the grid and frame caches: reaching one clears that whole cache rather than dropping a
// single entry.
constexpr std::size_t kMostGrids = 8;
constexpr std::size_t kMostFrames = 48;

struct Civil {
    int year, month, day, hour, minute;
};

// Rounds toward negative infinity, so floorDiv(-1, 1440) is -1 where plain division gives 0, and
// minutes before 1970 fall on the previous day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The UTC calendar fields of a minute since 1970 (proleptic Gregorian).
Civil civilOf(std::int64_t minute) {
    // Days are counted from 0000-03-01 (719468 days before 1970-01-01), so January and February
    // close the year. Minute 0 traces as z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, day
    // 1, month 1, year 1970.
    const std::int64_t days = floorDiv(minute, 1440);
    const std::int64_t inDay = minute - days * 1440;
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), static_cast<int>(inDay / 60),
            static_cast<int>(inDay % 60)};
}

// A leading slash or backslash, or a drive colon as in "C:x", counts as absolute.
bool absoluteName(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] == '\\' || name[0] == '/') return true;
    return name.size() >= 2 && name[1] == ':';
}

// A backslash is added only when the folder has no trailing separator or drive colon, so "D:" and
// "a" give "D:a".
std::string joinWindows(std::string folder, const std::string& name) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/' && folder.back() != ':')
        folder += '\\';
    return folder + name;
}

bool regularFile(const std::string& native) {
    struct stat st {};
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The identity of a file's contents as far as the cache cares: its size and modification time.
std::string stampOf(const std::string& native) {
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return {};
    return std::to_string(static_cast<long long>(st.st_size)) + ':' +
           std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + '.' +
           std::to_string(static_cast<long long>(st.st_mtim.tv_nsec));
}

// Any change to a layout field gives a new grid cache key, so the file is read again under the new
// layout.
std::string layoutKey(const gpv::ExternalLayout& l) {
    char k[256];
    std::snprintf(k, sizeof k, "%d,%d,%d,%.9g,%.9g,%.9g,%.9g,%d,%d,%.9g,%.9g,%.9g,%lld",
                  static_cast<int>(l.type), l.bigEndian ? 1 : 0, l.comma ? 1 : 0, l.north, l.west, l.latStep,
                  l.lonStep, l.nx, l.ny, l.missing, l.base, l.scale, static_cast<long long>(l.skip));
    return k;
}

// Holds everything besides the grid and the view that changes the drawn cell, so a change to any
// of it builds a new frame.
std::string styleKey(const ElementStyle& st, shell::Rgb rgb, const Shading& h, bool fill) {
    char k[256];
    std::snprintf(k, sizeof k, "%g,%g,%g,%d%d%d%d,%d,%02x%02x%02x,%d,%g,%g,%d", st.interval, st.first,
                  st.last, st.dashed, st.values, st.bold, st.reverse, st.width, rgb.r, rgb.g, rgb.b,
                  h.pattern, h.min, h.max, fill ? 1 : 0);
    return k;
}

// The panel's own wording for three codes; every other code takes platform::errorText.
std::string utf8OfCode(int code) {
    switch (code) {
    case platform::kErrFileNotFound:
        return "ファイルがありません";
    case platform::kErrHeader:
        return "レイアウトが不正です（格子数・間隔を設定してください）";
    case platform::kErrFileInvalid:
        return "データが短すぎます";
    default:
        return platform::errorText(code);
    }
}

} // namespace

// Each "%d" takes the next of year, month, day, hour and minute; "%%" gives '%'. An empty pattern,
// a trailing '%', any other conversion, a width over 16 or a sixth field gives nothing. At minute
// 0, "g%04d%02d%02d%02d.bin" gives "g1970010100.bin".
std::optional<std::string> expandExternalPattern(std::string_view pattern, std::int64_t minute) {
    if (pattern.empty()) return std::nullopt;
    const Civil c = civilOf(minute);
    const int fields[] = {c.year, c.month, c.day, c.hour, c.minute};
    std::size_t next = 0;
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (++i >= pattern.size()) return std::nullopt;
        if (pattern[i] == '%') {
            out += '%';
            continue;
        }
        const bool zero = pattern[i] == '0';
        if (zero) ++i;
        int width = 0;
        // The width < 100 stop keeps a long digit run from overflowing; the later check refuses
        // anything over 16.
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9' && width < 100)
            width = width * 10 + (pattern[i++] - '0');
        if (i >= pattern.size() || pattern[i] != 'd' || width > 16 || next >= std::size(fields))
            return std::nullopt;
        // Forty bytes hold a width of at most 16, or the full digits of an int.
        char buf[40];
        std::snprintf(buf, sizeof buf, zero ? "%0*d" : "%*d", width, fields[next++]);
        out += buf;
    }
    return out;
}

// The returned function refers to drives rather than keeping its own copy, so drives must outlive
// it.
ExternalLocator externalLocator(std::string dataFolders, std::string programFolder,
                                const platform::DriveMap& drives) {
    return [dataFolders = std::move(dataFolders), programFolder = std::move(programFolder),
            &drives](const std::string& name, int day) -> std::string {
        const auto found = [&](const std::string& windowsPath) {
            const std::string native = platform::toNativePath(windowsPath, drives);
            return regularFile(native) ? native : std::string();
        };
        // An absolute name is tried only as given, never under the folders.
        if (absoluteName(name)) return found(name);
        std::size_t start = 0;
        // Folders are separated by ';' and empty entries are skipped. For each folder,
        // "<folder>\jpDD\<name>" (DD the day clamped to 0..99, so it fits the buffer) comes before
        // "<folder>\<name>".
        while (start <= dataFolders.size()) {
            std::size_t end = dataFolders.find(';', start);
            if (end == std::string::npos) end = dataFolders.size();
            const std::string folder = dataFolders.substr(start, end - start);
            start = end + 1;
            if (folder.empty()) continue;
            char dayFolder[8];
            std::snprintf(dayFolder, sizeof dayFolder, "jp%02d", std::clamp(day, 0, 99));
            for (const std::string& candidate :
                 {joinWindows(joinWindows(folder, dayFolder), name), joinWindows(folder, name)})
                if (std::string p = found(candidate); !p.empty()) return p;
        }
        // The last place tried is the program folder, with the name's separators translated and
        // its case matched to the files on disk.
        if (!programFolder.empty()) {
            std::string folder = programFolder;
            if (folder.back() != '/') folder += '/';
            // The name's own separators are the settings' ones.
            std::string rest = platform::translatePath(name, drives);
            const std::string p = platform::resolveCaseInsensitive(folder + rest);
            if (regularFile(p)) return p;
        }
        return {};
    };
}

// The external grid's geometry is put into a GpvHeader so the model grids' subGridFor picks the
// rows and columns covering the box. Its corner and steps are narrowed to float.
gpv::SubGrid externalSubGrid(const gpv::ExternalGrid& g, double north, double south, double west,
                             double east) {
    gpv::GpvHeader header;
    header.nx = g.nx;
    header.ny = g.ny;
    header.lat0 = static_cast<float>(g.north);
    header.lon0 = static_cast<float>(g.west);
    header.dlat = static_cast<float>(g.latStep);
    header.dlon = static_cast<float>(g.lonStep);
    return gpv::subGridFor(header, north, south, west, east);
}

// Always returns a cell with its row, column, colour and pen set (width 17 gives a 2-pixel pen).
// It holds no drawing when the view has no placement, the grid has fewer than 2 points a side, a
// step or corner is not a usable number, or the interval is not positive. The view box is moved
// back by the shift so that the shifted grid covers the screen.
CellDrawing externalCell(const gpv::ExternalGrid& g, const ElementStyle& st, shell::Rgb rgb, const Shading& h,
                         bool fill, double shiftLat, double shiftLon, const ViewMapping& view) {
    CellDrawing cell;
    cell.row = kSurfaceRow;
    cell.column = kColVel;
    cell.colour = {rgb.r, rgb.g, rgb.b};
    cell.penWidth = st.width % 16 + 1;
    if (!view.place || g.nx < 2 || g.ny < 2 || !(g.latStep > 0) || !(g.lonStep > 0) ||
        !std::isfinite(g.north) || !std::isfinite(g.west) || !(st.interval > 0))
        return cell;
    const gpv::SubGrid sub = externalSubGrid(g, view.north - shiftLat, view.south - shiftLat,
                                             view.west - shiftLon, view.east - shiftLon);
    if (sub.empty) return cell;
    const SubGridView view_{g.north, g.west, g.latStep, g.lonStep, sub, 1, shiftLat, shiftLon};
    if (view_.rows() < 2 || view_.columns() < 2) return cell;
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(view_.rows()) * static_cast<std::size_t>(view_.columns()));
    // Copied row by row over the sub-grid. Missing, non-finite or magnitude ≥ 3e38 values become
    // kContourMissing.
    for (int r = sub.row0; r <= sub.row1; ++r)
        for (int c = sub.col0; c <= sub.col1; ++c) {
            const double v = g.at(c, r);
            const bool valid = v != gpv::kExternalMissing && std::isfinite(v) && std::fabs(v) < 3e38;
            values.push_back(valid ? static_cast<float>(v) : analysis::kContourMissing);
        }
    // Hatching depends on fill, but isolines are always drawn, in the colour packed as 0xRRGGBB.
    if (fill) hatchOf(values, view_, h, view, cell);
    isolinesOf(values, view_, st, view, (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b,
               cell);
    return cell;
}

// The external slot itself, or the "Psea=>EXT" switch with an upper-air model slot selected whose
// surface pressure cell is shown.
bool ExternalOverlay::wanted(const GpvDisplaySettings& s) {
    if (s.selected == gpv::kExternalSlot) return true;
    // "Psea=>EXT": the surface row's pressure column of an upper-air slot.
    if (s.selected < 0 || s.selected >= gpv::kModelSlotCount || isSurfaceSlot(s.selected)) return false;
    if ((s.derived & kSwExt) == 0) return false;
    return s.models[static_cast<std::size_t>(s.selected)].shown(kSurfaceRow, kColVel);
}

const gpv::ExternalGrid* ExternalOverlay::load(const GpvDisplaySettings& s, std::int64_t minute) {
    // Cleared first, so every failure below leaves no current grid; each path also sets status_.
    grid_ = nullptr;
    gridKey_.clear();
    const std::optional<std::string> name = expandExternalPattern(s.extPattern, minute);
    if (!name) {
        status_ = {platform::kErrUnsuitable, s.extPattern,
                   s.extPattern.empty() ? "ファイル名パターンがありません" : "ファイル名パターンが不正です"};
        return nullptr;
    }
    status_.name = *name;
    // The panel names the file without its folders.
    const std::size_t cut = name->find_last_of("/\\:");
    const std::string shown = cut == std::string::npos ? *name : name->substr(cut + 1);
    const std::string path = locate_ ? locate_(*name, civilOf(minute).day) : std::string();
    if (path.empty()) {
        status_.code = platform::kErrFileNotFound;
        status_.text = shown + ": " + utf8OfCode(platform::kErrFileNotFound);
        return nullptr;
    }
    // The stamp in the key makes a rewritten file get a new entry, while the old one stays until a
    // clear. A failed read is kept too, with its code and no grid, so it is not retried until the
    // stamp or layout changes.
    const std::string key = path + '|' + stampOf(path) + '|' + layoutKey(s.extLayout);
    auto it = grids_.find(key);
    if (it == grids_.end()) {
        if (grids_.size() >= kMostGrids) grids_.clear();
        Loaded loaded;
        std::vector<std::uint8_t> bytes;
        ++reads_;
        loaded.code = shell::files::readDataFileBytes(files_, path, bytes);
        // Both readers return 1 on success, and only then is a grid kept.
        if (loaded.code == 1) {
            auto grid = std::make_unique<gpv::ExternalGrid>();
            loaded.code = gpv::readExternalGrid(bytes.data(), bytes.size(), &s.extLayout,
                                                std::string(shell::files::fileNamePart(path)), *grid);
            if (loaded.code == 1) loaded.grid = std::move(grid);
        }
        it = grids_.emplace(key, std::move(loaded)).first;
    }
    status_.code = it->second.code;
    if (!it->second.grid) {
        status_.text = shown + ": " + utf8OfCode(it->second.code);
        return nullptr;
    }
    const gpv::ExternalGrid& g = *it->second.grid;
    char text[160];
    std::snprintf(text, sizeof text, ": %d x %d", g.nx, g.ny);
    status_.text = shown + text;
    grid_ = &g;
    gridKey_ = key;
    return grid_;
}

// Returns at most one frame; when the overlay is not wanted, the status and current grid are
// cleared.
std::vector<const OverlayFrame*> ExternalOverlay::frames(const GpvDisplaySettings& s, std::int64_t minute,
                                                         const ViewMapping& view) {
    std::vector<const OverlayFrame*> out;
    if (!wanted(s)) {
        status_ = {};
        grid_ = nullptr;
        return out;
    }
    const gpv::ExternalGrid* g = load(s, minute);
    if (!g || !view.place) return out;
    // The slot's own style, or the sea-level pressure's one in the surface row of the model slot.
    const bool own = s.selected == gpv::kExternalSlot;
    ElementStyle style = s.gexStyle;
    shell::Rgb colour = s.gexColour;
    Shading shading = s.gexShading;
    bool fill = true;
    if (!own) {
        const SlotSettings& ss = s.models[static_cast<std::size_t>(s.selected)];
        style = ss.style(kSurfaceRow, kColVel);
        colour = ss.colour[kSurfaceRow][kColVel];
        const Shading* prs = s.findShading(limitsOf(s.selected, kSurfaceRow, kColVel).stem);
        shading = prs ? *prs : Shading{};
        fill = ss.fill;
    }
    char shift[64];
    std::snprintf(shift, sizeof shift, "%.6f,%.6f", s.shiftLat, s.shiftLon);
    // gridKey_ ties the frame to the exact grid loaded above, so a new file or layout never reuses
    // an old frame.
    const std::string key = gridKey_ + '#' + styleKey(style, colour, shading, fill) + '#' + shift + '#' +
                            (own ? "own" : "prs") + '#' + view.key;
    auto it = frames_.find(key);
    if (it == frames_.end()) {
        // Pointers handed out by earlier calls point into frames_ and end with this clear;
        // generation_ counts the clears.
        if (frames_.size() >= kMostFrames) {
            frames_.clear();
            ++generation_;
        }
        ++computations_;
        auto frame = std::make_unique<OverlayFrame>();
        frame->slot = own ? gpv::kExternalSlot : s.selected;
        frame->cells.push_back(externalCell(*g, style, colour, shading, fill, s.shiftLat, s.shiftLon, view));
        it = frames_.emplace(key, std::move(frame)).first;
    }
    out.push_back(it->second.get());
    return out;
}

} // namespace nephow::gpvdisplay
