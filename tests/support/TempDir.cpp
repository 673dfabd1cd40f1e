// TempDir: mkdtemp on the way in, remove_all on the way out.
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace sorrelin::testing {

// Creates a uniquely named folder whose lifetime is this object's, keeping the trailing slash in
// path_ so that names can be appended directly.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sorrelin-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a folder like " + pattern);
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::SubFolder(const std::string& Name) const {
  std::filesystem::create_directories(path_ + Name);
  return path_ + Name + "/";
}

void TempDir::Empty(const std::string& Name) const {
  for (const auto& entry : std::filesystem::directory_iterator(path_ + Name))
    std::filesystem::remove(entry.path());
}

}  // namespace sorrelin::testing
