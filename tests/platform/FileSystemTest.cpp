// Tests of the file system questions: what kind of file stands at a path.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/FileSystem.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

// Makes one entry of each kind in a temporary folder, then checks how KindOf sorts their paths
// into regular, other and missing. Links are judged by their target, so a link to a file is
// regular and a dangling one is missing. A path that goes through a file as if it were a folder is
// missing too.
TEST(FileSystem, TellsRegularFilesFromEverythingElse) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "file", "x");
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "file", dir / "link");
  std::filesystem::create_symlink(dir / "gone", dir / "dangling");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir / "socket";
  // Copies at most one byte less than the array holds, so the zeroed last byte ends the path.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const struct {
    std::string path;
    PathKind kind;
  } cases[] = {
      {dir / "file", PathKind::Regular},   {dir / "link", PathKind::Regular},
      {dir / "folder", PathKind::Other},   {dir / "fifo", PathKind::Other},
      {socketPath, PathKind::Other},       {"/dev/null", PathKind::Other},
      {dir / "gone", PathKind::Missing},   {dir / "dangling", PathKind::Missing},
      {dir / "file/x", PathKind::Missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(KindOf(c.path), c.kind);
  }
  ::close(sock);
}

}  // namespace
}  // namespace sorrelin
