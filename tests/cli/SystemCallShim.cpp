// SystemCallShim: a library preloaded into sorrelin-cli by the tests (LD_PRELOAD) to make the
// system behave in ways it may, but seldom does, on demand:
// - SORRELIN_SHIM_WRITE_LIMIT=N: every write(), writev() and copy_file_range() to a descriptor
//   above 2 (a track file) takes at most N bytes, a partial write that is no error, as a pipe, a
//   socket or a signal can leave one;
// - SORRELIN_SHIM_COPY_STOPS=M:E: copy_file_range() copies M bytes in all (the call that reaches
//   M is cut there), then fails with errno E, as a file system that does not serve it or a disk
//   fault makes it;
// - SORRELIN_SHIM_TERM_ON_OPEN=SUFFIX: the first open() of a path that ends with SUFFIX first
//   sends the process SIGTERM, a signal arriving in that step of the run.
// - SORRELIN_SHIM_NO_LIBRARY=PREFIX: dlopen() of a library whose name begins with PREFIX fails
//   as on a system without it, with the loader's own reason for a file that is not there.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

template <typename Function>
Function* Next(const char* Name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, Name));
}

// The most bytes one write to Fd may take; 0 for no limit.
std::size_t WriteLimit(int Fd) {
  if (Fd <= STDERR_FILENO) return 0;
  const char* limit = std::getenv("SORRELIN_SHIM_WRITE_LIMIT");
  return limit == nullptr ? 0 : std::strtoul(limit, nullptr, 10);
}

void SignalOnOpen(const char* Path) {
  static bool sent = false;
  const char* suffix = std::getenv("SORRELIN_SHIM_TERM_ON_OPEN");
  if (sent || suffix == nullptr || Path == nullptr) return;
  if (std::string_view(Path).ends_with(suffix)) {
    sent = true;
    ::kill(::getpid(), SIGTERM);
  }
}

mode_t ModeOf(int Flags, va_list Arguments) {
  return (Flags & O_CREAT) != 0 || (Flags & O_TMPFILE) == O_TMPFILE ? va_arg(Arguments, mode_t) : 0;
}

}  // namespace

extern "C" {

ssize_t write(int Fd, const void* Data, size_t Count) {
  static auto* next = Next<ssize_t(int, const void*, size_t)>("write");
  const std::size_t limit = WriteLimit(Fd);
  return next(Fd, Data, limit != 0 && Count > limit ? limit : Count);
}

ssize_t writev(int Fd, const iovec* Pieces, int Count) {
  static auto* next = Next<ssize_t(int, const iovec*, int)>("writev");
  const std::size_t limit = WriteLimit(Fd);
  if (limit == 0 || Count <= 0) return next(Fd, Pieces, Count);
  // The first pieces up to the limit, the last of them cut.
  iovec first = Pieces[0];
  if (first.iov_len > limit) first.iov_len = limit;
  return next(Fd, &first, 1);
}

ssize_t copy_file_range(int In, off64_t* InOffset, int Out, off64_t* OutOffset, size_t Count,
                        unsigned Flags) {
  static auto* next =
      Next<ssize_t(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
  static std::size_t copied = 0;
  if (const std::size_t limit = WriteLimit(Out); limit != 0 && Count > limit) Count = limit;
  if (const char* stops = std::getenv("SORRELIN_SHIM_COPY_STOPS"); stops != nullptr) {
    char* rest = nullptr;
    const std::size_t total = std::strtoul(stops, &rest, 10);
    if (copied >= total) {
      errno = static_cast<int>(std::strtol(rest + 1, nullptr, 10));
      return -1;
    }
    if (Count > total - copied) Count = total - copied;
  }
  const ssize_t put = next(In, InOffset, Out, OutOffset, Count, Flags);
  if (put > 0) copied += static_cast<std::size_t>(put);
  return put;
}

int open(const char* Path, int Flags, ...) {
  static auto* next = Next<int(const char*, int, ...)>("open");
  va_list arguments;
  va_start(arguments, Flags);
  const mode_t mode = ModeOf(Flags, arguments);
  va_end(arguments);
  SignalOnOpen(Path);
  return next(Path, Flags, mode);
}

int open64(const char* Path, int Flags, ...) {
  static auto* next = Next<int(const char*, int, ...)>("open64");
  va_list arguments;
  va_start(arguments, Flags);
  const mode_t mode = ModeOf(Flags, arguments);
  va_end(arguments);
  SignalOnOpen(Path);
  return next(Path, Flags, mode);
}

void* dlopen(const char* Name, int Flags) {
  static auto* next = Next<void*(const char*, int)>("dlopen");
  const char* missing = std::getenv("SORRELIN_SHIM_NO_LIBRARY");
  if (missing != nullptr && Name != nullptr && std::string_view(Name).starts_with(missing))
    return next(("/nonexistent/" + std::string(Name)).c_str(), Flags);
  return next(Name, Flags);
}

}  // extern "C"
