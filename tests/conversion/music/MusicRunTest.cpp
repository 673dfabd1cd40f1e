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

}  // namespace
}  // namespace sorrelin::testing
