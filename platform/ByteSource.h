// ByteSource: bytes that a program makes rather than reads from disk (an image's decoded
// audio), served through a FileReader as if they were a file's, so that whoever reads a file
// reads them with the same calls and the same read-ahead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sorrelin {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The count of bytes the source holds, known when it was made.
  virtual std::int64_t Size() const = 0;
  // Places the bytes from Offset on, up to Count of them, into Out and returns how many came:
  // fewer than asked only at Size() or where the source cannot make more (its data is damaged
  // there); a read that begins at such a place throws the error that says why. Reads may go
  // anywhere; each one that begins where the one before ended costs least. Throws IOError when
  // the data behind the source cannot be read.
  virtual std::size_t ReadAt(std::int64_t Offset, unsigned char* Out, std::size_t Count) = 0;
  // Lets go of what the source reads from; throws IOError when the system reports a failure.
  virtual void Close() = 0;
};

}  // namespace sorrelin
