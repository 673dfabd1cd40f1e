// Tests of the UTF-16 decoder and of UTF-16 text files read as UTF-8.
#include <gtest/gtest.h>

#include "platform/TextFile.h"
#include "platform/Utf16Text.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

std::span<const unsigned char> Bytes(const std::string& Text) {
  return {reinterpret_cast<const unsigned char*>(Text.data()), Text.size()};
}

// The UTF-16 bytes (little-endian unless BigEndian) of Units.
std::string Encoded(const std::u16string& Units, bool BigEndian) {
  std::string bytes;
  for (const char16_t unit : Units) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += BigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST(Utf16Text, FindsTheByteOrderMark) {
  EXPECT_EQ(Utf16BomIsBigEndian(Bytes("\xFF\xFEx")), std::optional<bool>(false));
  EXPECT_EQ(Utf16BomIsBigEndian(Bytes("\xFE\xFFx")), std::optional<bool>(true));
  EXPECT_EQ(Utf16BomIsBigEndian(Bytes("\xEF\xBB\xBF")), std::nullopt);
  EXPECT_EQ(Utf16BomIsBigEndian(Bytes("\xFF")), std::nullopt);
}

TEST(Utf16Text, DecodesToUtf8WhateverThePiecesItComesIn) {
  const struct {
    const char* name;
    std::u16string units;
    std::string utf8;
  } cases[] = {
      {"ASCII and a NUL", std::u16string(u"A\0z", 3), std::string("A\0z", 3)},
      {"two and three bytes", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {"a pair", u"\U0001F3B5", "\xF0\x9F\x8E\xB5"},
      {"a lone second half", u"a\xDC00z", "a\xEF\xBF\xBDz"},
      {"a first half without its second", u"a\xD800z", "a\xEF\xBF\xBDz"},
      {"a first half at the end", u"a\xD83C", "a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool bigEndian : {false, true}) {
      const std::string bytes = Encoded(c.units, bigEndian);
      Utf16Decoder whole(bigEndian);
      std::string out;
      whole.Decode(Bytes(bytes), out);
      whole.Finish(out);
      EXPECT_EQ(out, c.utf8);
      // One byte at a time: units and pairs cut between pieces.
      Utf16Decoder bytewise(bigEndian);
      std::string piecewise;
      for (std::size_t i = 0; i < bytes.size(); ++i)
        bytewise.Decode(Bytes(bytes).subspan(i, 1), piecewise);
      bytewise.Finish(piecewise);
      EXPECT_EQ(piecewise, c.utf8);
    }
  }
  Utf16Decoder odd(false);
  std::string out;
  const std::string aAndHalfAUnit("a\0b", 3);
  odd.Decode(Bytes(aAndHalfAUnit), out);
  odd.Finish(out);
  EXPECT_EQ(out, "a\xEF\xBF\xBD");
}

TEST(Utf16Text, TextFileReadsUtf16LinesAsUtf8AcrossItsChunks) {
  // A pair and a CR LF straddle the reader's 64 KiB pieces; Ctrl-Z still ends the text.
  const std::string longLine(64 * 1024 / 2 - 2, 'x');
  std::u16string units = u"\uFEFF";
  for (const char ch : longLine) units += static_cast<char16_t>(ch);
  units +=
      u"\U0001F3B5\r\nCaf\u00E9\r\n\x1A"
      u"after";
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    testing::TempDir dir;
    testing::WriteFileBytes(dir / "t.cue", Encoded(units, bigEndian));
    TextFile text(dir / "t.cue");
    EXPECT_EQ(text.ReadLine(), longLine + "\xF0\x9F\x8E\xB5");
    EXPECT_EQ(text.ReadLine(), "Caf\xC3\xA9");
    EXPECT_TRUE(text.AtEnd());
  }
}

}  // namespace
}  // namespace sorrelin
