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
  } cases[] = {
      {ENOENT, inFolder, "File not found"},      {ENOENT, noFolder, "Invalid filename"},
      {ENOTDIR, inFolder, "Invalid filename"},   {ENAMETOOLONG, inFolder, "Invalid filename"},
      {EMFILE, inFolder, "Too many open files"}, {ENFILE, inFolder, "Too many open files"},
      {EACCES, inFolder, "File access denied"},  {EPERM, inFolder, "File access denied"},
      {EISDIR, inFolder, "File access denied"},  {ENOSPC, inFolder, "Disk full"},
      {EDQUOT, inFolder, "Disk full"},           {EROFS, inFolder, "Read-only file system"},
      {EFBIG, inFolder, "File too large"},       {EIO, inFolder, "Input/output error"},
      {EINVAL, inFolder, "I/O error 22"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_STREQ(IOErrorFromErrno(c.err, c.path).what(), c.message);
  }
  // A system error keeps its own number, also where it equals a file layer code.
  EXPECT_EQ(IOErrorFromErrno(EIO, inFolder).Code(), EIO);
  EXPECT_EQ(IOErrorMessage(kReadBeyondEnd), "Read beyond end of file");
}

}  // namespace
}  // namespace sorrelin
