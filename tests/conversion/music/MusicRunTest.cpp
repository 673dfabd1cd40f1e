// Tests of a whole run that writes FLAC and WavPack tracks: their samples against the .cda files
// the run writes for the same tracks, the tools' own checks, the tags and names from the sheet,
// the written cue sheet, the log's order, the same bytes on any number of processors, Cancel,
// and the replace rules over the new names.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>

#include "tests/conversion/music/MusicFixture.h"
#include "tests/support/ConversionHarness.h"

namespace sorrelin::testing {
namespace {

constexpr int kFlac = 2;
constexpr int kWavPack = 3;
constexpr int kCda = 1;

// An EAC rip of three audio tracks: REM lines, the disc's words, a title in Windows-1252, two
// equal titles, a title of characters file systems refuse; track 2 has a gap.
const char* const kSheet =
    "REM GENRE \"Hard Rock\"\r\nREM DATE 1980\r\nREM DISCID 7A0A3B09\r\n"
    "REM COMMENT \"ExactAudioCopy v1.0b3\"\r\nPERFORMER \"AC/DC\"\r\nTITLE \"Back in Black\"\r\n"
    "FILE \"IMAGE.BIN\" BINARY\r\n"
    "  TRACK 01 AUDIO\r\n    TITLE \"Caf\xe9\"\r\n    ISRC AUAP08000001\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    TITLE \"Who? Me: \"Live\"\"\r\n    PERFORMER \"Guest\"\r\n"
    "    SONGWRITER \"Young\"\r\n    REM REPLAYGAIN_TRACK_GAIN -6.02 dB\r\n"
    "    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n"
    "  TRACK 03 AUDIO\r\n    TITLE \"Caf\xe9\"\r\n    INDEX 01 00:09:00\r\n";
constexpr std::int64_t kSectors = 900;

const std::vector<std::string> kTitleNames = {"01 - Caf\xc3\xa9", "02 - Who_ Me_ _Live_",
                                              "03 - Caf\xc3\xa9"};

std::string Extension(int Audio) { return Audio == kFlac ? ".flac" : ".wv"; }

// The raw samples of an encoded track, as the format's own tool decodes them.
std::string Decoded(const std::string& Path) {
  if (Path.ends_with(".flac"))
    return ToolOutput({"flac", "-d", "--silent", "--force-raw-format", "--endian=little",
                       "--sign=signed", "-c", Path});
  return ToolOutput({"wvunpack", "-q", "-y", "--raw", Path, "-o", "-"});
}

// The .cda files the run writes for the sheet with Gaps, by track.
std::vector<std::string> CdaTracks(int Gaps) {
  Disc disc(kSheet, kSectors);
  disc.host.AudioIndex = kCda;
  disc.host.GapIndex = Gaps;
  EXPECT_EQ(disc.Run(), "");
  std::vector<std::string> tracks;
  for (const char* name : {"disc_Track01.cda", "disc_Track02.cda", "disc_Track03.cda"})
    tracks.push_back(ReadFileBytes(disc.Out(name)));
  return tracks;
}

// Each FLAC and WavPack track decodes to exactly the .cda the run writes for it, under every
// gap setting; every FLAC file passes flac -t and states the MD5 of those samples; the log
// gives each file's line once, in track order.
TEST(MusicRun, TracksHoldTheSamplesOfTheirCdaFiles) {
  for (const int gaps : {0, 1, 2}) {
    const std::vector<std::string> cda = CdaTracks(gaps);
    for (const int audio : {kFlac, kWavPack}) {
      SCOPED_TRACE(Extension(audio) + " gaps " + std::to_string(gaps));
      Disc disc(kSheet, kSectors);
      disc.host.AudioIndex = audio;
      disc.host.GapIndex = gaps;
      disc.host.Names = "{n} - {title}";
      ASSERT_EQ(disc.Run(), "");
      std::vector<std::string> expected;
      std::vector<std::string> written;
      for (std::size_t i = 0; i < kTitleNames.size(); ++i) {
        const std::string name = kTitleNames[i] + Extension(audio);
        expected.push_back(name);
        const std::string path = disc.Out(name);
        EXPECT_TRUE(Decoded(path) == cda[i]) << name;
        if (audio == kFlac) {
          ToolOutput({"flac", "-t", "--silent", path});
          WriteFileBytes(disc.dir / "samples", cda[i]);
          EXPECT_EQ(ToolOutput({"metaflac", "--show-md5sum", path}),
                    Md5Hex(disc.dir / "samples") + "\n");
        }
      }
      for (const std::string& line : disc.host.Log)
        if (line.ends_with(" has been written")) written.push_back(line);
      std::vector<std::string> lines;
      for (const std::string& name : expected) lines.push_back(name + " has been written");
      EXPECT_EQ(written, lines);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(disc.OutputNames(), expected);  // no working file left
    }
  }
}

// The tags of each track as the formats' tools read them back: Vorbis comments from the sheet's
// words (the title in Windows-1252 now UTF-8, the disc's PERFORMER where the track has none, the
// REM lines rippers write, DISCID left out), and the same as APEv2 tags in WavPack files.
TEST(MusicRun, TagsFromTheSheetReadBackByTheTools) {
  Disc disc(kSheet, kSectors);
  disc.host.AudioIndex = kFlac;
  ASSERT_EQ(disc.Run(), "");
  EXPECT_EQ(ToolOutput({"metaflac", "--export-tags-to=-", disc.Out("disc_Track01.flac")}),
            "TITLE=Caf\xc3\xa9\nARTIST=AC/DC\nALBUM=Back in Black\nALBUMARTIST=AC/DC\n"
            "TRACKNUMBER=1\nTRACKTOTAL=3\nDATE=1980\nGENRE=Hard Rock\n"
            "COMMENT=ExactAudioCopy v1.0b3\nISRC=AUAP08000001\n");
  EXPECT_EQ(ToolOutput({"metaflac", "--export-tags-to=-", disc.Out("disc_Track02.flac")}),
            "TITLE=Who? Me: \"Live\"\nARTIST=Guest\nALBUM=Back in Black\nALBUMARTIST=AC/DC\n"
            "COMPOSER=Young\nTRACKNUMBER=2\nTRACKTOTAL=3\nDATE=1980\nGENRE=Hard Rock\n"
            "COMMENT=ExactAudioCopy v1.0b3\nREPLAYGAIN_TRACK_GAIN=-6.02 dB\n");

  Disc wavPack(kSheet, kSectors);
  wavPack.host.AudioIndex = kWavPack;
  ASSERT_EQ(wavPack.Run(), "");
  const std::string summary = ToolOutput({"wvunpack", "-ss", wavPack.Out("disc_Track02.wv")});
  const std::string tags = summary.substr(summary.find("APEv2 tag items:"));
  for (const char* line : {"Title:             Who? Me: \"Live\"\n", "Artist:            Guest\n",
                           "Album:             Back in Black\n", "Composer:          Young\n",
                           "Year:              1980\n", "Genre:             Hard Rock\n",
                           "Track:             2/3\n"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(tags.find(line), std::string::npos) << tags;
  }
}

// Names from the template: folders made inside the output folder, values made safe, equal
// names made distinct; the written cue sheet names the files as rippers write it, with their
// folders, and its FILE type says WAVE.
TEST(MusicRun, NamesFromTheTemplateInFoldersAndInTheWrittenSheet) {
  Disc disc(kSheet, kSectors);
  disc.host.AudioIndex = kFlac;
  disc.host.Names = "{albumperformer}/{album}/{title}";
  disc.host.WriteCue = true;
  ASSERT_EQ(disc.Run(), "");
  const std::string folder = "AC_DC/Back in Black/";
  EXPECT_EQ(FilesIn(disc.Out(folder)),
            (std::vector<std::string>{"Caf\xc3\xa9 (2).flac", "Caf\xc3\xa9.flac",
                                      "Who_ Me_ _Live_.flac"}));
  const std::string sheet = ReadFileBytes(disc.Out("disc_Tracks.cue"));
  for (const std::string name :
       {"Caf\xc3\xa9.flac", "Who_ Me_ _Live_.flac", "Caf\xc3\xa9 (2).flac"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(sheet.find("FILE \"" + folder + name + "\" WAVE\r\n"), std::string::npos) << sheet;
  }
  const auto written = std::find(disc.host.Log.begin(), disc.host.Log.end(),
                                 folder + "Who_ Me_ _Live_.flac has been written");
  EXPECT_NE(written, disc.host.Log.end());
}

// The files are the same, byte for byte, however many encoders the processors allow: the run
// on 2, 3 and 9 processors has 1, 2 and 8 of them.
TEST(MusicRun, SameBytesOnAnyNumberOfProcessors) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> processors;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) processors.push_back(cpu);
  for (const int audio : {kFlac, kWavPack}) {
    std::vector<std::string> first;
    for (const std::size_t count : {2, 3, 9}) {
      SCOPED_TRACE(Extension(audio) + " on " + std::to_string(count) + " processors");
      cpu_set_t some;
      CPU_ZERO(&some);
      for (std::size_t i = 0; i < std::min(count, processors.size()); ++i)
        CPU_SET(processors[i], &some);
      ASSERT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
      Disc disc(kSheet, kSectors);
      disc.host.AudioIndex = audio;
      const std::string run = disc.Run();
      ::sched_setaffinity(0, sizeof all, &all);
      ASSERT_EQ(run, "");
      std::vector<std::string> files;
      for (const std::string& name : disc.OutputNames())
        files.push_back(ReadFileBytes(disc.Out(name)));
      if (first.empty()) first = files;
      EXPECT_TRUE(files == first);
    }
  }
}

// Cancel while tracks are encoded: each track is logged either as written or, once, as aborted
// and deleted, in track order; only the files logged as written remain, no working file.
TEST(MusicRun, CancelStopsTheEncodersAndLeavesOnlyCompleteFiles) {
  Disc disc(kSheet, kSectors);
  disc.host.AudioIndex = kFlac;
  int calls = 0;  // in track 3, after its first 100 sectors
  disc.host.OnMessages = [&calls](FakeHost& Host, int) {
    if (std::find(Host.Log.begin(), Host.Log.end(), "Track 3") != Host.Log.end() && ++calls == 100)
      Host.Cancel = true;
  };
  ASSERT_EQ(disc.Run(), "");
  std::vector<std::string> written;
  std::vector<std::string> ends;
  for (const std::string& line : disc.host.Log) {
    if (line.ends_with(" has been written")) written.push_back(line.substr(0, line.size() - 17));
    if (line.ends_with(" aborted") || line.ends_with(" has been deleted")) ends.push_back(line);
  }
  std::vector<std::string> expected;
  for (const char* name : {"disc_Track01.flac", "disc_Track02.flac", "disc_Track03.flac"}) {
    if (std::find(written.begin(), written.end(), name) != written.end()) continue;
    expected.push_back(std::string(name) + " aborted");
    expected.push_back(std::string(name) + " has been deleted");
  }
  EXPECT_EQ(ends, expected);
  const std::vector<std::string> tail = {"disc_Track03.flac has been deleted", "",
                                         "***CANCELED BY USER***", ""};
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), disc.host.Log.end() - 4));
  std::sort(written.begin(), written.end());
  EXPECT_EQ(disc.OutputNames(), written);
}

// After the last track the run waits for the encoders with the window live: Cancel then stops
// them, and the tracks not yet complete are logged and removed as during a track.
TEST(MusicRun, CancelWhileTheLastTracksAreEncoded) {
  // A last track of a minute, which its encoder takes longer over than the run takes to read it.
  Disc disc(
      "FILE \"IMAGE.BIN\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n    INDEX 01 00:02:00\r\n",
      150 + 60 * 75);
  disc.host.AudioIndex = kFlac;
  bool pressed = false;
  disc.host.OnMessages = [&pressed](FakeHost& Host, int) {
    const bool passesDone = Host.Log.back().empty() && std::find(Host.Log.begin(), Host.Log.end(),
                                                                 "Track 2") != Host.Log.end();
    if (passesDone && !pressed) pressed = Host.Cancel = true;
  };
  ASSERT_EQ(disc.Run(), "");
  if (!pressed) GTEST_SKIP() << "the encoders were done before the run waited for them";
  const std::vector<std::string> tail = {"disc_Track02.flac aborted",
                                         "disc_Track02.flac has been deleted",
                                         "***CANCELED BY USER***", ""};
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), disc.host.Log.end() - 4))
      << ::testing::PrintToString(disc.host.Log);
  EXPECT_FALSE(FileExists(disc.Out("disc_Track02.flac")));
  EXPECT_EQ(disc.OutputNames().size(), std::count(disc.host.Log.begin(), disc.host.Log.end(),
                                                  "disc_Track01.flac has been written"));
}

// The replace rules cover the names the template gives: without leave to replace, a file at one
// of them ends the run before anything is written, naming it; the window's question lists it.
TEST(MusicRun, ExistingFilesOfTheNewNamesAreNotReplaced) {
  Disc disc(kSheet, kSectors);
  disc.host.AudioIndex = kWavPack;
  disc.host.Names = "{n} - {title}";
  const std::string taken = disc.Out("02 - Who_ Me_ _Live_.wv");
  WriteFileBytes(taken, "mine");
  EXPECT_EQ(ExistingTrackFiles(disc.host), std::vector<std::string>{taken});
  disc.host.MayReplace = false;
  EXPECT_EQ(disc.Run(), "File exists");
  EXPECT_EQ(disc.ErrorPlace, "out/02 - Who_ Me_ _Live_.wv");
  EXPECT_EQ(disc.OutputNames(), std::vector<std::string>{"02 - Who_ Me_ _Live_.wv"});
  EXPECT_EQ(ReadFileBytes(taken), "mine");
}

}  // namespace
}  // namespace sorrelin::testing
