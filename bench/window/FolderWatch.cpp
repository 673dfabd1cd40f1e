// FolderWatch: one inotify watch, read under poll with the time that is left.
#include "bench/window/FolderWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace sorrelin::bench {

// Watches one folder for files closed after writing and lets a caller wait until a given set of
// names has been seen. The watch must exist before the writer starts, since inotify reports only
// what happens after it is added.
FolderWatch::FolderWatch(const std::string& Folder) : fd_(::inotify_init1(IN_CLOEXEC)) {
  if (fd_ < 0) throw std::runtime_error(std::string("inotify: ") + std::strerror(errno));
  if (::inotify_add_watch(fd_, Folder.c_str(), IN_CLOSE_WRITE) < 0) {
    // Saved because close may overwrite errno.
    const int err = errno;
    ::close(fd_);
    throw std::runtime_error("cannot watch " + Folder + ": " + std::strerror(err));
  }
}

FolderWatch::~FolderWatch() { ::close(fd_); }

std::chrono::steady_clock::time_point FolderWatch::WaitForClosed(
    const std::set<std::string>& Names, std::chrono::milliseconds Timeout) {
  const auto deadline = std::chrono::steady_clock::now() + Timeout;
  const auto allClosed = [&] {
    // std::includes needs both ranges sorted, which the sets ensure; further names in closed_ do
    // no harm.
    return std::includes(closed_.begin(), closed_.end(), Names.begin(), Names.end());
  };
  alignas(inotify_event) char events[64 * 1024];
  while (!allClosed()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{fd_, POLLIN, 0};
    // With no whole millisecond left, n becomes 0 without a poll and the wait ends in the error
    // below. An interrupted poll starts over with the time recomputed, so the deadline stays put.
    const int n = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw std::runtime_error("only " + std::to_string(closed_.size()) + " of " +
                               std::to_string(Names.size()) + " files were written in time");
    const ssize_t got = ::read(fd_, events, sizeof events);
    if (got < 0 && errno != EINTR && errno != EAGAIN)
      throw std::runtime_error(std::string("inotify: ") + std::strerror(errno));
    // After an interrupted read got is -1 and this loop is skipped.
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0) closed_.insert(event->name);
      // Records vary in length: len counts the name with its padding, so a 16-byte name field
      // makes a step of 32.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return std::chrono::steady_clock::now();
}

}  // namespace sorrelin::bench
