// PrivateFolder: mkdirat with a random name in the parent opened once, and a removal that walks
// the tree through descriptors opened with O_NOFOLLOW.
#include "conversion/chd/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/IOError.h"

namespace sorrelin {
namespace {

constexpr char kPrefix[] = ".sorrelin-";
constexpr int kTries = 100;

std::string RandomName() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6] = {};
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // No random bytes from the kernel: the clock's, which a retry on a name taken changes.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    for (unsigned char& byte : random) {
      byte = static_cast<unsigned char>(now.tv_nsec);
      now.tv_nsec = now.tv_nsec / 7 + now.tv_sec;
    }
  }
  std::string name = kPrefix;
  for (unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

// Removes the entry Name of the folder open as Folder, and, when it is a folder itself (not a
// link to one), everything in it first. True when it is gone.
bool RemoveEntry(int Folder, const char* Name) {
  if (unlinkat(Folder, Name, 0) == 0 || errno == ENOENT) return true;
  if (errno != EISDIR && errno != EPERM) return false;
  const int fd = openat(Folder, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  bool all = true;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    all = RemoveEntry(fd, entry->d_name) && all;
  }
  closedir(dir);
  return all && (unlinkat(Folder, Name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

}  // namespace

PrivateFolder::PrivateFolder(const std::string& Parent) {
  const std::string parent = Parent.empty() || Parent.back() == '/' ? Parent : Parent + "/";
  const int fd = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowIOError(errno, Parent);
  parent_ = FileDescriptor(fd, Parent);
  for (int i = 0; i < kTries; ++i) {
    std::string name = RandomName();
    if (mkdirat(parent_.Get(), name.c_str(), 0700) == 0) {
      name_ = std::move(name);
      path_ = parent + name_ + "/";
      return;
    }
    if (errno != EEXIST) break;
  }
  ThrowIOError(errno, Parent);
}

PrivateFolder::~PrivateFolder() { Remove(); }

bool PrivateFolder::Remove() noexcept {
  if (name_.empty()) return true;
  if (!RemoveEntry(parent_.Get(), name_.c_str())) return false;
  name_.clear();
  return true;
}

}  // namespace sorrelin
