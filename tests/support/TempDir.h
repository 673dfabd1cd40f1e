// TempDir: a fresh folder under the system's temporary folder (TMPDIR, else /tmp), removed with
// everything in it when it goes. The tests' fixtures and the benchmarks' scratch discs live in
// one.
#pragma once

#include <string>

namespace sorrelin::testing {

class TempDir {
 public:
  // Throws std::runtime_error when no folder can be made.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's path with a final "/".
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& Name) const { return path_ + Name; }

  // Makes the sub-folder Name (if missing) and returns its path with a final "/".
  std::string SubFolder(const std::string& Name) const;
  // Removes every file in the sub-folder Name, keeping the folder.
  void Empty(const std::string& Name) const;

 private:
  std::string path_;
};

}  // namespace sorrelin::testing
