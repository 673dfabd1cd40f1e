// Tests of PrivateFolder: made fresh and private in the output folder, and removed with what is
// in it on every way out, without following links out of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "conversion/chd/PrivateFolder.h"
#include "platform/FileSystem.h"
#include "platform/IOError.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

using testing::TempDir;

TEST(PrivateFolder, IsANewFolderOfThisUserAloneInTheOutputFolder) {
  TempDir dir;
  PrivateFolder first(dir.Path());
  PrivateFolder second(dir.Path().substr(0, dir.Path().size() - 1));  // no final "/"
  EXPECT_NE(first.Path(), second.Path());
  for (const PrivateFolder* folder : {&first, &second}) {
    const std::string& path = folder->Path();
    EXPECT_EQ(path.rfind(dir.Path() + ".sorrelin-", 0), 0u) << path;
    EXPECT_EQ(path.back(), '/');
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

TEST(PrivateFolder, ThatCannotBeMadeNamesTheOutputFolder) {
  TempDir dir;
  try {
    PrivateFolder folder(dir / "missing");
    ADD_FAILURE() << "made " << folder.Path();
  } catch (const IOError& e) {
    EXPECT_EQ(e.Path(), dir / "missing");
  }
}

// Everything inside goes, on a normal end and when an exception passes; what a link inside
// leads to (a file, a folder outside) stays.
TEST(PrivateFolder, GoesWithEverythingInItButNotWhatLinksLeadTo) {
  TempDir dir;
  const std::string outside = dir.SubFolder("outside");
  std::ofstream(outside + "keep.bin") << "keep";
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws);
    std::string path;
    try {
      PrivateFolder folder(dir.Path());
      path = folder.Path();
      std::ofstream(path + "disc.bin") << "data";
      std::filesystem::create_directories(path + "a/b");
      std::ofstream(path + "a/b/deep.cue") << "cue";
      std::filesystem::create_directory_symlink(outside, path + "a/to-outside");
      std::filesystem::create_symlink(outside + "keep.bin", path + "to-file");
      chmod((path + "a/b").c_str(), 0500);  // a folder this user may not write to
      if (throws) throw std::runtime_error("run failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(PathExists(path));
    EXPECT_TRUE(PathExists(outside + "keep.bin"));
  }
}

// A folder that was renamed away while the run went on is still the one removed, and the folder
// now standing at its old path is left alone.
TEST(PrivateFolder, RemovesItselfThroughItsParentAsOpened) {
  TempDir dir;
  const std::string output = dir.SubFolder("output");
  std::string name;
  {
    PrivateFolder folder(output);
    name = folder.Path().substr(output.size());
    std::ofstream(folder.Path() + "disc.bin") << "data";
    std::filesystem::rename(dir / "output", dir / "moved");
    std::filesystem::create_directories(output + name);
    std::ofstream(output + name + "other.bin") << "other";
  }
  EXPECT_FALSE(PathExists(dir / ("moved/" + name)));
  EXPECT_TRUE(PathExists(output + name + "other.bin"));
}

TEST(PrivateFolder, RemoveSaysWhetherAllOfItWentAndIsDoneOnce) {
  TempDir dir;
  PrivateFolder folder(dir.Path());
  std::ofstream(folder.Path() + "disc.bin") << "data";
  EXPECT_TRUE(folder.Remove());
  EXPECT_FALSE(PathExists(folder.Path()));
  std::filesystem::create_directories(folder.Path());
  EXPECT_TRUE(folder.Remove());
  EXPECT_TRUE(PathExists(folder.Path()));  // a folder made anew at that path is not its own
}

}  // namespace
}  // namespace sorrelin
