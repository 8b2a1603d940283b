#include "drawing/DrawingMarks.h"

#include "drawing/GlyphCell.h"
#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

namespace nephow::drawing {

namespace {

using glyphs::Cell;
using glyphs::kPi;
using platform::Colour;

constexpr Colour kInk{0, 0, 0}, kPaper{255, 255, 255};

// ---- the artwork: strokes two pixels wide so that the marks read at their own size ----

void bold(Cell& c, int x0, int y0, int x1, int y1) {
    c.line(x0, y0, x1, y1);
    if (std::abs(x1 - x0) >= std::abs(y1 - y0))
        c.line(x0, y0 + 1, x1, y1 + 1);
    else
        c.line(x0 + 1, y0, x1 + 1, y1);
}

void boldArc(Cell& c, double cx, double cy, double r, double a0, double a1) {
    c.arc(cx, cy, r, r, a0, a1);
    c.arc(cx, cy, r - 0.9, r - 0.9, a0, a1);
}

// A band along a spiral around (cx, cy): radius r0 at angle a0 growing to r1 at a1 (degrees,
// counter-clockwise on the screen), its width tapering from w0 to w1.
void spiralBand(Cell& c, double cx, double cy, double a0, double a1, double r0, double r1, double w0,
                double w1) {
    constexpr int kSteps = 24;
    std::vector<double> poly;
    poly.reserve(4 * (kSteps + 1));
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i <= kSteps; ++i) {
            const int j = side == 0 ? i : kSteps - i;
            const double t = static_cast<double>(j) / kSteps;
            const double a = (a0 + (a1 - a0) * t) * kPi / 180.0;
            const double r = r0 + (r1 - r0) * t + (side == 0 ? 0.5 : -0.5) * (w0 + (w1 - w0) * t);
            poly.push_back(cx + r * std::cos(a));
            poly.push_back(cy - r * std::sin(a));
        }
    c.fill(poly.data(), poly.size() / 2);
}

// A one-pixel spiral line, as spiralBand without the width.
void spiralLine(Cell& c, double cx, double cy, double a0, double a1, double r0, double r1) {
    constexpr int kSteps = 40;
    int px = 0, py = 0;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        const double a = (a0 + (a1 - a0) * t) * kPi / 180.0;
        const double r = r0 + (r1 - r0) * t;
        const int x = glyphs::roundPx(cx + r * std::cos(a)), y = glyphs::roundPx(cy - r * std::sin(a));
        if (i > 0) c.line(px, py, x, y);
        px = x;
        py = y;
    }
}

void baseLine(Cell& c) {
    bold(c, 1, 13, 14, 13);
}

// The two arms of the tropical cyclone: from the top of its centre up and away to the right, and from the
// bottom down and away to the left, the pair turning counter-clockwise. `gap` is how far from the centre
// they start.
void cycloneArms(Cell& c, int gap) {
    c.path({8, 7 - gap, 9, 4 - gap / 2, 10, 2, 12, 1, 14, 1});
    c.path({7, 7 - gap, 8, 4 - gap / 2, 9, 2, 11, 0, 14, 0});
    c.path({7, 8 + gap, 6, 11 + gap / 2, 5, 13, 3, 14, 1, 14});
    c.path({8, 8 + gap, 7, 11 + gap / 2, 6, 13, 4, 15, 1, 15});
}

void paintMark(Cell& c, int index) {
    switch (index) {
    case 0: // CI: the cirrus hook, a rising stroke whose end curls over
        bold(c, 1, 13, 9, 10);
        c.path({9, 10, 11, 9, 12, 7, 12, 5, 11, 4, 9, 4, 8, 5});
        c.path({9, 11, 12, 9, 13, 7, 13, 5, 12, 3, 9, 3, 7, 5});
        break;
    case 1: // CM: slanted strokes standing on a base line
        baseLine(c);
        for (int x : {1, 6, 11})
            bold(c, x, 11, x + 3, 3);
        break;
    case 2: // CU: two heaps side by side on a base line
        baseLine(c);
        c.arc(4.5, 13, 3.5, 7, 0, 180);
        c.arc(4.5, 13, 2.6, 6, 0, 180);
        c.arc(11, 13, 3, 5.5, 0, 180);
        c.arc(11, 13, 2.1, 4.6, 0, 180);
        break;
    case 3: // CG: a heap with a tower rising from it
        baseLine(c);
        boldArc(c, 3.5, 12.5, 3, 90, 180);
        bold(c, 4, 9, 5, 9);
        bold(c, 5, 12, 5, 5);
        bold(c, 10, 12, 10, 5);
        boldArc(c, 7.5, 5, 3, 0, 180);
        bold(c, 11, 9, 12, 9);
        boldArc(c, 12, 12.5, 2.5, 0, 90);
        break;
    case 4: // CB: the tower spreads into a flat anvil
        baseLine(c);
        boldArc(c, 3.5, 12.5, 3, 90, 180);
        bold(c, 4, 9, 5, 9);
        bold(c, 5, 12, 5, 6);
        bold(c, 10, 12, 10, 6);
        bold(c, 5, 6, 1, 2);
        bold(c, 10, 6, 13, 2);
        bold(c, 1, 1, 14, 1);
        bold(c, 11, 9, 12, 9);
        boldArc(c, 12, 12.5, 2.5, 0, 90);
        break;
    case 5: // SC: the outline of a lobed cloud
        bold(c, 3, 12, 12, 12);
        boldArc(c, 3.5, 9.5, 3, 90, 270);
        boldArc(c, 6, 6.5, 2.8, 0, 180);
        boldArc(c, 10.5, 5.5, 2.6, 0, 180);
        boldArc(c, 12.5, 9.5, 3, -90, 90);
        break;
    case 6: // ST: stratus strokes in a Z
        bold(c, 2, 3, 13, 3);
        bold(c, 13, 4, 2, 11);
        c.line(12, 4, 2, 10);
        bold(c, 2, 11, 13, 11);
        break;
    case 7: // LV: a filled vortex, a comma winding into a spiral
        c.disc(7.5, 7.5, 3.2);
        spiralBand(c, 7.5, 7.5, 90, 320, 3.0, 7.0, 3.2, 1.2);
        break;
    case 8: // HV: the same vortex outlined
        boldArc(c, 7.5, 7.5, 3.2, 0, 360);
        spiralLine(c, 7.5, 7.5, 90, 330, 3.8, 7.2);
        spiralLine(c, 7.5, 7.5, 90, 320, 3.0, 6.2);
        break;
    case 9: // TY: the tropical cyclone, a filled centre with its arms
        c.disc(7.5, 7.5, 3.3);
        cycloneArms(c, 3);
        break;
    case 10: // TX: the tropical cyclone as a ring with a cross inside
        c.arc(7.5, 7.5, 4.5, 4.5, 0, 360);
        c.arc(7.5, 7.5, 3.8, 3.8, 0, 360);
        cycloneArms(c, 4);
        c.line(7, 5, 7, 10);
        c.line(8, 5, 8, 10);
        c.line(5, 7, 10, 7);
        c.line(5, 8, 10, 8);
        break;
    case 11: // WV: waves
        c.wave(0, 15, 5, 2, 2);
        c.wave(0, 15, 6, 2, 2);
        c.wave(0, 15, 11, 2, 2);
        c.wave(0, 15, 12, 2, 2);
        break;
    case 12: // BV: an open spiral band
        spiralLine(c, 7.5, 7.5, 0, 540, 0.5, 7.0);
        spiralLine(c, 7.5, 7.5, 0, 540, 0.0, 6.2);
        break;
    case 13: // XM: a bold cross
        for (int d = -1; d <= 1; ++d) {
            c.line(2 + d, 2, 13 + d, 13);
            c.line(13 + d, 2, 2 + d, 13);
        }
        break;
    default:
        break;
    }
}

struct Builtins {
    std::array<BmpImage, kBuiltinMarkCount> marks;
    std::array<int, kBuiltinMarkCount> clipped{};
};

const Builtins& builtins() {
    static const Builtins all = [] {
        Builtins out;
        for (int i = 0; i < kBuiltinMarkCount; ++i) {
            Cell cell;
            paintMark(cell, i);
            BmpImage& m = out.marks[static_cast<std::size_t>(i)];
            m.width = m.height = kMarkCell;
            m.bitsPerPixel = 1;
            m.pixels.resize(kMarkCell * kMarkCell);
            for (std::size_t p = 0; p < m.pixels.size(); ++p)
                m.pixels[p] = cell.px[p] ? kInk : kPaper;
            out.clipped[static_cast<std::size_t>(i)] = cell.clipped;
        }
        return out;
    }();
    return all;
}

char upper(char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The file `name` in `folder`, by the path layer's case-insensitive lookup.
std::optional<std::string> fileIn(const std::string& folder, const std::string& relative) {
    if (!isDirectory(folder)) return std::nullopt;
    std::string joined = folder;
    if (joined.back() != '/') joined += '/';
    joined += relative;
    std::string found = platform::resolveCaseInsensitive(joined);
    if (isFile(found)) return found;
    return std::nullopt;
}

// A search over the case's DATA folders gives up after this many, whatever the folder callback says.
constexpr int kMaxCaseFolders = 1000;

} // namespace

const std::array<const char*, kBuiltinMarkCount>& builtinMarkNames() {
    static constexpr std::array<const char*, kBuiltinMarkCount> names = {
        "CI", "CM", "CU", "CG", "CB", "SC", "ST", "LV", "HV", "TY", "TX", "WV", "BV", "XM"};
    return names;
}

int builtinMarkIndex(std::string_view name) {
    const auto& names = builtinMarkNames();
    for (int i = 0; i < kBuiltinMarkCount; ++i)
        if (sameIgnoringCase(name, names[static_cast<std::size_t>(i)])) return i;
    return -1;
}

const BmpImage& builtinMark(int index) {
    static const BmpImage empty;
    if (index < 0 || index >= kBuiltinMarkCount) return empty;
    return builtins().marks[static_cast<std::size_t>(index)];
}

int builtinMarkClippedPixels(int index) {
    if (index < 0 || index >= kBuiltinMarkCount) return 0;
    return builtins().clipped[static_cast<std::size_t>(index)];
}

MarkBox markBox(int width, int height, int k, platform::Point p) {
    const long long w = width, h = height;
    const long long n = std::abs(static_cast<long long>(k));
    MarkBox box;
    switch (n) {
    case 0:
    case 1:
        box.width = w;
        box.height = h;
        break;
    case 2:
        box.width = w * 3 / 2;
        box.height = h * 3 / 2;
        break;
    case 3:
        box.width = 2 * w;
        box.height = 2 * h;
        break;
    case 4:
        box.width = 3 * w;
        box.height = 3 * h;
        break;
    default:
        box.width = box.height = n;
        break;
    }
    if (n == 0) {
        box.left = p.x;
        box.top = static_cast<long long>(p.y) - box.height + 1;
    } else {
        box.left = p.x - box.width / 2;
        box.top = p.y - box.height / 2;
    }
    return box;
}

int drawMark(platform::Canvas& canvas, const BmpImage& mark, int k, platform::Point p, Colour colour,
             MarkBlend blend) {
    if (mark.width <= 0 || mark.height <= 0 ||
        mark.pixels.size() != static_cast<std::size_t>(mark.width) * static_cast<std::size_t>(mark.height))
        return 0;
    const MarkBox box = markBox(mark.width, mark.height, k, p);
    if (box.width <= 0 || box.height <= 0) return 0;

    // Only the part of the box inside the surface and its clip is worked on.
    platform::Rect view = canvas.bounds();
    if (const auto& clip = canvas.state().clip) {
        view.left = std::max(view.left, clip->left);
        view.top = std::max(view.top, clip->top);
        view.right = std::min(view.right, clip->right);
        view.bottom = std::min(view.bottom, clip->bottom);
    }
    const long long left = std::max<long long>(box.left, view.left);
    const long long top = std::max<long long>(box.top, view.top);
    const long long right = std::min<long long>(box.left + box.width, view.right);
    const long long bottom = std::min<long long>(box.top + box.height, view.bottom);
    if (right <= left || bottom <= top) return 0;
    const int vw = static_cast<int>(right - left), vh = static_cast<int>(bottom - top);

    const bool mirrored = k < 0;
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(vw) * static_cast<std::size_t>(vh));
    std::vector<std::uint32_t> rgb;
    bool colourful = false;
    std::vector<Colour> picked(ink.size());
    for (int y = 0; y < vh; ++y) {
        const long long dy = top + y - box.top;
        const long long sy = (2 * dy + 1) * mark.height / (2 * box.height);
        for (int x = 0; x < vw; ++x) {
            long long dx = left + x - box.left;
            if (mirrored) dx = box.width - 1 - dx;
            const long long sx = (2 * dx + 1) * mark.width / (2 * box.width);
            const Colour c = mark.at(static_cast<int>(sx), static_cast<int>(sy));
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(vw) + static_cast<std::size_t>(x);
            picked[at] = c;
            if (blend == MarkBlend::Xor)
                ink[at] = c != kPaper;
            else
                ink[at] = c == kInk;
            if (c != kInk && c != kPaper) colourful = true;
        }
    }

    const platform::Point topLeft{static_cast<int>(left), static_cast<int>(top)};
    canvas.save();
    if (blend == MarkBlend::Xor) {
        canvas.setRasterOp(platform::RasterOp::Xor);
        canvas.fillMask(topLeft, vw, vh, ink.data(), vw, colour == kInk ? kPaper : colour);
    } else if (colourful) {
        // White stays, colours darken what is under them, and the ink takes the object's colour.
        rgb.resize(picked.size());
        for (std::size_t i = 0; i < picked.size(); ++i)
            rgb[i] = (std::uint32_t{picked[i].r} << 16) | (std::uint32_t{picked[i].g} << 8) | picked[i].b;
        canvas.setRasterOp(platform::RasterOp::And);
        canvas.drawRgb32(topLeft, vw, vh, rgb.data(), vw);
        canvas.setRasterOp(platform::RasterOp::Or);
        canvas.fillMask(topLeft, vw, vh, ink.data(), vw, colour);
    } else {
        // Black and white only: the AND-then-OR comes to painting the ink, which every surface can do.
        canvas.setRasterOp(platform::RasterOp::Copy);
        canvas.fillMask(topLeft, vw, vh, ink.data(), vw, colour);
    }
    canvas.restore();
    return 1;
}

int loadMarkFile(const std::string& path, BmpImage& out) {
    out = BmpImage{};
    std::string bytes;
    const platform::ReadStatus status = platform::readFileBytes(path, bytes);
    if (status != platform::ReadStatus::Ok) return platform::kErrFileNotFound;
    const int result = readBmp(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        out);
    if (result != 1) return result;
    if (out.bitsPerPixel == 1)
        for (Colour& c : out.pixels)
            c = c.r + c.g + c.b < 384 ? kInk : kPaper;
    return 1;
}

int MarkLibrary::loadUserMarks(const std::string& dataDirectory) {
    int loaded = 0;
    std::lock_guard lock(mutex_);
    for (int slot = 1; slot <= kUserMarkCount; ++slot) {
        auto& entry = user_[static_cast<std::size_t>(slot - 1)];
        entry.reset();
        char name[16];
        std::snprintf(name, sizeof name, "EXTMARK%1d.BMP", slot);
        const auto path = fileIn(dataDirectory, name);
        if (!path) continue;
        auto mark = std::make_shared<BmpImage>();
        if (loadMarkFile(*path, *mark) != 1) continue;
        entry = mark;
        files_[*path] = mark;
        ++loaded;
    }
    return loaded;
}

const BmpImage* MarkLibrary::userMark(int slot) const {
    if (slot < 1 || slot > kUserMarkCount) return nullptr;
    return user_[static_cast<std::size_t>(slot - 1)].get();
}

std::optional<std::string> MarkLibrary::locate(std::string_view name, const MarkFolders& folders) {
    if (name.empty()) return std::nullopt;
    // The name as a relative native path: CP932 to UTF-8 and '\' to '/'. A name with a drive letter or a
    // leading separator is no name in a folder.
    if (name.front() == '\\' || name.front() == '/' || (name.size() >= 2 && name[1] == ':'))
        return std::nullopt;
    const std::string relative = platform::translatePath(name, platform::DriveMap{});
    if (relative.empty()) return std::nullopt;
    if (folders.caseDataFolder)
        for (int n = 0; n < kMaxCaseFolders; ++n) {
            const std::string folder = folders.caseDataFolder(n);
            if (!isDirectory(folder)) break;
            if (auto found = fileIn(folder, relative)) return found;
        }
    return fileIn(folders.dataDirectory, relative);
}

std::shared_ptr<const BmpImage> MarkLibrary::find(std::string_view name, const MarkFolders& folders) {
    if (const int index = builtinMarkIndex(name); index >= 0)
        return std::shared_ptr<const BmpImage>(std::shared_ptr<const BmpImage>{}, &builtinMark(index));
    const auto path = locate(name, folders);
    if (!path) return nullptr;
    std::lock_guard lock(mutex_);
    if (auto known = files_.find(*path); known != files_.end()) return known->second;
    auto mark = std::make_shared<BmpImage>();
    if (loadMarkFile(*path, *mark) != 1) return nullptr;
    files_[*path] = mark;
    return mark;
}

} // namespace nephow::drawing
