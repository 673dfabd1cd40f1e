// Tests of the file system questions: the one file of a name in another letter case.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

TEST(FileSystem, FindsTheOneRegularFileOfANameInAnyLetterCase) {
  const struct {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::optional<std::string> found;
  } cases[] = {
      {"game.bin", {"GAME.BIN"}, {}, "GAME.BIN"},
      {"GAME.BIN", {"Game.Bin", "other.bin"}, {}, "Game.Bin"},
      {"game.bin", {"GAME.BIN", "Game.bin"}, {}, std::nullopt},  // two: neither is meant
      {"game.bin", {}, {"GAME.BIN"}, std::nullopt},              // a folder is no image
      {"game.bin", {"game.bin.old", "gam.bin"}, {}, std::nullopt},
      {"", {"x"}, {}, std::nullopt},
      {"\xC3\x84.bin", {"\xC3\xA4.bin"}, {}, std::nullopt},  // only ASCII letters change case
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    for (const auto& file : c.files) testing::WriteFileBytes(dir / file, "x");
    for (const auto& folder : c.folders) std::filesystem::create_directory(dir / folder);
    EXPECT_EQ(FindNameIgnoringCase(dir.Path(), c.name), c.found);
  }
  EXPECT_EQ(FindNameIgnoringCase("/no/such/folder/", "x"), std::nullopt);
}

}  // namespace
}  // namespace sorrelin
