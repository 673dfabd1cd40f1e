// FileReader: an existing file opened for reading only, as a plain byte stream with 64-bit
// positions. Reads are served from one read-ahead buffer allocated at open, so reading a file
// sector by sector costs one system call per buffer, not one per sector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace sorrelin {

// Whoever keeps views into a reader's read-ahead across reads: told before the read-ahead is
// refilled, while those views still hold their bytes.
class ReadAheadUser {
 public:
  virtual void BeforeRefill() = 0;

 protected:
  ~ReadAheadUser() = default;
};

class FileReader {
 public:
  FileReader() = default;  // closed
  FileReader(FileReader&& Other) noexcept;
  FileReader& operator=(FileReader&& Other) noexcept;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();  // closes without reporting

  // Opens the existing file Path for reading. Throws IOError; a folder is kAccessDenied; any other
  // file that is not a regular one (a FIFO, a device) gives ESPIPE.
  static FileReader Open(const std::string& Path);
  // Like Open, but a failure of any kind (a folder included) gives nothing instead of throwing.
  static std::optional<FileReader> TryOpen(const std::string& Path);

  bool IsOpen() const noexcept { return fd_ >= 0; }

  // Moves the read position; past the end is allowed, before the start throws IOError(EINVAL).
  void Seek(std::int64_t Offset);
  // Reads the next Count bytes (fewer, possibly none, near the end: no error) and advances the
  // position. Returns a view of them: into the read-ahead buffer when they lie whole in it, else
  // copied into Scratch, which must hold Count bytes. A view into the read-ahead stays valid
  // until the read-ahead is refilled, which only a Read that returns a view into Scratch does,
  // and which User, when given, is told of first; a view into Scratch lasts as Scratch does.
  // Throws IOError when the system fails the read, and kReadBeyondEnd when the file has been
  // cut short below its size.
  std::span<const unsigned char> Read(std::size_t Count, unsigned char* Scratch,
                                      ReadAheadUser* User = nullptr);
  // Makes the Length bytes from byte Offset the whole file: positions count from Offset, and the
  // size is Length, or what the file holds from Offset when that is less. Needs Offset >= 0.
  void Narrow(std::int64_t Offset, std::int64_t Length);
  // The read-ahead buffer's size.
  static constexpr std::size_t kReadAhead = 1024 * 1024;
  std::int64_t Position() const noexcept { return pos_; }
  // The file's size, fixed when it was opened (or narrowed): a file that grows meanwhile is not
  // read past it, and one cut short below it fails the read.
  std::int64_t Size() const noexcept { return size_; }
  bool AtEnd() const noexcept { return pos_ >= size_; }
  // Closes the file; throws IOError when the system reports a failure. Closed afterwards.
  void Close();

 private:
  static int OpenDescriptor(const std::string& Path, int& Err, std::int64_t& Size);
  static FileReader Adopt(int Fd, const std::string& Path, std::int64_t Size);
  void Fill();
  std::size_t Buffered() const noexcept;
  std::size_t CopyOut(unsigned char* Out, std::size_t Count);
  void Release() noexcept;

  int fd_ = -1;
  std::string path_;
  std::int64_t base_ = 0;  // file offset of position 0
  std::int64_t pos_ = 0;
  std::int64_t size_ = 0;
  std::unique_ptr<unsigned char[]> buffer_;
  std::int64_t bufferStart_ = 0;  // file offset of buffer_[0]
  std::size_t bufferLength_ = 0;  // valid bytes in buffer_
};

}  // namespace sorrelin
