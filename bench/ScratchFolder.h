// ScratchFolder: a fresh folder under the system's temporary folder (TMPDIR, else /tmp) for the
// benchmarks' images and track files, removed with everything in it when it goes.
#pragma once

#include <string>

namespace sorrelin::bench {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder's path with a final "/".
  const std::string& Path() const { return path_; }

  // Makes the sub-folder Name (if missing) and returns its path with a final "/".
  std::string SubFolder(const std::string& Name) const;
  // Removes every file in the sub-folder Name, keeping the folder.
  void Empty(const std::string& Name) const;

 private:
  std::string path_;
};

}  // namespace sorrelin::bench
