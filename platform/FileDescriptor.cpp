// FileDescriptor: closing, reported or not.
#include "platform/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>

#include "platform/IOError.h"

namespace sorrelin {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& Other) noexcept {
  // Moving onto itself must do nothing, as Reset would close the descriptor being kept.
  if (this != &Other) {
    Reset();
    fd_ = std::exchange(Other.fd_, -1);
    path_ = std::move(Other.path_);
  }
  return *this;
}

void FileDescriptor::Close() {
  if (fd_ < 0) return;
  // fd_ is -1 before the throw, so the destructor cannot close the number again.
  if (::close(std::exchange(fd_, -1)) != 0) ThrowIOError(errno, path_);
}

void FileDescriptor::Reset() noexcept {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace sorrelin
