// Where the frame bar of the control panel puts its frames and marks, and what a press at a point hits.
// The frames stand evenly from the left inset to the right inset; the upper half of the bar shows them
// and the current frame, the lower half the marks: the start mark as a triangle ending at its frame from
// the left, the end mark as one starting at its frame to the right, so that both stay reachable when they
// stand at the same frame.
#pragma once

#include "display/Animation.h"

#include <optional>

namespace nephow::display {

inline constexpr int kFrameBarMarkSize = 6; // width of a mark's triangle, pixels

struct FrameBarGeometry {
    int width = 0;  // pixels
    int height = 0; // pixels
    int frameCount = 0;

    // Left and right inset: a mark at the first or last frame fits inside the bar.
    int inset() const { return kFrameBarMarkSize; }
    // The x position of frame `frame` (1-based); a single frame stands in the middle.
    int xOfFrame(int frame) const;
    // The frame nearest to `x`, held to 1..frameCount; 0 when there are no frames.
    int frameAt(int x) const;
    // The first row of the marks' half.
    int markTop() const { return height / 2; }
    // The mark under (x, y): only in the marks' half, within the mark's triangle. Where the two touch
    // (both at one frame, x on it) the start mark is taken.
    std::optional<Mark> markAt(int x, int y, int startMark, int endMark) const;
};

} // namespace nephow::display
