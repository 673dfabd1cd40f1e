// Tests of the file layer's error: the operating system's errors mapped to its messages.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/FileReader.h"
#include "platform/FileWriter.h"
#include "platform/IOError.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

// Checks how system error numbers become the file layer's messages and codes, then how an error
// carries the path and line it concerns. The mapping is tested directly with errno values, and the
// places through real failures of opening and creating a file.
TEST(IOError, MapsSystemErrorsToTheFileLayersMessages) {
  testing::TempDir dir;
  const std::string inFolder = dir / "missing.bin";
  // The same ENOENT gives two messages: the file is not found when its folder exists, and the name
  // is invalid when the folder itself is missing.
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
      {EEXIST, inFolder, "File exists"},         {EINVAL, inFolder, "I/O error 22"}};
  // EINVAL, the last case, has no wording of its own and shows its number, 22 on Linux.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_STREQ(IOErrorFromErrno(c.err, c.path).what(), c.message);
  }
  // A system error keeps its own number, also where it equals a file layer code.
  EXPECT_EQ(IOErrorFromErrno(EIO, inFolder).Code(), EIO);
  EXPECT_EQ(IOErrorMessage(kReadBeyondEnd), "Read beyond end of file");
}

// The file layer's errors name the file they concern; the first place recorded stays.
TEST(IOError, NamesTheFileItConcerns) {
  testing::TempDir dir;
  const std::string missing = dir / "missing.bin";
  const std::string noFolder = dir / "no/such/track.iso";
  try {
    FileReader::Open(missing);
    ADD_FAILURE() << "opened";
  } catch (const IOError& e) {
    EXPECT_STREQ(e.what(), "File not found");
    EXPECT_EQ(e.Path(), missing);
    EXPECT_EQ(e.Line(), 0);
  }
  try {
    FileWriter::Create(noFolder);
    ADD_FAILURE() << "created";
  } catch (IOError& e) {
    EXPECT_STREQ(e.what(), "Invalid filename");
    EXPECT_EQ(e.Path(), noFolder);
    e.SetPlace("disc.cue", 7);
    EXPECT_EQ(e.Path(), noFolder);
    EXPECT_EQ(e.Line(), 0);
  }
  // An error made from a code alone has no place yet, so Placed can set both path and line, and
  // the message stays the same.
  const IOError placed = Placed(IOError(kFileNotFound), "disc.cue", 7);
  EXPECT_EQ(placed.Path(), "disc.cue");
  EXPECT_EQ(placed.Line(), 7);
  EXPECT_STREQ(placed.what(), "File not found");
}

}  // namespace
}  // namespace sorrelin
