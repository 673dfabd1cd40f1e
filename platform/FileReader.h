// FileReader: an existing file opened for reading only, as a plain byte stream with 64-bit
// positions. Reads are served from one read-ahead buffer, made at the first read and given back
// at close (so a file opened only to be checked costs none), so reading a file
// sector by sector costs one system call per buffer, not one per sector. The read-ahead is a
// page-aligned buffer, filled from page-aligned file offsets unless the caller shifts it by a
// chosen phase (to match where the bytes go next), and never cleared: a page of it costs
// nothing until a read first reaches it. A reader may also serve the bytes of a ByteSource
// (decoded audio) in place of a file's, through the same read-ahead.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/ByteSource.h"
#include "platform/FileDescriptor.h"
#include "platform/PageBuffer.h"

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
  FileReader(FileReader&&) noexcept = default;
  FileReader& operator=(FileReader&&) noexcept = default;
  // Closes without reporting.

  // The read-ahead of an image. Its size is that of each write a track file gets from it:
  // 1 MiB makes a track as fast as a plain copy of the image, where 256 KiB is a fifth slower.
  // Each of its pages costs one page fault when a read first reaches it.
  static constexpr std::size_t kReadAhead = 1024 * 1024;
  // The read-ahead of a text file such as a cue sheet: one page.
  static constexpr std::size_t kSmallReadAhead = kPageSize;
  // The read-ahead a file of Size bytes gets at most: an eighth of it in whole pages, at least
  // 64 KiB, at most kReadAhead. A small image is read in smaller pieces, so a run on it touches
  // (and faults in) fewer pages; from 8 MiB on, a track is copied at full speed.
  static constexpr std::size_t ReadAheadFor(std::int64_t Size) {
    constexpr std::int64_t kLeast = 64 * 1024;
    const std::int64_t eighth = (Size / 8 + kPageSize - 1) / kPageSize * kPageSize;
    return static_cast<std::size_t>(std::min<std::int64_t>(std::max(eighth, kLeast), kReadAhead));
  }

  // Opens the existing file Path for reading with a read-ahead of ReadAhead bytes (whole
  // pages), or of ReadAheadFor(its size) when that is less. Throws IOError; a folder is
  // kAccessDenied; any other file that is not a regular one (a FIFO, a device) gives ESPIPE.
  static FileReader Open(const std::string& Path, std::size_t ReadAhead = kReadAhead);
  // Like Open, but a failure of any kind (a folder included) gives nothing instead of throwing.
  static std::optional<FileReader> TryOpen(const std::string& Path,
                                           std::size_t ReadAhead = kReadAhead);

  // A reader of Source's bytes, as if they were those of a file named Path (which errors name),
  // with a read-ahead of ReadAhead bytes, or of ReadAheadFor(its size) when that is less.
  // Refills ask the source for the bytes after those the read-ahead holds, so a reader that
  // reads on from where it stopped has each byte made once.
  static FileReader Serve(std::unique_ptr<ByteSource> Source, const std::string& Path,
                          std::size_t ReadAhead = kReadAhead);

  bool IsOpen() const noexcept { return file_.IsOpen() || source_ != nullptr; }
  // The descriptor of the open file; -1 for a reader of a source, or closed.
  int Descriptor() const noexcept { return file_.Get(); }

  // Moves the read position; past the end is allowed, before the start throws IOError(EINVAL).
  void Seek(std::int64_t Offset);
  // Reads the next Count bytes (fewer, possibly none, near the end: no error) and advances the
  // position. Returns a view of them: into the read-ahead buffer when they lie whole in it,
  // after a refill if need be, else (Count larger than a read-ahead holds) copied into Scratch,
  // which must then hold Count bytes. A view into the read-ahead stays valid until the
  // read-ahead is refilled, which User, when given, is told of first; a view into Scratch lasts
  // as Scratch does. Throws IOError when the system fails the read, and kReadBeyondEnd when the
  // file has been cut short below its size; a source's own error where it makes no more bytes.
  std::span<const unsigned char> Read(std::size_t Count, unsigned char* Scratch,
                                      ReadAheadUser* User = nullptr);
  // Copies up to Count bytes from position Offset into Out and returns how many came (fewer
  // near the end); neither the position nor the read-ahead changes, so looking at a file's first
  // bytes costs no page of the read-ahead. Throws IOError when the system fails the read.
  std::size_t Peek(std::int64_t Offset, unsigned char* Out, std::size_t Count);
  // Like Read, for a caller that changes the bytes it is given in place (as a copy that swaps
  // them on their way out does, with no buffer of its own): a later read of those positions,
  // after a Seek back, reads them from the file again.
  std::span<unsigned char> ReadToChange(std::size_t Count, unsigned char* Scratch,
                                        ReadAheadUser* User = nullptr);
  // Makes the Length bytes from byte Offset the whole file: positions count from Offset, and the
  // size is Length, or what the file holds from Offset when that is less. Needs Offset >= 0.
  void Narrow(std::int64_t Offset, std::int64_t Length);
  // From the next refill on, the byte at position P lies in the read-ahead at an address that
  // is P + Phase modulo kPageSize, and refills begin at a position whose address is a page
  // boundary. What the read-ahead holds stays where it is and is read first.
  void SetPhase(std::size_t Phase);
  // The file offset of position 0 (other than 0 once narrowed).
  std::int64_t Base() const noexcept { return base_; }
  std::int64_t Position() const noexcept { return pos_; }
  // The file's size, fixed when it was opened (or narrowed): a file that grows meanwhile is not
  // read past it, and one cut short below it fails the read.
  std::int64_t Size() const noexcept { return size_; }
  bool AtEnd() const noexcept { return pos_ >= size_; }
  // Closes the file; throws IOError when the system reports a failure. Closed afterwards.
  void Close();
  // Hands the read-ahead on (to another reader, through UseBuffer) and forgets what it held.
  PageBuffer TakeBuffer() noexcept;
  // Takes Buffer as the read-ahead, in place of making one at the first read, when it has none
  // and Buffer holds a whole read-ahead; else lets it go. A run over many images so reuses one
  // read-ahead, whose pages the system then need not hand out again.
  void UseBuffer(PageBuffer Buffer) noexcept;

 private:
  static int OpenDescriptor(const std::string& Path, int& Err, std::int64_t& Size);
  static FileReader Adopt(int Fd, const std::string& Path, std::int64_t Size,
                          std::size_t ReadAhead);
  std::int64_t FillStart(std::int64_t Position) const noexcept;
  void Fill();
  std::size_t ReadSource(std::int64_t From, std::size_t Skip, std::size_t Wanted);
  std::size_t Buffered() const noexcept;
  std::size_t CopyOut(unsigned char* Out, std::size_t Count);

  FileDescriptor file_;                 // the file, or only its path for a source
  std::unique_ptr<ByteSource> source_;  // what the bytes come from in place of the file
  std::int64_t base_ = 0;               // file offset of position 0
  std::int64_t pos_ = 0;
  std::int64_t size_ = 0;
  PageBuffer buffer_;             // the read-ahead
  std::size_t readAhead_ = 0;     // its size: the bytes each refill asks for at most
  std::size_t phase_ = 0;         // position P lies at an address P + phase_ within the page
  std::int64_t bufferStart_ = 0;  // position of buffer_[0]; below 0 when that lies before
  std::size_t bufferLength_ = 0;  // bytes from buffer_[0] to the end of those read
  std::int64_t changedEnd_ = 0;   // the read-ahead no longer holds the file below this position
};

}  // namespace sorrelin
