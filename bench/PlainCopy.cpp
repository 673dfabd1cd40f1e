// PlainCopy: read() and write() of one large block at a time.
#include "bench/PlainCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace sorrelin::bench {

// Copies one file by a plain loop over a caller-owned buffer, closing both descriptors before it
// reports a failure.
std::int64_t PlainCopy(const std::string& From, const std::string& To, unsigned char* Block) {
  const int in = ::open(From.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw std::runtime_error("cannot open " + From);
  const int out = ::open(To.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    throw std::runtime_error("cannot create " + To);
  }
  std::int64_t total = 0;
  bool failed = false;
  for (;;) {
    const ssize_t got = ::read(in, Block, kPlainCopyBlock);
    if (got <= 0) {
      failed = got < 0;
      break;
    }
    // A short write, as on a full disk, counts as a failure and is not resumed.
    if (::write(out, Block, static_cast<std::size_t>(got)) != got) {
      failed = true;
      break;
    }
    total += got;
  }
  ::close(in);
  // The close stands first in the condition so that it runs even after a failed copy; it can also
  // report a late write error.
  if (::close(out) != 0 || failed) throw std::runtime_error("cannot copy " + From + " to " + To);
  return total;
}

}  // namespace sorrelin::bench
