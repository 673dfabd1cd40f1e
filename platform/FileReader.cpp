// FileReader: read-only byte stream over a POSIX descriptor with a read-ahead buffer.
#include "platform/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/IOError.h"

namespace sorrelin {

int FileReader::OpenDescriptor(const std::string& Path, int& Err, std::int64_t& Size) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer (it has no effect on regular files).
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    Err = errno;
    return -1;
  }
  struct stat st {};
  const bool got = ::fstat(fd, &st) == 0;
  // Only regular files have a size and positions to read at: a FIFO cannot serve positioned
  // reads, and a device such as /dev/zero would hand out an endless cue sheet or image.
  if (!got || !S_ISREG(st.st_mode)) {
    Err = !got ? errno : S_ISDIR(st.st_mode) ? EISDIR : ESPIPE;
    ::close(fd);
    return -1;
  }
  Size = st.st_size;
  return fd;
}

FileReader FileReader::Adopt(int Fd, const std::string& Path, std::int64_t Size,
                             std::size_t ReadAhead) {
  FileReader file;
  file.file_ = FileDescriptor(Fd, Path);
  file.size_ = Size;
  const std::size_t wanted = std::min(ReadAhead, ReadAheadFor(Size));
  file.readAhead_ = std::max(kPageSize, (wanted + kPageSize - 1) / kPageSize * kPageSize);
  return file;
}

std::optional<FileReader> FileReader::TryOpen(const std::string& Path, std::size_t ReadAhead) {
  int err = 0;
  std::int64_t size = 0;
  const int fd = OpenDescriptor(Path, err, size);
  if (fd < 0) return std::nullopt;
  return Adopt(fd, Path, size, ReadAhead);
}

FileReader FileReader::Open(const std::string& Path, std::size_t ReadAhead) {
  int err = 0;
  std::int64_t size = 0;
  const int fd = OpenDescriptor(Path, err, size);
  if (fd < 0) ThrowIOError(err, Path);
  return Adopt(fd, Path, size, ReadAhead);
}

FileReader FileReader::Serve(std::unique_ptr<ByteSource> Source, const std::string& Path,
                             std::size_t ReadAhead) {
  const std::int64_t size = Source->Size();
  FileReader reader = Adopt(-1, Path, size, ReadAhead);
  reader.source_ = std::move(Source);
  return reader;
}

void FileReader::Seek(std::int64_t Offset) {
  if (Offset < 0) ThrowIOError(EINVAL, file_.Path());
  if (Offset < changedEnd_) {
    bufferLength_ = 0;
    changedEnd_ = 0;
  }
  pos_ = Offset;
}

void FileReader::SetPhase(std::size_t Phase) { phase_ = Phase % kPageSize; }

// The position whose byte the read-ahead's first address holds after a refill at Position:
// the position plus the phase, rounded down to the page, less the phase.
std::int64_t FileReader::FillStart(std::int64_t Position) const noexcept {
  constexpr auto kPage = static_cast<std::int64_t>(kPageSize);
  const auto phase = static_cast<std::int64_t>(phase_);
  return (Position + phase) / kPage * kPage - phase;
}

// Refills the read-ahead from the page-aligned address that holds the read position on, up to
// the file's size. Its first bytes lie before position 0 when the phase puts them there; they
// stay unread.
void FileReader::Fill() {
  if (buffer_.size() == 0) buffer_ = PageBuffer(readAhead_);  // on the first read
  const std::int64_t start = FillStart(pos_);
  const std::int64_t from = std::max<std::int64_t>(start, 0);
  const auto skip = static_cast<std::size_t>(from - start);
  const std::int64_t wanted = std::min<std::int64_t>(static_cast<std::int64_t>(readAhead_ - skip),
                                                     std::max<std::int64_t>(size_ - from, 0));
  if (source_ != nullptr) {
    const std::size_t made = ReadSource(from, skip, static_cast<std::size_t>(wanted));
    bufferStart_ = start;
    bufferLength_ = skip + made;
    return;
  }
  ssize_t got = 0;
  if (wanted > 0) {
    do {
      got = ::pread(file_.Get(), buffer_.data() + skip, static_cast<std::size_t>(wanted),
                    base_ + from);
    } while (got < 0 && errno == EINTR);
    if (got < 0) ThrowIOError(errno, file_.Path());
  }
  bufferStart_ = start;
  bufferLength_ = skip + static_cast<std::size_t>(got);
}

// Fills the read-ahead from its byte Skip on with the source's bytes from position From on, up
// to Wanted; returns how many it holds. What the read-ahead already holds from From on moves
// to the front rather than being made again: each refill begins a little before the end of the
// last one, and a decoder can only go on from where it stopped.
std::size_t FileReader::ReadSource(std::int64_t From, std::size_t Skip, std::size_t Wanted) {
  const std::int64_t heldEnd = bufferStart_ + static_cast<std::int64_t>(bufferLength_);
  std::size_t kept = 0;
  if (From >= bufferStart_ && From < heldEnd) {
    kept = std::min(static_cast<std::size_t>(heldEnd - From), Wanted);
    std::memmove(buffer_.data() + Skip, buffer_.data() + (From - bufferStart_), kept);
  }
  // Should the source fail, the read-ahead holds what was kept.
  bufferStart_ = From - static_cast<std::int64_t>(Skip);
  bufferLength_ = Skip + kept;
  if (kept == Wanted) return kept;
  return kept + source_->ReadAt(base_ + From + static_cast<std::int64_t>(kept),
                                buffer_.data() + Skip + kept, Wanted - kept);
}

void FileReader::Narrow(std::int64_t Offset, std::int64_t Length) {
  base_ += Offset;
  size_ = std::clamp<std::int64_t>(size_ - Offset, 0, Length);
  pos_ = 0;
  bufferStart_ = 0;
  bufferLength_ = 0;
  changedEnd_ = 0;
}

std::size_t FileReader::Buffered() const noexcept {
  const std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(bufferLength_);
  return pos_ >= bufferStart_ && pos_ < bufferEnd ? static_cast<std::size_t>(bufferEnd - pos_) : 0;
}

std::span<const unsigned char> FileReader::Read(std::size_t Count, unsigned char* Scratch,
                                                ReadAheadUser* User) {
  if (Buffered() < Count) {
    if (User != nullptr) User->BeforeRefill();
    // A refill holds Count bytes whenever they fit behind the position's page.
    if (pos_ - FillStart(pos_) + static_cast<std::int64_t>(Count) >
        static_cast<std::int64_t>(readAhead_))
      return {Scratch, CopyOut(Scratch, Count)};
    Fill();
  }
  const std::size_t take = std::min(Count, Buffered());
  // The size said there were bytes here: the file was cut short meanwhile, and what it held is
  // gone. Going on would pass that off as a short image. A source that stopped short says why
  // when asked on.
  if (take < Count && pos_ + static_cast<std::int64_t>(take) < size_) {
    if (source_ != nullptr) Fill();
    throw Placed(IOError(kReadBeyondEnd), file_.Path());
  }
  const unsigned char* const data = buffer_.data() + (pos_ - bufferStart_);
  pos_ += static_cast<std::int64_t>(take);
  return {data, take};
}

std::span<unsigned char> FileReader::ReadToChange(std::size_t Count, unsigned char* Scratch,
                                                  ReadAheadUser* User) {
  const std::span<const unsigned char> read = Read(Count, Scratch, User);
  changedEnd_ = std::max(changedEnd_, pos_);
  // The view lies in the read-ahead or in Scratch, both the caller's to change.
  return {const_cast<unsigned char*>(read.data()), read.size()};
}

std::size_t FileReader::Peek(std::int64_t Offset, unsigned char* Out, std::size_t Count) {
  if (Offset < 0 || Offset >= size_) return 0;
  const auto wanted = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(Count), size_ - Offset));
  if (source_ != nullptr) return source_->ReadAt(Offset, Out, wanted);
  ssize_t got = 0;
  do {
    got = ::pread(file_.Get(), Out, wanted, base_ + Offset);
  } while (got < 0 && errno == EINTR);
  if (got < 0) ThrowIOError(errno, file_.Path());
  return static_cast<std::size_t>(got);
}

// Copies the next Count bytes (fewer at the end) into Out, refilling the read-ahead as it goes.
std::size_t FileReader::CopyOut(unsigned char* Out, std::size_t Count) {
  std::size_t done = 0;
  while (done < Count) {
    if (Buffered() == 0) {
      Fill();
      if (Buffered() == 0) {
        // As in Read: bytes the size promised are gone.
        if (pos_ < size_) throw Placed(IOError(kReadBeyondEnd), file_.Path());
        break;  // at or past the end
      }
    }
    const auto offset = static_cast<std::size_t>(pos_ - bufferStart_);
    const std::size_t take = std::min(Count - done, bufferLength_ - offset);
    std::memcpy(Out + done, buffer_.data() + offset, take);
    done += take;
    pos_ += static_cast<std::int64_t>(take);
  }
  return done;
}

PageBuffer FileReader::TakeBuffer() noexcept {
  bufferStart_ = 0;
  bufferLength_ = 0;
  return std::move(buffer_);
}

void FileReader::UseBuffer(PageBuffer Buffer) noexcept {
  if (buffer_.size() == 0 && Buffer.size() >= readAhead_) buffer_ = std::move(Buffer);
}

void FileReader::Close() {
  buffer_ = PageBuffer();  // a closed file holds no memory
  bufferStart_ = 0;
  bufferLength_ = 0;
  if (source_ != nullptr) {
    std::unique_ptr<ByteSource> source = std::move(source_);
    file_.Reset();
    source->Close();
    return;
  }
  file_.Close();
}

}  // namespace sorrelin
