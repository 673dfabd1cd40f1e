// FileSystem: path-level file operations on POSIX.
#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sorrelin {

// Removes the name itself: a symbolic link goes, its target stays. False when nothing was there.
bool DeleteFile(const std::string& Path) { return ::unlink(Path.c_str()) == 0; }

bool PathExists(const std::string& Path) {
  struct stat st {};
  // lstat looks at the link itself; stat would fail on one that leads nowhere.
  return ::lstat(Path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameFile(const std::string& A, const std::string& B) {
  struct stat a {
  }, b{};
  // Inode numbers are unique only within one device, so both must match.
  return ::stat(A.c_str(), &a) == 0 && ::stat(B.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

std::optional<FileIdentity> IdentityOf(const std::string& Path) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

std::optional<FileIdentity> IdentityOfOpen(int Fd) {
  struct stat st {};
  // Asking the descriptor keeps the answer right even if the path was renamed or replaced since
  // the open.
  if (::fstat(Fd, &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

PathKind KindOf(const std::string& Path) {
  struct stat st {};
  // ENOTDIR arises when a plain file stands where the path needs a folder; EACCES, for one, gives
  // Regular.
  if (::stat(Path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? PathKind::Missing
                                                                        : PathKind::Regular;
  return S_ISREG(st.st_mode) ? PathKind::Regular : PathKind::Other;
}

}  // namespace sorrelin
