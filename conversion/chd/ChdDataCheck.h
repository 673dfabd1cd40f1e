// ChdDataCheck: the check of an extracted CHD's data against the CHD's own Data SHA1, made on a
// thread of its own while the run converts the same files, so that the data is read from disk
// once: the run's reads and the check's share the system's page cache.
#pragma once

#include <atomic>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "conversion/chd/ChdFramesChecksum.h"
#include "conversion/chd/ChdLayout.h"

namespace sorrelin {

class ChdDataCheck {
 public:
  // Starts reading Files (paths, in the order of the extracted image) into the checksum of
  // Layout, whose Data SHA1 they must match. Layout must be ChdFramesChecksum::Checkable.
  ChdDataCheck(const ChdLayout& Layout, std::vector<std::string> Files);
  ChdDataCheck(const ChdDataCheck&) = delete;
  ChdDataCheck& operator=(const ChdDataCheck&) = delete;
  // Stops the reading, if still going, and waits for the thread.
  ~ChdDataCheck();

  // Waits for the reading to end; true when the files match the Data SHA1. Throws the IOError
  // of a file that could not be read. Call once.
  bool Matches();

 private:
  void Read();

  ChdFramesChecksum checksum_;
  Sha1Digest expected_;
  std::vector<std::string> files_;
  std::atomic<bool> stop_{false};
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace sorrelin
