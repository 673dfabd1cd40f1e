// ChdDataCheck: the extracted files read in order into a ChdFramesChecksum, on a thread.
#include "conversion/chd/ChdDataCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileDescriptor.h"
#include "platform/IOError.h"

namespace sorrelin {

namespace {
// Hashes a list of files on a background thread and compares the result with the layout's SHA-1.
// The thread alone uses checksum_ and error_ until it is joined, so neither needs a lock; stop_ is
// the atomic signal its owner may set meanwhile.
constexpr std::size_t kReadBytes = 1 << 20;
}

// thread_ is declared last, so the members that Read uses are built before it starts.
ChdDataCheck::ChdDataCheck(const ChdLayout& Layout, std::vector<std::string> Files)
    : checksum_(ChdFramesChecksum::ForLayout(Layout)),
      expected_(Layout.DataSha1),
      files_(std::move(Files)),
      thread_([this] { Read(); }) {}

ChdDataCheck::~ChdDataCheck() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool ChdDataCheck::Matches() {
  thread_.join();
  if (error_) std::rethrow_exception(error_);
  return checksum_.Matches(expected_);
}

void ChdDataCheck::Read() {
  try {
    std::vector<unsigned char> buffer(kReadBytes);
    for (const std::string& path : files_) {
      FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path);
      if (!file.IsOpen()) ThrowIOError(errno, path);
      ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
      while (!stop_) {
        const ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowIOError(errno, path);
        if (got == 0) break;
        checksum_.Add({buffer.data(), static_cast<std::size_t>(got)});
      }
    }
  } catch (...) {
    // An exception leaving a thread's function would end the program, so it is kept for Matches to
    // rethrow.
    error_ = std::current_exception();
  }
}

}  // namespace sorrelin
