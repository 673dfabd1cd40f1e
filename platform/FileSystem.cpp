// FileSystem: path-level file operations on POSIX.
#include "platform/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/TextRules.h"

namespace sorrelin {

bool DeleteFile(const std::string& Path) { return ::unlink(Path.c_str()) == 0; }

bool PathExists(const std::string& Path) {
  struct stat st {};
  return ::lstat(Path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameFile(const std::string& A, const std::string& B) {
  struct stat a {
  }, b{};
  return ::stat(A.c_str(), &a) == 0 && ::stat(B.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

namespace {

bool IsRegularFile(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::optional<std::string> FindNameIgnoringCase(const std::string& Folder,
                                                const std::string& Name) {
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(Folder.empty() ? "." : Folder.c_str()),
                                                   ::closedir);
  if (!folder) return std::nullopt;
  const std::string wanted = UpperCase(Name);
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (UpperCase(entry->d_name) != wanted || !IsRegularFile(Folder + entry->d_name)) continue;
    if (found) return std::nullopt;  // two candidates: neither is the one meant
    found = entry->d_name;
  }
  return found;
}

}  // namespace sorrelin
