// WorkerThread: what the track writer's helper threads (sector checks, swapped audio) share:
// whether a processor is free for one, the making of a plain POSIX thread that takes no
// signals, and the reads such a thread makes of the image's file.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace sorrelin {

// The processors this process may run on. A helper thread is made only where there are two or
// more: on one it would take turns with the copy.
unsigned Processors();

// Starts Body(Argument) on a new POSIX thread that blocks every signal, so that they reach the
// writer's thread as in a process of one thread. (A thread made by std::thread ends in a virtual
// call that the sanitizers check by a probe that needs a free descriptor, which a run may have
// none of by then.) False where it cannot be made.
bool StartWorker(pthread_t& Thread, void* (*Body)(void*), void* Argument);

// Reads the Count bytes at Offset of the open file Descriptor into Out, as many reads as it
// takes; returns how many it got: Count, or fewer where the file ends or fails there. Throws
// nothing, as nothing may leave a worker.
std::size_t ReadFromFile(int Descriptor, unsigned char* Out, std::size_t Count,
                         std::int64_t Offset) noexcept;

}  // namespace sorrelin
