// The frame bar's geometry: where frames and marks stand, and what a press hits.
#include "display/FrameBarGeometry.h"

#include <gtest/gtest.h>

#include <string>

namespace nephow::display {
namespace {

TEST(FrameBarGeometry, FramesSpreadEvenlyBetweenTheInsets) {
    struct Case {
        int width, count, frame, x;
    };
    // Inset 6: frames from x 6 to width - 7.
    const Case cases[] = {
        {107, 5, 1, 6},  {107, 5, 2, 30},  {107, 5, 3, 53}, {107, 5, 5, 100}, // span 94: 23.5 per frame
        {107, 1, 1, 53},                                                      // one frame: the middle
        {107, 3, 0, 6},  {107, 3, 4, 100},                                    // held to the list
        {13, 48, 48, 6},                                                      // no room: all at the inset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "/" + std::to_string(c.count) + " frame " +
                     std::to_string(c.frame));
        const FrameBarGeometry g{c.width, 24, c.count};
        EXPECT_EQ(g.xOfFrame(c.frame), c.x);
    }
}

TEST(FrameBarGeometry, APressSelectsTheNearestFrameAndEveryFrameMapsBack) {
    // Width 160: 147 pixels between the first and the last frame, room for 148 frames.
    for (int count : {1, 2, 5, 48, 148}) {
        const FrameBarGeometry g{160, 24, count};
        SCOPED_TRACE(count);
        for (int f = 1; f <= count; ++f) {
            ASSERT_EQ(g.frameAt(g.xOfFrame(f)), f) << "frame " << f;
        }
        EXPECT_EQ(g.frameAt(-50), 1);
        EXPECT_EQ(g.frameAt(500), count);
    }
    // Halfway between frames 2 (x 30) and 3 (x 53) the nearer one wins.
    const FrameBarGeometry g{107, 24, 5};
    EXPECT_EQ(g.frameAt(41), 2);
    EXPECT_EQ(g.frameAt(42), 3);
    EXPECT_EQ((FrameBarGeometry{107, 24, 0}.frameAt(50)), 0);
}

TEST(FrameBarGeometry, MarksAreHitInTheirTriangleInTheLowerHalf) {
    const FrameBarGeometry g{107, 24, 5}; // frames at 6, 30, 53, 77, 100; marks from y 12
    struct Case {
        int x, y, start, end;
        std::optional<Mark> hit;
    };
    const Case cases[] = {
        {30, 20, 2, 4, Mark::Start},
        {24, 20, 2, 4, Mark::Start},
        {23, 20, 2, 4, std::nullopt},
        {31, 20, 2, 4, std::nullopt},
        {77, 20, 2, 4, Mark::End},
        {83, 20, 2, 4, Mark::End},
        {84, 20, 2, 4, std::nullopt},
        {76, 20, 2, 4, std::nullopt},
        {30, 11, 2, 4, std::nullopt}, // upper half
        {30, 24, 2, 4, std::nullopt}, // below the bar
        // Both marks at frame 3: left of it the start mark, right of it the end mark, on it the start mark.
        {50, 12, 3, 3, Mark::Start},
        {56, 12, 3, 3, Mark::End},
        {53, 12, 3, 3, Mark::Start},
        // The first and last frames: the triangles stay inside the bar.
        {0, 15, 1, 5, Mark::Start},
        {106, 15, 1, 5, Mark::End},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " marks " + std::to_string(c.start) +
                     ".." + std::to_string(c.end));
        EXPECT_EQ(g.markAt(c.x, c.y, c.start, c.end), c.hit);
    }
    EXPECT_EQ((FrameBarGeometry{107, 24, 0}.markAt(6, 20, 0, 0)), std::nullopt);
}

} // namespace
} // namespace nephow::display
