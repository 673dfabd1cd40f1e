// Tests of the folder index: the names of a folder that differ from a name only in letter case,
// from one read of the folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FolderIndex.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

using Names = std::vector<std::string>;

TEST(FolderIndex, FindsEveryNameInAnyLetterCase) {
  const struct {
    const char* name;
    Names files;
    Names folders;
    Names found;
  } cases[] = {
      {"game.bin", {"GAME.BIN"}, {}, {"GAME.BIN"}},
      {"GAME.BIN", {"Game.Bin", "other.bin"}, {}, {"Game.Bin"}},
      {"game.bin", {"Game.bin", "GAME.BIN"}, {}, {"GAME.BIN", "Game.bin"}},
      {"game.bin", {}, {"GAME.BIN"}, {"GAME.BIN"}},  // of any kind: opening it says what it is
      {"game.bin", {"game.bin.old", "gam.bin"}, {}, {}},
      {"", {"x"}, {}, {}},
      {"..", {"x"}, {}, {}},
      {"\xC3\x84.bin", {"\xC3\xA4.bin"}, {}, {"\xC3\xA4.bin"}},                // Ä, ä
      {"\xC5\xBFun.bin", {"SUN.bin", "sun.bin"}, {}, {"SUN.bin", "sun.bin"}},  // long s
      {"\xE9.bin", {"\xC9.BIN"}, {}, {}},  // bytes of no UTF-8: ASCII letters alone
      {"\xE9.bin", {"\xE9.BIN"}, {}, {"\xE9.BIN"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    for (const auto& file : c.files) testing::WriteFileBytes(dir / file, "x");
    for (const auto& folder : c.folders) std::filesystem::create_directory(dir / folder);
    FolderIndex index(dir.Path());
    EXPECT_EQ(index.NamesLike(c.name), c.found);
  }
  EXPECT_EQ(FolderIndex("/no/such/folder/").NamesLike("x"), Names{});
}

// Many look-ups cost one read: a name made after the first is not seen.
TEST(FolderIndex, ReadsItsFolderOnce) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "A.BIN", "x");
  FolderIndex index(dir.Path());
  EXPECT_EQ(index.NamesLike("a.bin"), Names{"A.BIN"});
  testing::WriteFileBytes(dir / "B.BIN", "x");
  EXPECT_EQ(index.NamesLike("b.bin"), Names{});
  EXPECT_EQ(index.NamesLike("A.bin"), Names{"A.BIN"});
}

}  // namespace
}  // namespace sorrelin
