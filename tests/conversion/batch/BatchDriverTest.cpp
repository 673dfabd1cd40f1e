// Tests of BatchDriver's folders: a disc's output folder made with the folders above it that
// are missing, the reason a folder cannot be made, and the removal of those a disc left empty.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <system_error>

#include "conversion/batch/BatchDriver.h"
#include "platform/FileSystem.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin::batch {
namespace {

using sorrelin::testing::TempDir;
using sorrelin::testing::WriteFileBytes;

TEST(BatchDriverTest, MakesTheMissingFoldersAndRemovesThoseLeftEmpty) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "out").c_str(), 0777), 0);
  const std::vector<std::string> made = MakeFolders(dir / "out/Album/Disc 1/");
  EXPECT_EQ(made, (std::vector<std::string>{dir / "out/Album/Disc 1", dir / "out/Album"}));
  EXPECT_TRUE(IsFolder(dir / "out/Album/Disc 1"));
  EXPECT_TRUE(MakeFolders(dir / "out/Album/Disc 1/").empty());

  WriteFileBytes(dir / "out/Album/kept.txt", "kept");
  RemoveEmptyFolders(made);
  EXPECT_FALSE(PathExists(dir / "out/Album/Disc 1"));
  EXPECT_TRUE(IsFolder(dir / "out/Album"));  // holds a file the disc did not make
}

TEST(BatchDriverTest, AFolderThatCannotBeMadeIsNamedWithItsReason) {
  TempDir dir;
  WriteFileBytes(dir / "file", "a file");
  const struct {
    std::string Folder;
    std::string Named;
    int Reason;
  } cases[] = {
      {dir / "file/sub/", dir / "file/sub", ENOTDIR},
      {dir / "file/", dir / "file/", ENOTDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Folder);
    try {
      MakeFolders(c.Folder);
      ADD_FAILURE() << "no error";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), c.Reason);
      EXPECT_EQ(std::string(e.what()).rfind(c.Named + ": ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace sorrelin::batch
