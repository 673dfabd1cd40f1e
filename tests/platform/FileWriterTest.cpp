// Tests of the file writer's create: a name is always made anew, never opened with what stood
// there, and an entry that another program puts at the name in the instant between the removal
// and the create is refused, not written into (the race is driven by the create's test hook).
// And the copy the system makes inside the kernel, in its place among the file's writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/FileWriter.h"
#include "platform/IOError.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Clears the create's hook when the test ends, however it ends.
struct HookScope {
  explicit HookScope(std::function<void(const std::string&)> Hook) {
    SetBeforeExclusiveCreate(std::move(Hook));
  }
  ~HookScope() { SetBeforeExclusiveCreate({}); }
};

// The message of the IOError that Create(Path, Existing) throws, after checking that it names
// Path; "" when it creates the file.
std::string CreateError(const std::string& Path, ExistingEntry Existing) {
  try {
    FileWriter file = FileWriter::Create(Path, {}, Existing);
    file.Write("new", 3);
    file.Close();
    return "";
  } catch (const IOError& e) {
    EXPECT_EQ(e.Path(), Path);
    return e.what();
  }
}

ino_t InodeOf(const std::string& Path) {
  struct stat st {};
  EXPECT_EQ(::lstat(Path.c_str(), &st), 0) << Path;
  return st.st_ino;
}

// What stood at the name is removed, never written through: the other names of a file and the
// target of a link keep their bytes, and the name holds a new file of its own.
TEST(FileWriter, CreateReplacesWhatStoodAtTheName) {
  testing::TempDir dir;
  const std::string track = dir / "disc_Track01.iso";
  const std::string kept = dir / "IMAGE.BIN";
  const struct {
    const char* name;
    std::function<void()> plant;
  } cases[] = {
      {"nothing", [] {}},
      {"a file", [&] { WriteFileBytes(track, "old bytes"); }},
      {"another name of a file", [&] { ASSERT_EQ(::link(kept.c_str(), track.c_str()), 0); }},
      {"a link to a file", [&] { ASSERT_EQ(::symlink(kept.c_str(), track.c_str()), 0); }},
      {"a dangling link", [&] { ASSERT_EQ(::symlink((dir / "gone").c_str(), track.c_str()), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(track.c_str());
    WriteFileBytes(kept, "the image");
    c.plant();
    EXPECT_EQ(CreateError(track, ExistingEntry::Replace), "");
    EXPECT_EQ(ReadFileBytes(track), "new");
    EXPECT_EQ(ReadFileBytes(kept), "the image");
    EXPECT_NE(InodeOf(track), InodeOf(kept));
    EXPECT_FALSE(FileExists(dir / "gone"));
  }
}

// An entry that appears at the name after the removal is left as it was made: with leave to
// replace, the create is refused as access to another's file; without it, it exists.
TEST(FileWriter, CreateRefusesAnEntryMadeAtTheNameMeanwhile) {
  testing::TempDir dir;
  const std::string track = dir / "disc_Track02.wav";
  const std::string image = dir / "IMAGE.BIN";
  const struct {
    const char* name;
    std::function<void()> plant;
  } entries[] = {
      {"a file", [&] { WriteFileBytes(track, "another run's track"); }},
      {"a hard link to the image", [&] { ASSERT_EQ(::link(image.c_str(), track.c_str()), 0); }},
      {"a link to the image", [&] { ASSERT_EQ(::symlink(image.c_str(), track.c_str()), 0); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(track.c_str(), 0644), 0); }},
  };
  const struct {
    ExistingEntry existing;
    const char* message;
  } modes[] = {{ExistingEntry::Replace, "File access denied"},
               {ExistingEntry::Refuse, "File exists"}};
  for (const auto& mode : modes) {
    for (const auto& entry : entries) {
      SCOPED_TRACE(std::string(entry.name) + ", " + mode.message);
      ::unlink(track.c_str());
      WriteFileBytes(image, "the image");
      struct stat before {};
      const HookScope hook([&](const std::string& Path) {
        EXPECT_EQ(Path, track);
        entry.plant();
        ASSERT_EQ(::lstat(track.c_str(), &before), 0);
      });
      EXPECT_EQ(CreateError(track, mode.existing), mode.message);
      struct stat after {};
      ASSERT_EQ(::lstat(track.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_size, before.st_size);
      EXPECT_EQ(ReadFileBytes(image), "the image");
    }
  }
}

// Without leave to replace, the exclusive create is the check: nothing is removed first.
TEST(FileWriter, CreateWithoutLeaveToReplaceKeepsAnyEntry) {
  testing::TempDir dir;
  const std::string track = dir / "disc_Track01.iso";
  WriteFileBytes(track, "kept");
  EXPECT_EQ(CreateError(track, ExistingEntry::Refuse), "File exists");
  EXPECT_EQ(ReadFileBytes(track), "kept");
  ASSERT_EQ(::unlink(track.c_str()), 0);
  ASSERT_EQ(::symlink((dir / "gone").c_str(), track.c_str()), 0);
  EXPECT_EQ(CreateError(track, ExistingEntry::Refuse), "File exists");
  EXPECT_FALSE(FileExists(dir / "gone"));
  ASSERT_EQ(::unlink(track.c_str()), 0);
  EXPECT_EQ(CreateError(track, ExistingEntry::Refuse), "");
  EXPECT_EQ(ReadFileBytes(track), "new");
}

// Bytes copied by the system follow those gathered before them; a copy from near the end of
// its source gives what is there, and one from a source the system cannot copy from inside
// the kernel (a pipe) gives nothing and leaves the file for the writer's own writes.
TEST(FileWriter, CopiesInsideTheKernelAfterWhatIsGathered) {
  testing::TempDir dir;
  WriteFileBytes(dir / "source", "0123456789");
  const int source = ::open((dir / "source").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(source, 0);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  ASSERT_EQ(::write(pipe[1], "xyz", 3), 3);
  FileWriter file = FileWriter::Create(dir / "copy");
  file.Write("ab", 2);
  EXPECT_EQ(file.CopyInKernel(source, 2, 5), 5u);
  EXPECT_EQ(file.CopyInKernel(source, 8, 5), 2u);
  EXPECT_EQ(file.CopyInKernel(source, 10, 5), 0u);
  EXPECT_EQ(file.CopyInKernel(pipe[0], 0, 3), 0u);
  file.Write("c", 1);
  file.Close();
  EXPECT_EQ(ReadFileBytes(dir / "copy"), "ab2345689c");
  for (const int fd : {source, pipe[0], pipe[1]}) ::close(fd);
}

}  // namespace
}  // namespace sorrelin
