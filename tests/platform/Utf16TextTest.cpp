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
      // The first and last code point of each encoded length.
      {"one byte's ends", std::u16string(u"\0\u007F", 2), std::string("\0\x7F", 2)},
      {"two bytes' ends", u"\u0080\u07FF", "\xC2\x80\xDF\xBF"},
      {"three bytes' ends", u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},
      {"three bytes' around the halves", u"\uD7FF\uE000", "\xED\x9F\xBF\xEE\x80\x80"},
      {"four bytes' ends", u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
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
  // Half a unit at the end (a line feed appended by a tool that writes bytes) is dropped; a
  // first half of a pair before it still shows.
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    for (const auto& [units, utf8] :
         {std::pair{std::u16string(u"a"), std::string("a")}, {u"a\xD83C", "a\xEF\xBF\xBD"}}) {
      Utf16Decoder odd(bigEndian);
      std::string out;
      odd.Decode(Bytes(Encoded(units, bigEndian) + "\n"), out);
      odd.Finish(out);
      EXPECT_EQ(out, utf8);
    }
  }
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
