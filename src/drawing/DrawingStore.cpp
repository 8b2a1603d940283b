/*
 * Keeps a drawing either as text, one command per CR LF line in current_, or, when raster_ is set,
 * as a pair of pixel overlays, and gives both forms one level of undo. Each editing call copies
 * the present state into the spare one through snapshot() before it changes anything, and undo()
 * swaps the two. Loading, saving and the clipboard work on the text form only. The second half
 * picks the object nearest a click: pickKind turns a keyword into a shape kind, squaredDistance
 * measures one shape, and nearestObject compares them all against kSelectReach.
 */
#include "drawing/DrawingStore.h"

#include "platform/ErrorCodes.h"
#include "platform/FileIo.h"
#include "platform/UserInterface.h"
#include "shell/SettingEntry.h"
#include "shell/SettingsRegistry.h"
#include "shell/files/AtomicWrite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nephow::drawing {

namespace {

// Every line stored in current_ ends with these two bytes, and the capacity checks count them.
constexpr std::string_view kLineEnd = "\r\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Position of the first character that is not a blank, npos for a blank line. Blanks are ASCII, below
// every CP932 trail byte, so a byte-wise scan cannot stop inside a double-byte character.
std::size_t firstNonBlank(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (!isBlank(line[i])) return i;
    return std::string_view::npos;
}

// Calls f(line) for every line of `text`, without its line end: CR LF, LF or a lone CR (files from other
// systems) ends a line, and so does the end of the text. Stops when f returns false.
template <typename F> void forEachLine(std::string_view text, F&& f) {
    // A text ending in a line end yields no empty last line, because the loop stops when start
    // reaches the end. Example: "a\r\nb\rc\n" gives "a", "b", "c".
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        std::size_t next = text.size();
        if (end == std::string_view::npos)
            end = text.size();
        else
            next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        if (!f(text.substr(start, end - start))) return;
        start = next;
    }
}

// Lines of kCommandBufferBytes bytes or more, and lines holding a NUL byte, are refused.
bool fitsCommandBuffer(std::string_view line) {
    return line.size() < kCommandBufferBytes && line.find('\0') == std::string_view::npos;
}

// d * d, or a value beyond every reachable distance when the square does not fit in 63 bits.
std::int64_t square(std::int64_t d) {
    constexpr std::int64_t kLargestRoot = 3037000499; // floor(sqrt(INT64_MAX))
    // Past this bound d * d would overflow int64, so kNoHit stands in for the square.
    if (d > kLargestRoot || d < -kLargestRoot) return kNoHit;
    return d * d;
}

std::int64_t addSquares(std::int64_t a, std::int64_t b) {
    // The sum saturates at kNoHit. The comparison runs before the addition, so two large squares
    // cannot wrap around.
    if (a == kNoHit || b == kNoHit || a > kNoHit - b) return kNoHit;
    return a + b;
}

std::int64_t pointDistance(platform::Point p, std::int64_t x, std::int64_t y) {
    return addSquares(square(x - p.x), square(y - p.y));
}

// floor(v + 0.5) of a value known to lie between two int coordinates.
std::int64_t roundToPixel(double v) {
    return static_cast<std::int64_t>(std::floor(v + 0.5));
}

// Distance along one axis from a segment: the vertical one when the click's x lies in the segment's x
// range, else the horizontal one when its y lies in the y range; kNoHit otherwise.
std::int64_t segmentDistance(platform::Point a, platform::Point b, std::int64_t x, std::int64_t y) {
    // Example: a=(0,0), b=(10,5), click (4,7): x lies in 0..10, so at = 4*5/10 = 2 and the result
    // is (7-2)^2 = 25. A vertical segment skips this branch. A segment of a single point skips
    // both, and pathDistance covers it through its vertices.
    if (a.x != b.x && std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x)) {
        const double at = a.y + static_cast<double>(x - a.x) * (static_cast<double>(b.y) - a.y) /
                                    (static_cast<double>(b.x) - a.x);
        return square(y - roundToPixel(at));
    }
    if (a.y != b.y && std::min(a.y, b.y) <= y && y <= std::max(a.y, b.y)) {
        const double at = a.x + static_cast<double>(y - a.y) * (static_cast<double>(b.x) - a.x) /
                                    (static_cast<double>(b.y) - a.y);
        return square(x - roundToPixel(at));
    }
    return kNoHit;
}

std::int64_t pathDistance(const std::vector<platform::Point>& p, bool closed, std::int64_t x,
                          std::int64_t y) {
    // The result is the minimum over every vertex and every segment. The closing segment counts
    // only for a closed path of three or more points. An empty path gives kNoHit.
    std::int64_t best = kNoHit;
    for (const platform::Point& v : p)
        best = std::min(best, pointDistance(v, x, y));
    for (std::size_t i = 1; i < p.size(); ++i)
        best = std::min(best, segmentDistance(p[i - 1], p[i], x, y));
    if (closed && p.size() >= 3) best = std::min(best, segmentDistance(p.back(), p.front(), x, y));
    return best;
}

// Distance along one axis from the nearer of the two outline points of the ellipse inscribed in the box
// [lo0, hi0] x [lo1, hi1], at coordinate `u` of the first axis; `v` is the click on the second axis.
std::int64_t ellipseAxisDistance(double lo0, double hi0, double lo1, double hi1, std::int64_t u,
                                 std::int64_t v) {
    const double c0 = (lo0 + hi0) / 2, r0 = (hi0 - lo0) / 2;
    const double c1 = (lo1 + hi1) / 2, r1 = (hi1 - lo1) / 2;
    // A zero radius on the first axis gives t = 0 and so the full half-height. The max(0, ...)
    // keeps rounding from taking the square root of a negative number.
    const double t = r0 > 0 ? (static_cast<double>(u) - c0) / r0 : 0.0;
    const double off = r1 * std::sqrt(std::max(0.0, 1.0 - t * t));
    return std::min(square(v - roundToPixel(c1 - off)), square(v - roundToPixel(c1 + off)));
}

std::int64_t ellipseDistance(platform::Point a, platform::Point b, std::int64_t x, std::int64_t y) {
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    // The vertical measure wins whenever x lies within the box. Example: box x 0..10, y 0..6,
    // click (5,0): t = 0, off = 3, the outline lies at y 0 and 6, and the distance is 0.
    if (left <= x && x <= right) return ellipseAxisDistance(left, right, top, bottom, x, y);
    if (top <= y && y <= bottom) return ellipseAxisDistance(top, bottom, left, right, y, x);
    return kNoHit;
}

} // namespace

bool RasterOverlay::anythingDrawn() const {
    // The top byte is ignored; a pixel counts as drawn when any of its low 24 bits is set.
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p & 0xFFFFFFu) != 0; });
}

std::vector<std::string_view> DrawingStore::objects() const {
    // The views point into current_ and go stale at its next change. Blank lines are skipped, so
    // index k here is the k that deleteObject takes.
    std::vector<std::string_view> out;
    forEachLine(current_, [&](std::string_view line) {
        if (firstNonBlank(line) != std::string_view::npos) out.push_back(line);
        return true;
    });
    return out;
}

bool DrawingStore::appendLine(std::string_view line) {
    // The total must stay strictly below kDrawingTextBytes, line end included.
    if (current_.size() + line.size() + kLineEnd.size() >= kDrawingTextBytes) return false;
    current_.append(line);
    current_.append(kLineEnd);
    return true;
}

int DrawingStore::addObject(std::string_view line, platform::UserInterface* ui) {
    // Only one trailing CR LF is removed; a line break anywhere else makes the line unsuitable.
    if (line.ends_with(kLineEnd)) line.remove_suffix(kLineEnd.size());
    if (!fitsCommandBuffer(line) || line.find_first_of("\r\n") != std::string_view::npos)
        return platform::kErrUnsuitable;
    if (firstNonBlank(line) == std::string_view::npos) return 0;
    // This check comes before snapshot(), so a refused add leaves the undo state as it was.
    if (current_.size() + line.size() + kLineEnd.size() >= kDrawingTextBytes) {
        if (ui) ui->reportError(platform::kErrEditCapacity);
        return platform::kErrEditCapacity;
    }
    snapshot();
    appendLine(line);
    return 1;
}

// The selection is cleared even when nothing is deleted. After snapshot(), alternate_ holds the
// old text, and the new text is rebuilt from it, with every line rewritten to end in CR LF.
// Example: k=1 on "A\r\n\r\nB\r\nC" gives "A\r\n\r\nC\r\n", keeping the blank line.
int DrawingStore::deleteObject(int k) {
    selected_ = -1;
    if (k < 0) return 0;
    // Find the object first: a k past the last object changes nothing, not even the undo state.
    int seen = 0;
    bool found = false;
    forEachLine(current_, [&](std::string_view line) {
        if (firstNonBlank(line) == std::string_view::npos) return true;
        if (seen++ == k) found = true;
        return !found;
    });
    if (!found) return 0;
    snapshot();
    std::string rebuilt;
    rebuilt.reserve(alternate_.size());
    seen = 0;
    forEachLine(alternate_, [&](std::string_view line) {
        const bool object = firstNonBlank(line) != std::string_view::npos;
        if (!(object && seen == k)) {
            rebuilt.append(line);
            rebuilt.append(kLineEnd);
        }
        if (object) ++seen;
        return true;
    });
    current_ = std::move(rebuilt);
    return 1;
}

int DrawingStore::deleteSelected(bool confirmed) {
    // The selection is used up whether or not the deletion is confirmed.
    const int k = selected_;
    selected_ = -1;
    return confirmed ? deleteObject(k) : 0;
}

int DrawingStore::saveDrawingFile(const std::string& path, platform::UserInterface* ui) const {
    // In raster mode nothing is written and 0 is returned. The file gets each object without its
    // leading blanks, and blank lines are dropped.
    if (raster_) return 0;
    std::string out;
    out.reserve(current_.size());
    for (std::string_view line : objects()) {
        out.append(line.substr(firstNonBlank(line)));
        out.append(kLineEnd);
    }
    return shell::files::saveWithRetry(path, out, ui) ? 1 : platform::kErrCannotSave;
}

DrawingLoad DrawingStore::loadDrawingFile(const std::string& path, platform::UserInterface* ui) {
    if (raster_) return {};
    std::string bytes;
    // A file that cannot be read is reported and returned before any snapshot, so the undo state
    // is untouched.
    if (platform::readFileBytes(path, bytes) != platform::ReadStatus::Ok) {
        if (ui) ui->reportError(platform::kErrFileInvalid);
        return {platform::kErrFileInvalid, 0, {}};
    }
    return appendDrawingText(bytes, ui);
}

DrawingLoad DrawingStore::appendDrawingText(std::string_view fileText, platform::UserInterface* ui) {
    DrawingLoad load;
    if (raster_) return load;
    // The snapshot is taken even if no line turns out usable, so undo brings back the text as it
    // stood before the load.
    snapshot();
    selected_ = -1;
    load.result = 1;
    int number = 0;
    forEachLine(fileText, [&](std::string_view line) {
        ++number;
        const std::size_t from = firstNonBlank(line);
        // Only lines whose first non-blank character is '/' are taken, and their leading blanks
        // are removed. Every other line is passed over without a note.
        if (from == std::string_view::npos || line[from] != '/') return true;
        line.remove_prefix(from);
        if (!fitsCommandBuffer(line)) {
            load.rejectedLines.push_back(number);
            return true;
        }
        // When the text is full, reading stops. Lines already appended stay, and the result
        // becomes kErrEditCapacity.
        if (!appendLine(line)) {
            if (ui) ui->reportError(platform::kErrEditCapacity);
            load.result = platform::kErrEditCapacity;
            return false;
        }
        ++load.appended;
        return true;
    });
    return load;
}

bool DrawingStore::copyToClipboard() const {
    if (raster_ || !putOnClipboard) return false;
    putOnClipboard(current_);
    return true;
}

void DrawingStore::openOverlays(int width, int height) {
    // Negative sizes become 0. When the current overlay already has this size, its pixels are
    // kept. Otherwise both overlays are cleared and slot 0 becomes current, so the raster undo
    // state is lost.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (overlay().width == width && overlay().height == height &&
        overlay().pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    for (RasterOverlay& o : overlays_)
        o = {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
    currentOverlay_ = 0;
}

void DrawingStore::snapshot() {
    // Only one earlier state is kept; each snapshot overwrites it.
    if (raster_)
        overlays_[1 - currentOverlay_] = overlays_[currentOverlay_];
    else
        alternate_ = current_;
}

void DrawingStore::undo() {
    selected_ = -1;
    // Undo swaps rather than restores, so a second undo redoes the change.
    if (raster_)
        currentOverlay_ = 1 - currentOverlay_;
    else
        current_.swap(alternate_);
}

int DrawingStore::clear(platform::UserInterface& ui) {
    // Any answer but Yes leaves everything as it was and returns 0. After a Yes, undo can bring
    // the drawing back.
    if (ui.askYesNo(kClearDrawingQuestion) != platform::Answer::Yes) return 0;
    snapshot();
    selected_ = -1;
    if (raster_) {
        RasterOverlay& o = overlay();
        std::fill(o.pixels.begin(), o.pixels.end(), 0u);
    } else {
        current_.clear();
    }
    return 1;
}

bool DrawingStore::hasDrawing() const {
    if (raster_) return overlay().anythingDrawn();
    if (current_.empty()) return false;
    // Besides answering, a non-empty text drawing is put on the clipboard when a callback is set.
    if (putOnClipboard) putOnClipboard(current_);
    return true;
}

ObjectShape::Kind pickKind(Keyword k) {
    using Kind = ObjectShape::Kind;
    switch (k) {
    case Keyword::Line:
    case Keyword::Arrow:
    case Keyword::Streak:
    case Keyword::TvLine:
    case Keyword::ClLine:
    case Keyword::DtLine:
    case Keyword::Shear:
    case Keyword::Border:
    case Keyword::CFront:
    case Keyword::WFront:
    case Keyword::OFront:
    case Keyword::SFront:
    case Keyword::Trough:
    case Keyword::Ridge:
    case Keyword::Traj:
        return Kind::Path;
    case Keyword::Fill:
        return Kind::ClosedPath;
    case Keyword::String:
        return Kind::Box;
    case Keyword::Letter:
    case Keyword::Mark:
    case Keyword::Wind:
        return Kind::Point;
    case Keyword::Circle:
    case Keyword::DtCircle:
        return Kind::Ellipse;
    default:
        // Both closed shapes (Fill) and open ones measure their vertices and edges; the Box of a
        // String hits only inside its corners.
        return Kind::None; // the case-only keywords draw nothing to pick
    }
}

std::int64_t squaredDistance(const ObjectShape& shape, int x, int y) {
    const std::vector<platform::Point>& p = shape.points;
    switch (shape.kind) {
    case ObjectShape::Kind::Path:
    case ObjectShape::Kind::ClosedPath:
        return pathDistance(p, shape.kind == ObjectShape::Kind::ClosedPath, x, y);
    case ObjectShape::Kind::Point:
        return p.empty() ? kNoHit : pointDistance(p.front(), x, y);
    case ObjectShape::Kind::Box:
        // The corners are inclusive and the distance is 0 anywhere inside; there is no nearness
        // outside the box.
        if (p.size() < 2) return kNoHit;
        return std::min(p[0].x, p[1].x) <= x && x <= std::max(p[0].x, p[1].x) &&
                       std::min(p[0].y, p[1].y) <= y && y <= std::max(p[0].y, p[1].y)
                   ? 0
                   : kNoHit;
    case ObjectShape::Kind::Ellipse:
        return p.size() < 2 ? kNoHit : ellipseDistance(p[0], p[1], x, y);
    case ObjectShape::Kind::None:
        break;
    }
    return kNoHit;
}

int nearestObject(std::span<const ObjectShape> shapes, int x, int y) {
    int best = -1;
    std::int64_t bestDistance = kNoHit;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const std::int64_t d = squaredDistance(shapes[i], x, y);
        // The comparison uses <=, so among equally near shapes the later one wins. An empty span
        // gives -1.
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return bestDistance <= kSelectReach ? best : -1;
}

void registerDrawingSettings(DrawingSettings& s, shell::SettingsRegistry& registry) {
    // The lambda holds s by reference, so s must outlive the registry's use of it. The same entry
    // table reads or writes, as `writing` says, and the reload flag is not consulted.
    registry.registerOwner(kDrawingSection, [&s](shell::ProfileFile& profile, bool writing, bool /*reload*/) {
        using shell::SettingKind;
        const std::array<shell::SettingEntry, 5> entries{{
            {"DrwPlg", &s.polygonKind, SettingKind::Integer},
            {"DrwCrc", &s.ellipseKind, SettingKind::Integer},
            {"DrwSiz", &s.size, SettingKind::Integer},
            {"DrwPtn", &s.hatch, SettingKind::Integer},
            {"Spline", &s.spline, SettingKind::Switch},
        }};
        shell::exchangeSection(profile, kDrawingSection, entries, writing);
    });
}

DrawingLayer drawingLayer(bool lineSwitch, bool drawingOperation) {
    // An operation in progress shows the drawing whatever the line switch says.
    if (drawingOperation) return DrawingLayer::OperationLayer;
    return lineSwitch ? DrawingLayer::Overlay : DrawingLayer::Hidden;
}

} // namespace nephow::drawing
