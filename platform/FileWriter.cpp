// FileWriter: write-only byte stream over a POSIX descriptor with a gathering buffer.
#include "platform/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/IOError.h"

namespace sorrelin {

FileWriter::FileWriter(FileWriter&& Other) noexcept { *this = std::move(Other); }

FileWriter& FileWriter::operator=(FileWriter&& Other) noexcept {
  if (this != &Other) {
    Release();
    file_ = std::move(Other.file_);
    pos_ = Other.pos_;
    own_ = std::move(Other.own_);
    buffer_ = std::exchange(Other.buffer_, {});
    gathered_ = std::exchange(Other.gathered_, 0);
  }
  return *this;
}

FileWriter::~FileWriter() { Release(); }

void FileWriter::Release() noexcept {
  if (!file_.IsOpen()) return;
  try {
    Flush();
  } catch (...) {
    // Reporting is the caller's business through Close(); here the file keeps what the disk took.
  }
  file_.Reset();
}

namespace {

std::function<void(const std::string&)>& BeforeExclusiveCreate() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

// Removes what stands at Path so that it can be created anew: a file (whatever other names it
// has) or a symbolic link, never followed. A file this process may not write is kept, as it
// could not be truncated either, and anything else but a plain file (a folder, a FIFO, a
// device, a socket) is refused: no track file can be one.
void RemoveTheEntry(const std::string& Path) {
  struct stat st {};
  if (::lstat(Path.c_str(), &st) != 0) return;  // nothing there, or the create will say why
  if (S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, Path.c_str(), W_OK, AT_EACCESS) != 0)
    ThrowIOError(errno, Path);
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) ThrowIOError(EACCES, Path);
  if (::unlink(Path.c_str()) != 0 && errno != ENOENT) ThrowIOError(errno, Path);
}

}  // namespace

void SetBeforeExclusiveCreate(std::function<void(const std::string&)> Hook) {
  BeforeExclusiveCreate() = std::move(Hook);
}

FileDescriptor CreateNewFile(const std::string& Path, ExistingEntry Existing) {
  if (Existing == ExistingEntry::Replace) RemoveTheEntry(Path);
  if (const auto& hook = BeforeExclusiveCreate()) hook(Path);
  // O_EXCL: whatever stands at the name now was put there by someone else, after the removal,
  // and is neither followed nor opened.
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int err = errno;
    ThrowIOError(err == EEXIST && Existing == ExistingEntry::Replace ? EACCES : err, Path);
  }
  return FileDescriptor(fd, Path);
}

void WriteWholeFile(const std::string& Path, std::string_view Text, ExistingEntry Existing) {
  FileDescriptor file = CreateNewFile(Path, Existing);
  try {
    for (std::size_t put = 0; put < Text.size();) {
      const ssize_t n = ::write(file.Get(), Text.data() + put, Text.size() - put);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ThrowIOError(errno, Path);
      put += static_cast<std::size_t>(n);
    }
    file.Close();
  } catch (...) {
    file.Reset();  // closed without reporting: the write's error is the one to report
    ::unlink(Path.c_str());
    throw;
  }
}

FileWriter FileWriter::Create(const std::string& Path, std::span<unsigned char> Gather,
                              ExistingEntry Existing) {
  FileWriter file;
  file.file_ = CreateNewFile(Path, Existing);
  if (Gather.empty()) {
    file.own_ = PageBuffer(kGather);
    Gather = {file.own_.data(), file.own_.size()};
  }
  file.buffer_ = Gather;
  return file;
}

void FileWriter::Flush() {
  const unsigned char* data = buffer_.data();
  std::size_t left = gathered_;
  gathered_ = 0;  // a failed write is not tried again
  while (left > 0) {
    const ssize_t put = ::write(file_.Get(), data, left);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) ThrowIOError(errno, file_.Path());
    if (put == 0) throw Placed(IOError(kDiskFull), file_.Path());
    data += put;
    left -= static_cast<std::size_t>(put);
  }
}

void FileWriter::Write(const void* Data, std::size_t Count) {
  const auto* in = static_cast<const unsigned char*>(Data);
  while (Count > 0) {
    if (gathered_ == buffer_.size()) Flush();
    const std::size_t take = std::min(Count, buffer_.size() - gathered_);
    std::memcpy(buffer_.data() + gathered_, in, take);
    gathered_ += take;
    in += take;
    Count -= take;
    pos_ += static_cast<std::int64_t>(take);
  }
}

void FileWriter::WritePieces(iovec* Pieces, int Count) {
  Flush();
  int first = 0;
  for (;;) {
    while (first < Count && Pieces[first].iov_len == 0) ++first;
    if (first == Count) return;
    const ssize_t put = ::writev(file_.Get(), Pieces + first, std::min(Count - first, IOV_MAX));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) ThrowIOError(errno, file_.Path());
    if (put == 0) throw Placed(IOError(kDiskFull), file_.Path());
    pos_ += put;
    // Step past what the disk took; a piece it took in part goes on from there.
    auto taken = static_cast<std::size_t>(put);
    while (taken > 0 && taken >= Pieces[first].iov_len) taken -= Pieces[first++].iov_len;
    if (taken > 0) {
      Pieces[first].iov_base = static_cast<unsigned char*>(Pieces[first].iov_base) + taken;
      Pieces[first].iov_len -= taken;
    }
  }
}

std::size_t FileWriter::CopyInKernel(int In, std::int64_t Offset, std::size_t Count) {
  Flush();
  std::size_t done = 0;
  while (done < Count) {
    loff_t from = Offset + static_cast<std::int64_t>(done);
    const ssize_t put = ::copy_file_range(In, &from, file_.Get(), nullptr, Count - done, 0);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
    pos_ += put;
  }
  return done;
}

void FileWriter::Seek(std::int64_t Offset) {
  Flush();
  if (::lseek(file_.Get(), Offset, SEEK_SET) < 0) ThrowIOError(errno, file_.Path());
  pos_ = Offset;
}

std::int64_t FileWriter::LengthOnDisk() {
  try {
    Flush();
  } catch (const IOError&) {
    // Dropped: the answer is what the disk took.
  }
  struct stat st {};
  if (::fstat(file_.Get(), &st) != 0) ThrowIOError(errno, file_.Path());
  return st.st_size;
}

void FileWriter::Close() {
  if (!file_.IsOpen()) return;
  try {
    Flush();
  } catch (...) {
    file_.Reset();
    throw;
  }
  file_.Close();
}

}  // namespace sorrelin
