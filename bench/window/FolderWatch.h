// FolderWatch: tells when files written into a folder are complete, the moment their writer
// closes them (inotify's IN_CLOSE_WRITE), so that a run in another process can be timed to its
// last file without polling it.
#pragma once

#include <chrono>
#include <set>
#include <string>

namespace sorrelin::bench {

class FolderWatch {
 public:
  // Watches Folder from now on. Throws std::runtime_error.
  explicit FolderWatch(const std::string& Folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Waits until every one of Names (file names in the folder) has been closed after writing
  // since the watch began, and returns the moment the last of them was seen closed. Throws
  // std::runtime_error when Timeout passes first.
  std::chrono::steady_clock::time_point WaitForClosed(const std::set<std::string>& Names,
                                                      std::chrono::milliseconds Timeout);

 private:
  int fd_;
  std::set<std::string> closed_;
};

}  // namespace sorrelin::bench
