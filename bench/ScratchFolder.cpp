// ScratchFolder: mkdtemp on the way in, remove_all on the way out.
#include "bench/ScratchFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace sorrelin::bench {

// Creates a uniquely named folder and keeps its path with a final slash, so the other methods form
// their paths by appending a name.
ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sorrelin-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a folder like " + pattern);
  path_ = pattern + "/";
}

ScratchFolder::~ScratchFolder() {
  // The overload with an error code reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::SubFolder(const std::string& Name) const {
  std::filesystem::create_directories(path_ + Name);
  return path_ + Name + "/";
}

void ScratchFolder::Empty(const std::string& Name) const {
  // The sub-folder must exist, or the iterator throws.
  for (const auto& entry : std::filesystem::directory_iterator(path_ + Name))
    std::filesystem::remove(entry.path());
}

}  // namespace sorrelin::bench
