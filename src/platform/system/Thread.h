#pragma once
// Threads of the program beside the main thread.

#include <cstddef>

namespace platform {

struct tThreadImpl;
using tThread = tThreadImpl*;
using tThreadBody = void (*)();

// Starts the body on a new thread at once; null when the system refuses one.
tThread StartThread(tThreadBody body);
// Waits until the thread has ended and releases it; null does nothing.
void JoinThread(tThread thread);
// One step above normal priority for the calling thread, where the system allows it.
void RaiseCurrentThreadPriority();

// Threads started and not yet joined.
int RunningThreads();
// Called on the starting thread just before a new thread starts, so that what this
// thread has queued for the GPU reaches the new one; one hook, null for none.
void SetThreadStartHook(void (*hook)());
// The lowest address the calling thread's stack reaches (stacks grow down), and
// its size; null and 0 when the system does not say. Asked once per thread.
const char* CurrentStackLow(size_t* size);

// While set, StartThread refuses as a system out of threads would. Tests use it.
void SetThreadStartRefused(bool refused);

} // namespace platform
