/*
 * Keeps, for each image type, a frame list (display order, store indices, image pointers,
 * placeholder count) with start and end marks and a current frame, and moves through it by hand or
 * on a timer. buildFrameList fills a list from the image store; imagesChanged rebuilds every list
 * and finds marks and current frames again by image identity; normaliseMarks restores the mark
 * rules after each change to a list. stepFrame is the one stepping routine behind the buttons,
 * selectFrame and the timer's advance. The shown type, GPV mode, the interval grid (reference_,
 * interval_) and the timer state (auto_, dwell_) are shared by all of these.
 */
#include "display/Animation.h"

#include "geo/GeoLabel.h"
#include "platform/Encoding.h"
#include "platform/ErrorCodes.h"
#include "platform/UserInterface.h"
#include "shell/LongOperation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>
#include <optional>

namespace nephow::display {

namespace {

// Grid positions count tenths of an hour: 24 × 10 = 240 per day, with a half hour being 5.
constexpr int kTenthsPerDay = 240;
constexpr int kMinutesPerDay = 24 * 60;

// If lo > hi the result is lo.
int clampInt(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}

// Sort key in milliseconds: header start seconds × 1000 plus the header's millisecond field, so
// images within one second still order.
std::int64_t startKey(const imagedata::ImageFile& f) {
    const imagedata::ImageHeader h = f.header();
    return imagedata::headerTimeToSeconds(h.start) * 1000 + h.startMillisecond;
}

// Goes through seconds so the day, month and year roll over; minutes are widened to 64 bits before
// multiplying.
imagedata::HeaderTime shifted(const imagedata::HeaderTime& t, int minutes) {
    return imagedata::secondsToHeaderTime(imagedata::headerTimeToSeconds(t) + std::int64_t{minutes} * 60);
}

} // namespace

// Reads the zone only when TZ is set and non-empty, otherwise returns a default LocalZone. tzset
// makes localtime_r use the current TZ; tm_gmtoff is seconds east of UTC, so 32400 gives 540
// minutes. The name comes from tm_zone, falling back to the TZ text itself.
LocalZone localZoneFromEnvironment() {
    const char* tz = std::getenv("TZ");
    if (tz == nullptr || *tz == '\0') return {};
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    if (localtime_r(&now, &t) == nullptr) return {};
    LocalZone z;
    z.offsetMinutes = static_cast<int>(t.tm_gmtoff / 60);
    z.name = t.tm_zone != nullptr && *t.tm_zone != '\0' ? t.tm_zone : tz;
    return z;
}

// One decimal in a 4-wide field: 5 gives " 0.5", 120 gives "12.0".
std::string intervalChoiceText(int tenths) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4.1f", tenths / 10.0);
    return buf;
}

// Both references are held, not copied, so the image data and settings must outlive this object.
Animation::Animation(imagedata::ImageData& images, shell::ShellSettings& settings)
    : images_(images), settings_(settings) {}

// --- lookups ---

const imagedata::ImageFile* Animation::imageOf(int type, int frame) const {
    // nullptr whenever storeIndexOf rejects the type or frame.
    const int index = storeIndexOf(type, frame);
    return index < 0 ? nullptr : &images_.store.at(index);
}

// Uses the pointer recorded when the list was built, not the store, so imagesChanged can name an
// image before rebuilding even if the store has shifted.
const imagedata::ImageFile* Animation::identityOf(int type, int frame) const {
    const FrameList& l = frames(type);
    if (frame < 1 || frame > l.frameCount()) return nullptr;
    const int ordinal = l.frames[static_cast<std::size_t>(frame - 1)];
    return l.identity.at(static_cast<std::size_t>(ordinal - 1));
}

// Two 1-based steps: frame (display position) to ordinal (build position) to store index, each
// range-checked; -1 also when the store has shrunk since the build. With frames {3,1,2} and
// storeIndex {4,7,9}, frame 1 gives ordinal 3, store index 9.
int Animation::storeIndexOf(int type, int frame) const {
    if (type < 0 || type >= kFrameTypes) return -1;
    const FrameList& l = frames(type);
    if (frame < 1 || frame > l.frameCount()) return -1;
    const int ordinal = l.frames[static_cast<std::size_t>(frame - 1)];
    if (ordinal < 1 || ordinal > static_cast<int>(l.storeIndex.size())) return -1;
    const int index = l.storeIndex[static_cast<std::size_t>(ordinal - 1)];
    return index < images_.store.count() ? index : -1;
}

int Animation::currentImage() const {
    return shown_ == kNoType ? -1 : storeIndexOf(shown_, frames(shown_).currentFrame);
}

// Inverse of storeIndexOf: store index to ordinal to display position; in the example above store
// index 9 gives frame 1. Returns 0 when the image is not in this type's list.
int Animation::frameOfImage(int type, int index) const {
    if (type < 0 || type >= kFrameTypes) return 0;
    const FrameList& l = frames(type);
    const auto at = std::find(l.storeIndex.begin(), l.storeIndex.end(), index);
    if (at == l.storeIndex.end()) return 0;
    const auto ordinal = static_cast<std::uint16_t>(at - l.storeIndex.begin() + 1);
    const auto pos = std::find(l.frames.begin(), l.frames.end(), ordinal);
    return pos == l.frames.end() ? 0 : static_cast<int>(pos - l.frames.begin()) + 1;
}

bool Animation::isPlaceholderFrame(int type, int frame) const {
    const imagedata::ImageFile* f = imageOf(type, frame);
    return f != nullptr && (f->flags() & imagedata::kFlagPlaceholder) != 0;
}

// The header start is mapped through nominalTime with orb.amin and the e30m switch before
// converting; 0 when there is no image.
std::int64_t Animation::nominalSeconds(int type, int frame) const {
    const imagedata::ImageFile* f = imageOf(type, frame);
    if (f == nullptr) return 0;
    return imagedata::headerTimeToSeconds(
        imagedata::nominalTime(f->header().start, settings_.orb.amin, images_.types.switches().e30m));
}

// Hour × 10 plus 5 from minute 30: 14:45 gives 145, 14:10 gives 140.
int Animation::nominalTenths(int type, int frame) const {
    const imagedata::ImageFile* f = imageOf(type, frame);
    if (f == nullptr) return 0;
    const imagedata::HeaderTime t =
        imagedata::nominalTime(f->header().start, settings_.orb.amin, images_.types.switches().e30m);
    return t.hour * 10 + (t.minute >= 30 ? 5 : 0);
}

// On the grid when the forward distance from reference_ is a multiple of interval_. Reference 215,
// frame at 5: 5 − 215 + 240 = 30, on a 30 grid. With interval_ 0 no frame is on the grid.
bool Animation::isOnGrid(int type, int frame) const {
    int diff = nominalTenths(type, frame) - reference_;
    if (diff < 0) diff += kTenthsPerDay;
    return interval_ > 0 && diff % interval_ == 0;
}

// GPV mode accepts every frame; otherwise placeholders never pass, and the grid only counts when
// asked.
bool Animation::acceptable(int type, int frame, bool grid) const {
    if (gpvMode_) return true;
    if (isPlaceholderFrame(type, frame)) return false;
    return !grid || isOnGrid(type, frame);
}

// Only one step past a mark wraps to the other mark; any farther jump lands on the opposite mark
// too. Marks 3..8: 9 gives 3, 2 gives 8, 12 gives 3.
int Animation::wrap(const FrameList& l, int f) const {
    if (f < l.startMark) return l.endMark;
    if (f > l.endMark) return l.startMark;
    return f;
}

// Outside GPV mode a type of placeholders only cannot be shown.
bool Animation::showableType(int type) const {
    if (type < 0 || type >= kFrameTypes) return false;
    const FrameList& l = frames(type);
    if (l.frameCount() == 0) return false;
    return gpvMode_ || l.placeholderCount < l.frameCount();
}

// Only switching from off to on moves end marks; every list is normalised either way, which
// outside GPV mode pulls marks off placeholders.
void Animation::setGpvMode(bool on) {
    const bool turningOn = on && !gpvMode_;
    gpvMode_ = on;
    for (int t = 0; t < kFrameTypes; ++t) {
        FrameList& l = list(t);
        const int n = l.frameCount();
        if (turningOn && l.placeholderCount > 0 && n > 0) {
            // The placeholders after the last image stand for the forecast hours the model display is
            // turned on for: an end mark held at the last image only by them moves out over them.
            int last = n;
            // With 10 frames and frames 8 to 10 placeholders, last becomes 7, and an end mark at 7
            // moves to 10.
            while (last > 0 && isPlaceholderFrame(t, last))
                --last;
            if (last > 0 && last < n && l.endMark == last) l.endMark = n;
        }
        normaliseMarks(t);
    }
}

// --- frame lists ---

bool Animation::buildFrameList(int type, platform::UserInterface& ui) {
    // Rebuilds the list in store order from scratch, then sorts by start time only when
    // startup.odr is set and there are two or more frames. Marks are not touched here. Returns
    // false only when the user stops the sort, leaving the list partly sorted.
    FrameList& l = list(type);
    l.frames.clear();
    l.storeIndex.clear();
    l.identity.clear();
    l.placeholderCount = 0;
    const imagedata::ImageStore& store = images_.store;
    // Images of this type past kMaxFrames are left out.
    for (int i = 0; i < store.count() && static_cast<int>(l.storeIndex.size()) < kMaxFrames; ++i) {
        const imagedata::ImageFile& f = store.at(i);
        if (f.imageType() != type) continue;
        l.storeIndex.push_back(i);
        l.identity.push_back(&f);
        if ((f.flags() & imagedata::kFlagPlaceholder) != 0) ++l.placeholderCount;
    }
    const int n = static_cast<int>(l.storeIndex.size());
    l.frames.resize(static_cast<std::size_t>(n));
    // Display order starts as store order: 1..n.
    std::iota(l.frames.begin(), l.frames.end(), std::uint16_t{1});
    if (!settings_.startup.odr || n < 2) return true;

    // Selection sort: for each position the earliest remaining start time, the first found on ties.
    std::vector<std::int64_t> key(static_cast<std::size_t>(n));
    // Keys are computed once and swapped together with frames so the two stay aligned during the
    // O(n²) scan.
    for (int i = 0; i < n; ++i)
        key[static_cast<std::size_t>(i)] = startKey(store.at(l.storeIndex[static_cast<std::size_t>(i)]));
    std::optional<shell::LongOperation> op;
    // Progress and the chance to interrupt appear only for lists of sortProgressFrom frames or
    // more; the slot name is converted from CP932 to UTF-8 for the text.
    if (n >= sortProgressFrom) {
        op.emplace(ui, kSortInterruptQuestion);
        char text[128];
        const std::string name = platform::cp932ToUtf8(images_.types.slot(type).name);
        std::snprintf(text, sizeof text, kSortProgressFormat, name.c_str());
        op->begin(text);
    }
    bool completed = true;
    for (int i = 0; i + 1 < n; ++i) {
        // Stopping here leaves positions before i sorted and the rest as they were.
        if (op && !op->step(i, n - 1)) {
            completed = false;
            break;
        }
        int best = i;
        for (int j = i + 1; j < n; ++j)
            if (key[static_cast<std::size_t>(j)] < key[static_cast<std::size_t>(best)]) best = j;
        std::swap(key[static_cast<std::size_t>(i)], key[static_cast<std::size_t>(best)]);
        std::swap(l.frames[static_cast<std::size_t>(i)], l.frames[static_cast<std::size_t>(best)]);
    }
    if (op) op->finish();
    return completed;
}

void Animation::shownImageErased(platform::UserInterface& ui) {
    // Shows a type again only when nothing is shown but images remain.
    if (shown_ == kNoType && images_.store.count() > 0)
        showType(images_.store.firstTypeWithImages(), false, ui);
}

// Each type's start mark, end mark and current frame are remembered by image before the rebuild
// and found again after it. A mark at the first or last frame stays at that end, so an end mark at
// 5 of 5 becomes 7 after two more images arrive. An image that is gone keeps its old frame number,
// which normaliseMarks then clamps. Returns false if any sort was stopped.
bool Animation::imagesChanged(platform::UserInterface& ui) {
    bool completed = true;
    for (int t = 0; t < kFrameTypes; ++t) {
        FrameList& l = list(t);
        // The marks and the current frame follow their images through the rebuild.
        const int oldCount = l.frameCount();
        const bool startAtFirst = l.startMark <= 1;
        const bool endAtLast = l.endMark >= oldCount;
        const imagedata::ImageFile* startImage = identityOf(t, l.startMark);
        const imagedata::ImageFile* endImage = identityOf(t, l.endMark);
        const imagedata::ImageFile* currentImage = identityOf(t, l.currentFrame);
        if (!buildFrameList(t, ui)) completed = false;
        const int n = l.frameCount();
        // Linear search by stored pointer; falls back to the old frame number.
        const auto find = [&](const imagedata::ImageFile* image, int fallback) {
            if (image == nullptr) return fallback;
            for (int f = 1; f <= n; ++f)
                if (identityOf(t, f) == image) return f;
            return fallback;
        };
        l.startMark = startAtFirst ? 1 : find(startImage, l.startMark);
        l.endMark = endAtLast ? n : find(endImage, l.endMark);
        l.currentFrame = find(currentImage, l.currentFrame);
        normaliseMarks(t);
    }
    // When the shown type has lost all its frames, the first showable type is shown instead, or
    // the timer stops if there is none.
    if (shown_ != kNoType && frames(shown_).frameCount() == 0) {
        shown_ = kNoType;
        for (int t = 0; t < kFrameTypes && shown_ == kNoType; ++t)
            if (showableType(t)) shown_ = t;
        if (shown_ == kNoType) stopAuto();
    }
    return completed;
}

// Afterwards an empty list has all three at 0; otherwise 1 ≤ start ≤ end ≤ n, the marks are pulled
// inward to the nearest acceptable grid frames, and the current frame lies between them. When no
// frame between the marks is acceptable, the marks stay where the clamping put them.
void Animation::normaliseMarks(int type) {
    FrameList& l = list(type);
    const int n = l.frameCount();
    if (n == 0) {
        l.startMark = l.endMark = l.currentFrame = 0;
        return;
    }
    l.startMark = std::max(l.startMark, 1);
    l.endMark = std::min(l.endMark, n);
    // Crossed marks reset to the whole list.
    if (l.endMark < l.startMark) {
        l.startMark = 1;
        l.endMark = n;
    }
    l.currentFrame = clampInt(l.currentFrame, l.startMark, l.endMark);

    for (int s = l.startMark; s <= l.endMark; ++s)
        if (acceptable(type, s, true)) {
            l.startMark = s;
            break;
        }
    for (int e = l.endMark; e >= l.startMark; --e)
        if (acceptable(type, e, true)) {
            l.endMark = e;
            break;
        }
    l.currentFrame = clampInt(l.currentFrame, l.startMark, l.endMark);
    if (acceptable(type, l.currentFrame, true)) return;
    // Searches outward, later frame first on equal distance: marks 2..9, acceptable 4, 6 and 8,
    // current 7 moves to 8.
    for (int k = 1; k <= l.endMark - l.startMark; ++k) {
        if (l.currentFrame + k <= l.endMark && acceptable(type, l.currentFrame + k, true)) {
            l.currentFrame += k;
            return;
        }
        if (l.currentFrame - k >= l.startMark && acceptable(type, l.currentFrame - k, true)) {
            l.currentFrame -= k;
            return;
        }
    }
}

void Animation::resetAllMarks() {
    for (int t = 0; t < kFrameTypes; ++t) {
        FrameList& l = list(t);
        l.startMark = 1;
        l.endMark = l.frameCount();
        normaliseMarks(t);
    }
}

// --- stepping ---

int Animation::stepFrame(int delta) {
    // Returns the new current frame, or 0 when nothing is shown. Outside GPV mode it first skips
    // placeholders in the direction of travel, then prefers a frame on the grid; both searches are
    // capped at n tries. A delta of 0 searches forward from the current frame.
    if (shown_ == kNoType) return 0;
    FrameList& l = list(shown_);
    const int n = l.frameCount();
    if (n == 0) return 0;
    const int unit = delta < 0 ? -1 : 1;
    int f = wrap(l, l.currentFrame + delta);
    if (!gpvMode_ && l.placeholderCount > 0) {
        for (int tries = 0; tries < n && isPlaceholderFrame(shown_, f); ++tries)
            f = wrap(l, f + unit);
        // Only placeholders between the marks: nothing else to show.
        if (isPlaceholderFrame(shown_, f)) return l.currentFrame;
    }
    if (!gpvMode_) {
        int g = f;
        for (int tries = 0; tries < n && !acceptable(shown_, g, true); ++tries)
            g = wrap(l, g + unit);
        // No frame on the grid between the marks: the frame found above stays.
        if (acceptable(shown_, g, true)) f = g;
    }
    l.currentFrame = f;
    return f;
}

void Animation::stepButton(int delta, Modifiers mods) {
    if (shown_ == kNoType || frames(shown_).frameCount() == 0) return;
    // Any button press stops the timer first.
    stopAuto();
    FrameList& l = list(shown_);
    if (mods.shift) {
        // From the other end, one step wraps to the first (last) frame and passes its filters.
        l.currentFrame = delta < 0 ? l.endMark : l.startMark;
        stepFrame(delta < 0 ? 1 : -1);
        return;
    }
    // Ctrl moves the start mark (backward) or end mark (forward) to the current frame; pressed
    // again with the current frame already on that mark, it resets the mark to the list's end. The
    // change then spreads to other types.
    if (mods.ctrl) {
        const Mark mark = delta < 0 ? Mark::Start : Mark::End;
        int& m = mark == Mark::Start ? l.startMark : l.endMark;
        if (l.currentFrame == m) {
            m = mark == Mark::Start ? 1 : l.frameCount();
        } else if (mark == Mark::Start) {
            l.startMark = std::min(l.currentFrame, l.endMark);
        } else {
            l.endMark = std::max(l.currentFrame, l.startMark);
        }
        normaliseMarks(shown_);
        followMark(shown_, mark);
        return;
    }
    stepFrame(delta);
}

void Animation::selectFrame(int frame) {
    if (shown_ == kNoType || frames(shown_).frameCount() == 0) return;
    FrameList& l = list(shown_);
    // Clamped to the marks, then stepFrame(0) moves it forward to an acceptable frame.
    l.currentFrame = clampInt(frame, l.startMark, l.endMark);
    stepFrame(0);
}

void Animation::dragMark(Mark mark, int frame) {
    if (shown_ == kNoType || frames(shown_).frameCount() == 0) return;
    FrameList& l = list(shown_);
    // Start is kept within 1..end and end within start..n, so the marks never cross.
    if (mark == Mark::Start)
        l.startMark = clampInt(frame, 1, l.endMark);
    else
        l.endMark = clampInt(frame, l.startMark, l.frameCount());
    normaliseMarks(shown_);
    followMark(shown_, mark);
}

void Animation::resetMark(Mark mark) {
    if (shown_ == kNoType || frames(shown_).frameCount() == 0) return;
    FrameList& l = list(shown_);
    // Unlike dragMark and the Ctrl buttons, resetting a mark does not spread to other types.
    if (mark == Mark::Start)
        l.startMark = 1;
    else
        l.endMark = l.frameCount();
    normaliseMarks(shown_);
}

// Works on any type, not only the shown one. Rejects rather than clamps: an out-of-range frame or
// a mark crossing the other returns false and changes nothing.
bool Animation::setMark(int type, Mark mark, int frame) {
    if (type < 0 || type >= kFrameTypes) return false;
    FrameList& l = list(type);
    if (frame < 1 || frame > l.frameCount()) return false;
    if (mark == Mark::Start) {
        if (frame > l.endMark) return false;
        l.startMark = frame;
    } else {
        if (frame < l.startMark) return false;
        l.endMark = frame;
    }
    normaliseMarks(type);
    return true;
}

// With "ODR" on, the same mark of every other type moves to its frame at the nominal time of this one's,
// or to its nearest earlier frame that is not a placeholder.
void Animation::followMark(int fromType, Mark mark) {
    if (!settings_.startup.odr) return;
    const FrameList& from = frames(fromType);
    const int markFrame = mark == Mark::Start ? from.startMark : from.endMark;
    const imagedata::ImageFile* image = imageOf(fromType, markFrame);
    if (image == nullptr) return;
    const std::int64_t target = nominalSeconds(fromType, markFrame);
    const int amin = settings_.orb.amin;
    const bool half = images_.types.switches().e30m;
    for (int t = 0; t < kFrameTypes; ++t) {
        if (t == fromType || frames(t).frameCount() == 0) continue;
        FrameList& l = list(t);
        // First tries the store's image of type t at the same time; frameOfImage gives 0 when
        // there is none in this list.
        int frame = frameOfImage(t, images_.store.imageAtSameTime(t, *image, amin, half));
        if (frame == 0) {
            std::int64_t best = 0;
            // Fallback: the latest nominal time strictly before the target, skipping placeholders.
            for (int f = 1; f <= l.frameCount(); ++f) {
                const std::int64_t s = nominalSeconds(t, f);
                if (s < target && !isPlaceholderFrame(t, f) && (frame == 0 || s > best)) {
                    frame = f;
                    best = s;
                }
            }
        }
        if (frame == 0) continue;
        // The moved mark is kept from crossing the type's other mark.
        if (mark == Mark::Start)
            l.startMark = std::min(frame, l.endMark);
        else
            l.endMark = std::max(frame, l.startMark);
        normaliseMarks(t);
    }
}

// --- the shown type ---

int Animation::showType(int type, bool keepOwnFrame, platform::UserInterface& ui) {
    // Choosing the shown type again, or kNoType, hides the display and stops the timer. Returns 1
    // on a change, the error code for an unshowable type, and 0 when the user cancels, leaving the
    // shown type as it was.
    if (type == shown_ || type == kNoType) {
        stopAuto();
        shown_ = kNoType;
        return 1;
    }
    if (!showableType(type)) {
        ui.reportError(platform::kErrNoSuchImage);
        return platform::kErrNoSuchImage;
    }
    const int shownImage = currentImage();
    // Unless keepOwnFrame, the new type opens at its image of the same time as the one now shown;
    // with none, the user is asked when orb.cnf is set and the timer is off.
    if (!keepOwnFrame && shownImage >= 0) {
        const int same = images_.store.imageAtSameTime(type, images_.store.at(shownImage), settings_.orb.amin,
                                                       images_.types.switches().e30m);
        const int frame = same >= 0 ? frameOfImage(type, same) : 0;
        if (frame > 0) {
            list(type).currentFrame = frame;
        } else {
            if (settings_.orb.cnf && !auto_ && ui.askOkCancel() == platform::Answer::Cancel) return 0;
            normaliseMarks(type);
        }
    }
    shown_ = type;
    return 1;
}

// --- the timer ---

bool Animation::startAuto(bool fromMark) {
    if (shown_ == kNoType || frames(shown_).frameCount() == 0) return false;
    if (fromMark) {
        FrameList& l = list(shown_);
        // From a mark: the start mark going forward, the end mark going backward.
        l.currentFrame = direction_ == Direction::Forward ? l.startMark : l.endMark;
    }
    // With dwell_ at 0, the first tick on a mark begins the pause there.
    dwell_ = 0;
    auto_ = true;
    prefetchNext();
    return true;
}

void Animation::stopAuto() {
    auto_ = false;
}

int Animation::periodMs() const {
    // Speed counts tenths of a second: spd 5 gives 500 ms.
    return clampInt(settings_.orb.spd, kSpeedMin, kSpeedMax) * 100;
}

bool Animation::setSpeed(int spd) {
    settings_.orb.spd = clampInt(spd, kSpeedMin, kSpeedMax);
    // Returns whether the timer is running; the speed is stored either way.
    return auto_;
}

int Animation::tick() {
    const int frame = advance();
    prefetchNext();
    return frame;
}

void Animation::prefetchNext() {
    if (shown_ == kNoType || frames(shown_).frameCount() == 0) return;
    // Runs the next tick and puts back what it changed.
    FrameList& l = list(shown_);
    // advance changes only the current frame and dwell_, so restoring these two undoes the trial
    // run.
    const int current = l.currentFrame, dwell = dwell_;
    const int next = advance();
    l.currentFrame = current;
    dwell_ = dwell;
    const int index = storeIndexOf(shown_, next);
    if (index >= 0) images_.pixels.prefetch(images_.store.at(index));
}

// The first tick on a mark sets dwell_ to kDwellTicks without moving; each later tick counts down,
// and the one that reaches zero steps on.
int Animation::advance() {
    if (shown_ == kNoType || frames(shown_).frameCount() == 0) return 0;
    FrameList& l = list(shown_);
    const int step = direction_ == Direction::Forward ? 1 : -1;
    if (dwell_ <= 0) {
        if (l.currentFrame == l.startMark || l.currentFrame == l.endMark) {
            dwell_ = kDwellTicks;
            return l.currentFrame;
        }
        return stepFrame(step);
    }
    if (--dwell_ == 0) return stepFrame(step);
    return l.currentFrame;
}

// --- interval grid ---

GridDialogValues Animation::gridDialogValues() const {
    // reference_ tenths × 6 gives UTC minutes, shifted to local with jst on. Reference 215 with
    // offset 540: 1290 + 540 = 1830, wrapped to 390, giving hour 6 with "+30min" set.
    const int offset = settings_.orb.jst ? zone.offsetMinutes : 0;
    int minutes = (reference_ * 6 + offset) % kMinutesPerDay;
    if (minutes < 0) minutes += kMinutesPerDay;
    return {minutes / 60, minutes % 60 >= 30, interval_};
}

GridDialogValues Animation::gridDialogDefaults() const {
    const int offset = settings_.orb.jst ? zone.offsetMinutes : 0;
    int minutes = (kDefaultReference * 6 + offset) % kMinutesPerDay;
    if (minutes < 0) minutes += kMinutesPerDay;
    // "+30min" is off: the hour shown is the local hour of 00 UTC.
    return {minutes / 60, false, kDefaultInterval};
}

// Returns false and changes nothing for an interval not among the choices or an hour outside
// 0..23.
bool Animation::applyGridDialog(const GridDialogValues& values) {
    if (std::find(kIntervalChoices.begin(), kIntervalChoices.end(), values.interval) ==
        kIntervalChoices.end())
        return false;
    if (values.hour < 0 || values.hour > 23) return false;
    const int offset = settings_.orb.jst ? zone.offsetMinutes : 0;
    // Local back to UTC: hour 6 plus 30 with offset 540 gives −150, wrapped to 1290, then 1290 /
    // 30 × 5 = 215 tenths.
    int minutes = (values.hour * 60 + (values.plus30 ? 30 : 0) - offset) % kMinutesPerDay;
    if (minutes < 0) minutes += kMinutesPerDay;
    reference_ = minutes / 30 * 5; // the grid is on whole and half hours
    interval_ = values.interval;
    // A new grid resets every type's marks to the whole list before normalising.
    resetAllMarks();
    return true;
}

// --- labels ---

std::string Animation::timeLabel() const {
    // Empty when nothing is shown. Uses the nominal time, shifted to the local zone with jst on;
    // century and two-digit year print side by side.
    const int index = currentImage();
    if (index < 0) return {};
    imagedata::HeaderTime t = imagedata::nominalTime(images_.store.at(index).header().start,
                                                     settings_.orb.amin, images_.types.switches().e30m);
    if (settings_.orb.jst) t = shifted(t, zone.offsetMinutes);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%2d%02d-%02d-%02d %02d:%02d", t.century, t.year, t.month, t.day, t.hour,
                  t.minute);
    return buf;
}

std::string Animation::zoneLabel() const {
    return settings_.orb.jst ? zone.name : "UTC";
}

int Animation::stampCornerClick(bool rightButton, bool shift) {
    // Left is 0, Shift+left 2, right 3, Shift+right 1; clicking the corner already chosen sets -1.
    const int corner = rightButton ? (shift ? 1 : 3) : (shift ? 2 : 0);
    settings_.orb.dtm = settings_.orb.dtm == corner ? -1 : corner;
    return settings_.orb.dtm;
}

// --- the animation list ---

std::string Animation::listLine(int storeIndex) const {
    // Uses the header start time, not the nominal one. The mark letter is 's', 'e', or 'o' when
    // the image holds both marks of its type. Compressed images add their stored size as a
    // percentage of the size derived from the header: 100000 stored of 400000 prints " 25%".
    const imagedata::ImageFile& f = images_.store.at(storeIndex);
    const imagedata::ImageHeader h = f.header();
    const int type = f.imageType();
    char mark = ' ';
    if (type >= 0 && type < kFrameTypes) {
        const int frame = frameOfImage(type, storeIndex);
        const bool s = frame != 0 && frame == frames(type).startMark;
        const bool e = frame != 0 && frame == frames(type).endMark;
        mark = s && e ? 'o' : s ? 's' : e ? 'e' : ' ';
    }
    imagedata::HeaderTime t = h.start;
    if (settings_.orb.jst) t = shifted(t, zone.offsetMinutes);
    char head[64];
    std::snprintf(head, sizeof head, "%3d %c %02d-%02d-%02d %02d:%02d  ", storeIndex + 1, mark, t.year % 100,
                  t.month, t.day, t.hour, t.minute);
    std::string line = head;
    // The identification field is 8 bytes without a terminating NUL.
    const auto& id = h.fileIdentification;
    line.append(id.data(), strnlen(id.data(), id.size()));
    line += ' ';
    // Corners from cutOut[0]/[1] and cutOut[6]/[7] as latitude and longitude pairs.
    line += geo::geoLabel(h.cutOut[0], 1, geo::GeoKind::Latitude);
    line += geo::geoLabel(h.cutOut[1], 1, geo::GeoKind::Longitude);
    line += ' ';
    line += geo::geoLabel(h.cutOut[6], 1, geo::GeoKind::Latitude);
    line += geo::geoLabel(h.cutOut[7], 1, geo::GeoKind::Longitude);
    if ((f.flags() & imagedata::kFlagCompressed) != 0) {
        const std::int64_t uncompressed = f.height() * f.rowBytes() + f.calibrationBytes() + 256;
        const std::int64_t stored = static_cast<std::int64_t>(f.block.size());
        if (uncompressed > 0) {
            char pct[32];
            std::snprintf(pct, sizeof pct, " %3lld%%", static_cast<long long>(stored * 100 / uncompressed));
            line += pct;
        }
    }
    return line;
}

std::vector<Animation::ListEntry> Animation::listLines() const {
    std::vector<int> order;
    // Placeholders are listed only in GPV mode.
    for (int i = 0; i < images_.store.count(); ++i)
        if (gpvMode_ || (images_.store.at(i).flags() & imagedata::kFlagPlaceholder) == 0) order.push_back(i);
    if (listSorted())
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return startKey(images_.store.at(a)) < startKey(images_.store.at(b));
        });
    std::vector<ListEntry> out;
    out.reserve(order.size());
    for (int i : order)
        out.push_back({i, listLine(i)});
    return out;
}

// Out-of-range indices are ignored. Returns 0 without asking when none is valid, and 0 when the
// user declines. Pointers are taken before any removal because each removal shifts the indices of
// later images.
int Animation::eraseImages(const std::vector<int>& storeIndices, platform::UserInterface& ui) {
    std::vector<const imagedata::ImageFile*> doomed;
    for (int i : storeIndices)
        if (i >= 0 && i < images_.store.count()) doomed.push_back(&images_.store.at(i));
    if (doomed.empty()) return 0;
    if (ui.askYesNo(kEraseQuestion) != platform::Answer::Yes) return 0;
    int erased = 0;
    // By identity: erasing one image may take placeholders elsewhere in the table with it.
    for (const imagedata::ImageFile* image : doomed) {
        for (int i = 0; i < images_.store.count(); ++i)
            if (&images_.store.at(i) == image) {
                erased += images_.store.removeImage(i).removed;
                break;
            }
    }
    // Rebuilds every frame list, keeping marks by image.
    imagesChanged(ui);
    return erased;
}

// Only an image whose frame lies between its type's marks can be viewed; the shown type and frame
// are set directly, without showType's confirmation or normalising.
bool Animation::viewImage(int storeIndex) {
    if (storeIndex < 0 || storeIndex >= images_.store.count()) return false;
    const int type = images_.store.at(storeIndex).imageType();
    const int frame = frameOfImage(type, storeIndex);
    if (frame == 0) return false;
    FrameList& l = list(type);
    if (frame < l.startMark || frame > l.endMark) return false;
    shown_ = type;
    l.currentFrame = frame;
    return true;
}

bool Animation::markImage(int storeIndex, Mark mark) {
    if (storeIndex < 0 || storeIndex >= images_.store.count()) return false;
    const int type = images_.store.at(storeIndex).imageType();
    const int frame = frameOfImage(type, storeIndex);
    return frame != 0 && setMark(type, mark, frame);
}

// Lists of zero or one frame keep their marks.
void Animation::initialMarks() {
    for (int t = 0; t < kFrameTypes; ++t) {
        FrameList& l = list(t);
        if (l.frameCount() <= 1) continue;
        l.startMark = 1;
        l.endMark = l.frameCount();
        normaliseMarks(t);
    }
}

} // namespace nephow::display
