// Tests of whole conversion runs: which sectors land in which track file, the run log, the
// commands' enabled states and the errors, over cue sheets in the layouts real tools write.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "conversion/sectors/SectorGeometry.h"
#include "tests/support/ConversionHarness.h"
#include "tests/support/RawSectors.h"

namespace sorrelin {
namespace {

using testing::Disc;
using testing::ExpectedFile;
using Lines = std::vector<std::string>;

// A count, not a sector number: the sectors are numbered 0 to 999. The log's "End Block is 1000"
// gives this count, while the expected files below give the last sector they include, hence
// kImageSectors - 1 there.
constexpr std::int64_t kImageSectors = 1000;

// The log lines of one track written to its end.
Lines Written(const std::string& Mode, const std::string& Name) {
  // Fits only a track that logs nothing between its mode line and its "has been written" line. A
  // MODE2/2352 track truncated or extracted has one more line between the two, so those cases
  // spell out their lines in full.
  return {"CUE reports track as " + Mode, Name + " has been written"};
}

// A number of two digits at least, and a cue sheet time of Frames frames.
std::string TwoDigitsOf(std::size_t Value) {
  // Pads on the left only, so 7 gives "07" and 123 stays "123" with nothing cut off.
  return (Value < 10 ? "0" : "") + std::to_string(Value);
}

// A second has 75 frames and a minute 60 seconds, so a minute is 4500 frames. 76 frames give
// 00:01:01 and 4575 give 01:01:00. Frames must not be negative: the casts to an unsigned type
// would turn a negative part into a huge number.
std::string TimeOf(std::int64_t Frames) {
  const auto minutes = static_cast<std::size_t>(Frames / (60 * 75));
  const auto seconds = static_cast<std::size_t>(Frames / 75 % 60);
  const auto frames = static_cast<std::size_t>(Frames % 75);
  return TwoDigitsOf(minutes) + ":" + TwoDigitsOf(seconds) + ":" + TwoDigitsOf(frames);
}

// Puts the parts one after the other in the order given, which is the order of the log. A part
// written {""} is one empty line, not an empty part: it stands for the blank line that ends a
// finished run's log.
Lines Join(std::initializer_list<Lines> Parts) {
  Lines all;
  for (const auto& part : Parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Shows the two ways in which a track's end is found when the next track lies in the same image.
// Track 2 has an INDEX 00 at 00:06:00, block 450, and track 1 includes that sector. Track 3 has
// none, so its INDEX 01 of 00:12:00 is moved back by two seconds and on by one frame, which makes
// 00:10:01, or 10 x 75 + 1 = block 751, and track 2 includes that one too.
TEST(ConvertImage, WorkedExampleThreeTracks) {
  const std::string cue =
      "FILE IMAGE.BIN BINARY\r\n"
      "TRACK 01 MODE1/2352\r\n"
      "INDEX 01 00:00:00\r\n"
      "TRACK 02 AUDIO\r\n"
      "INDEX 00 00:06:00\r\n"
      "INDEX 01 00:08:00\r\n"
      "TRACK 03 AUDIO\r\n"
      "INDEX 01 00:12:00\r\n";
  // Index 0 writes audio tracks as .wav and 1 as .cda. The sectors, the block numbers and the log
  // are the same for both, apart from the ending of the names, so one expected log serves both
  // passes.
  for (int audio : {0, 1}) {
    SCOPED_TRACE(audio);
    const std::string ext = audio == 0 ? ".wav" : ".cda";
    Disc disc(cue, kImageSectors);
    disc.host.AudioIndex = audio;
    disc.host.Cancel = true;  // a press between runs does not reach this one
    EXPECT_EQ(disc.Run(), "");
    // The comparison takes in the exact spacing of each line, including the blank before "
    // TrackEnd" and the three blanks before "End Block". The last track has no TrackEnd line,
    // since no next track gives it an end and it runs to the end of the image.
    EXPECT_EQ(
        disc.host.Log,
        Join({{"Track 1", " TrackEnd is 00:06:00   End Block is 450"},
              Written("MODE1/2352", "disc_Track01.iso"),
              {"", "Track 2", "TrackStart is 00:08:00  Start Block is 600",
               "Warning:  Fixing missing INDEX 00 from CUE file",
               " TrackEnd is 00:10:01   End Block is 751"},
              Written("AUDIO", "disc_Track02" + ext),
              {"", "Track 3", "TrackStart is 00:12:00  Start Block is 900", "End Block is 1000"},
              Written("AUDIO", "disc_Track03" + ext),
              {""}}));
    // Both sector numbers of an expected file are included, and the last number is the bytes kept
    // of each sector. So track 1 takes 0 to 450, which is 451 sectors of 2048 bytes, and the gap
    // from 451 to 599 lands in no file.
    disc.ExpectFiles({{"disc_Track01.iso", 0, 450, 2048},
                      {"disc_Track02" + ext, 600, 751, 2352},
                      {"disc_Track03" + ext, 900, kImageSectors - 1, 2352}});
    EXPECT_TRUE(disc.host.OpenEnabled);
    EXPECT_FALSE(disc.host.SaveAsEnabled);
    EXPECT_TRUE(disc.host.CancelEnabled);  // stays enabled after a normal end
    EXPECT_EQ(disc.host.Progress.back(), 100);
    // The three terms are the sectors of the tracks, each with both its ends: 0 to 450, 600 to 751
    // and 900 to 999. Cancel tests rely on this count, since they choose the sector at which to
    // cancel by the number of the call.
    EXPECT_EQ(disc.host.MessageCalls, 451 + 152 + 100);  // once a sector
  }
}

// One sheet over one image and what a whole run makes of it. The log and the files are compared in
// full, so a case that expects an error must also list what was logged and written before the run
// failed.
struct LayoutCase {
  const char* name;
  std::string cue;
  std::int64_t sectors;
  // The MODE2/2352 setting of the run: 0 leaves the sectors at 2352 bytes and 1 cuts them to 2336.
  // The third choice, 2, which extracts 2048 bytes, has tests of its own near the end.
  int mode2;
  Lines log;
  std::vector<ExpectedFile> files;
  std::string error;
};

// GoogleTest finds this function by the parameter's type and uses it to show a failing case by
// name. Without it the case would be printed as a dump of its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Runs one row of the table. The error is compared in the rows that succeed as well, where it is
// empty, so an unexpected failure shows its message first and the missing log lines after it.
TEST_P(LayoutTest, WritesTheTracksTheLayoutGives) {
  const LayoutCase& c = GetParam();
  // The image on disk has to bear the name the sheet uses, or the run would ask for it. One sheet
  // of the table has a quoted name with a blank in it, and that text in the sheet picks the file
  // name here.
  Disc disc(c.cue, c.sectors, 0,
            c.cue.find("MY IMAGE") != std::string::npos ? "MY IMAGE.BIN" : "IMAGE.BIN");
  disc.host.Mode2Index = c.mode2;
  EXPECT_EQ(disc.Run(), c.error);
  EXPECT_EQ(disc.host.Log, c.log);
  disc.ExpectFiles(c.files);
  // No row may lead to a question for the image, not even those that fail. For the sheets without
  // a track this shows that the refusal comes before the search for an image.
  EXPECT_EQ(static_cast<int>(disc.host.AskedFor.size()), 0);
}

// An array of characters, so the cases wrap it in std::string before they add a literal to it: two
// character arrays cannot be joined with a plus sign.
const char kFile[] = "FILE IMAGE.BIN BINARY\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutTest,
    ::testing::Values(
        LayoutCase{"OneTrack",
                   std::string(kFile) + "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n",
                   kImageSectors,
                   0,
                   Join({{"Track 1", "End Block is 1000"},
                         Written("MODE1/2352", "disc_Track01.iso"),
                         {""}}),
                   {{"disc_Track01.iso", 0, kImageSectors - 1, 2048}},
                   ""},
        LayoutCase{
            "LfLinesAndTrackOneStartsAtZeroWhateverItsIndex",
            "FILE IMAGE.BIN BINARY\nTRACK 01 AUDIO\nINDEX 01 00:02:00\n",
            kImageSectors,
            0,
            Join({{"Track 1", "End Block is 1000"}, Written("AUDIO", "disc_Track01.wav"), {""}}),
            {{"disc_Track01.wav", 0, kImageSectors - 1, 2352}},
            ""},
        LayoutCase{"EveryTrackHasIndex00",
                   std::string(kFile) +
                       "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                       "TRACK 02 AUDIO\r\nINDEX 00 00:04:00\r\nINDEX 01 00:06:00\r\n"
                       "TRACK 03 AUDIO\r\nINDEX 00 00:08:00\r\nINDEX 01 00:10:00\r\n",
                   kImageSectors,
                   0,
                   Join({{"Track 1", " TrackEnd is 00:04:00   End Block is 300"},
                         Written("MODE1/2352", "disc_Track01.iso"),
                         {"", "Track 2", "TrackStart is 00:06:00  Start Block is 450",
                          " TrackEnd is 00:08:00   End Block is 600"},
                         Written("AUDIO", "disc_Track02.wav"),
                         {"", "Track 3", "TrackStart is 00:10:00  Start Block is 750",
                          "End Block is 1000"},
                         Written("AUDIO", "disc_Track03.wav"),
                         {""}}),
                   {{"disc_Track01.iso", 0, 300, 2048},
                    {"disc_Track02.wav", 450, 600, 2352},
                    {"disc_Track03.wav", 750, kImageSectors - 1, 2352}},
                   ""},
        // A data track after the first starts and ends at frame x 2352, whatever its own size.
        LayoutCase{
            "DataTrackAfterAudio",
            std::string(kFile) +
                "TRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"
                "TRACK 02 MODE1/2352\r\nINDEX 00 00:04:00\r\nINDEX 01 00:06:00\r\n"
                "TRACK 03 MODE2/2352\r\nINDEX 00 00:10:00\r\nINDEX 01 00:12:00\r\n",
            kImageSectors,
            1,
            Join({{"Track 1", " TrackEnd is 00:04:00   End Block is 300"},
                  Written("AUDIO", "disc_Track01.wav"),
                  {"", "Track 2", "TrackStart is 00:06:00  Start Block is 450",
                   " TrackEnd is 00:10:00   End Block is 750"},
                  Written("MODE1/2352", "disc_Track02.iso"),
                  {"", "Track 3", "TrackStart is 00:12:00  Start Block is 900", "End Block is 1000",
                   "CUE reports track as MODE2/2352", "PSX mode set:  Truncating 2352 to 2336",
                   "disc_Track03.iso has been written", ""}}),
            {{"disc_Track01.wav", 0, 300, 2352},
             {"disc_Track02.iso", 450, 750, 2048},
             {"disc_Track03.iso", 900, kImageSectors - 1, 2336}},
            ""},
        LayoutCase{"MissingIndex00WithSecondsBelowTwo",
                   std::string(kFile) + "TRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"
                                        "TRACK 02 AUDIO\r\nINDEX 01 01:01:30\r\n"
                                        "TRACK 03 AUDIO\r\nINDEX 01 01:02:74\r\n",
                   5000,
                   0,
                   Join({{"Track 1", "Warning:  Fixing missing INDEX 00 from CUE file",
                          " TrackEnd is 00:59:31   End Block is 4456"},
                         Written("AUDIO", "disc_Track01.wav"),
                         {"", "Track 2", "TrackStart is 01:01:30  Start Block is 4605",
                          "Warning:  Fixing missing INDEX 00 from CUE file",
                          " TrackEnd is 01:00:75   End Block is 4575"},
                         Written("AUDIO", "disc_Track02.wav"),
                         {"", "Track 3", "TrackStart is 01:02:74  Start Block is 4724",
                          "End Block is 5000"},
                         Written("AUDIO", "disc_Track03.wav"),
                         {""}}),
                   // Track 2's repaired end lies before its start: a header and no audio.
                   {{"disc_Track01.wav", 0, 4456, 2352},
                    {"disc_Track02.wav", 1, 0, 2352},
                    {"disc_Track03.wav", 4724, 4999, 2352}},
                   ""},
        LayoutCase{
            "MissingIndex00BeforeTwoSeconds",
            std::string(kFile) +
                "TRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\nTRACK 02 AUDIO\r\nINDEX 01 00:01:30\r\n",
            kImageSectors,
            0,
            {"Track 1", "Warning:  Fixing missing INDEX 00 from CUE file"},
            {},
            "'0-' is not a valid integer value"},
        LayoutCase{
            "LastTrackHasOnlyIndex00",
            std::string(kFile) + "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\nTRACK 02 "
                                 "AUDIO\r\nINDEX 00 00:10:00\r\n",
            kImageSectors,
            0,
            Join({{"Track 1", " TrackEnd is 00:10:00   End Block is 750", "End Block is 1000"},
                  Written("MODE1/2352", "disc_Track01.iso"),
                  {""}}),
            {{"disc_Track01.iso", 0, kImageSectors - 1, 2048}},
            ""},
        LayoutCase{
            "EndsWithATrackLine",
            std::string(kFile) + "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\nTRACK 02 AUDIO\r\n",
            kImageSectors,
            0,
            {"Track 1"},
            {},
            "'' is not a valid integer value"},
        LayoutCase{"UnknownModeKeyword",
                   std::string(kFile) + "TRACK 01 audio\r\nINDEX 01 00:00:00\r\n",
                   kImageSectors,
                   0,
                   Join({{"Track 1", "Warning:  Track type unknown",
                          "Arbitrarily setting sector size to 2352", "End Block is 1000"},
                         Written("audio", "disc_Track01.iso"),
                         {""}}),
                   {{"disc_Track01.iso", 0, kImageSectors - 1, 2352}},
                   ""},
        // What mastering tools write around the layout: comments, CD-TEXT, flags, codes, a
        // quoted name with a blank, tabs, trailing blanks, a PREGAP and an empty last line.
        LayoutCase{"MasteringToolSheetWithPregap",
                   "REM COMMENT \"made by hand\"\r\n"
                   "CATALOG 1234567890123\r\n"
                   "PERFORMER \"Artist\"\r\n"
                   "TITLE \"Album\"\r\n"
                   "FILE \"MY IMAGE.BIN\" BINARY\r\n"
                   "\tTRACK 01 MODE1/2352\r\n"
                   "\t\tFLAGS DCP\r\n"
                   "\t\tINDEX 01 00:00:00\r\n"
                   "\tTRACK 02 AUDIO \r\n"
                   "\t\tTITLE \"Song\"\r\n"
                   "\t\tPERFORMER \"Artist\"\r\n"
                   "\t\tISRC ABCDE1234567\r\n"
                   "\t\tPREGAP 00:02:00\r\n"
                   "\t\tINDEX 01 00:08:00 \r\n"
                   "\tTRACK 03 AUDIO\r\n"
                   "\t\tINDEX 00 00:10:00\r\n"
                   "\t\tINDEX 01 00:12:00\r\n"
                   "\r\n",
                   kImageSectors,
                   0,
                   // Track 2's first sector is not track 1's: its gap is in no file.
                   Join({{"Track 1", " TrackEnd is 00:07:74   End Block is 599"},
                         Written("MODE1/2352", "disc_Track01.iso"),
                         {"", "Track 2", "TrackStart is 00:08:00  Start Block is 600",
                          " TrackEnd is 00:10:00   End Block is 750"},
                         Written("AUDIO", "disc_Track02.wav"),
                         {"", "Track 3", "TrackStart is 00:12:00  Start Block is 900",
                          "End Block is 1000"},
                         Written("AUDIO", "disc_Track03.wav"),
                         {""}}),
                   {{"disc_Track01.iso", 0, 599, 2048},
                    {"disc_Track02.wav", 600, 750, 2352},
                    {"disc_Track03.wav", 900, kImageSectors - 1, 2352}},
                   ""},
        LayoutCase{"RipperSheetTrackOneIndex00AndIndex02",
                   "FILE \"IMAGE.BIN\" BINARY\n"
                   "  TRACK 01 AUDIO\n"
                   "    INDEX 00 00:00:00\n"
                   "    INDEX 01 00:02:00\n"
                   "    INDEX 02 00:03:00\n"
                   "  TRACK 02 AUDIO\n"
                   "    INDEX 00 00:06:00\n"
                   "    INDEX 01 00:08:00\n",
                   kImageSectors,
                   0,
                   Join({{"Track 1", " TrackEnd is 00:06:00   End Block is 450"},
                         Written("AUDIO", "disc_Track01.wav"),
                         {"", "Track 2", "TrackStart is 00:08:00  Start Block is 600",
                          "End Block is 1000"},
                         Written("AUDIO", "disc_Track02.wav"),
                         {""}}),
                   {{"disc_Track01.wav", 0, 450, 2352},
                    {"disc_Track02.wav", 600, kImageSectors - 1, 2352}},
                   ""},
        // Some tools write the FILE line again before each track of one BIN: the file already
        // current stays the image, so the sheet converts as its one-FILE form does.
        LayoutCase{"TheSameBinNamedBeforeEachTrack",
                   "FILE \"IMAGE.BIN\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                   "FILE \"IMAGE.BIN\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:06:00\n"
                   "    INDEX 01 00:08:00\n",
                   kImageSectors,
                   0,
                   Join({{"Track 1", " TrackEnd is 00:06:00   End Block is 450"},
                         Written("AUDIO", "disc_Track01.wav"),
                         {"", "Track 2", "TrackStart is 00:08:00  Start Block is 600",
                          "End Block is 1000"},
                         Written("AUDIO", "disc_Track02.wav"),
                         {""}}),
                   {{"disc_Track01.wav", 0, 450, 2352},
                    {"disc_Track02.wav", 600, kImageSectors - 1, 2352}},
                   ""},
        // Tabs between the words of every layout line, as between blanks; the log shows the
        // times as written.
        LayoutCase{"TabsBetweenWords",
                   "FILE\t\"IMAGE.BIN\"\tBINARY\r\n"
                   "\tTRACK\t01\tMODE1/2352\r\n\t\tINDEX\t01\t00:00:00\r\n"
                   "\tTRACK\t02\tAUDIO\r\n\t\tINDEX\t00\t00:04:00\r\n\t\tINDEX\t01\t00:06:00\r\n",
                   kImageSectors,
                   0,
                   Join({{"Track 1", " TrackEnd is 00:04:00   End Block is 300"},
                         Written("MODE1/2352", "disc_Track01.iso"),
                         {"", "Track 2", "TrackStart is 00:06:00  Start Block is 450",
                          "End Block is 1000"},
                         Written("AUDIO", "disc_Track02.wav"),
                         {""}}),
                   {{"disc_Track01.iso", 0, 300, 2048},
                    {"disc_Track02.wav", 450, kImageSectors - 1, 2352}},
                   ""},
        // INDEX 1 is INDEX 01 and INDEX 0 is INDEX 00, in the middle and on the last track.
        LayoutCase{"OneDigitIndexNumbers",
                   std::string(kFile) + "TRACK 01 AUDIO\r\nINDEX 1 00:00:00\r\n"
                                        "TRACK 02 AUDIO\r\nINDEX 1 00:06:00\r\n"
                                        "TRACK 03 AUDIO\r\nINDEX 0 00:08:00\r\nINDEX 1 00:09:00\r\n"
                                        "TRACK 04 AUDIO\r\nINDEX 1 00:12:00\r\n",
                   kImageSectors,
                   0,
                   Join({{"Track 1", "Warning:  Fixing missing INDEX 00 from CUE file",
                          " TrackEnd is 00:04:01   End Block is 301"},
                         Written("AUDIO", "disc_Track01.wav"),
                         {"", "Track 2", "TrackStart is 00:06:00  Start Block is 450",
                          " TrackEnd is 00:08:00   End Block is 600"},
                         Written("AUDIO", "disc_Track02.wav"),
                         {"", "Track 3", "TrackStart is 00:09:00  Start Block is 675",
                          "Warning:  Fixing missing INDEX 00 from CUE file",
                          " TrackEnd is 00:10:01   End Block is 751"},
                         Written("AUDIO", "disc_Track03.wav"),
                         {"", "Track 4", "TrackStart is 00:12:00  Start Block is 900",
                          "End Block is 1000"},
                         Written("AUDIO", "disc_Track04.wav"),
                         {""}}),
                   {{"disc_Track01.wav", 0, 301, 2352},
                    {"disc_Track02.wav", 450, 600, 2352},
                    {"disc_Track03.wav", 675, 751, 2352},
                    {"disc_Track04.wav", 900, kImageSectors - 1, 2352}},
                   ""},
        // No TRACK line: refused before an image is opened or asked for.
        LayoutCase{"EmptySheet", "", kImageSectors, 0, {}, {}, "The cue sheet lists no track"},
        LayoutCase{"CommentsOnly",
                   "\xEF\xBB\xBFREM GENRE Game\r\n\r\nREM TRACK 01 AUDIO\r\n",
                   kImageSectors,
                   0,
                   {},
                   {},
                   "The cue sheet lists no track"},
        LayoutCase{
            "FileLineOnly", kFile, kImageSectors, 0, {}, {}, "The cue sheet lists no track"}),
    [](const auto& Info) { return std::string(Info.param.name); });

// A sheet saved as UTF-16, in either byte order, is the same sheet in UTF-8: its image's
// non-ASCII name is found on disk in UTF-8. A byte appended to it ("echo >> disc.cue") is none
// of its text.
TEST(ConvertImage, ReadsAUtf16Sheet) {
  // The name holds a character beyond 16 bits, which takes two units in UTF-16 and four bytes in
  // UTF-8. A conversion that turned each unit into UTF-8 by itself would make a name that is not
  // on the disk.
  const std::u16string sheet =
      u"REM \u00C9dition\r\nFILE \"Caf\u00E9 \U0001F3B5.bin\" BINARY\r\n"
      u"  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
      u"  TRACK 02 AUDIO\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n";
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    std::string bytes;
    // The byte order mark goes in front as an ordinary unit and is split like the rest, so it
    // comes out as FE FF in the big-endian pass and FF FE in the little-endian one. These two
    // bytes tell the reader which order the sheet has.
    for (const char16_t unit : u"\uFEFF" + sheet) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    // The extra newline is a single byte, which leaves the sheet with an odd number of bytes. Half
    // a unit at the end must neither fail the run nor become a character of the last line.
    for (const std::string stray : {"", "\n"}) {
      SCOPED_TRACE(stray.size());
      Disc disc(bytes + stray, kImageSectors, 0, "Caf\xC3\xA9 \xF0\x9F\x8E\xB5.bin");
      EXPECT_EQ(disc.Run(), "");
      EXPECT_TRUE(disc.host.AskedFor.empty());
      // 00:04:00 is block 300 and 00:06:00 is block 450, so the tracks come out as they would from
      // the same sheet in UTF-8, and nothing of the encoding shows in the output.
      disc.ExpectFiles(
          {{"disc_Track01.iso", 0, 300, 2048}, {"disc_Track02.wav", 450, kImageSectors - 1, 2352}});
    }
  }
}

// An error carries the file it concerns and the cue sheet line it comes from, beside its
// message.
TEST(ConvertImage, ErrorsNameTheirFileAndLine) {
  const std::string head =
      "REM made by hand\r\n" + std::string(kFile) + "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n";
  const struct {
    const char* name;
    std::string cue;
    std::string error;
    std::string place;
  } cases[] = {
      {"an end INDEX line", head + "TRACK 02 AUDIO\r\n\r\nINDEX 00 00:0x:00\r\n",
       "'0x' is not a valid integer value", "disc.cue:7"},
      {"a rebuilt end names the INDEX 01 line", head + "TRACK 02 AUDIO\r\nINDEX 01 00:01:30\r\n",
       "'0-' is not a valid integer value", "disc.cue:6"},
      {"a start before the image's start", head + "TRACK 02 AUDIO\r\nINDEX 01 -1:00:00\r\n",
       "The INDEX time -1:00:00 lies before the start of the image", "disc.cue:6"},
      {"an end before the image's start",
       head + "TRACK 02 AUDIO\r\nINDEX 00 00:-1:00\r\nINDEX 01 00:02:00\r\n",
       "The INDEX time 00:-1:00 lies before the start of the image", "disc.cue:6"},
      // A message is cut at a NUL byte wherever it is shown.
      {"a NUL byte in a time before the image's start",
       head + "TRACK 02 AUDIO\r\nINDEX 01 -1:00:00" + std::string(1, '\0') + "x\r\n",
       "The INDEX time -1:00:00?x lies before the start of the image", "disc.cue:6"},
      {"a held start names its INDEX 01 line",
       head + "TRACK 02 AUDIO\r\nINDEX 01 00:06:00\r\nTRACK 03 AUDIO\r\nINDEX 01 x0:20:00\r\n",
       "'x0' is not a valid integer value", "disc.cue:8"},
      {"read beyond the end names no line", head + "TRACK 02 AUDIO\r\n",
       "'' is not a valid integer value", "disc.cue"},
      {"no track", "REM\r\n", "The cue sheet lists no track", "disc.cue"},
      {"a refused type names its FILE line",
       head + "FILE \"b.mp3\" MP3\r\nTRACK 02 AUDIO\r\nINDEX 01 00:00:00\r\n",
       "This cue sheet names an image of type MP3, which is not supported", "disc.cue:5"},
      {"a missing image", "FILE GONE.BIN BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n",
       "File not found", "GONE.BIN"},
      {"a WAVE image that is none",
       "FILE IMAGE.BIN WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n",
       "IMAGE.BIN is not a WAVE file", "IMAGE.BIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc(c.cue, kImageSectors);
    EXPECT_EQ(disc.Run(), c.error);
    EXPECT_EQ(disc.ErrorPlace, c.place);
  }
  {
    SCOPED_TRACE("a track file");
    Disc disc(std::string(kFile) + "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 10);
    disc.host.OutputAnswer = disc.dir / "none/disc.iso";
    EXPECT_EQ(disc.Run(), "Invalid filename");
    EXPECT_EQ(disc.ErrorPlace, "none/disc_Track01.iso");
  }
}

// With no track file to be replaced, the run works out its track files first, without
// writing or showing anything, and ends before the first track when one of them exists.
TEST(ConvertImage, KeepsExistingTrackFilesWhenTheHostSaysSo) {
  // Track 1 is MODE2/2352 because such a track can open a warning box, and the look ahead must not
  // open it. Track 3 has no INDEX 00, so the look ahead also goes through the repair of a missing
  // one without logging its warning.
  const std::string threeTracks = std::string(kFile) +
                                  "TRACK 01 MODE2/2352\r\nINDEX 01 00:00:00\r\n"
                                  "TRACK 02 AUDIO\r\nINDEX 00 00:04:00\r\nINDEX 01 00:06:00\r\n"
                                  "TRACK 03 AUDIO\r\nINDEX 01 00:10:00\r\n";
  const std::string kept = "kept";
  {
    SCOPED_TRACE("the last track's file exists");
    Disc disc(threeTracks, kImageSectors);
    disc.host.MayReplace = false;
    // The file in the way belongs to the last track, so the check has to go through all three
    // tracks before the first is written. A check made track by track would have left tracks 1 and
    // 2 behind by the time it met this file.
    testing::WriteFileBytes(disc.Out("disc_Track03.wav"), kept);
    EXPECT_EQ(disc.Run(), "File exists");
    EXPECT_EQ(disc.ErrorPlace, "out/disc_Track03.wav");
    EXPECT_TRUE(disc.host.Log.empty());
    EXPECT_TRUE(disc.host.Warnings.empty());  // not even the MODE2/2352 box
    // The kept file is still the sole entry of the output folder, which shows that the run ended
    // before it created any file of its own.
    EXPECT_EQ(disc.OutputNames(), Lines{"disc_Track03.wav"});
    EXPECT_EQ(testing::ReadFileBytes(disc.Out("disc_Track03.wav")), kept);
    EXPECT_TRUE(disc.host.OpenEnabled);
    EXPECT_FALSE(disc.host.SaveAsEnabled);
  }
  {
    SCOPED_TRACE("none exists: the same run as ever");
    // A run without the look ahead serves as the measure. Log, warnings, progress and file names
    // must be equal, so a look ahead that reported anything, or a warning box shown twice, would
    // make the two differ.
    Disc plain(threeTracks, kImageSectors);
    EXPECT_EQ(plain.Run(), "");
    Disc disc(threeTracks, kImageSectors);
    disc.host.MayReplace = false;
    EXPECT_EQ(disc.Run(), "");
    EXPECT_EQ(disc.host.Log, plain.host.Log);
    EXPECT_EQ(disc.host.Warnings, plain.host.Warnings);
    EXPECT_EQ(disc.host.Progress, plain.host.Progress);
    EXPECT_EQ(disc.OutputNames(), plain.OutputNames());
  }
  {
    SCOPED_TRACE("a sheet that ends in an error: the tracks before it are checked");
    Disc disc(std::string(kFile) +
                  "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                  "TRACK 02 AUDIO\r\nINDEX 00 00:04:00\r\nINDEX 01 00:06:00\r\n"
                  "TRACK 03 AUDIO\r\nINDEX 00 0x:08:00\r\n",
              kImageSectors);
    disc.host.MayReplace = false;
    testing::WriteFileBytes(disc.Out("disc_Track01.iso"), kept);
    EXPECT_EQ(disc.Run(), "File exists");
    EXPECT_EQ(disc.ErrorPlace, "out/disc_Track01.iso");
    // With the file gone, the look ahead finds nothing in the way and the same disc is run again.
    // The bad time is then reported as in any run: track 1 is written, the start of track 2 is
    // logged, and the error comes where its end is read.
    std::filesystem::remove(disc.Out("disc_Track01.iso"));
    // The run's own error, after the track before it, with the log.
    EXPECT_EQ(disc.Run(), "'0x' is not a valid integer value");
    EXPECT_EQ(disc.ErrorPlace, "disc.cue:8");
    EXPECT_EQ(disc.OutputNames(), Lines{"disc_Track01.iso"});
    EXPECT_EQ(disc.host.Log.back(), "TrackStart is 00:06:00  Start Block is 450");
  }
  {
    SCOPED_TRACE("a file that appears during the run");
    Disc disc(threeTracks, kImageSectors);
    disc.host.MayReplace = false;
    disc.host.Mode2Index = 1;
    // Call 1 comes while track 1 is being written, when the look ahead is already over. The new
    // file can thus be noticed only when track 2's own file is about to be made, so that step has
    // to refuse an existing file as well.
    disc.host.OnMessages = [&disc, &kept](testing::FakeHost&, int Call) {
      if (Call == 1) testing::WriteFileBytes(disc.Out("disc_Track02.wav"), kept);
    };
    EXPECT_EQ(disc.Run(), "File exists");
    EXPECT_EQ(disc.ErrorPlace, "out/disc_Track02.wav");
    EXPECT_EQ(testing::ReadFileBytes(disc.Out("disc_Track02.wav")), kept);
    // The error comes at track 2, and the finished file of track 1 stays. An error does not take
    // back the tracks that were completed before it.
    EXPECT_TRUE(testing::FileExists(disc.Out("disc_Track01.iso")));
  }
}

// The files a run would replace, for a host that asks first: worked out by the same run, in its
// order, with the image asked for as the run asks for it, and nothing written or shown.
TEST(ConvertImage, ListsTheTrackFilesItWouldReplace) {
  // Track 1 is a data track and track 2 an audio track, so a change of the audio setting alters
  // the name of the second file alone.
  const std::string twoTracks =
      "TRACK 01 MODE2/2352\r\nINDEX 01 00:00:00\r\n"
      "TRACK 02 AUDIO\r\nINDEX 01 00:06:00\r\n";
  {
    SCOPED_TRACE("image beside the sheet");
    Disc disc(std::string(kFile) + twoTracks, kImageSectors);
    EXPECT_TRUE(ExistingTrackFiles(disc.host).empty());
    // The files are made in the reverse of the track order. The list expected below has track 1
    // first, so its order must come from the sheet and not from the folder or the age of the
    // files.
    testing::WriteFileBytes(disc.Out("disc_Track02.wav"), "b");
    testing::WriteFileBytes(disc.Out("disc_Track01.iso"), "a");
    // With CDA chosen the second track would be disc_Track02.cda, which does not exist, so the
    // .wav lying there is not in the way and must not be listed. Back at 0 the same file is
    // listed.
    disc.host.AudioIndex = 1;
    EXPECT_EQ(ExistingTrackFiles(disc.host), Lines{disc.Out("disc_Track01.iso")});
    disc.host.AudioIndex = 0;
    EXPECT_EQ(ExistingTrackFiles(disc.host),
              (Lines{disc.Out("disc_Track01.iso"), disc.Out("disc_Track02.wav")}));
    // The function goes through the steps of a run, so these checks make sure that none of the
    // reporting of a run leaks out of it. The file still holding "a" shows that it was looked at
    // and not opened for writing.
    EXPECT_TRUE(disc.host.Log.empty());
    EXPECT_TRUE(disc.host.Warnings.empty());
    EXPECT_TRUE(disc.host.Progress.empty());
    EXPECT_EQ(testing::ReadFileBytes(disc.Out("disc_Track01.iso")), "a");
  }
  {
    SCOPED_TRACE("image elsewhere: asked for");
    Disc disc("FILE GONE.BIN BINARY\r\n" + twoTracks, kImageSectors, 0, "ELSEWHERE.BIN");
    testing::WriteFileBytes(disc.Out("disc_Track02.wav"), "b");
    disc.host.BinAnswer = disc.dir / "ELSEWHERE.BIN";
    EXPECT_EQ(ExistingTrackFiles(disc.host), Lines{disc.Out("disc_Track02.wav")});
    // The requests add up over the calls on one host, so their number is checked here, before the
    // second call below adds to them.
    ASSERT_EQ(disc.host.AskedFor.size(), 1u);
    EXPECT_EQ(disc.host.AskedFor[0].Name, "GONE.BIN");
    // An empty list here does not mean that nothing would be replaced, for disc_Track02.wav is
    // still there. A host cannot tell the two apart from the list alone.
    disc.host.BinAnswer.reset();  // not given: nothing can be planned
    EXPECT_TRUE(ExistingTrackFiles(disc.host).empty());
  }
}

// Only the last part of the path in the FILE line is used, and both kinds of slash separate the
// parts. A path that points to another folder therefore still finds the image next to the sheet,
// and a closing quote that is missing does no harm.
TEST(ConvertImage, FindsTheImageBesideTheCueSheetOnly) {
  const struct {
    const char* fileLine;
    bool found;  // without asking where the image is
  } cases[] = {
      {"FILE IMAGE.BIN BINARY", true},
      {"FILE \"IMAGE.BIN\" BINARY", true},
      {"FILE \"IMAGE.BIN", true},
      {"FILE C:\\CD\\IMAGE.BIN BINARY", true},
      {"FILE \"..\\..\\IMAGE.BIN\" BINARY", true},
      {"FILE \"/somewhere/else/IMAGE.BIN\" BINARY", true},
      {"FILE \"sub/IMAGE.BIN\" BINARY", true},
      {"FILE \"..\" BINARY", false},
      {"FILE \"\" BINARY", false},
      {"FILE image.bin BINARY", true},  // no such name: the one in another letter case
      {"  \tFILE IMAGE.BIN BINARY", true},
      {"FILE\tIMAGE.BIN\tBINARY", true},
      {"FILE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileLine);
    Disc disc(std::string(c.fileLine) + "\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 10);
    // This image has 20 sectors and the one beside the sheet has 10. The length of the track file
    // thus shows which of them was read: its last sector is 9 for the image found and 19 for the
    // one given in answer.
    testing::WriteImage(disc.dir / "elsewhere.bin", 20);
    disc.host.BinAnswer = disc.dir / "elsewhere.bin";
    EXPECT_EQ(disc.Run(), "");
    // A name that is "..", empty or missing cannot be a file beside the sheet, so each of these
    // leads to one question, and the run goes on with the answer.
    EXPECT_EQ(static_cast<int>(disc.host.AskedFor.size()), c.found ? 0 : 1);
    disc.ExpectFiles({{"disc_Track01.iso", 0, c.found ? 9 : 19, 2048}});
  }
}

// Two names in other letter cases and none exact: neither is taken; the question carries both.
TEST(ConvertImage, AsksWhenTheImageIsThereInSeveralLetterCases) {
  // Two files whose names differ in letter case alone must be able to lie in one folder, so this
  // test needs a file system that tells the cases apart. The image given in answer has 4 sectors
  // against 10, which is how the last check knows that it was the one read.
  Disc disc("FILE image.bin BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 10);
  testing::WriteImage(disc.dir / "Image.Bin", 4);
  disc.host.BinAnswer = disc.dir / "Image.Bin";
  EXPECT_EQ(disc.Run(), "");
  ASSERT_EQ(disc.host.AskedFor.size(), 1u);
  // The candidates are handed over by their names on disk, not as the sheet spells them, so that a
  // host can offer them for a choice.
  EXPECT_EQ(disc.host.AskedFor[0].CaseVariants, (Lines{"IMAGE.BIN", "Image.Bin"}));
  disc.ExpectFiles({{"disc_Track01.iso", 0, 3, 2048}});
}

// A name that is no UTF-8 is looked for as the Windows code pages read it, after its own bytes;
// names are compared by Unicode case folding. The image found is named as found.
TEST(ConvertImage, FindsImagesNamedInOtherEncodingsAndLetterCases) {
  const struct {
    const char* name;
    std::string sheetName;  // the FILE line's bytes
    std::string fileName;   // the file beside the sheet
  } cases[] = {
      {"CP1252", "Caf\xE9.bin", "Caf\xC3\xA9.bin"},
      {"CP1252 in another letter case", "CAF\xC9.BIN", "caf\xC3\xA9.bin"},
      {"CP932", "\x83\x65\x83\x58\x83\x67.bin", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.bin"},
      // ソナタ: the second byte of ソ is 0x5C, the code of "\", which cuts no folder there.
      {"CP932 with 0x5C in a character, behind a folder", "C:\\rips\\\x83\x5C\x83\x69\x83\x5E.bin",
       "\xE3\x82\xBD\xE3\x83\x8A\xE3\x82\xBF.bin"},
      {"CP932 whose last byte is 0x5C", "\x95\x5C", "\xE8\xA1\xA8"},  // 表
      // The same names kept in CP932 bytes on disk, as an archive unpacked without conversion.
      {"CP932 bytes with 0x5C in a character, as they are", "\x83\x5C\x83\x69\x83\x5E.bin",
       "\x83\x5C\x83\x69\x83\x5E.bin"},
      {"CP932 bytes with 0x5C, behind a folder", "C:\\rips\\\x95\x5C.bin", "\x95\x5C.bin"},
      {"UTF-8 in another letter case", "CAF\xC3\x89.BIN", "caf\xC3\xA9.bin"},
      {"Greek, its final sigma folded", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3.bin",
       "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82.bin"},
      {"bytes that are no UTF-8, as they are", "Caf\xE9.bin", "Caf\xE9.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc("FILE \"" + c.sheetName + "\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n", 0, 0,
              c.fileName);
    EXPECT_EQ(disc.Run(), c.fileName + " is not a WAVE file");  // the name as found
    EXPECT_EQ(disc.ErrorPlace, c.fileName);
    EXPECT_TRUE(disc.host.AskedFor.empty());
  }
}

TEST(ConvertImage, AsksWhenTheImageIsThereInSeveralUnicodeLetterCases) {
  // The sheet's name has the small letter and one file the capital, while the other differs in
  // plain letters. None matches byte for byte, so both count as variants, just as with names in
  // plain letters.
  Disc disc("FILE caf\xC3\xA9.bin BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 10, 0,
            "CAF\xC3\x89.BIN");
  testing::WriteImage(disc.dir / "Caf\xC3\xA9.Bin", 4);
  disc.host.BinAnswer = disc.dir / "Caf\xC3\xA9.Bin";
  EXPECT_EQ(disc.Run(), "");
  ASSERT_EQ(disc.host.AskedFor.size(), 1u);
  EXPECT_EQ(disc.host.AskedFor[0].CaseVariants, (Lines{"CAF\xC3\x89.BIN", "Caf\xC3\xA9.Bin"}));
}

// No answer is set, which stands for a user who closes the question. The question is asked once
// and not repeated, and the run ends with the same error as for a file that is missing.
TEST(ConvertImage, AskedLocationCancelledIsFileNotFound) {
  Disc disc("FILE \"GONE.BIN\" BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 10);
  EXPECT_EQ(disc.Run(), "File not found");
  EXPECT_EQ(static_cast<int>(disc.host.AskedFor.size()), 1);
  EXPECT_TRUE(disc.host.OpenEnabled);
  EXPECT_FALSE(disc.host.SaveAsEnabled);
  EXPECT_FALSE(disc.host.CancelEnabled);  // the track loop never began
}

TEST(ConvertImage, AskedLocationThatDoesNotExistIsFileNotFound) {
  Disc disc("FILE \"GONE.BIN\" BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 10);
  // A path given in answer is not taken on trust to exist: it goes through opening like any other
  // and fails with the usual message.
  disc.host.BinAnswer = disc.dir / "nothing-here.bin";
  EXPECT_EQ(disc.Run(), "File not found");
}

TEST(ConvertImage, OutputNamesTakeTheTextBeforeTheLastDot) {
  const struct {
    const char* output;
    const char* file;
  } cases[] = {{"out/disc.one.iso", "disc.one_Track01.iso"},
               {"out/Greatest Hits Vol. 2.iso", "Greatest Hits Vol. 2_Track01.iso"},
               {"out/plain", "plain_Track01.iso"},
               {"out/disc.", "disc_Track01.iso"},
               {"out/.hidden.iso", "_Track01.iso"},
               {"out/.hidden", "_Track01.iso"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    Disc disc(std::string(kFile) + "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 3);
    disc.host.OutputAnswer = disc.dir / c.output;
    EXPECT_EQ(disc.Run(), "");
    disc.ExpectFiles({{c.file, 0, 2, 2048}});
    EXPECT_EQ(disc.host.Log[3], std::string(c.file) + " has been written");
  }
}

TEST(ConvertImage, ErrorsEndTheRunWithTheirMessages) {
  // The bad time is the INDEX 00 of track 2, which is also the end of track 1. The first track is
  // therefore announced in the log, and then the run fails before any file is created.
  const std::string twoTracks = std::string(kFile) +
                                "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                                "TRACK 02 AUDIO\r\nINDEX 00 00:0x:00\r\nINDEX 01 00:08:00\r\n";
  {
    SCOPED_TRACE("missing cue sheet");
    Disc disc(twoTracks, kImageSectors);
    // A sheet that cannot be opened fails before anything is logged. The commands must still be
    // put back, or the user could not open another sheet.
    disc.host.CueName = disc.dir / "none.cue";
    EXPECT_EQ(disc.Run(), "File not found");
    EXPECT_TRUE(disc.host.Log.empty());
    EXPECT_TRUE(disc.host.OpenEnabled);
    EXPECT_FALSE(disc.host.SaveAsEnabled);
  }
  {
    SCOPED_TRACE("bad time field");
    Disc disc(twoTracks, kImageSectors);
    EXPECT_EQ(disc.Run(), "'0x' is not a valid integer value");
    EXPECT_EQ(disc.host.Log, Lines{"Track 1"});
    EXPECT_TRUE(disc.host.CancelEnabled);  // as at the moment of the error
    disc.ExpectFiles({});
  }
  {
    SCOPED_TRACE("missing output folder");
    Disc disc(std::string(kFile) + "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", kImageSectors);
    // The log shows how late the output folder comes into play: the end of the track and its mode
    // have been worked out and logged by the time the file is created, and only then does the
    // folder prove to be missing.
    disc.host.OutputAnswer = disc.dir / "no/such/folder/disc.iso";
    EXPECT_EQ(disc.Run(), "Invalid filename");
    EXPECT_EQ(disc.host.Log,
              (Lines{"Track 1", "End Block is 1000", "CUE reports track as MODE1/2352"}));
  }
}

// A cancel asked for in a step before the first track (the sheet read, an image found and
// checked, a long walk through a WAVE file's chunks, the pass that looks for track files to
// keep) ends the run at the next step, with the cancel logged and nothing written.
TEST(ConvertImage, CancelBeforeTheFirstTrackEndsTheRunAtOnce) {
  // Three hundred images of one track each, so that the search for images takes many steps and a
  // cancel can fall between two of them.
  std::string manyImages;
  for (int i = 1; i <= 300; ++i)
    manyImages += "FILE t" + std::to_string(i) + ".bin BINARY\nTRACK " + std::to_string(i) +
                  " AUDIO\nINDEX 01 00:00:00\n";
  // The length of 8 is given because the literal has zero bytes in it, at the first of which a
  // plain conversion would stop. Each chunk is a name and a size of zero, so the walk moves on by
  // 8 bytes at a time, through 160,000 bytes in all.
  std::string junk;  // twenty thousand empty JUNK chunks, and no data chunk after them
  for (int i = 0; i < 20000; ++i) junk += std::string("JUNK\0\0\0\0", 8);
  const struct {
    const char* name;
    std::string cue;
    bool mayReplace;
    int cancelAtStep;
    // Equal to cancelAtStep where the step that sees the cancel is the last one made. The look
    // ahead takes one step more: it ends at 310, and the run proper then needs step 311 to see the
    // cancel and log it.
    int steps;  // the steps made in all
  } cases[] = {
      {"after the sheet is read", std::string(kFile) + "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", true,
       1, 1},
      {"between two images", manyImages, true, 50, 50},
      {"in a WAVE file's long walk", "FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", true,
       2, 2},
      // The pass stops; the run proper acts on the cancel at its first step.
      {"in the pass that looks for track files", manyImages, false, 310, 311},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc(c.cue, kImageSectors);
    for (int i = 1; i <= 300; ++i)
      testing::WriteImage(disc.dir / ("t" + std::to_string(i) + ".bin"), 1);
    // The sizes in this header are zero and no data chunk follows, so if the walk were not
    // cancelled it would go to the end of the file. The file is written in each case, though one
    // sheet alone names it.
    testing::WriteFileBytes(disc.dir / "a.wav", std::string("RIFF\0\0\0\0WAVE", 12) + junk);
    disc.host.MayReplace = c.mayReplace;
    // Set beforehand so that the check for a disabled command at the end means something: the run
    // itself has to switch it off.
    disc.host.CancelEnabled = true;
    disc.host.OnStep = [&c](testing::FakeHost& Host, int Step) {
      if (Step == c.cancelAtStep) Host.Cancel = true;
    };
    EXPECT_EQ(disc.Run(), "");
    // An exact number, so a run that went on for even one more step after it saw the cancel would
    // fail here, even if it wrote nothing.
    EXPECT_EQ(disc.host.StepCalls, c.steps);
    EXPECT_EQ(disc.host.Log, (Lines{"***CANCELED BY USER***", ""}));
    EXPECT_TRUE(disc.OutputNames().empty());
    EXPECT_EQ(disc.host.MessageCalls, 0);
    // The run takes the request back once it has acted on it, so that the next run does not begin
    // as cancelled.
    EXPECT_FALSE(disc.host.Cancel);
    EXPECT_FALSE(disc.host.CancelEnabled);
    EXPECT_TRUE(disc.host.OpenEnabled);
    EXPECT_FALSE(disc.host.SaveAsEnabled);
  }
  {
    SCOPED_TRACE("a press before the run does not reach it");
    Disc disc(std::string(kFile) + "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", 10);
    // The flag is already up when the run begins, and the run must drop it at its start. With the
    // look ahead switched on as well, a flag dropped only before the run proper would end the look
    // ahead too early.
    disc.host.Cancel = true;
    disc.host.MayReplace = false;
    EXPECT_EQ(disc.Run(), "");
    EXPECT_EQ(disc.OutputNames(), Lines{"disc_Track01.wav"});
  }
}

TEST(ConvertImage, CancelDuringATrackDeletesItAndStops) {
  // The ends are inclusive where another track follows: track 1 takes 0 to 300, which is 301
  // sectors, and track 2 takes 450 to 600, which is 151. The last track takes 750 to 999, which is
  // 250. The call numbers in the cases are sums of these.
  const std::string cue = std::string(kFile) +
                          "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                          "TRACK 02 AUDIO\r\nINDEX 00 00:04:00\r\nINDEX 01 00:06:00\r\n"
                          "TRACK 03 AUDIO\r\nINDEX 00 00:08:00\r\nINDEX 01 00:10:00\r\n";
  const struct {
    const char* name;
    int atCall;  // the message pump call at which Cancel is pressed
    int track;   // the track being written then
    // A second run on the same host shows that nothing of the first cancel remains: it must write
    // track 1 again, get as far as the same sector and stop there in the same way.
    int runs;    // the same run again after a cancelled one must stop alike
  } cases[] = {{"during track 2", 301 + 10, 2, 1},
               {"again in the next run", 301 + 10, 2, 2},
               {"at the last sector of track 2", 301 + 151, 2, 1},
               {"at the image's last sector", 301 + 151 + 250, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc(cue, kImageSectors);
    // The request comes in the middle of the handling of messages for a sector. Even at the last
    // sector of a track, when no more data is to come, the file counts as unfinished and is
    // deleted.
    disc.host.OnMessages = [&c](testing::FakeHost& host, int call) {
      if (call == c.atCall) host.Cancel = true;
    };
    for (int run = 0; run < c.runs; ++run) {
      // The count starts again, so that atCall means the same sector in each of the runs.
      disc.host.MessageCalls = 0;
      EXPECT_EQ(disc.Run(), "");
    }
    const std::string name = "disc_Track0" + std::to_string(c.track) + ".wav";
    const Lines tail = {"CUE reports track as AUDIO", name + " aborted",
                        name + " has been deleted",   "",
                        "***CANCELED BY USER***",     ""};
    ASSERT_GE(disc.host.Log.size(), tail.size());
    EXPECT_EQ(Lines(disc.host.Log.end() - tail.size(), disc.host.Log.end()), tail);
    std::vector<ExpectedFile> kept = {{"disc_Track01.iso", 0, 300, 2048}};
    // Track 2 was complete when the cancel came in track 3, so its file stays. In the other cases
    // it is the file that was being written, and it must be gone.
    if (c.track == 3) kept.push_back({"disc_Track02.wav", 450, 600, 2352});
    disc.ExpectFiles(kept);
    EXPECT_EQ(disc.host.MessageCalls, c.atCall);  // the sector finished, no further one
    EXPECT_FALSE(disc.host.CancelEnabled);
    EXPECT_FALSE(disc.host.Cancel);
    EXPECT_TRUE(disc.host.OpenEnabled);
    EXPECT_FALSE(disc.host.SaveAsEnabled);
  }
}

TEST(ConvertImage, CancelledFileThatCannotBeDeletedIsReportedSo) {
  Disc disc(std::string(kFile) + "TRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n", kImageSectors);
  // Renaming an open file does not disturb the writing on a POSIX system, so the run notices the
  // loss only when it tries to delete the file by its name. The failure is logged and does not
  // become an error of the run.
  disc.host.OnMessages = [&disc](testing::FakeHost& host, int call) {
    if (call != 5) return;
    host.Cancel = true;
    // Someone moves the file away while it is written.
    std::filesystem::rename(disc.Out("disc_Track01.wav"), disc.dir / "moved.wav");
  };
  EXPECT_EQ(disc.Run(), "");
  // The log ends with the deletion line, an empty line, the cancel line and another empty line, so
  // the fourth from the end is the one on the deletion.
  EXPECT_EQ(disc.host.Log[disc.host.Log.size() - 4], "disc_Track01.wav could not be deleted");
}

// Reading the sheet runs one TRACK line ahead of the writing, since the end of a track is given by
// the track after it. A change made during track 1 is therefore too late for track 2, which stays
// a .wav, and reaches track 3, cut to 2336 bytes, and track 4, a .cda that starts at 12 x 75 + 10
// = 910.
TEST(ConvertImage, SettingsChangedDuringARunApplyToLaterTracks) {
  const std::string cue = std::string(kFile) +
                          "TRACK 01 MODE2/2352\r\nINDEX 01 00:00:00\r\n"
                          "TRACK 02 AUDIO\r\nINDEX 00 00:04:00\r\nINDEX 01 00:06:00\r\n"
                          "TRACK 03 MODE2/2352\r\nINDEX 00 00:08:00\r\nINDEX 01 00:10:00\r\n"
                          "TRACK 04 AUDIO\r\nINDEX 00 00:12:00\r\nINDEX 01 00:12:10\r\n";
  Disc disc(cue, kImageSectors);
  // While track 1 is written (track 2's TRACK line is already read), switch both settings.
  disc.host.OnMessages = [](testing::FakeHost& host, int call) {
    if (call == 100) host.Mode2Index = host.AudioIndex = 1;
  };
  EXPECT_EQ(disc.Run(), "");
  // Only track 1's line was parsed at "Leave at 2352".
  EXPECT_EQ(disc.host.Warnings.size(), 1u);
  disc.ExpectFiles({{"disc_Track01.iso", 0, 300, 2352},
                    {"disc_Track02.wav", 450, 600, 2352},
                    {"disc_Track03.iso", 750, 900, 2336},
                    {"disc_Track04.cda", 910, kImageSectors - 1, 2352}});
}

// A partial last sector goes out padded with zeros; of a data track it is a sector the image
// lacks, so the track is short. Audio images often end inside a sector: that is no lack.
TEST(ConvertImage, ShortFinalSectorIsPaddedWithZeros) {
  constexpr std::int64_t kTail = 1000;
  // Track 1 fills the sector buffer; the last track ends in a partial sector.
  for (const char* mode : {"MODE1/2352", "AUDIO"}) {
    SCOPED_TRACE(mode);
    Disc disc(std::string(kFile) + "TRACK 01 MODE2/2352\r\nINDEX 01 00:00:00\r\nTRACK 02 " + mode +
                  "\r\nINDEX 00 00:01:00\r\nINDEX 01 00:01:10\r\n",
              100, kTail);
    disc.host.Mode2Index = 1;
    EXPECT_EQ(disc.Run(), "");
    const bool audio = std::string(mode) == "AUDIO";
    const std::int32_t size = audio ? 2352 : 2048;
    std::string lastSector = testing::SectorBytes(100).substr(0, kTail);
    lastSector.resize(2352, '\0');
    std::string expected =
        testing::TrackBytes(85, 99, size) + lastSector.substr(audio ? 0 : 16, size);
    if (audio)
      expected = testing::WaveHeaderFor(static_cast<std::int64_t>(expected.size())) + expected;
    const std::string name = std::string("disc_Track02.") + (audio ? "wav" : "iso");
    EXPECT_TRUE(testing::ReadFileBytes(disc.Out(name)) == expected);
    Lines end = {"End Block is 100", "CUE reports track as " + std::string(mode),
                 name + " has been written"};
    if (!audio)
      end.push_back(
          "Warning:  The image ends before this track does: it holds 15 of its 16 sectors");
    end.push_back("");
    EXPECT_EQ(
        Lines(disc.host.Log.end() - static_cast<std::ptrdiff_t>(end.size()), disc.host.Log.end()),
        end);
    EXPECT_EQ(disc.host.Problems, audio ? std::vector<DataProblem>{}
                                        : std::vector<DataProblem>{DataProblem::ImageTooShort});
  }
}

// An image that ends before its cue sheet's tracks do (an interrupted download, an INDEX past
// its end, an empty image): each track is written as far as the image goes, a warning with the
// counts follows its "has been written" line, and the host is told once a run. A last track
// that ends with the image asks for no more than it holds.
TEST(ConvertImage, ShortImagesAreWrittenAsFarAsTheyGoAndTold) {
  const std::string twoTracks = std::string(kFile) +
                                "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                                "TRACK 02 AUDIO\r\nINDEX 00 00:10:00\r\nINDEX 01 00:12:00\r\n";
  const auto warning = [](int Held, int Asked) {
    return "Warning:  The image ends before this track does: it holds " + std::to_string(Held) +
           " of its " + std::to_string(Asked) + " sectors";
  };
  const std::string past =
      "Warning:  This track starts after the image's end: the image holds none of its sectors";
  const struct {
    const char* name;
    std::int64_t sectors, tail;
    Lines warnings;  // after each track's "has been written" line, "" for none
  } cases[] = {
      {"cut inside track 1", 300, 0, {warning(300, 751), past}},
      // The partial sector is one the data track lacks.
      {"cut inside track 1, mid-sector", 300, 1000, {warning(300, 751), past}},
      {"cut inside track 1's first sector", 0, 1000, {warning(0, 751), past}},
      {"cut inside track 2's gap", 800, 0, {"", past}},
      {"cut inside track 2", 950, 0, {"", ""}},
      {"empty", 0, 0, {past, past}},
      {"whole, with a partial last sector", 1000, 700, {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc(twoTracks, c.sectors, c.tail);
    EXPECT_EQ(disc.Run(), "");
    Lines log;
    for (const std::string& line : disc.host.Log)
      if (line.starts_with("Warning:  The image ") || line.starts_with("Warning:  This track"))
        log.push_back(line);
    Lines expected;
    for (const std::string& line : c.warnings)
      if (!line.empty()) expected.push_back(line);
    EXPECT_EQ(log, expected);
    for (const auto& [name, line] : {std::pair{"disc_Track01.iso", 0}, {"disc_Track02.wav", 1}}) {
      if (c.warnings[line].empty()) continue;
      const auto at = std::find(disc.host.Log.begin(), disc.host.Log.end(),
                                std::string(name) + " has been written");
      ASSERT_NE(at, disc.host.Log.end());
      EXPECT_EQ(*(at + 1), c.warnings[line]);
    }
    EXPECT_EQ(disc.host.Problems, expected.empty()
                                      ? std::vector<DataProblem>{}
                                      : std::vector<DataProblem>{DataProblem::ImageTooShort});
  }
  {
    SCOPED_TRACE("a WAVE image whose data chunk is empty");
    Disc disc("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", 0, 0, "");
    testing::WriteFileBytes(
        disc.dir / "a.wav",
        std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xAC\0\0\x10\xB1\x02\0"
                    "\x04\0\x10\0data\0\0\0\0",
                    44));
    EXPECT_EQ(disc.Run(), "");
    EXPECT_EQ(disc.host.Log, (Lines{"Track 1", "End Block is 0", "CUE reports track as AUDIO",
                                    "disc_Track01.wav has been written", past, ""}));
    EXPECT_EQ(disc.host.Problems, std::vector<DataProblem>{DataProblem::ImageTooShort});
  }
}

// Half a sector is 1176 bytes. 10.5 sectors give 10 and 11.5 give 12, each the even neighbour,
// whereas one byte more than half gives 11 and one byte less gives 10. Rounding halves upwards
// would already fail in the first case.
TEST(ConvertImage, EndBlockRoundsHalfSectorsToEven) {
  const struct {
    std::int64_t sectors, tail, endBlock;
  } cases[] = {
      {10, 2352 / 2, 10}, {11, 2352 / 2, 12}, {10, 2352 / 2 + 1, 11}, {10, 2352 / 2 - 1, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sectors);
    Disc disc(std::string(kFile) + "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", c.sectors,
              c.tail);
    EXPECT_EQ(disc.Run(), "");
    EXPECT_EQ(disc.host.Log[1], "End Block is " + std::to_string(c.endBlock));
  }
}

TEST(ConvertImage, NeverOverwritesItsInputs) {
  // Each case names an input exactly as the first track file would be named.
  const struct {
    const char* name;
    const char* binName;
    const char* cueName;
    bool linkInOutput;  // out/disc_Track01.iso links to the image
  } cases[] = {{"the image", "disc_Track01.iso", "disc.cue", false},
               {"the cue sheet", "IMAGE.BIN", "disc_Track01.iso", false},
               {"the image through a link", "IMAGE.BIN", "disc.cue", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cue = std::string("FILE ") + c.binName +
                            " BINARY\r\nTRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n";
    Disc disc(cue, 10, 0, c.binName);
    // The fixture has stored the sheet as disc.cue. Here it takes the name of the case, which in
    // the second one is the very name that the first track file will have.
    std::filesystem::rename(disc.dir / "disc.cue", disc.dir / c.cueName);
    disc.host.CueName = disc.dir / c.cueName;
    // The output goes to the folder of the inputs, not to the usual output folder, so that the
    // file name worked out for track 1 meets the image or the sheet itself.
    disc.host.OutputAnswer = disc.dir / "disc.iso";
    if (c.linkInOutput) {
      // Here the two paths differ and yet lead to one file, so comparing paths would not notice
      // it. Opening the link for writing would empty the image before its first sector was read.
      std::filesystem::create_symlink(disc.dir / c.binName, disc.Out("disc_Track01.iso"));
      disc.host.OutputAnswer = disc.Out("disc.iso");
    }
    // Both inputs are read before the run and compared after it, since the error alone would not
    // show whether a file had been emptied before it was raised.
    const std::string image = testing::ReadFileBytes(disc.dir / c.binName);
    const std::string sheet = testing::ReadFileBytes(disc.dir / c.cueName);
    EXPECT_EQ(disc.Run(), "File access denied");
    EXPECT_TRUE(testing::ReadFileBytes(disc.dir / c.binName) == image);
    EXPECT_TRUE(testing::ReadFileBytes(disc.dir / c.cueName) == sheet);
  }
}

// The sizes in a WAVE header are 32-bit fields. The image gets 4,294,967,296 / 2352 + 1 =
// 1,826,092 sectors, which is 1088 bytes more than such a field can count. The refusal comes after
// the end block is logged and before the track file is made.
TEST(ConvertImage, WaveTrackTooLongForItsHeaderIsRefused) {
  testing::Disc disc("FILE IMAGE.BIN BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n", 1);
  constexpr std::int64_t kSectorsOver4GiB = (std::int64_t{1} << 32) / 2352 + 1;
  // Sets the length without writing the data, which on most Linux file systems takes up hardly any
  // space, so the test needs no 4 GiB of disk.
  std::filesystem::resize_file(disc.dir / "IMAGE.BIN", kSectorsOver4GiB * 2352);
  EXPECT_EQ(disc.Run(), "Track 1 is too long for a WAV file; choose Convert to CDA for it");
  EXPECT_EQ(disc.host.Log[1], "End Block is " + std::to_string(kSectorsOver4GiB));
  disc.ExpectFiles({});
}

// Cue sheets of several images. The images of a set are the pieces of one disc: their sectors
// are numbered from one count, so a track file's expected sectors read as places on the disc.
struct ImagePiece {
  std::string Name;
  // Written into the contents of the image, so the bytes of a track file tell which image they
  // came from. In a piece {"b.bin", 8, 5} the sectors are 8 to 12, and block 0 of that file is
  // expected as sector 8.
  std::int64_t First;  // the disc's sector that the image begins with
  std::int64_t Sectors;
};

// The log and the files count differently: blocks in the log start again at 0 in each image, while
// the expected files use the numbering across the whole disc.
struct ImageSetCase {
  const char* name;
  std::string cue;
  std::vector<ImagePiece> images;
  Lines log;
  std::vector<ExpectedFile> files;
  std::string error;
};

void PrintTo(const ImageSetCase& c, std::ostream* os) { *os << c.name; }

class ImageSetRunTest : public ::testing::TestWithParam<ImageSetCase> {};

// Each image is written with its own first sector, so a track taken from the wrong image, or from
// the right place in the wrong one, has other bytes and fails the comparison.
TEST_P(ImageSetRunTest, TakesEveryTrackFromItsOwnImage) {
  const ImageSetCase& c = GetParam();
  Disc disc(c.cue, 0, 0, "");
  for (const auto& image : c.images)
    testing::WriteImage(disc.dir / image.Name, image.Sectors, 0, image.First);
  EXPECT_EQ(disc.Run(), c.error);
  EXPECT_EQ(disc.host.Log, c.log);
  disc.ExpectFiles(c.files);
  // Holds for the refused sheets as well. The unsupported type is noticed from the sheet alone, so
  // the run ends without asking for b.ape, which is not on the disk.
  EXPECT_EQ(static_cast<int>(disc.host.AskedFor.size()), 0);
}

// In the first row track 2 starts at 00:00:02 of an image whose first sector is 10, so its file
// begins with sector 12 and goes to the end of that image, 19. A track that ends with its image
// takes nothing from the next one. When the next track is in the same image, the end at its INDEX
// 00 is inclusive as before: in the third row block 8 of b.bin is sector 18.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageSetRunTest,
    ::testing::Values(
        ImageSetCase{
            "OneBinPerTrackWithIndex00",
            "FILE \"d (Track 1).bin\" BINARY\n  TRACK 01 MODE1/2352\n"
            "    INDEX 01 00:00:00\n"
            "FILE \"d (Track 2).bin\" BINARY\n  TRACK 02 AUDIO\n"
            "    INDEX 00 00:00:00\n    INDEX 01 00:00:02\n"
            "FILE \"d (Track 3).bin\" BINARY\n  TRACK 03 AUDIO\n"
            "    INDEX 00 00:00:00\n    INDEX 01 00:00:03\n",
            {{"d (Track 1).bin", 0, 10}, {"d (Track 2).bin", 10, 10}, {"d (Track 3).bin", 20, 12}},
            Join({{"Track 1", "End Block is 10"},
                  Written("MODE1/2352", "disc_Track01.iso"),
                  {"", "Track 2", "TrackStart is 00:00:02  Start Block is 2", "End Block is 10"},
                  Written("AUDIO", "disc_Track02.wav"),
                  {"", "Track 3", "TrackStart is 00:00:03  Start Block is 3", "End Block is 12"},
                  Written("AUDIO", "disc_Track03.wav"),
                  {""}}),
            {{"disc_Track01.iso", 0, 9, 2048},
             {"disc_Track02.wav", 12, 19, 2352},
             {"disc_Track03.wav", 23, 31, 2352}},
            ""},
        // No INDEX 00 in the next file: no repair, no warning; its INDEX 01 is held as the
        // next track's start.
        ImageSetCase{
            "TrackWithIndex01Only",
            "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
            "FILE b.bin BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
            {{"a.bin", 0, 8}, {"b.bin", 8, 5}},
            Join({{"Track 1", "End Block is 8"},
                  Written("AUDIO", "disc_Track01.wav"),
                  {"", "Track 2", "TrackStart is 00:00:00  Start Block is 0", "End Block is 5"},
                  Written("AUDIO", "disc_Track02.wav"),
                  {""}}),
            {{"disc_Track01.wav", 0, 7, 2352}, {"disc_Track02.wav", 8, 12, 2352}},
            ""},
        ImageSetCase{
            "LastFileHoldsTwoTracks",
            "FILE a.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
            "FILE b.bin BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
            "TRACK 03 AUDIO\nINDEX 00 00:00:08\nINDEX 01 00:00:10\n",
            {{"a.bin", 0, 10}, {"b.bin", 10, 20}},
            Join({{"Track 1", "End Block is 10"},
                  Written("MODE1/2352", "disc_Track01.iso"),
                  {"", "Track 2", "TrackStart is 00:00:00  Start Block is 0",
                   " TrackEnd is 00:00:08   End Block is 8"},
                  Written("AUDIO", "disc_Track02.wav"),
                  {"", "Track 3", "TrackStart is 00:00:10  Start Block is 10", "End Block is 20"},
                  Written("AUDIO", "disc_Track03.wav"),
                  {""}}),
            {{"disc_Track01.iso", 0, 9, 2048},
             {"disc_Track02.wav", 10, 18, 2352},
             {"disc_Track03.wav", 20, 29, 2352}},
            ""},
        // Rippers put a track's gap at the end of the file before it.
        ImageSetCase{
            "GapAtTheEndOfThePreviousFile",
            "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
            "TRACK 02 AUDIO\nINDEX 00 00:00:10\n"
            "FILE b.bin BINARY\nINDEX 01 00:00:00\n",
            {{"a.bin", 0, 12}, {"b.bin", 12, 6}},
            Join({{"Track 1", " TrackEnd is 00:00:10   End Block is 10"},
                  Written("AUDIO", "disc_Track01.wav"),
                  {"", "Track 2", "TrackStart is 00:00:00  Start Block is 0", "End Block is 6"},
                  Written("AUDIO", "disc_Track02.wav"),
                  {""}}),
            {{"disc_Track01.wav", 0, 10, 2352}, {"disc_Track02.wav", 12, 17, 2352}},
            ""},
        // Track 1's gap in a file of its own is dropped, as gaps are.
        ImageSetCase{
            "TrackOneGapInAFileOfItsOwn",
            "FILE gap.bin BINARY\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n"
            "FILE a.bin BINARY\nINDEX 01 00:00:00\n",
            {{"gap.bin", 0, 3}, {"a.bin", 3, 4}},
            Join({{"Track 1", "End Block is 4"}, Written("AUDIO", "disc_Track01.wav"), {""}}),
            {{"disc_Track01.wav", 3, 6, 2352}},
            ""},
        ImageSetCase{"UnsupportedTypeAsksForNothing",
                     "FILE a.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                     "FILE \"b.ape\" ape\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
                     {{"a.bin", 0, 4}},
                     {},
                     {},
                     "This cue sheet names an image of type ape, which is not supported"},
        ImageSetCase{"AWaveImageThatIsNotOne",
                     "FILE a.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
                     "FILE b.bin WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
                     {{"a.bin", 0, 4}, {"b.bin", 4, 4}},
                     {},
                     {},
                     "b.bin is not a WAVE file"}),
    [](const auto& Info) { return std::string(Info.param.name); });

// One BIN per track, every later file beginning with its track's INDEX 00: each track holds
// the sectors the same disc in one BIN gives, but for the one sector that the one-image run's
// inclusive end takes from the next track.
TEST(ImageSetRun, SplitImagesGiveTheTracksOfTheWholeImage) {
  const struct {
    std::vector<std::int64_t> sizes;  // sectors of each file
    std::vector<std::int64_t> gaps;   // sectors between each later file's INDEX 00 and 01
  } cases[] = {{{10, 10, 12}, {0, 2, 3}}, {{1, 150, 7, 80}, {0, 150, 0, 76}}, {{5, 1}, {0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sizes.size());
    std::string split, whole = "FILE whole.bin BINARY\n";
    std::vector<ImagePiece> pieces;
    std::int64_t first = 0;
    for (std::size_t t = 0; t < c.sizes.size(); ++t) {
      const std::string name = "t" + std::to_string(t + 1) + ".bin";
      const std::string track = "TRACK " + TwoDigitsOf(t + 1) + " AUDIO\n";
      split += "FILE " + name + " BINARY\n" + track;
      whole += track;
      if (t == 0) {
        split += "INDEX 01 00:00:00\n";
        whole += "INDEX 01 00:00:00\n";
      } else {
        split += "INDEX 00 00:00:00\nINDEX 01 " + TimeOf(c.gaps[t]) + "\n";
        whole += "INDEX 00 " + TimeOf(first) + "\nINDEX 01 " + TimeOf(first + c.gaps[t]) + "\n";
      }
      pieces.push_back({name, first, c.sizes[t]});
      first += c.sizes[t];
    }
    Disc splitDisc(split, 0, 0, "");
    for (const auto& piece : pieces)
      testing::WriteImage(splitDisc.dir / piece.Name, piece.Sectors, 0, piece.First);
    Disc wholeDisc(whole, first, 0, "whole.bin");
    ASSERT_EQ(splitDisc.Run(), "");
    ASSERT_EQ(wholeDisc.Run(), "");
    ASSERT_EQ(splitDisc.OutputNames(), wholeDisc.OutputNames());
    const auto names = splitDisc.OutputNames();
    for (std::size_t t = 0; t < names.size(); ++t) {
      SCOPED_TRACE(names[t]);
      const std::string fromSplit = testing::ReadFileBytes(splitDisc.Out(names[t]));
      std::string fromWhole = testing::ReadFileBytes(wholeDisc.Out(names[t]));
      if (t + 1 < names.size() && c.gaps[t + 1] > 0) {
        // The whole image's track also has the next track's INDEX 00 sector (unless that is the
        // next track's first: a gap of no sectors); its header says so.
        fromWhole.resize(fromWhole.size() - 2352);
        fromWhole.replace(0, 44,
                          testing::WaveHeaderFor(static_cast<std::int64_t>(fromWhole.size()) - 44));
      }
      EXPECT_TRUE(fromSplit == fromWhole);
    }
  }
}

TEST(ImageSetRun, FindsEachImageOrAsksForItBeforeWritingAnything) {
  // The names in the sheet are in three different letter cases, so that a file can match one of
  // them exactly, by case alone, or not at all.
  const std::string cue =
      "FILE \"GAME.BIN\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
      "FILE \"Game (2).bin\" BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
      "FILE \"game (3).bin\" BINARY\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n";
  // In the case of the exact name the other file, game.bin, starts with sector 100. If it were
  // taken in place of GAME.BIN, track 1 would hold sectors 100 to 102, and the comparison would
  // show it.
  const struct {
    const char* name;
    std::vector<ImagePiece> images;
    std::vector<std::string> askedFor;  // the images asked for, in order
    std::vector<ExpectedFile> files;
  } cases[] = {
      {"names in another letter case",
       {{"game.bin", 0, 3}, {"GAME (2).BIN", 3, 2}, {"Game (3).Bin", 5, 2}},
       {},
       {{"disc_Track01.iso", 0, 2, 2048},
        {"disc_Track02.wav", 3, 4, 2352},
        {"disc_Track03.wav", 5, 6, 2352}}},
      {"the exact name wins over another case",
       {{"GAME.BIN", 0, 3}, {"game.bin", 100, 3}, {"Game (2).bin", 3, 2}, {"game (3).bin", 5, 2}},
       {},
       {{"disc_Track01.iso", 0, 2, 2048},
        {"disc_Track02.wav", 3, 4, 2352},
        {"disc_Track03.wav", 5, 6, 2352}}},
      {"two names in other cases and none exact",
       {{"GAME.BIN", 0, 3}, {"game (2).BIN", 3, 2}, {"GAME (2).bin", 3, 2}, {"game (3).bin", 5, 2}},
       {"Game (2).bin"},
       {}},
      {"a missing third image", {{"GAME.BIN", 0, 3}, {"Game (2).bin", 3, 2}}, {"game (3).bin"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc(cue, 0, 0, "");
    for (const auto& image : c.images)
      testing::WriteImage(disc.dir / image.Name, image.Sectors, 0, image.First);
    // No answer is prepared for the question, so a run that has to ask ends with "File not found".
    // That is enough here, as the test looks at what was asked for.
    EXPECT_EQ(disc.Run(), c.askedFor.empty() ? "" : "File not found");
    std::vector<std::string> asked;
    for (const auto& request : disc.host.AskedFor) {
      asked.push_back(request.Name);
      // The request also carries the folder of the sheet, which is where the search was made.
      EXPECT_EQ(request.Folder, disc.dir.Path());
    }
    EXPECT_EQ(asked, c.askedFor);
    if (!c.askedFor.empty()) {
      // The missing image is the second or the third, and still not even track 1 has been started.
      // So the images of the whole set are settled before the first line is logged.
      EXPECT_TRUE(disc.host.Log.empty());
    }
    disc.ExpectFiles(c.files);
  }
}

TEST(ImageSetRun, ShowsProgressAcrossTheSetAndCancelsInTheSecondImage) {
  const std::string cue =
      "FILE a.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
      "FILE b.bin BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n";
  Disc disc(cue, 0, 0, "");
  testing::WriteImage(disc.dir / "a.bin", 10, 0, 0);
  testing::WriteImage(disc.dir / "b.bin", 30, 0, 10);
  ASSERT_EQ(disc.Run(), "");
  // One value for each sector read: 10 of a.bin and 30 of b.bin. The share is taken of the 40
  // sectors of the set, so the value does not fall back to zero when the second image begins.
  ASSERT_EQ(disc.host.Progress.size(), 40u);
  EXPECT_EQ(disc.host.Progress[0], 2);    // 1 of 40 sectors: 2.5, half to even
  EXPECT_EQ(disc.host.Progress[9], 25);   // the first image read
  EXPECT_EQ(disc.host.Progress[10], 28);  // 11 of 40: 27.5
  EXPECT_EQ(disc.host.Progress.back(), 100);

  Disc cancelled(cue, 0, 0, "");
  testing::WriteImage(cancelled.dir / "a.bin", 10, 0, 0);
  testing::WriteImage(cancelled.dir / "b.bin", 30, 0, 10);
  // Ten calls belong to the first image, so call 15 is the fifth sector of b.bin. The track in
  // progress is deleted, while track 1 from the image before is kept.
  cancelled.host.OnMessages = [](testing::FakeHost& Host, int Call) {
    if (Call == 15) Host.Cancel = true;
  };
  EXPECT_EQ(cancelled.Run(), "");
  EXPECT_EQ(Lines(cancelled.host.Log.end() - 6, cancelled.host.Log.end()),
            (Lines{"CUE reports track as AUDIO", "disc_Track02.wav aborted",
                   "disc_Track02.wav has been deleted", "", "***CANCELED BY USER***", ""}));
  cancelled.ExpectFiles({{"disc_Track01.iso", 0, 9, 2048}});
}

// Big-endian audio comes out in the little-endian order of WAV and CDA files; data tracks of
// the same image are copied as they are.
TEST(ImageSetRun, SwapsTheSamplesOfMotorolaAudio) {
  // Track 2 starts at block 4 and takes three whole sectors and 100 bytes of a fourth. Both output
  // formats are tried because both need the samples in little-endian order.
  for (int audio : {0, 1}) {
    SCOPED_TRACE(audio);
    Disc disc(
        "FILE \"a.bin\" MOTOROLA\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
        "TRACK 02 AUDIO\nINDEX 00 00:00:03\nINDEX 01 00:00:04\n",
        0, 0, "");
    testing::WriteImage(disc.dir / "a.bin", 7, 100);  // a short last sector: its zero fill too
    disc.host.AudioIndex = audio;
    ASSERT_EQ(disc.Run(), "");
    // Sectors 4 to 6 and the first 100 bytes of sector 7, filled up with zeros to four sectors.
    // The bytes of each 16-bit sample are then exchanged in pairs, which works since the length is
    // even.
    std::string swapped = testing::TrackBytes(4, 7, 2352).substr(0, 3 * 2352 + 100);
    swapped.resize(4 * 2352, '\0');
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    const std::string name = audio == 0 ? "disc_Track02.wav" : "disc_Track02.cda";
    const std::string header =
        audio == 0 ? testing::WaveHeaderFor(static_cast<std::int64_t>(swapped.size())) : "";
    EXPECT_TRUE(testing::ReadFileBytes(disc.Out(name)) == header + swapped);
    // Track 1 is a data track in the same image, and its sectors 0 to 3 must come out in their own
    // byte order. The swap thus depends on the track as well as on the type in the FILE line.
    EXPECT_TRUE(testing::ReadFileBytes(disc.Out("disc_Track01.iso")) ==
                testing::TrackBytes(0, 3, 2048));
  }
}

// The file already current, named again through a link, is the same image; a file read before,
// named again after another, is an image again, read from its start.
TEST(ImageSetRun, KnowsTheCurrentFileByItsIdentity) {
  // Since link.bin leads to the file already in use, tracks 1 and 2 share one image, and track 2's
  // INDEX 00 ends track 1 at block 3. Had it counted as a new image, track 1 would have run on to
  // sector 5. The last FILE line returns to a.bin after b.bin, and track 4 starts again from
  // sector 0.
  Disc disc(
      "FILE a.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
      "FILE link.bin BINARY\nTRACK 02 MODE1/2352\nINDEX 00 00:00:03\nINDEX 01 00:00:04\n"
      "FILE b.bin BINARY\nTRACK 03 MODE1/2352\nINDEX 01 00:00:00\n"
      "FILE a.bin BINARY\nTRACK 04 MODE1/2352\nINDEX 01 00:00:00\n",
      0, 0, "");
  testing::WriteImage(disc.dir / "a.bin", 6);
  // The target is given without a folder, so it is looked up in the folder where the link itself
  // lies.
  std::filesystem::create_symlink("a.bin", disc.dir / "link.bin");
  testing::WriteImage(disc.dir / "b.bin", 3, 0, 6);
  ASSERT_EQ(disc.Run(), "");
  disc.ExpectFiles({{"disc_Track01.iso", 0, 3, 2048},
                    {"disc_Track02.iso", 4, 5, 2048},
                    {"disc_Track03.iso", 6, 8, 2048},
                    {"disc_Track04.iso", 0, 5, 2048}});
}

TEST(ImageSetRun, ReadsAudioFromTheDataChunkOfAWaveImage) {
  Disc disc(
      "FILE data.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n"
      "FILE \"audio.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\nTRACK 03 AUDIO\n"
      "INDEX 00 00:00:03\nINDEX 01 00:00:04\n",
      0, 0, "");
  testing::WriteImage(disc.dir / "data.bin", 5, 0, 0);
  // Eight sectors, 5 to 12, which follow on from the five of the data image.
  const std::string audio = testing::TrackBytes(5, 12, 2352);
  // The chunk has 5 bytes of content and, as RIFF requires for an odd size, one byte of padding
  // that its size does not count. A walk that left the padding out would be one byte off and would
  // miss the chunks after it.
  const std::string list("LIST\x05\x00\x00\x00tool\x00\x00", 14);  // odd size, pad byte
  const std::string format(
      "fmt \x10\x00\x00\x00\x01\x00\x02\x00\x44\xAC\x00\x00\x10\xB1\x02\x00"
      "\x04\x00\x10\x00",
      24);
  const std::uint32_t size = static_cast<std::uint32_t>(audio.size());
  // The size is stored with its lowest byte first. For 8 x 2352 = 18816 bytes these are 80, 49, 00
  // and 00 in hexadecimal. The highest byte can be a fixed zero because the size is far below 16
  // MiB.
  const std::string data =
      "data" + std::string{static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
                           static_cast<char>((size >> 16) & 0xFF), '\0'};
  // The audio lies between other chunks, so the test fails if the times were counted from the
  // start of the file, or if the last track ran on into the chunk after the audio.
  testing::WriteFileBytes(disc.dir / "audio.wav", std::string("RIFF\0\0\0\0WAVE", 12) + list +
                                                      format + data + audio + list);
  disc.host.Mode2Index = 1;
  ASSERT_EQ(disc.Run(), "");
  EXPECT_EQ(disc.host.Log[1], "End Block is 5");
  // The times count from the first byte of audio: INDEX 00 at block 3 ends track 2 with sector 8,
  // and INDEX 01 at block 4 starts track 3 with sector 9. Track 3 ends with the data chunk, at
  // sector 12.
  disc.ExpectFiles({{"disc_Track01.iso", 0, 4, 2336},
                    {"disc_Track02.wav", 5, 8, 2352},
                    {"disc_Track03.wav", 9, 12, 2352}});
}

// The gaps appended or prepended: one fixture, what each of the two settings makes of it.
struct GapOutcome {
  // What one setting gives: the full log and the files, with the sector numbers running over all
  // the images of the case.
  Lines log;
  std::vector<ExpectedFile> files;
};

// The two outcomes share the sheet and the images, so a difference between them comes from the gap
// setting alone.
struct GapCase {
  const char* name;
  std::string cue;
  std::vector<ImagePiece> images;
  GapOutcome append, prepend;
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class GapModeTest : public ::testing::TestWithParam<GapCase> {};

TEST_P(GapModeTest, PlacesTheGaps) {
  const GapCase& c = GetParam();
  // 1 puts a gap at the end of the track before it and 2 at the start of its own track. The third
  // value, 0, which leaves the gaps out, is covered by the earlier tests.
  for (int gaps : {1, 2}) {
    SCOPED_TRACE(gaps == 1 ? "append" : "prepend");
    const GapOutcome& expected = gaps == 1 ? c.append : c.prepend;
    Disc disc(c.cue, 0, 0, "");
    for (const auto& image : c.images)
      testing::WriteImage(disc.dir / image.Name, image.Sectors, 0, image.First);
    disc.host.GapIndex = gaps;
    EXPECT_EQ(disc.Run(), "");
    EXPECT_EQ(disc.host.Log, expected.log);
    disc.ExpectFiles(expected.files);
  }
}

// Nearly all tracks in these cases are audio written as .wav, so this shortens their two log
// lines: Wav("Track01") stands for the file disc_Track01.wav.
Lines Wav(const std::string& Name) { return Written("AUDIO", "disc_" + Name + ".wav"); }

// With gaps kept, an end is the last sector before the next track begins, with no sector in two
// files: an INDEX 01 at block 30 ends the track before at 29. A missing INDEX 00 needs no repair
// and gives no warning. In the last row the gap covers blocks 3 and 4 of a.bin, all of mid.bin and
// block 0 of c.bin, so appended it makes track 1 run from sector 0 to 8, with a "Continues in"
// line for each further image.
INSTANTIATE_TEST_SUITE_P(
    Table, GapModeTest,
    ::testing::Values(
        // INDEX 00 present, missing, after a PREGAP line; an INDEX 02 inside a track.
        GapCase{
            "OneBin",
            "FILE IMAGE.BIN BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
            "TRACK 02 AUDIO\nINDEX 00 00:00:20\nINDEX 01 00:00:30\nINDEX 02 00:00:40\n"
            "TRACK 03 AUDIO\nINDEX 01 00:00:50\n"
            "TRACK 04 AUDIO\nPREGAP 00:00:05\nINDEX 01 00:01:00\n",
            {{"IMAGE.BIN", 0, 100}},
            {Join({{"Track 1", " TrackEnd is 00:00:29   End Block is 29"},
                   Wav("Track01"),
                   {"", "Track 2", "TrackStart is 00:00:30  Start Block is 30",
                    " TrackEnd is 00:00:49   End Block is 49"},
                   Wav("Track02"),
                   {"", "Track 3", "TrackStart is 00:00:50  Start Block is 50",
                    " TrackEnd is 00:00:74   End Block is 74"},
                   Wav("Track03"),
                   {"", "Track 4", "TrackStart is 00:01:00  Start Block is 75", "End Block is 100"},
                   Wav("Track04"),
                   {""}}),
             {{"disc_Track01.wav", 0, 29, 2352},
              {"disc_Track02.wav", 30, 49, 2352},
              {"disc_Track03.wav", 50, 74, 2352},
              {"disc_Track04.wav", 75, 99, 2352}}},
            {Join({{"Track 1", " TrackEnd is 00:00:19   End Block is 19"},
                   Wav("Track01"),
                   {"", "Track 2", "TrackStart is 00:00:20  Start Block is 20",
                    " TrackEnd is 00:00:49   End Block is 49"},
                   Wav("Track02"),
                   {"", "Track 3", "TrackStart is 00:00:50  Start Block is 50",
                    " TrackEnd is 00:00:74   End Block is 74"},
                   Wav("Track03"),
                   {"", "Track 4", "TrackStart is 00:01:00  Start Block is 75", "End Block is 100"},
                   Wav("Track04"),
                   {""}}),
             {{"disc_Track01.wav", 0, 19, 2352},
              {"disc_Track02.wav", 20, 49, 2352},
              {"disc_Track03.wav", 50, 74, 2352},
              {"disc_Track04.wav", 75, 99, 2352}}}},
        // Each later file starts with its track's gap. Track 1 is written with 2048 bytes a
        // sector, so even appended, the gap after it goes with its own track.
        GapCase{
            "OneBinPerTrack",
            "FILE \"d (Track 1).bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
            "FILE \"d (Track 2).bin\" BINARY\n  TRACK 02 AUDIO\n"
            "    INDEX 00 00:00:00\n    INDEX 01 00:00:02\n"
            "FILE \"d (Track 3).bin\" BINARY\n  TRACK 03 AUDIO\n"
            "    INDEX 00 00:00:00\n    INDEX 01 00:00:03\n",
            {{"d (Track 1).bin", 0, 10}, {"d (Track 2).bin", 10, 10}, {"d (Track 3).bin", 20, 12}},
            {Join({{"Track 1", "End Block is 10"},
                   Written("MODE1/2352", "disc_Track01.iso"),
                   {"", "Track 2", "TrackStart is 00:00:00  Start Block is 0", "End Block is 10",
                    "Continues in d (Track 3).bin", " TrackEnd is 00:00:02   End Block is 2"},
                   Wav("Track02"),
                   {"", "Track 3", "TrackStart is 00:00:03  Start Block is 3", "End Block is 12"},
                   Wav("Track03"),
                   {""}}),
             {{"disc_Track01.iso", 0, 9, 2048},
              {"disc_Track02.wav", 10, 22, 2352},
              {"disc_Track03.wav", 23, 31, 2352}}},
            {Join({{"Track 1", "End Block is 10"},
                   Written("MODE1/2352", "disc_Track01.iso"),
                   {"", "Track 2", "TrackStart is 00:00:00  Start Block is 0", "End Block is 10"},
                   Wav("Track02"),
                   {"", "Track 3", "TrackStart is 00:00:00  Start Block is 0", "End Block is 12"},
                   Wav("Track03"),
                   {""}}),
             {{"disc_Track01.iso", 0, 9, 2048},
              {"disc_Track02.wav", 10, 19, 2352},
              {"disc_Track03.wav", 20, 31, 2352}}}},
        GapCase{
            "GapAtTheEndOfThePreviousFile",
            "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
            "TRACK 02 AUDIO\nINDEX 00 00:00:10\n"
            "FILE b.bin BINARY\nINDEX 01 00:00:00\n",
            {{"a.bin", 0, 12}, {"b.bin", 12, 6}},
            {Join({{"Track 1", "End Block is 12"},
                   Wav("Track01"),
                   {"", "Track 2", "TrackStart is 00:00:00  Start Block is 0", "End Block is 6"},
                   Wav("Track02"),
                   {""}}),
             {{"disc_Track01.wav", 0, 11, 2352}, {"disc_Track02.wav", 12, 17, 2352}}},
            {Join({{"Track 1", " TrackEnd is 00:00:09   End Block is 9"},
                   Wav("Track01"),
                   {"", "Track 2", "TrackStart is 00:00:10  Start Block is 10", "End Block is 12",
                    "Continues in b.bin", "End Block is 6"},
                   Wav("Track02"),
                   {""}}),
             {{"disc_Track01.wav", 0, 9, 2352}, {"disc_Track02.wav", 10, 17, 2352}}}},
        // Audio hidden before track 1 in a file of its own: prepended, it goes with track 1.
        GapCase{"HiddenAudioBeforeTrackOne",
                "FILE gap.bin BINARY\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n"
                "FILE a.bin BINARY\nINDEX 01 00:00:00\n",
                {{"gap.bin", 0, 3}, {"a.bin", 3, 4}},
                {Join({{"Track 1", "End Block is 4"}, Wav("Track01"), {""}}),
                 {{"disc_Track01.wav", 3, 6, 2352}}},
                {Join({{"Track 1", "End Block is 3", "Continues in a.bin", "End Block is 4"},
                       Wav("Track01"),
                       {""}}),
                 {{"disc_Track01.wav", 0, 6, 2352}}}},
        // A gap that runs from the end of one file through a whole one into a third.
        GapCase{
            "ThroughThreeImages",
            "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
            "TRACK 02 AUDIO\nINDEX 00 00:00:03\nFILE mid.bin BINARY\nFILE c.bin BINARY\n"
            "INDEX 01 00:00:01\nTRACK 03 AUDIO\nINDEX 01 00:00:03\n",
            {{"a.bin", 0, 5}, {"mid.bin", 5, 3}, {"c.bin", 8, 4}},
            {Join({{"Track 1", "End Block is 5", "Continues in mid.bin", "End Block is 3",
                    "Continues in c.bin", " TrackEnd is 00:00:00   End Block is 0"},
                   Wav("Track01"),
                   {"", "Track 2", "TrackStart is 00:00:01  Start Block is 1",
                    " TrackEnd is 00:00:02   End Block is 2"},
                   Wav("Track02"),
                   {"", "Track 3", "TrackStart is 00:00:03  Start Block is 3", "End Block is 4"},
                   Wav("Track03"),
                   {""}}),
             {{"disc_Track01.wav", 0, 8, 2352},
              {"disc_Track02.wav", 9, 10, 2352},
              {"disc_Track03.wav", 11, 11, 2352}}},
            {Join({{"Track 1", " TrackEnd is 00:00:02   End Block is 2"},
                   Wav("Track01"),
                   {"", "Track 2", "TrackStart is 00:00:03  Start Block is 3", "End Block is 5",
                    "Continues in mid.bin", "End Block is 3", "Continues in c.bin",
                    " TrackEnd is 00:00:02   End Block is 2"},
                   Wav("Track02"),
                   {"", "Track 3", "TrackStart is 00:00:03  Start Block is 3", "End Block is 4"},
                   Wav("Track03"),
                   {""}}),
             {{"disc_Track01.wav", 0, 2, 2352},
              {"disc_Track02.wav", 3, 10, 2352},
              {"disc_Track03.wav", 11, 11, 2352}}}}),
    [](const auto& Info) { return std::string(Info.param.name); });

// The gap setting is read at each track's start: track 1 is left with its inclusive end at
// track 2's INDEX 00, then track 2, prepended, starts there.
TEST(GapModes, SettingReadAtEachTracksStart) {
  // The setting changes while track 1 is being written, when the end of that track is already
  // fixed in the old way, at block 450 inclusive. Track 2 begins in the new way at its INDEX 00,
  // which is also block 450, so this one sector is found in both files.
  Disc disc(
      "FILE IMAGE.BIN BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
      "INDEX 00 00:06:00\nINDEX 01 00:08:00\nTRACK 03 AUDIO\nINDEX 01 00:12:00\n",
      kImageSectors);
  disc.host.OnMessages = [](testing::FakeHost& Host, int Call) {
    if (Call == 5) Host.GapIndex = 2;
  };
  ASSERT_EQ(disc.Run(), "");
  EXPECT_EQ(disc.host.Log[6], "TrackStart is 00:06:00  Start Block is 450");
  disc.ExpectFiles({{"disc_Track01.wav", 0, 450, 2352},
                    {"disc_Track02.wav", 450, 899, 2352},
                    {"disc_Track03.wav", 900, kImageSectors - 1, 2352}});
}

// A cancel in the second image a track takes stops it there, deletes it and ends the run.
TEST(GapModes, CancelInALaterImageOfATrack) {
  Disc disc(
      "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 00:00:03\n"
      "FILE b.bin BINARY\nINDEX 01 00:00:01\nTRACK 03 AUDIO\nINDEX 01 00:00:03\n",
      0, 0, "");
  testing::WriteImage(disc.dir / "a.bin", 5, 0, 0);
  testing::WriteImage(disc.dir / "b.bin", 6, 0, 5);
  disc.host.GapIndex = 2;
  disc.host.OnMessages = [](testing::FakeHost& Host, int Call) {
    // Track 1 takes 3 sectors, and the gap of track 2 takes the other 2 of a.bin, so the sixth
    // call belongs to the first sector read from b.bin.
    if (Call == 3 + 2 + 1) Host.Cancel = true;  // track 2's first sector of b.bin
  };
  ASSERT_EQ(disc.Run(), "");
  EXPECT_EQ(Lines(disc.host.Log.end() - 6, disc.host.Log.end()),
            (Lines{"CUE reports track as AUDIO", "disc_Track02.wav aborted",
                   "disc_Track02.wav has been deleted", "", "***CANCELED BY USER***", ""}));
  // What track 2 had already received from a.bin goes with it: the cancel removes the whole file,
  // not just the part from the second image.
  disc.ExpectFiles({{"disc_Track01.wav", 0, 2, 2352}});
}

// The cue sheet of the track files, for each gap setting: its lines, and a second run on it with
// the same settings, which gives the same track files and the same sheet again.
TEST(TrackCueSheetRun, DescribesTheTrackFilesAndConvertsToThemAgain) {
  const std::string cue =
      "REM COMMENT \"test\"\nTITLE \"Disc\"\nFILE \"IMAGE.BIN\" BINARY\n"
      "  TRACK 01 MODE1/2352\n    INDEX 00 00:00:00\n    INDEX 01 00:00:02\n"
      "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    FLAGS DCP\n    INDEX 00 00:00:20\n"
      "    INDEX 01 00:00:30\n    INDEX 02 00:00:40\n"
      "  TRACK 03 AUDIO\n    PREGAP 00:00:05\n    INDEX 01 00:00:50\n"
      "  TRACK 04 AUDIO\n    ISRC ABCDE1234567\n    INDEX 00 00:00:60\n    INDEX 01 00:00:70\n"
      "    POSTGAP 00:00:10\n";
  const std::string head =
      "REM COMMENT \"test\"\r\nTITLE \"Disc\"\r\nFILE \"disc_Track01.iso\" BINARY\r\n"
      "  TRACK 01 MODE1/2048\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:00:02\r\n"
      "FILE \"disc_Track02.wav\" WAVE\r\n  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n"
      "    FLAGS DCP\r\n";
  const struct {
    const char* name;
    int gaps;
    std::string sheet;  // after head
    std::vector<ExpectedFile> files;
  } cases[] = {
      // Each file holds the first sector of the next track's gap, which its PREGAP then leaves
      // out; track 3's first sector is in its own file only.
      {"left out",
       0,
       "    PREGAP 00:00:09\r\n    INDEX 01 00:00:00\r\n    INDEX 02 00:00:10\r\n"
       "FILE \"disc_Track03.wav\" WAVE\r\n  TRACK 03 AUDIO\r\n    PREGAP 00:00:05\r\n"
       "    INDEX 01 00:00:00\r\n"
       "FILE \"disc_Track04.wav\" WAVE\r\n  TRACK 04 AUDIO\r\n    ISRC ABCDE1234567\r\n"
       "    PREGAP 00:00:09\r\n    INDEX 01 00:00:00\r\n    POSTGAP 00:00:10\r\n",
       {{"disc_Track01.iso", 0, 20, 2048},
        {"disc_Track02.wav", 30, 49, 2352},
        {"disc_Track03.wav", 50, 60, 2352},
        {"disc_Track04.wav", 70, 99, 2352}}},
      // Track 1 is written with 2048 bytes a sector: track 2's gap goes with track 2.
      {"appended",
       1,
       "    INDEX 00 00:00:00\r\n    INDEX 01 00:00:10\r\n    INDEX 02 00:00:20\r\n"
       "FILE \"disc_Track03.wav\" WAVE\r\n  TRACK 03 AUDIO\r\n    PREGAP 00:00:05\r\n"
       "    INDEX 01 00:00:00\r\n"
       "  TRACK 04 AUDIO\r\n    ISRC ABCDE1234567\r\n    INDEX 00 00:00:10\r\n"
       "FILE \"disc_Track04.wav\" WAVE\r\n    INDEX 01 00:00:00\r\n    POSTGAP 00:00:10\r\n",
       {{"disc_Track01.iso", 0, 19, 2048},
        {"disc_Track02.wav", 20, 49, 2352},
        {"disc_Track03.wav", 50, 69, 2352},
        {"disc_Track04.wav", 70, 99, 2352}}},
      {"prepended",
       2,
       "    INDEX 00 00:00:00\r\n    INDEX 01 00:00:10\r\n    INDEX 02 00:00:20\r\n"
       "FILE \"disc_Track03.wav\" WAVE\r\n  TRACK 03 AUDIO\r\n    PREGAP 00:00:05\r\n"
       "    INDEX 01 00:00:00\r\n"
       "FILE \"disc_Track04.wav\" WAVE\r\n  TRACK 04 AUDIO\r\n    ISRC ABCDE1234567\r\n"
       "    INDEX 00 00:00:00\r\n    INDEX 01 00:00:10\r\n    POSTGAP 00:00:10\r\n",
       {{"disc_Track01.iso", 0, 19, 2048},
        {"disc_Track02.wav", 20, 49, 2352},
        {"disc_Track03.wav", 50, 59, 2352},
        {"disc_Track04.wav", 60, 99, 2352}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc(cue, 100);
    disc.host.GapIndex = c.gaps;
    disc.host.WriteCue = true;
    ASSERT_EQ(disc.Run(), "");
    EXPECT_EQ(disc.host.Log.back(), "disc_Tracks.cue has been written");
    EXPECT_EQ(disc.host.Log[disc.host.Log.size() - 2], "");
    const std::string sheet = testing::ReadFileBytes(disc.Out("disc_Tracks.cue"));
    EXPECT_EQ(sheet, head + c.sheet);
    for (const auto& file : c.files) {
      SCOPED_TRACE(file.Name);
      EXPECT_TRUE(testing::ReadFileBytes(disc.Out(file.Name)) == testing::ExpectedBytes(file));
    }
    EXPECT_EQ(disc.OutputNames().size(), c.files.size() + 1);

    testing::FakeHost again;
    again.CueName = disc.Out("disc_Tracks.cue");
    std::filesystem::create_directory(disc.dir / "again");
    again.OutputAnswer = disc.dir / "again/disc.iso";
    again.GapIndex = c.gaps;
    again.WriteCue = true;
    ASSERT_NO_THROW(ConvertImage(again));
    for (const auto& file : c.files) {
      SCOPED_TRACE(file.Name);
      EXPECT_TRUE(testing::ReadFileBytes(disc.dir / ("again/" + file.Name)) ==
                  testing::ReadFileBytes(disc.Out(file.Name)));
    }
    EXPECT_EQ(testing::ReadFileBytes(disc.dir / "again/disc_Tracks.cue"), sheet);
  }
}

// An image's name reaches the log as the folder holds it: read in a code page, or with a tab
// kept (a tab inside the quotes belongs to the name).
TEST(GapModes, TheLogNamesEachImageAsFound) {
  const struct {
    const char* name;
    std::string sheetName;
    std::string fileName;
  } cases[] = {
      {"CP1252", "Caf\xE9.bin", "Caf\xC3\xA9.bin"},
      {"CP932 with 0x5C in a character", "\x83\x5C\x83\x69\x83\x5E.bin",
       "\xE3\x82\xBD\xE3\x83\x8A\xE3\x82\xBF.bin"},
      {"a tab", "a\tb.bin", "a\tb.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc("FILE gap.bin BINARY\nTRACK 01 AUDIO\nINDEX 00 00:00:00\nFILE \"" + c.sheetName +
                  "\" BINARY\nINDEX 01 00:00:00\n",
              3, 0, "gap.bin");
    testing::WriteImage(disc.dir / c.fileName, 4, 0, 3);
    disc.host.GapIndex = 2;
    ASSERT_EQ(disc.Run(), "");
    EXPECT_EQ(disc.host.Log,
              Join({{"Track 1", "End Block is 3", "Continues in " + c.fileName, "End Block is 4"},
                    Wav("Track01"),
                    {""}}));
    disc.ExpectFiles({{"disc_Track01.wav", 0, 6, 2352}});
  }
}

// The sheet's text lines that are no UTF-8 are carried in one code page: the one that found the
// image, else the first in which all of them read. Shift-JIS text is often valid Windows-1252
// too (ソナタ and 表 are), so a line-by-line choice mixes the two.
TEST(TrackCueSheetRun, CarriesTheSheetsTextInOneCodePage) {
  const std::string sonata = "\x83\x5C\x83\x69\x83\x5E";                  // ソナタ in CP932
  const std::string sonataUtf8 = "\xE3\x82\xBD\xE3\x83\x8A\xE3\x82\xBF";  // in UTF-8
  const struct {
    const char* name;
    std::string sheetImage, fileImage;  // the image as the FILE line and the folder name it
    std::string discTitle, performer, trackTitle;  // the sheet's bytes
    std::string text;                              // the written sheet's text lines, in order
  } cases[] = {
      {"all of it valid in both, the image found in CP932", sonata + ".bin", sonataUtf8 + ".bin",
       sonata, "\x95\x5C", "\x83\x5C",
       "TITLE \"" + sonataUtf8 + "\"|PERFORMER \"\xE8\xA1\xA8\"|TITLE \"\xE3\x82\xBD\"|"},
      // ー (0x81 0x5B) is no Windows-1252 text: the whole sheet is CP932.
      {"a track title only CP932 reads", "IMAGE.BIN", "IMAGE.BIN", sonata, "\x95\x5C", "\x81\x5B",
       "TITLE \"" + sonataUtf8 + "\"|PERFORMER \"\xE8\xA1\xA8\"|TITLE \"\xE3\x83\xBC\"|"},
      {"Windows-1252", "IMAGE.BIN", "IMAGE.BIN", "Caf\xE9", "Bj\xF6rk", "\x93Live\x94",
       "TITLE \"Caf\xC3\xA9\"|PERFORMER \"Bj\xC3\xB6rk\"|"
       "TITLE \"\xE2\x80\x9CLive\xE2\x80\x9D\"|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc("TITLE \"" + c.discTitle + "\"\r\nPERFORMER \"" + c.performer + "\"\r\nFILE \"" +
                  c.sheetImage + "\" BINARY\r\n  TRACK 01 AUDIO\r\n    TITLE \"" + c.trackTitle +
                  "\"\r\n    INDEX 01 00:00:00\r\n",
              4, 0, c.fileImage);
    disc.host.WriteCue = true;
    ASSERT_EQ(disc.Run(), "");
    std::string text;  // its TITLE and PERFORMER lines, trimmed, each ended by "|"
    std::istringstream sheet(testing::ReadFileBytes(disc.Out("disc_Tracks.cue")));
    for (std::string line; std::getline(sheet, line);) {
      line = line.substr(line.find_first_not_of(' '));
      if (line.ends_with('\r')) line.pop_back();
      if (line.starts_with("TITLE") || line.starts_with("PERFORMER")) text += line + "|";
    }
    EXPECT_EQ(text, c.text);
  }
}

// The setting as read at the last track's start decides; the sheet then lists every track.
TEST(TrackCueSheetRun, SettingReadAtEachTracksStart) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    Disc disc(
        "FILE IMAGE.BIN BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
        "INDEX 00 00:00:03\nINDEX 01 00:00:05\n",
        10);
    disc.host.WriteCue = !on;
    disc.host.OnMessages = [on](testing::FakeHost& Host, int Call) {
      if (Call == 1) Host.WriteCue = on;
    };
    ASSERT_EQ(disc.Run(), "");
    EXPECT_EQ(testing::FileExists(disc.Out("disc_Tracks.cue")), on);
    if (on) {
      EXPECT_EQ(testing::ReadFileBytes(disc.Out("disc_Tracks.cue")),
                "FILE \"disc_Track01.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                "FILE \"disc_Track02.wav\" WAVE\r\n  TRACK 02 AUDIO\r\n    PREGAP 00:00:01\r\n"
                "    INDEX 01 00:00:00\r\n");
    }
  }
}

// The sheet comes only after the last track: not after a cancel or an error; and never in place
// of an input of the run, nor without leave to replace an existing one: either stops the run at
// its start, with no track written.
TEST(TrackCueSheetRun, WrittenOnlyAfterTheLastTrackAndNeverOverAnInput) {
  const std::string cue =
      "FILE IMAGE.BIN BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
      "INDEX 00 00:00:03\nINDEX 01 00:00:05\n";
  {
    SCOPED_TRACE("cancelled");
    Disc disc(cue, 10);
    disc.host.WriteCue = true;
    testing::WriteFileBytes(disc.Out("disc_Tracks.cue"), "earlier");
    disc.host.OnMessages = [](testing::FakeHost& Host, int Call) {
      if (Call == 2) Host.Cancel = true;
    };
    ASSERT_EQ(disc.Run(), "");
    EXPECT_EQ(disc.host.Log.back(), "");
    EXPECT_EQ(testing::ReadFileBytes(disc.Out("disc_Tracks.cue")), "earlier");
  }
  {
    SCOPED_TRACE("an error in the last track");
    Disc disc(cue + "TRACK 03 AUDIO\nINDEX 01 00:0x:00\n", 10);
    disc.host.WriteCue = true;
    EXPECT_EQ(disc.Run(), "'0x' is not a valid integer value");
    EXPECT_FALSE(testing::FileExists(disc.Out("disc_Tracks.cue")));
  }
  {
    SCOPED_TRACE("the cue sheet itself");
    Disc disc(cue, 10);
    testing::WriteFileBytes(disc.dir / "x_Tracks.cue", cue);
    disc.host.CueName = disc.dir / "x_Tracks.cue";
    disc.host.OutputAnswer = disc.dir / "x.bin";
    disc.host.WriteCue = true;
    EXPECT_EQ(disc.Run(), "File access denied");
    EXPECT_EQ(disc.ErrorPlace, "x_Tracks.cue");
    EXPECT_EQ(testing::ReadFileBytes(disc.dir / "x_Tracks.cue"), cue);
    EXPECT_TRUE(disc.host.Log.empty());
    EXPECT_FALSE(testing::FileExists(disc.dir / "x_Track01.wav"));
  }
  {
    SCOPED_TRACE("an image");
    Disc disc("FILE x_Tracks.cue BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", 10, 0,
              "x_Tracks.cue");
    disc.host.OutputAnswer = disc.dir / "x.bin";
    disc.host.WriteCue = true;
    EXPECT_EQ(disc.Run(), "File access denied");
    EXPECT_EQ(disc.ErrorPlace, "x_Tracks.cue");
    EXPECT_TRUE(disc.host.Log.empty());
    EXPECT_FALSE(testing::FileExists(disc.dir / "x_Track01.wav"));
  }
  {
    SCOPED_TRACE("no leave to replace");
    Disc disc(cue, 10);
    disc.host.WriteCue = true;
    disc.host.MayReplace = false;
    testing::WriteFileBytes(disc.Out("disc_Tracks.cue"), "earlier");
    EXPECT_EQ(disc.Run(), "File exists");
    EXPECT_EQ(disc.ErrorPlace, "out/disc_Tracks.cue");
    EXPECT_TRUE(disc.host.Log.empty());
  }
}

// A track file name with a double quote or a backslash cannot stand in a FILE line that readers
// take: with the sheet to be written, such a base name is refused before anything is written,
// or, the setting turned on during the run, in place of the sheet. Without the sheet the name
// is a track file name like any other.
TEST(TrackCueSheetRun, RefusesANameNoReaderTakes) {
  const std::string cue = std::string(kFile) +
                          "TRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"
                          "TRACK 02 AUDIO\r\nINDEX 00 00:00:02\r\nINDEX 01 00:00:02\r\n";
  for (const char* base : {"AC\\DC Live", "Say \"Hi\""}) {
    SCOPED_TRACE(base);
    const std::string refusal =
        std::string(base) + " cannot be written into a cue sheet: it holds a quote or backslash";
    const std::vector<std::string> tracks = {std::string(base) + "_Track01.wav",
                                             std::string(base) + "_Track02.wav"};
    {
      Disc disc(cue, 3);
      disc.host.OutputAnswer = disc.Out(std::string(base) + ".iso");
      disc.host.WriteCue = true;
      EXPECT_EQ(disc.Run(), refusal);
      EXPECT_TRUE(disc.host.Log.empty());
      EXPECT_TRUE(disc.OutputNames().empty());
    }
    {
      Disc disc(cue, 3);
      disc.host.OutputAnswer = disc.Out(std::string(base) + ".iso");
      disc.host.OnMessages = [](testing::FakeHost& Host, int) { Host.WriteCue = true; };
      EXPECT_EQ(disc.Run(), refusal);
      EXPECT_EQ(disc.OutputNames(), tracks);
    }
    {
      Disc disc(cue, 3);
      disc.host.OutputAnswer = disc.Out(std::string(base) + ".iso");
      EXPECT_EQ(disc.Run(), "");
      EXPECT_EQ(disc.OutputNames(), tracks);
    }
  }
}

// Images of cooked sectors (an ISO's 2048 bytes, 2336 of Mode 2) hold each sector as it is
// written: Count of them from the disc's sector First, with Tail bytes of the next one.
void WriteCookedImage(const std::string& Path, std::int64_t First, std::int64_t Count,
                      std::int32_t Size, std::int64_t Tail = 0) {
  // The sectors of TrackBytes include both ends, so Count sectors end at First + Count - 1. The
  // tail is cut from the sector that follows: First 0, Count 8 and Tail 2000 give sectors 0 to 7
  // and the first 2000 bytes of sector 8.
  testing::WriteFileBytes(Path, testing::TrackBytes(First, First + Count - 1, Size) +
                                    testing::TrackBytes(First + Count, First + Count, Size)
                                        .substr(0, static_cast<std::size_t>(Tail)));
}

// An ISO holding two tracks and a BIN of audio: times count 2048-byte sectors in the ISO, and
// its tracks come out as the ISO holds them, with no warning.
TEST(CookedImages, TakeTracksAtTheirOwnSectorSize) {
  // 00:00:06 is block 6 in the ISO, which is byte 6 x 2048. Counting it by 2352 bytes would start
  // track 2 in the middle of a sector. The BIN after it counts by 2352 again, and its block 2 is
  // sector 102, since that image begins with sector 100.
  Disc disc(
      "FILE \"game.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
      "  TRACK 02 MODE1/2048\n    INDEX 00 00:00:04\n    INDEX 01 00:00:06\n"
      "FILE \"game (Track 3).bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 00 00:00:00\n"
      "    INDEX 01 00:00:02\n",
      0, 0, "");
  WriteCookedImage(disc.dir / "game.iso", 0, 10, 2048);
  testing::WriteImage(disc.dir / "game (Track 3).bin", 5, 0, 100);
  ASSERT_EQ(disc.Run(), "");
  EXPECT_EQ(disc.host.Log,
            Join({{"Track 1", " TrackEnd is 00:00:04   End Block is 4"},
                  Written("MODE1/2048", "disc_Track01.iso"),
                  {"", "Track 2", "TrackStart is 00:00:06  Start Block is 6", "End Block is 10"},
                  Written("MODE1/2048", "disc_Track02.iso"),
                  {"", "Track 3", "TrackStart is 00:00:02  Start Block is 2", "End Block is 5"},
                  Written("AUDIO", "disc_Track03.wav"),
                  {""}}));
  disc.ExpectFiles({{"disc_Track01.iso", 0, 4, 2048},
                    {"disc_Track02.iso", 6, 9, 2048},
                    {"disc_Track03.wav", 102, 104, 2352}});
  // Progress counts sectors, whatever their size: 1, 10 and 11 of 15.
  ASSERT_EQ(disc.host.Progress.size(), 5u + 4u + 3u);
  // One sector of 15 is 6.7 percent, rounded to 7.
  EXPECT_EQ(disc.host.Progress[0], 7);
  // The ninth value belongs to the last sector of the ISO: 10 of 15, or 66.7 percent.
  EXPECT_EQ(disc.host.Progress[8], 67);
  // The value follows the place in the images, not the number of sectors written. Track 3 begins
  // at the third sector of the BIN, so its first sector is number 10 + 3 = 13 of 15, or 86.7
  // percent.
  EXPECT_EQ(disc.host.Progress[9], 87);
  EXPECT_EQ(disc.host.Progress.back(), 100);
}

// Mode 2 sectors of 2336 bytes, whichever way the MODE2/2352 setting points: no box, no PSX
// line; a partial last sector is padded to 2336 bytes, and counted as one the image lacks.
TEST(CookedImages, Mode2ImagesOf2336ByteSectors) {
  for (int mode2 : {0, 1}) {
    SCOPED_TRACE(mode2);
    Disc disc(
        "FILE psx.bin BINARY\nTRACK 01 MODE2/2336\nINDEX 01 00:00:00\nTRACK 02 MODE2/2336\n"
        "INDEX 00 00:00:03\nINDEX 01 00:00:05\n",
        0, 0, "");
    WriteCookedImage(disc.dir / "psx.bin", 0, 8, 2336, 2000);
    disc.host.Mode2Index = mode2;
    ASSERT_EQ(disc.Run(), "");
    EXPECT_EQ(disc.host.Log,
              Join({{"Track 1", " TrackEnd is 00:00:03   End Block is 3"},
                    Written("MODE2/2336", "disc_Track01.iso"),
                    {"", "Track 2", "TrackStart is 00:00:05  Start Block is 5", "End Block is 9"},
                    Written("MODE2/2336", "disc_Track02.iso"),
                    {"Warning:  The image ends before this track does: it holds 3 of its 4 sectors",
                     ""}}));
    EXPECT_TRUE(disc.host.Warnings.empty());
    std::string last = testing::TrackBytes(8, 8, 2336).substr(0, 2000);
    last.resize(2336, '\0');
    EXPECT_TRUE(testing::ReadFileBytes(disc.Out("disc_Track02.iso")) ==
                testing::TrackBytes(5, 7, 2336) + last);
    EXPECT_TRUE(testing::ReadFileBytes(disc.Out("disc_Track01.iso")) ==
                testing::TrackBytes(0, 3, 2336));
  }
}

TEST(CookedImages, DifferentSectorSizesInOneImageAreRefusedBeforeAnything) {
  const struct {
    const char* name;
    std::string cue;
    std::string place;
  } cases[] = {
      {"cooked then raw",
       "FILE a.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
       "INDEX 01 00:00:05\n",
       "disc.cue:4"},
      {"two cooked sizes",
       "FILE a.bin BINARY\nTRACK 01 MODE2/2336\nINDEX 01 00:00:00\nREM\nTRACK 02 MODE1/2048\n"
       "INDEX 01 00:00:05\n",
       "disc.cue:5"},
      // The INDEX 01 line decides: track 1's lies in the second image.
      {"an INDEX 01 in the next image",
       "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 00 00:00:00\nFILE b.iso BINARY\n"
       "INDEX 01 00:00:00\nTRACK 02 MODE1/2048\nINDEX 01 00:00:05\n",
       "disc.cue:6"},
      // A track without an INDEX 01 line (its INDEX 01 hidden on a FLAGS line) still lies in
      // the image where its lines stand: read by position, its sectors would be cut wrong.
      {"a raw track whose INDEX 01 hides on another line",
       "FILE t2.bin AUDIO\nTRACK 01 MODE1/2352\n  FLAGS DCP INDEX 01 00:00:00\n"
       "  TRACK 02 MODE1/2048\n  FLAGS DCP\n  INDEX 00 00:04:00\n  INDEX 01 00:06:00\n",
       "disc.cue:4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc(c.cue, 0, 0, "");  // no image at all: nothing is asked for either
    EXPECT_EQ(disc.Run(),
              "This cue sheet puts tracks of different sector sizes in one image, which is not "
              "supported");
    EXPECT_EQ(disc.ErrorPlace, c.place);
    EXPECT_TRUE(disc.host.Log.empty());
    EXPECT_TRUE(disc.host.AskedFor.empty());
    disc.ExpectFiles({});
  }
}

}  // namespace
}  // namespace sorrelin

namespace sorrelin {
namespace {

// "Extract 2048 for mounting": of a raw MODE2/2352 image and of the same sectors cooked to 2336
// bytes, the 2048 bytes of Form 1 data of every sector, Form 2 sectors alike and counted; the
// Mode 2 line in place of the PSX line, and no box. A raw sector without the sync pattern is no
// Mode 2 sector, whatever its bytes 15 and 18 hold; cooked, the same bytes are its subheader.
TEST(Mode2Extraction, TakesTheForm1DataOfRawAndCookedSectors) {
  std::vector<std::string> sectors;
  std::string form1Data;
  for (int block = 0; block < 11; ++block) {
    sectors.push_back(testing::Mode2Sector(testing::FrameOfBlock(block), block >= 7));
    if (block == 10) sectors.back().replace(0, 12, 12, '\0');
    form1Data += sectors.back().substr(24, 2048);
  }
  for (const bool cooked : {false, true}) {
    SCOPED_TRACE(cooked ? "MODE2/2336" : "MODE2/2352");
    const std::string mode = cooked ? "MODE2/2336" : "MODE2/2352";
    testing::Disc disc("FILE psx.bin BINARY\nTRACK 01 " + mode + "\nINDEX 01 00:00:00\n", 0, 0, "");
    std::string image;
    for (const std::string& sector : sectors) image += cooked ? sector.substr(16) : sector;
    testing::WriteFileBytes(disc.dir / "psx.bin", image);
    disc.host.Mode2Index = 2;
    ASSERT_EQ(disc.Run(), "");
    EXPECT_EQ(disc.host.Log, (std::vector<std::string>{
                                 "Track 1", "End Block is 11", "CUE reports track as " + mode,
                                 "Mode 2 set:  Extracting 2048 bytes of Form 1 data",
                                 "disc_Track01.iso has been written",
                                 std::string("Warning:  ") + (cooked ? "4" : "3") +
                                     " sectors of this track are Form 2 (video or audio), which a "
                                     "2048-byte ISO cannot hold",
                                 ""}));
    EXPECT_TRUE(disc.host.Warnings.empty());
    EXPECT_TRUE(disc.host.Problems.empty());
    EXPECT_TRUE(testing::ReadFileBytes(disc.Out("disc_Track01.iso")) == form1Data);
  }
}

}  // namespace
}  // namespace sorrelin

namespace sorrelin {
namespace {

// The cue sheet written for the tracks names an extracted Mode 2 track as what its file now
// holds: 2048-byte sectors of user data.
TEST(Mode2Extraction, TheWrittenCueSheetNamesTheTrackMode1At2048) {
  // The sheet read says MODE2/2352, which no longer fits the file once 2048 bytes of each sector
  // have been taken out. Read back with the old mode, the file would be divided into sectors at
  // the wrong places.
  testing::Disc disc("FILE psx.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n", 0, 0, "");
  std::string image;
  for (int block = 0; block < 4; ++block)
    image += testing::Mode2Sector(testing::FrameOfBlock(block), false);
  testing::WriteFileBytes(disc.dir / "psx.bin", image);
  disc.host.Mode2Index = 2;
  disc.host.WriteCue = true;
  ASSERT_EQ(disc.Run(), "");
  const std::string sheet = testing::ReadFileBytes(disc.Out("disc_Tracks.cue"));
  // The sheet is added to the message of a failed check, so that the line actually written can be
  // seen.
  EXPECT_NE(sheet.find("TRACK 01 MODE1/2048"), std::string::npos) << sheet;
  // Looks for the bare mode name, so that neither of the Mode 2 sector sizes can remain anywhere
  // in the sheet, not only in the TRACK line.
  EXPECT_EQ(sheet.find("MODE2"), std::string::npos) << sheet;
}

}  // namespace
}  // namespace sorrelin
