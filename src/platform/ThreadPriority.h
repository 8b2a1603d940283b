// How the operating system schedules a thread of ours that works ahead in the background.
#pragma once

namespace nephow::platform {

// Marks the calling thread as background work: it still gets its fair share of the processor, but waking
// it does not take the processor from the thread that woke it (the interface thread painting a frame);
// it runs when a processor is free or at the next scheduling tick. False when the system refused.
bool markCurrentThreadBackground();

} // namespace nephow::platform
