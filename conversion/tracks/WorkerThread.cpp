// WorkerThread: the processor count, the signal-free POSIX thread and its reads.
#include "conversion/tracks/WorkerThread.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#ifdef __linux__
#include <sched.h>
#endif

#include <thread>

namespace sorrelin {

// Gives helper threads a processor count, a start with signals blocked and reads that go on until
// Count is met. Failures come back as false or a short count.
unsigned Processors() {
#ifdef __linux__
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::thread::hardware_concurrency();
}

bool StartWorker(pthread_t& Thread, void* (*Body)(void*), void* Argument) {
  sigset_t all;
  sigset_t old;
  ::sigfillset(&all);
  // A new thread inherits its maker's mask, so the signals are blocked before the create and the
  // old mask returns after it, made or not.
  if (::pthread_sigmask(SIG_SETMASK, &all, &old) != 0) return false;
  const bool made = ::pthread_create(&Thread, nullptr, Body, Argument) == 0;
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return made;
}

std::size_t ReadFromFile(int Descriptor, unsigned char* Out, std::size_t Count,
                         std::int64_t Offset) noexcept {
  std::size_t got = 0;
  while (got < Count) {
    const ssize_t read =
        ::pread(Descriptor, Out + got, Count - got, Offset + static_cast<std::int64_t>(got));
    // An interrupted read gave nothing and is tried again; the file's end or another error keeps
    // the bytes got so far.
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  return got;
}

}  // namespace sorrelin
