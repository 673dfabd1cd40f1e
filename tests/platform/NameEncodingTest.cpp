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

std::vector<std::string> Texts(const std::vector<CodePageReading>& Readings) {
  std::vector<std::string> texts;
  for (const CodePageReading& reading : Readings) texts.push_back(reading.Text);
  return texts;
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
    EXPECT_EQ(Texts(LegacyReadings(c.name)), c.readings);
    EXPECT_EQ(Texts(FileNameReadings("C:\\rips\\" + c.name)), c.readings);
  }
}

// Shift-JIS puts 0x5C, the code of "\", as the second byte of many characters: the CP932
// reading drops a folder only at a separator that stands alone.
TEST(NameEncoding, ACp932NameKeepsTheBackslashByteOfItsCharacters) {
  const struct {
    const char* what;
    std::string written;
    std::vector<std::string> readings;  // CP1252, then CP932
  } cases[] = {
      {"ソナタ, no folder",
       "\x83\x5C\x83\x69\x83\x5E.flac",
       {"\xC6\x92i\xC6\x92^.flac", "\xE3\x82\xBD\xE3\x83\x8A\xE3\x82\xBF.flac"}},
      {"表 in a folder of 能", "\x94\x5C\\\x95\x5C.wav", {".wav", "\xE8\xA1\xA8.wav"}},
      {"ソ after a colon and a slash", "d:a/\x83\x5C.bin", {".bin", "\xE3\x82\xBD.bin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<CodePageReading> readings = FileNameReadings(c.written);
    ASSERT_EQ(readings.size(), 2U);
    EXPECT_EQ(readings[0].CodePage, "CP1252");
    EXPECT_EQ(readings[1].CodePage, "CP932");
    EXPECT_EQ(Texts(readings), c.readings);
  }
}

}  // namespace
}  // namespace sorrelin
