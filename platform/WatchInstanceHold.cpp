// WatchInstanceHold: the process's watch instances, found among its descriptors in /proc.
#include "platform/WatchInstanceHold.h"

#include <fcntl.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

namespace sorrelin {

// Finds the process's inotify descriptors by reading the links in /proc/self/fd; given such a list
// from earlier, HoldNewSince duplicates those opened since. File system errors end the listing or
// skip an entry instead of throwing.
std::vector<int> WatchInstanceHold::OpenInstances() {
  std::vector<int> instances;
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end;
       !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    int fd = -1;
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    std::error_code linkError;
    if (std::filesystem::read_symlink(entry->path(), linkError) == "anon_inode:inotify")
      instances.push_back(fd);
  }
  return instances;
}

void WatchInstanceHold::HoldNewSince(const std::vector<int>& Before) {
  for (const int fd : OpenInstances()) {
    if (std::find(Before.begin(), Before.end(), fd) != Before.end()) continue;
    // The duplicate refers to the same instance, which therefore outlives the owner's close;
    // close-on-exec keeps it out of programs started later. If duplicating fails, that instance is
    // simply not held.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held >= 0) held_.emplace_back(held, "inotify");
  }
}

}  // namespace sorrelin
