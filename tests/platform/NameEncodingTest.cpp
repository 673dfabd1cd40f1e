// Tests of names in encodings: what counts as UTF-8, Unicode case folding, and the readings
// in the Windows code pages of a name that is no UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/NameEncoding.h"

namespace sorrelin {
namespace {

TEST(NameEncoding, TellsUtf8) {
  const struct {
    std::string text;
    bool utf8;
  } cases[] = {
      {"plain.bin", true},
      {"caf\xC3\xA9", true},
      {"\xF0\x9F\x92\xBF", true},   // U+1F4BF, four bytes
      {"caf\xE9", false},           // CP1252
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong "/"
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xC3\x28", false},          // no continuation byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsUtf8(c.text), c.utf8);
  }
}

TEST(NameEncoding, FoldsUnicodeLetterCase) {
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {"CAF\xC3\x89.BIN", "caf\xC3\xA9.bin", true},                                    // É, é
      {"\xCE\xA3\xCE\xA3", "\xCF\x83\xCF\x82", true},                                  // ΣΣ, σς
      {"\xD0\x94\xD0\x98\xD0\xA1\xD0\x9A", "\xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA", true},  // ДИСК
      {"caf\xC3\xA9", "cafe", false},
      {"CAF\xC9", "caf\xE9", false},  // no UTF-8: É and é of CP1252 stay apart
      {"GAME\xE9", "game\xE9", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    EXPECT_EQ(FoldCase(c.a) == FoldCase(c.b), c.same);
  }
}

TEST(NameEncoding, ReadsOtherNamesInTheWindowsCodePages) {
  using Readings = std::vector<std::string>;
  const struct {
    std::string name;
    Readings readings;
  } cases[] = {
      {"Caf\xC3\xA9.flac", {}},                // UTF-8 already
      {"Caf\xE9.flac", {"Caf\xC3\xA9.flac"}},  // no CP932: 0xE9 leads a pair there
      {"\x83\x65\x83\x58\x83\x67.flac",        // テスト in CP932
       {"\xC6\x92"
        "e\xC6\x92X\xC6\x92g.flac",  // as CP1252 reads it
        "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.flac"}},
      {"\x81.bin", {}},  // neither: 0x81 is no CP1252 character and leads a CP932 pair
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LegacyReadings(c.name), c.readings);
  }
}

}  // namespace
}  // namespace sorrelin
