#include "platform/ThreadPriority.h"

#include <sched.h>

namespace nephow::platform {

bool markCurrentThreadBackground() {
    // SCHED_BATCH keeps the normal weight (a busy machine cannot starve the thread) but a batch thread
    // never preempts on wake-up; pid 0 is the calling thread.
    sched_param param{};
    param.sched_priority = 0;
    return sched_setscheduler(0, SCHED_BATCH, &param) == 0;
}

} // namespace nephow::platform
