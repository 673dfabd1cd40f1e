// Tests of the text reader: line ends, Ctrl-Z, long lines and reading at the end.
#include <gtest/gtest.h>

#include "platform/TextFile.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

std::vector<std::string> AllLines(TextFile& Text) {
  std::vector<std::string> lines;
  while (!Text.AtEnd()) lines.push_back(Text.ReadLine());
  return lines;
}

TEST(TextFile, EndsLinesAtCrLfAndCrLfAndTheTextAtCtrlZ) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\nb\x1a\r\nc\r\n", {"a", "b"}},
      {"\x1a"
       "a",
       {}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    TempDir dir;
    WriteFileBytes(dir / "t.cue", c.bytes);
    TextFile text(dir / "t.cue");
    EXPECT_EQ(AllLines(text), c.lines);
    // Reading at the end yields an empty line, again and again.
    EXPECT_EQ(text.ReadLine(), "");
    EXPECT_EQ(text.ReadLine(), "");
  }
}

TEST(TextFile, ReadsALongLineWhole) {
  TempDir dir;
  const std::string line(3 * 64 * 1024 + 17, 'x');
  WriteFileBytes(dir / "t.cue", line + "\r\nnext");
  TextFile text(dir / "t.cue");
  EXPECT_EQ(text.ReadLine(), line);
  EXPECT_EQ(text.ReadLine(), "next");
  EXPECT_TRUE(text.AtEnd());
}

}  // namespace
}  // namespace sorrelin
