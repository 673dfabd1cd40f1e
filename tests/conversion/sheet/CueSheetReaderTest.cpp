// Tests of the cue sheet reader: which lines it hands out as layout lines, and how.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "conversion/host/RunError.h"
#include "conversion/sheet/CueSheetReader.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

// Writes small sheets into a temporary folder, opens each with a CueSheetReader and compares what
// comes out. The usual path is to call ReadLine until AtEnd is true; the LastLine methods speak of
// the line handed out last, so the tests call them right after ReadLine. FileLines,
// FileLineNumbers and ListsATrack describe the whole sheet and answer before any line is read. A
// sheet that is too large or no regular file is refused in the constructor by a RunError that
// carries the path.
constexpr std::int64_t kLargestSheet = 1024 * 1024;  // the largest cue sheet read

using testing::TempDir;
using testing::WriteFileBytes;

// For tests that need the lines alone. The folder is declared before the reader, so the reader is
// destroyed first.
std::vector<std::string> LayoutLines(const std::string& Bytes) {
  TempDir dir;
  WriteFileBytes(dir / "t.cue", Bytes);
  CueSheetReader reader(dir / "t.cue");
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

TEST(CueSheetReader, HandsOutOnlyLayoutLinesRightTrimmed) {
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
  // Indentation stays, while blanks and tabs at the end go, and the byte-order mark does not hide
  // the REM behind it. Keywords match in either case. INDEX is kept by its number's value: 01 and
  // 1 come out, 02 and 10 do not.
  EXPECT_EQ(LayoutLines(sheet),
            (std::vector<std::string>{"FILE \"A B.bin\" BINARY", "  TRACK 01 MODE1/2352",
                                      "    INDEX 01 00:00:00", "  TRACK 02 AUDIO",
                                      "    INDEX 1 00:10:00"}));
}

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
    reader.ReadLine();
    // PREGAP itself is not handed out but marks the line after it; the next TRACK line ends that.
    // The four answers are for TRACK, INDEX, TRACK and INDEX.
    follows.push_back(reader.LastLineFollowsPregap());
  }
  EXPECT_EQ(follows, (std::vector<bool>{false, true, false, false}));
}

TEST(CueSheetReader, KeepsLaterFileLinesApartAndTellsEachLinesImage) {
  TempDir dir;
  WriteFileBytes(dir / "t.cue",
                 "REM x\nFILE \"a.bin\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n"
                 "TRACK 02 AUDIO\nINDEX 00 00:30:00\n  file \"b.wav\" WAVE\nINDEX 01 00:00:00\n"
                 "FILE c.bin BINARY\n");
  CueSheetReader reader(dir / "t.cue");
  // Lists all three FILE lines, while ReadLine hands out only the first: a later one just raises
  // the image number of the lines after it.
  EXPECT_EQ(reader.FileLines(),
            (std::vector<std::string>{"FILE \"a.bin\" BINARY", "  file \"b.wav\" WAVE",
                                      "FILE c.bin BINARY"}));
  std::vector<std::pair<std::string, std::size_t>> lines;
  while (!reader.AtEnd()) {
    // ReadLine has a statement of its own because the order in which arguments are evaluated is
    // not fixed; in one call LastLineImage could answer for the line before.
    std::string line = reader.ReadLine();
    lines.emplace_back(std::move(line), reader.LastLineImage());
  }
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::size_t>>{{"FILE \"a.bin\" BINARY", 0},
                                                                     {"TRACK 01 MODE2/2352", 0},
                                                                     {"INDEX 01 00:00:00", 0},
                                                                     {"TRACK 02 AUDIO", 0},
                                                                     {"INDEX 00 00:30:00", 0},
                                                                     {"INDEX 01 00:00:00", 1}}));
  EXPECT_EQ(reader.ReadLine(), "");  // beyond the end, in the image the text ended in
  // The third FILE line has no lines after it but still counts, so the text ends in image 2,
  // counted from 0.
  EXPECT_EQ(reader.LastLineImage(), 2u);
}

TEST(CueSheetReader, PassesOverEveryCdTextKeyword) {
  EXPECT_EQ(LayoutLines("FILE x.bin BINARY\nCOMPOSER a\nARRANGER b\nMESSAGE c\nDISC_ID d\n"
                        "GENRE e\nTOC_INFO1 f\nTOC_INFO2 g\nUPC_EAN h\nSIZE_INFO i\n"
                        "TRACK 01 AUDIO\n"),
            (std::vector<std::string>{"FILE x.bin BINARY", "TRACK 01 AUDIO"}));
}

TEST(CueSheetReader, ReadsATabBetweenWordsAsABlank) {
  TempDir dir;
  WriteFileBytes(dir / "t.cue",
                 "FILE\t\"a\tb.bin\"\tBINARY\r\n"
                 "\tTRACK\t01\tAUDIO\r\n"
                 "\t\tINDEX\t01\t00:00:00\r\n"
                 "  TRACK 02\t\tAUDIO\r\n"
                 "\tFILE\tc.wav\tWAVE\r\n"
                 "    INDEX 01\t00:00:00\r\n");
  CueSheetReader reader(dir / "t.cue");
  // The indentation stays; a tab inside the quotes is part of the name.
  EXPECT_EQ(reader.FileLines(),
            (std::vector<std::string>{"FILE \"a\tb.bin\" BINARY", "\tFILE c.wav WAVE"}));
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  // Each tab between words becomes one blank, with no runs joined: the two tabs after TRACK 02
  // come out as two blanks.
  EXPECT_EQ(lines, (std::vector<std::string>{"FILE \"a\tb.bin\" BINARY", "\tTRACK 01 AUDIO",
                                             "\t\tINDEX 01 00:00:00", "  TRACK 02  AUDIO",
                                             "    INDEX 01 00:00:00"}));
}

TEST(CueSheetReader, TellsTheSheetsLineNumberOfEachLine) {
  TempDir dir;
  WriteFileBytes(dir / "t.cue",
                 "REM a\r\n\r\nFILE a.bin BINARY\nTRACK 01 AUDIO\r  REM b\r\n"
                 "INDEX 01 00:00:00\nFILE b.bin BINARY\n\nTRACK 02 AUDIO\n");
  CueSheetReader reader(dir / "t.cue");
  EXPECT_EQ(reader.FileLineNumbers(), (std::vector<std::int64_t>{3, 7}));
  std::vector<std::int64_t> numbers;
  while (!reader.AtEnd()) {
    reader.ReadLine();
    numbers.push_back(reader.LastLineNumber());
  }
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{3, 4, 6, 9}));
  reader.ReadLine();
  EXPECT_EQ(reader.LastLineNumber(), 0);  // beyond the end: no line
}

// The bytes of Text in UTF-16 with a byte-order mark in front.
std::string Utf16Bytes(const std::u16string& Text, bool BigEndian) {
  std::string bytes;
  // Goes by code units, not characters: U+1F3B5 passes as the pair D83C DFB5. The mark FEFF comes
  // out as FE FF in big-endian and FF FE in little-endian order, which tells the two apart.
  for (const char16_t unit : u"\uFEFF" + Text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += BigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST(CueSheetReader, ReadsAUtf16SheetAsUtf8) {
  const std::u16string sheet =
      u"REM \u00C9t\u00E9\r\nFILE \"Caf\u00E9 \U0001F3B5.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n"
      u"    INDEX 01 00:00:00\r\n";
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    EXPECT_EQ(LayoutLines(Utf16Bytes(sheet, bigEndian)),
              (std::vector<std::string>{"FILE \"Caf\xC3\xA9 \xF0\x9F\x8E\xB5.bin\" BINARY",
                                        "  TRACK 01 AUDIO", "    INDEX 01 00:00:00"}));
  }
}

TEST(CueSheetReader, TellsWhetherTheSheetListsATrack) {
  const struct {
    std::string sheet;
    bool listsATrack;
  } cases[] = {{"", false},
               {"REM only a comment\r\n\r\n", false},
               {"FILE x.bin BINARY\r\n", false},
               {"REM TRACK 01 AUDIO\r\nTITLE \"TRACK\"\r\n", false},
               {"FILE x.bin BINARY TRACK 01 AUDIO INDEX 01 00:00:00", false},  // one line
               {"FILE x.bin BINARY\r\n  track 01 audio\r\n", true},
               {"\xEF\xBB\xBFTRACK\r\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    TempDir dir;
    WriteFileBytes(dir / "t.cue", c.sheet);
    // Asked of a fresh reader, with no ReadLine before. TRACK counts only as the first word of a
    // line, in either case, and even with nothing after it.
    EXPECT_EQ(CueSheetReader(dir / "t.cue").ListsATrack(), c.listsATrack);
  }
}

// A file of gigabytes (here a sparse one, NULs after the last line) is refused by its size
// before a byte of it is read: the run neither waits for it nor holds it in memory.
TEST(CueSheetReader, RefusesASheetLargerThanAnyCueSheetBeforeReadingIt) {
  // The shift needs 64 bits: 3 * 2^30 is 3221225472, beyond a 32-bit int.
  constexpr std::int64_t kThreeGigabytes = std::int64_t{3} << 30;
  TempDir dir;
  WriteFileBytes(dir / "t.cue", "FILE \"A.BIN\" BINARY\r\n  TRACK 01 AUDIO\r\n");
  for (const std::int64_t size : {kLargestSheet, kLargestSheet + 1, kThreeGigabytes}) {
    SCOPED_TRACE(size);
    // The sheet's text stays at the front whatever the size, so the size alone decides.
    std::filesystem::resize_file(dir / "t.cue", static_cast<std::uintmax_t>(size));
    if (size == kLargestSheet) {
      // The limit itself is still read: 1048576 bytes pass and 1048577 are refused.
      EXPECT_NO_THROW(CueSheetReader reader(dir / "t.cue"));
      continue;
    }
    try {
      CueSheetReader reader(dir / "t.cue");
      ADD_FAILURE() << "read";
    } catch (const RunError& e) {
      EXPECT_EQ(std::string(e.what()), "The cue sheet is too large (" + std::to_string(size) +
                                           " bytes); a cue sheet is a small text file");
      EXPECT_EQ(e.Path(), dir / "t.cue");
    }
  }
}

// A folder or a pipe given as the cue sheet is refused as what it is, before it is opened (a
// pipe's reader would otherwise fail with a seek error, a folder's with a denied access).
TEST(CueSheetReader, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder.cue");
  // ASSERT, since without the pipe the loop would test a missing file instead.
  ASSERT_EQ(::mkfifo((dir / "pipe.cue").c_str(), 0644), 0);
  for (const char* name : {"folder.cue", "pipe.cue"}) {
    SCOPED_TRACE(name);
    try {
      CueSheetReader reader(dir / name);
      ADD_FAILURE() << "read";
    } catch (const RunError& e) {
      // The message has the bare name, while Path holds the full path.
      EXPECT_EQ(std::string(e.what()), std::string(name) + " is not a regular file");
      EXPECT_EQ(e.Path(), dir / name);
    }
  }
}

}  // namespace
}  // namespace sorrelin
