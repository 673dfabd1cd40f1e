// FileDescriptor: the one owner of an open POSIX descriptor and of the path it was opened by,
// for the file classes. Moving hands the descriptor on; the owner closes it when it goes,
// without reporting, unless it was closed by Close, which reports.
#pragma once

#include <string>
#include <utility>

namespace sorrelin {

class FileDescriptor {
 public:
  FileDescriptor() = default;  // owns nothing
  FileDescriptor(int Fd, std::string Path) noexcept : fd_(Fd), path_(std::move(Path)) {}
  FileDescriptor(FileDescriptor&& Other) noexcept
      : fd_(std::exchange(Other.fd_, -1)), path_(std::move(Other.path_)) {}
  FileDescriptor& operator=(FileDescriptor&& Other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Reset(); }

  bool IsOpen() const noexcept { return fd_ >= 0; }
  int Get() const noexcept { return fd_; }
  const std::string& Path() const noexcept { return path_; }

  // Closes the descriptor; throws IOError (naming the path) when the system reports a failure.
  // Owns nothing afterwards in any case.
  void Close();
  // Closes the descriptor without reporting.
  void Reset() noexcept;

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace sorrelin
