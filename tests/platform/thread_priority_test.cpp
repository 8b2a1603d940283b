/*
 * Checks that markCurrentThreadBackground moves only the calling thread to SCHED_BATCH: a worker
 * thread marks itself, reports its policy, and the test thread stays SCHED_OTHER.
 */
#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace nephow::platform {
namespace {

TEST(ThreadPriority, OnlyTheMarkedThreadBecomesBackgroundWork) {
    // Precondition: the test thread starts at the default policy, so the final check means
    // something.
    ASSERT_EQ(sched_getscheduler(0), SCHED_OTHER);
    bool marked = false;
    int policy = -1;
    std::thread worker([&] {
        marked = markCurrentThreadBackground();
        policy = sched_getscheduler(0);
    });
    worker.join();
    EXPECT_TRUE(marked);
    // Read inside the worker, since sched_getscheduler(0) reports the calling thread.
    EXPECT_EQ(policy, SCHED_BATCH);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "the calling thread keeps its own policy";
}

} // namespace
} // namespace nephow::platform
