// WorkerThread: the processor count and the signal-free POSIX thread.
#include "conversion/WorkerThread.h"

#include <csignal>
#ifdef __linux__
#include <sched.h>
#endif

#include <thread>

namespace sorrelin {

unsigned Processors() {
#ifdef __linux__
  cpu_set_t set;
  // Counts the affinity mask, so a process pinned to one processor gets 1 on a larger machine.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  // May be 0 when the count is unknown.
  return std::thread::hardware_concurrency();
}

bool StartWorker(pthread_t& Thread, void* (*Body)(void*), void* Argument) {
  sigset_t all;
  sigset_t old;
  ::sigfillset(&all);
  // A new thread inherits its creator's mask, so signals are blocked before it exists.
  if (::pthread_sigmask(SIG_SETMASK, &all, &old) != 0) return false;
  const bool made = ::pthread_create(&Thread, nullptr, Body, Argument) == 0;
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return made;
}

}  // namespace sorrelin
