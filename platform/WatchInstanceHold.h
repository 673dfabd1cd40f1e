// WatchInstanceHold: keeps the file-change watch instances (inotify) that a part of the process
// opened alive past the moment that part closes them. Closing an instance makes the kernel
// retire its watches first, and the close waits for that (a grace period, from a fraction of a
// millisecond to some 15 ms). With the instance held, the owner's close returns at once; the
// hold's own close, later, finds the watches retired long ago and returns at once too.
#pragma once

#include <vector>

#include "platform/FileDescriptor.h"

namespace sorrelin {

class WatchInstanceHold {
 public:
  // The descriptors of the process's watch instances open now; none where the system does not
  // list a process's descriptors.
  static std::vector<int> OpenInstances();

  // Holds every watch instance open now that is not among Before (from OpenInstances), each by
  // a descriptor of its own, until Release.
  void HoldNewSince(const std::vector<int>& Before);
  // Closes the held descriptors; an instance goes once its owner has closed its own too.
  void Release() noexcept { held_.clear(); }

 private:
  std::vector<FileDescriptor> held_;
};

}  // namespace sorrelin
