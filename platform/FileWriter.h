// FileWriter: a file created new for writing, as a plain byte stream. Writes gather in one buffer
// (the caller's, or one of its own made at creation) and reach the file when it is full, on a
// seek, and on close, so a track written sector by sector costs few system calls. Whatever was
// written before a failure is in the file after the failure, as far as the disk took it.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/FileDescriptor.h"
#include "platform/PageBuffer.h"

namespace sorrelin {

// What becomes of an entry that stands at the name of a file to be created.
enum class ExistingEntry {
  Replace,  // a file or a link there is removed first
  Refuse,   // the create fails with "File exists"
};

// Replace where the user lets track files be replaced, else Refuse.
constexpr ExistingEntry ReplaceIf(bool MayReplace) {
  return MayReplace ? ExistingEntry::Replace : ExistingEntry::Refuse;
}

// Creates Path as a new, empty file of its own, opened for writing, and never opens a file that
// was there: with Existing = Replace, a file or a symbolic link at Path is removed first, then
// the name is created exclusively, so an entry that another program makes there in between is
// refused ("File access denied"), not written into; with Refuse, the exclusive create is the
// only check ("File exists", errno EEXIST). Throws IOError placed at Path: a missing folder is
// kInvalidFilename; a folder, a FIFO, a device or a socket at Path, or a file this process may
// not write, kAccessDenied.
FileDescriptor CreateNewFile(const std::string& Path, ExistingEntry Existing);

// Writes Text as the whole of a file created at Path by CreateNewFile(Path, Existing). Throws
// IOError; a file it could not write whole is removed, so none is left cut short.
void WriteWholeFile(const std::string& Path, std::string_view Text, ExistingEntry Existing);

// For tests of the race CreateNewFile closes: called with the path between the removal of what
// stood there and the exclusive create (also when nothing was removed). Empty by default.
void SetBeforeExclusiveCreate(std::function<void(const std::string&)> Hook);

class FileWriter {
 public:
  FileWriter() = default;  // closed
  FileWriter(FileWriter&& Other) noexcept;
  FileWriter& operator=(FileWriter&& Other) noexcept;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter();  // writes what is gathered and closes, without reporting

  // Creates Path by CreateNewFile(Path, Existing), gathering writes in Gather, which must
  // outlive the file's use; an empty Gather gives the file a buffer of its own. Throws IOError
  // as CreateNewFile does.
  static FileWriter Create(const std::string& Path, std::span<unsigned char> Gather = {},
                           ExistingEntry Existing = ExistingEntry::Replace);

  bool IsOpen() const noexcept { return file_.IsOpen(); }

  // Appends Count bytes at the position. Throws IOError; a disk that takes fewer bytes than
  // asked is kDiskFull.
  void Write(const void* Data, std::size_t Count);
  // Appends the Count pieces in order, as that many Writes would, but straight from where they
  // lie: after what is gathered, one system call for them all and no copy. Pieces is used up
  // (its entries change). Throws IOError like Write.
  void WritePieces(iovec* Pieces, int Count);
  // Appends up to Count bytes of the file open on In, from its byte Offset on, copied by the
  // system inside the kernel (copy_file_range) after what is gathered, with no pass through
  // this process. Returns how many it copied: all, or fewer where the system stopped (the end of
  // In, a file system or a pair of files that this copy does not serve, an error of either
  // file), all of which the caller copies its own way, so meeting any error there. Throws
  // IOError when what is gathered cannot be written.
  std::size_t CopyInKernel(int In, std::int64_t Offset, std::size_t Count);
  // Writes out what is gathered and moves the position. Throws IOError.
  void Seek(std::int64_t Offset);
  // The count of bytes the file holds, after an attempt to write out what is gathered (what
  // the disk does not take is dropped): after a failed write, what the file really holds.
  // Throws IOError when the file's size cannot be learnt.
  std::int64_t LengthOnDisk();
  // Writes out what is gathered and closes. Throws IOError. Closed afterwards in any case.
  void Close();

 private:
  static constexpr std::size_t kGather = 256 * 1024;
  void Flush();
  void Release() noexcept;

  FileDescriptor file_;
  std::int64_t pos_ = 0;
  PageBuffer own_;                   // the buffer, when the caller gave none
  std::span<unsigned char> buffer_;  // where writes gather
  std::size_t gathered_ = 0;
};

}  // namespace sorrelin
