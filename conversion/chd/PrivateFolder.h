// PrivateFolder: a folder of this program's own inside the output folder, for what chdman
// extracts from a CHD, removed with everything in it when its owner goes: after a run's
// success, its error or its cancel alike. It lies in the output folder so that the extraction
// is on the same disk as the tracks (whose room FreeSpace checks), not in a small /tmp.
#pragma once

#include <string>

#include "platform/FileDescriptor.h"

namespace sorrelin {

class PrivateFolder {
 public:
  // Makes a new folder ".sorrelin-XXXXXX" (X random) in Parent, readable by this user alone.
  // Throws IOError naming Parent when it cannot.
  explicit PrivateFolder(const std::string& Parent);
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  // Removes it as Remove does, without reporting.
  ~PrivateFolder();

  // The folder's path, with a final "/".
  const std::string& Path() const noexcept { return path_; }
  // Removes the folder and everything in it, through the parent folder as it was opened (a
  // rename of a folder above it changes nothing), never following a link: a link inside is
  // removed, not what it leads to. True when all of it is gone; nothing to do once removed.
  bool Remove() noexcept;

 private:
  FileDescriptor parent_;  // the parent folder, open
  std::string name_;
  std::string path_;
};

}  // namespace sorrelin
