// WorkerThread: what the track writer's helper threads (sector checks, swapped audio) share:
// whether a processor is free for one, and the making of a plain POSIX thread that takes no
// signals.
#pragma once

#include <pthread.h>

namespace sorrelin {

// The processors this process may run on. A helper thread is made only where there are two or
// more: on one it would take turns with the copy.
unsigned Processors();

// Starts Body(Argument) on a new POSIX thread that blocks every signal, so that they reach the
// writer's thread as in a process of one thread. (A thread made by std::thread ends in a virtual
// call that the sanitizers check by a probe that needs a free descriptor, which a run may have
// none of by then.) False where it cannot be made.
bool StartWorker(pthread_t& Thread, void* (*Body)(void*), void* Argument);

}  // namespace sorrelin
