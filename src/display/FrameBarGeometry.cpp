/*
 * Maps frame numbers to x positions on the frame bar and back, and finds the mark a press hits.
 * xOfFrame and frameAt both round over the same span, so a press at the x that xOfFrame gives for
 * frame f maps back to f, and markAt tests a press against those x positions.
 */
#include "display/FrameBarGeometry.h"

#include <algorithm>

namespace nephow::display {

namespace {
// Pixels between the first and the last frame.
int span(const FrameBarGeometry& g) {
    return std::max(0, g.width - 1 - 2 * g.inset());
}
} // namespace

int FrameBarGeometry::xOfFrame(int frame) const {
    // With width 100 the inset is 6 and the span is 100 - 1 - 12 = 87, so a single frame stands at
    // 6 + 43 = 49.
    if (frameCount <= 1) return inset() + span(*this) / 2;
    const int f = std::clamp(frame, 1, frameCount);
    // Rounded to the nearest pixel: (f - 1) * span / (n - 1) + 1/2.
    const long long num = 2LL * (f - 1) * span(*this) + (frameCount - 1);
    return inset() + static_cast<int>(num / (2LL * (frameCount - 1)));
}

int FrameBarGeometry::frameAt(int x) const {
    if (frameCount <= 0) return 0;
    const int s = span(*this);
    if (frameCount == 1 || s == 0) return 1;
    const int dx = std::clamp(x - inset(), 0, s);
    // Rounds dx * (n - 1) / span to the nearest frame step. With 5 frames, span 87 and x = 50: dx
    // = 44, num = 2*44*4 + 87 = 439, and 439 / 174 = 2, which gives frame 3.
    const long long num = 2LL * dx * (frameCount - 1) + s;
    return 1 + static_cast<int>(num / (2LL * s));
}

std::optional<Mark> FrameBarGeometry::markAt(int x, int y, int startMark, int endMark) const {
    if (frameCount <= 0 || y < markTop() || y >= height) return std::nullopt;
    const int xs = xOfFrame(startMark);
    const int xe = xOfFrame(endMark);
    if (x >= xs - kFrameBarMarkSize && x <= xs) return Mark::Start;
    if (x >= xe && x <= xe + kFrameBarMarkSize) return Mark::End;
    return std::nullopt;
}

} // namespace nephow::display
