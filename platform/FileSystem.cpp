// FileSystem: path-level file operations on POSIX.
#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

namespace sorrelin {

bool DeleteFile(const std::string& Path) { return ::unlink(Path.c_str()) == 0; }

bool SameFile(const std::string& A, const std::string& B) {
  struct stat a {
  }, b{};
  return ::stat(A.c_str(), &a) == 0 && ::stat(B.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace sorrelin
