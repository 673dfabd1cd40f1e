// Tests of the cue sheet reader: which lines it hands out as layout lines, and how.
#include <gtest/gtest.h>

#include "conversion/CueSheetReader.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// Writes the bytes to a fresh temporary sheet and reads until AtEnd. AtEnd has to turn true once
// only passed-over lines remain, or a sheet ending in such lines would add an empty string to the
// result.
std::vector<std::string> LayoutLines(const std::string& Bytes) {
  TempDir dir;
  WriteFileBytes(dir / "t.cue", Bytes);
  CueSheetReader reader(dir / "t.cue");
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

TEST(CueSheetReader, HandsOutOnlyLayoutLinesRightTrimmed) {
  // The sheet opens with a UTF-8 byte order mark; unless it is dropped, the first word is not REM
  // and the line would be kept as unclassified. The R after \xBF is no hex digit, so the escape
  // ends there.
  const std::string sheet =
      "\xEF\xBB\xBFREM GENRE Game\r\n"
      "CATALOG 0000000000000\r\n"
      "PERFORMER \"Someone\"\r\n"
      "FILE \"A B.bin\" BINARY \t\r\n"
      "  TRACK 01 MODE1/2352 \r\n"
      "    FLAGS DCP\r\n"
      "\t\tISRC ABCDE1234567\r\n"
      "    title \"lower case\"\r\n"
      "    INDEX 01 00:00:00\t\r\n"
      " \t \r\n"
      "\r\n"
      "  TRACK 02 AUDIO\r\n"
      "    Songwriter x\r\n"
      "    PREGAP 00:02:00\r\n"
      "    INDEX 1 00:10:00\r\n"
      "    INDEX 02 00:12:00\r\n"
      "    INDEX 10 00:13:00\r\n"
      "    POSTGAP 00:02:00\r\n"
      "    CDTEXTFILE x.cdt\r\n"
      "\r\n";
  // Indentation survives while trailing spaces, tabs and the CR go. Index numbers count by value:
  // "INDEX 1" stays as written, 02 and 10 are dropped.
  EXPECT_EQ(LayoutLines(sheet),
            (std::vector<std::string>{"FILE \"A B.bin\" BINARY", "  TRACK 01 MODE1/2352",
                                      "    INDEX 01 00:00:00", "  TRACK 02 AUDIO",
                                      "    INDEX 1 00:10:00"}));
}

// REMARK shows that keywords match as whole words, not by the prefix REM.
TEST(CueSheetReader, KeepsLinesItCannotClassify) {
  // An INDEX line whose number is unreadable stays, for the run to report.
  EXPECT_EQ(LayoutLines("INDEX\nINDEX XX 00:00:00\nREMARK\n"),
            (std::vector<std::string>{"INDEX", "INDEX XX 00:00:00", "REMARK"}));
}

TEST(CueSheetReader, TellsWhichLinesFollowAPregapOfTheirTrack) {
  TempDir dir;
  WriteFileBytes(dir / "t.cue",
                 "TRACK 01 AUDIO\nPREGAP 00:02:00\nINDEX 01 00:00:00\n"
                 "TRACK 02 AUDIO\nINDEX 01 00:10:00\n");
  CueSheetReader reader(dir / "t.cue");
  std::vector<bool> follows;
  while (!reader.AtEnd()) {
    // The flag describes the line last handed out, so the read comes first.
    reader.ReadLine();
    follows.push_back(reader.LastLineFollowsPregap());
  }
  // PREGAP itself is not handed out; it marks track 1's INDEX, and TRACK 02 clears the mark.
  EXPECT_EQ(follows, (std::vector<bool>{false, true, false, false}));
}

TEST(CueSheetReader, KeepsLaterFileLinesApartAndTellsEachLinesImage) {
  TempDir dir;
  WriteFileBytes(dir / "t.cue",
                 "REM x\nFILE \"a.bin\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n"
                 "TRACK 02 AUDIO\nINDEX 00 00:30:00\n  file \"b.wav\" WAVE\nINDEX 01 00:00:00\n"
                 "FILE c.bin BINARY\n");
  CueSheetReader reader(dir / "t.cue");
  // The list is complete before the first ReadLine, and holds the first FILE line too.
  EXPECT_EQ(reader.FileLines(),
            (std::vector<std::string>{"FILE \"a.bin\" BINARY", "  file \"b.wav\" WAVE",
                                      "FILE c.bin BINARY"}));
  std::vector<std::pair<std::string, std::size_t>> lines;
  while (!reader.AtEnd()) {
    // Read in its own statement: as arguments of one call, ReadLine and LastLineImage could run in
    // either order.
    std::string line = reader.ReadLine();
    lines.emplace_back(std::move(line), reader.LastLineImage());
  }
  // Images count from 0. Only the first FILE line appears here; the second shows as the step from
  // 0 to 1.
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::size_t>>{{"FILE \"a.bin\" BINARY", 0},
                                                                     {"TRACK 01 MODE2/2352", 0},
                                                                     {"INDEX 01 00:00:00", 0},
                                                                     {"TRACK 02 AUDIO", 0},
                                                                     {"INDEX 00 00:30:00", 0},
                                                                     {"INDEX 01 00:00:00", 1}}));
  EXPECT_EQ(reader.ReadLine(), "");  // beyond the end, in the image the text ended in
  // c.bin is the third image, though no layout line follows it.
  EXPECT_EQ(reader.LastLineImage(), 2u);
}

// The kept FILE and TRACK lines on either side show that reading resumes after the run of
// keywords.
TEST(CueSheetReader, PassesOverEveryCdTextKeyword) {
  EXPECT_EQ(LayoutLines("FILE x.bin BINARY\nCOMPOSER a\nARRANGER b\nMESSAGE c\nDISC_ID d\n"
                        "GENRE e\nTOC_INFO1 f\nTOC_INFO2 g\nUPC_EAN h\nSIZE_INFO i\n"
                        "TRACK 01 AUDIO\n"),
            (std::vector<std::string>{"FILE x.bin BINARY", "TRACK 01 AUDIO"}));
}

}  // namespace
}  // namespace sorrelin
