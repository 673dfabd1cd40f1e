// Tests of whole conversion runs: which sectors land in which track file, the run log, the
// commands' enabled states and the errors, over cue sheets in the layouts real tools write.
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/SectorGeometry.h"
#include "tests/support/ConversionHarness.h"

namespace sorrelin {
namespace {

using testing::Disc;
using testing::ExpectedFile;
using Lines = std::vector<std::string>;

constexpr std::int64_t kImageSectors = 1000;

// The log lines of one track written to its end.
Lines Written(const std::string& Mode, const std::string& Name) {
  return {"CUE reports track as " + Mode, Name + " has been written"};
}

Lines Join(std::initializer_list<Lines> Parts) {
  Lines all;
  for (const auto& part : Parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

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
  for (int audio : {0, 1}) {
    SCOPED_TRACE(audio);
    const std::string ext = audio == 0 ? ".wav" : ".cda";
    Disc disc(cue, kImageSectors);
    disc.host.AudioIndex = audio;
    disc.host.Cancel = true;  // a press between runs does not reach this one
    EXPECT_EQ(disc.Run(), "");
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
    disc.ExpectFiles({{"disc_Track01.iso", 0, 450, kMode1DataSize},
                      {"disc_Track02" + ext, 600, 751, kRawSectorSize},
                      {"disc_Track03" + ext, 900, kImageSectors - 1, kRawSectorSize}});
    EXPECT_TRUE(disc.host.OpenEnabled);
    EXPECT_FALSE(disc.host.SaveAsEnabled);
    EXPECT_TRUE(disc.host.CancelEnabled);  // stays enabled after a normal end
    EXPECT_EQ(disc.host.Progress.back(), 100);
    EXPECT_EQ(disc.host.MessageCalls, 451 + 152 + 100);  // once a sector
  }
}

struct LayoutCase {
  const char* name;
  std::string cue;
  std::int64_t sectors;
  int mode2;
  Lines log;
  std::vector<ExpectedFile> files;
  std::string error;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, WritesTheTracksTheLayoutGives) {
  const LayoutCase& c = GetParam();
  Disc disc(c.cue, c.sectors, 0,
            c.cue.find("MY IMAGE") != std::string::npos ? "MY IMAGE.BIN" : "IMAGE.BIN");
  disc.host.Mode2Index = c.mode2;
  EXPECT_EQ(disc.Run(), c.error);
  EXPECT_EQ(disc.host.Log, c.log);
  disc.ExpectFiles(c.files);
  EXPECT_EQ(static_cast<int>(disc.host.AskedFor.size()), 0);
}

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
                   {{"disc_Track01.iso", 0, kImageSectors - 1, kMode1DataSize}},
                   ""},
        LayoutCase{
            "LfLinesAndTrackOneStartsAtZeroWhateverItsIndex",
            "FILE IMAGE.BIN BINARY\nTRACK 01 AUDIO\nINDEX 01 00:02:00\n",
            kImageSectors,
            0,
            Join({{"Track 1", "End Block is 1000"}, Written("AUDIO", "disc_Track01.wav"), {""}}),
            {{"disc_Track01.wav", 0, kImageSectors - 1, kRawSectorSize}},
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
                   {{"disc_Track01.iso", 0, 300, kMode1DataSize},
                    {"disc_Track02.wav", 450, 600, kRawSectorSize},
                    {"disc_Track03.wav", 750, kImageSectors - 1, kRawSectorSize}},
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
            {{"disc_Track01.wav", 0, 300, kRawSectorSize},
             {"disc_Track02.iso", 450, 750, kMode1DataSize},
             {"disc_Track03.iso", 900, kImageSectors - 1, kMode2DataSize}},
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
                   {{"disc_Track01.wav", 0, 4456, kRawSectorSize},
                    {"disc_Track02.wav", 1, 0, kRawSectorSize},
                    {"disc_Track03.wav", 4724, 4999, kRawSectorSize}},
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
            {{"disc_Track01.iso", 0, kImageSectors - 1, kMode1DataSize}},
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
                   {{"disc_Track01.iso", 0, kImageSectors - 1, kRawSectorSize}},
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
                   Join({{"Track 1", " TrackEnd is 00:08:00   End Block is 600"},
                         Written("MODE1/2352", "disc_Track01.iso"),
                         {"", "Track 2", "TrackStart is 00:08:00  Start Block is 600",
                          " TrackEnd is 00:10:00   End Block is 750"},
                         Written("AUDIO", "disc_Track02.wav"),
                         {"", "Track 3", "TrackStart is 00:12:00  Start Block is 900",
                          "End Block is 1000"},
                         Written("AUDIO", "disc_Track03.wav"),
                         {""}}),
                   {{"disc_Track01.iso", 0, 600, kMode1DataSize},
                    {"disc_Track02.wav", 600, 750, kRawSectorSize},
                    {"disc_Track03.wav", 900, kImageSectors - 1, kRawSectorSize}},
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
                   {{"disc_Track01.wav", 0, 450, kRawSectorSize},
                    {"disc_Track02.wav", 600, kImageSectors - 1, kRawSectorSize}},
                   ""},
        LayoutCase{"OneBinFilePerTrackNamingTheSameFileTwice",
                   "FILE \"IMAGE.BIN\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
                   "FILE \"IMAGE.BIN\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
                   kImageSectors,
                   0,
                   {"Track 1", "End Block is 1000", "CUE reports track as MODE2/2352",
                    "disc_Track01.iso has been written", "", "Track 2",
                    "TrackStart is 00:00:00  Start Block is 0", "End Block is 1000",
                    "CUE reports track as AUDIO", "disc_Track02.wav has been written", ""},
                   {{"disc_Track01.iso", 0, kImageSectors - 1, kRawSectorSize},
                    {"disc_Track02.wav", 0, kImageSectors - 1, kRawSectorSize}},
                   ""}),
    [](const auto& Info) { return std::string(Info.param.name); });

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
    testing::WriteImage(disc.dir / "elsewhere.bin", 20);
    disc.host.BinAnswer = disc.dir / "elsewhere.bin";
    EXPECT_EQ(disc.Run(), "");
    EXPECT_EQ(static_cast<int>(disc.host.AskedFor.size()), c.found ? 0 : 1);
    disc.ExpectFiles({{"disc_Track01.iso", 0, c.found ? 9 : 19, kMode1DataSize}});
  }
}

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
  disc.host.BinAnswer = disc.dir / "nothing-here.bin";
  EXPECT_EQ(disc.Run(), "File not found");
}

TEST(ConvertImage, OutputNamesTakeTheTextBeforeTheFirstDot) {
  const struct {
    const char* output;
    const char* file;
  } cases[] = {{"out/disc.one.iso", "disc_Track01.iso"},
               {"out/plain", "plain_Track01.iso"},
               {"out/.hidden.iso", "_Track01.iso"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    Disc disc(std::string(kFile) + "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n", 3);
    disc.host.OutputAnswer = disc.dir / c.output;
    EXPECT_EQ(disc.Run(), "");
    disc.ExpectFiles({{c.file, 0, 2, kMode1DataSize}});
    EXPECT_EQ(disc.host.Log[3], std::string(c.file) + " has been written");
  }
}

TEST(ConvertImage, ErrorsEndTheRunWithTheirMessages) {
  const std::string twoTracks = std::string(kFile) +
                                "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                                "TRACK 02 AUDIO\r\nINDEX 00 00:0x:00\r\nINDEX 01 00:08:00\r\n";
  {
    SCOPED_TRACE("missing cue sheet");
    Disc disc(twoTracks, kImageSectors);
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
    disc.host.OutputAnswer = disc.dir / "no/such/folder/disc.iso";
    EXPECT_EQ(disc.Run(), "Invalid filename");
    EXPECT_EQ(disc.host.Log,
              (Lines{"Track 1", "End Block is 1000", "CUE reports track as MODE1/2352"}));
  }
}

TEST(ConvertImage, CancelDuringATrackDeletesItAndStops) {
  const std::string cue = std::string(kFile) +
                          "TRACK 01 MODE1/2352\r\nINDEX 01 00:00:00\r\n"
                          "TRACK 02 AUDIO\r\nINDEX 00 00:04:00\r\nINDEX 01 00:06:00\r\n"
                          "TRACK 03 AUDIO\r\nINDEX 00 00:08:00\r\nINDEX 01 00:10:00\r\n";
  const struct {
    const char* name;
    int atCall;  // the message pump call at which Cancel is pressed
    int track;   // the track being written then
    bool pressTwice;
  } cases[] = {{"during track 2", 301 + 10, 2, false},
               {"twice", 301 + 10, 2, true},
               {"at the last sector of track 2", 301 + 151, 2, false},
               {"at the image's last sector", 301 + 151 + 250, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc(cue, kImageSectors);
    disc.host.OnMessages = [&c](testing::FakeHost& host, int call) {
      if (call == c.atCall || (c.pressTwice && call == c.atCall + 1)) host.Cancel = true;
    };
    EXPECT_EQ(disc.Run(), "");
    const std::string name = "disc_Track0" + std::to_string(c.track) + ".wav";
    const Lines tail = {"CUE reports track as AUDIO", name + " aborted",
                        name + " has been deleted",   "",
                        "***CANCELED BY USER***",     ""};
    ASSERT_GE(disc.host.Log.size(), tail.size());
    EXPECT_EQ(Lines(disc.host.Log.end() - tail.size(), disc.host.Log.end()), tail);
    std::vector<ExpectedFile> kept = {{"disc_Track01.iso", 0, 300, kMode1DataSize}};
    if (c.track == 3) kept.push_back({"disc_Track02.wav", 450, 600, kRawSectorSize});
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
  disc.host.OnMessages = [&disc](testing::FakeHost& host, int call) {
    if (call != 5) return;
    host.Cancel = true;
    // Someone moves the file away while it is written.
    std::filesystem::rename(disc.Out("disc_Track01.wav"), disc.dir / "moved.wav");
  };
  EXPECT_EQ(disc.Run(), "");
  EXPECT_EQ(disc.host.Log[disc.host.Log.size() - 4], "disc_Track01.wav could not be deleted");
}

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
  disc.ExpectFiles({{"disc_Track01.iso", 0, 300, kRawSectorSize},
                    {"disc_Track02.wav", 450, 600, kRawSectorSize},
                    {"disc_Track03.iso", 750, 900, kMode2DataSize},
                    {"disc_Track04.cda", 910, kImageSectors - 1, kRawSectorSize}});
}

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
    const std::int32_t size = audio ? kRawSectorSize : kMode1DataSize;
    std::string lastSector = testing::SectorBytes(100).substr(0, kTail);
    lastSector.resize(kRawSectorSize, '\0');
    std::string expected =
        testing::TrackBytes(85, 99, size) + lastSector.substr(audio ? 0 : kSectorHeaderSize, size);
    if (audio)
      expected = testing::WaveHeaderFor(static_cast<std::int64_t>(expected.size())) + expected;
    EXPECT_TRUE(testing::ReadFileBytes(
                    disc.Out(std::string("disc_Track02.") + (audio ? "wav" : "iso"))) == expected);
    EXPECT_EQ(disc.host.Log[disc.host.Log.size() - 4], "End Block is 100");
  }
}

TEST(ConvertImage, EndBlockRoundsHalfSectorsToEven) {
  const struct {
    std::int64_t sectors, tail, endBlock;
  } cases[] = {{10, kRawSectorSize / 2, 10},
               {11, kRawSectorSize / 2, 12},
               {10, kRawSectorSize / 2 + 1, 11},
               {10, kRawSectorSize / 2 - 1, 10}};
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
    std::filesystem::rename(disc.dir / "disc.cue", disc.dir / c.cueName);
    disc.host.CueName = disc.dir / c.cueName;
    disc.host.OutputAnswer = disc.dir / "disc.iso";
    if (c.linkInOutput) {
      std::filesystem::create_symlink(disc.dir / c.binName, disc.Out("disc_Track01.iso"));
      disc.host.OutputAnswer = disc.Out("disc.iso");
    }
    const std::string image = testing::ReadFileBytes(disc.dir / c.binName);
    const std::string sheet = testing::ReadFileBytes(disc.dir / c.cueName);
    EXPECT_EQ(disc.Run(), "File access denied");
    EXPECT_TRUE(testing::ReadFileBytes(disc.dir / c.binName) == image);
    EXPECT_TRUE(testing::ReadFileBytes(disc.dir / c.cueName) == sheet);
  }
}

TEST(ConvertImage, WaveTrackTooLongForItsHeaderIsRefused) {
  testing::Disc disc("FILE IMAGE.BIN BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n", 1);
  constexpr std::int64_t kSectorsOver4GiB = (std::int64_t{1} << 32) / kRawSectorSize + 1;
  std::filesystem::resize_file(disc.dir / "IMAGE.BIN", kSectorsOver4GiB * kRawSectorSize);
  EXPECT_EQ(disc.Run(), "Track 1 is too long for a WAV file; choose Convert to CDA for it");
  EXPECT_EQ(disc.host.Log[1], "End Block is " + std::to_string(kSectorsOver4GiB));
  disc.ExpectFiles({});
}

}  // namespace
}  // namespace sorrelin
