// Tests of the file layer's error: the operating system's errors mapped to its messages.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/IOError.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

TEST(IOError, MapsSystemErrorsToTheFileLayersMessages) {
  testing::TempDir dir;
  const std::string inFolder = dir / "missing.bin";
  const std::string noFolder = dir / "no/such/missing.bin";
  const struct {
    int err;
    std::string path;
    const char* message;
  } cases[] = {{ENOENT, inFolder, "File not found"},
               {ENOENT, noFolder, "Invalid filename"},
               {ENOTDIR, inFolder, "Invalid filename"},
               {ENAMETOOLONG, inFolder, "Invalid filename"},
               {EMFILE, inFolder, "Too many open files"},
               {ENFILE, inFolder, "Too many open files"},
               {EACCES, inFolder, "File access denied"},
               {EPERM, inFolder, "File access denied"},
               {EROFS, inFolder, "File access denied"},
               {EISDIR, inFolder, "File access denied"},
               {ENOSPC, inFolder, "Disk full"},
               {EDQUOT, inFolder, "Disk full"},
               {EIO, inFolder, "I/O error 5"},
               {EINVAL, inFolder, "I/O error 22"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_STREQ(IOErrorFromErrno(c.err, c.path).what(), c.message);
  }
  EXPECT_EQ(IOErrorMessage(kReadBeyondEnd), "Read beyond end of file");
}

}  // namespace
}  // namespace sorrelin
