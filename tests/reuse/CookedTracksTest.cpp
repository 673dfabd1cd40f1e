// Sets whose data tracks are cooked (MODE1/2048, MODE2/2336: images of 2048- or 2336-byte
// sectors), as PC, PC Engine, Saturn and Neo Geo CD discs come: an ISO 9660 volume made by
// genisoimage with WAV files beside it, a MODE2/2336 image, and an image that mixes sector sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/AudioFixture.h"
#include "tests/support/ConversionHarness.h"

namespace sorrelin {
namespace {

using testing::Disc;
using testing::ReadFileBytes;
using testing::TrackBytes;
using testing::WaveHeaderFor;
using testing::WriteFileBytes;

bool Logged(const Disc& Disc, const std::string& Line) {
  return std::find(Disc.host.Log.begin(), Disc.host.Log.end(), Line) != Disc.host.Log.end();
}

// Writes a WAVE image of sectors First..Last of the fixture's numbering.
void WriteWaveImage(const std::string& Path, std::int64_t First, std::int64_t Last) {
  const std::string audio = TrackBytes(First, Last, 2352);
  WriteFileBytes(Path, WaveHeaderFor(static_cast<std::int64_t>(audio.size())) + audio);
}

std::string WaveFile(std::int64_t First, std::int64_t Last) {
  const std::string audio = TrackBytes(First, Last, 2352);
  return WaveHeaderFor(static_cast<std::int64_t>(audio.size())) + audio;
}

const char* const kIsoAndWaves =
    "FILE \"GAME.ISO\" BINARY\r\n"
    "  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n"
    "FILE \"TRACK02.WAV\" WAVE\r\n"
    "  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:02:00\r\n"
    "FILE \"TRACK03.WAV\" WAVE\r\n"
    "  TRACK 03 AUDIO\r\n    INDEX 01 00:00:00\r\n";

// The ISO track is the volume byte for byte in every gap mode (no warning, no PSX line), its
// image's size counted in 2048-byte sectors; the gap in front of track 2 follows the setting.
TEST(CookedTracks, IsoAndWavesGiveTheVolumeAndTheAudio) {
  const struct {
    int gaps;
    std::int64_t track2First;  // in the fixture's numbering of TRACK02.WAV: 1000..1399
  } cases[] = {{0, 1150}, {1, 1000}, {2, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gaps);
    Disc disc(kIsoAndWaves, 0, 0, "");
    const std::string tree = disc.dir.SubFolder("tree");
    WriteFileBytes(tree + "README.TXT", "A disc's own file.\n");
    WriteFileBytes(tree + "DATA.BIN", TrackBytes(0, 99, 2352));
    testing::RunTool(
        {"genisoimage", "-quiet", "-r", "-J", "-V", "GAME", "-o", disc.dir / "GAME.ISO", tree});
    WriteWaveImage(disc.dir / "TRACK02.WAV", 1000, 1399);
    WriteWaveImage(disc.dir / "TRACK03.WAV", 2000, 2199);
    disc.host.GapIndex = c.gaps;
    ASSERT_EQ(disc.Run(), "");
    const std::string volume = ReadFileBytes(disc.dir / "GAME.ISO");
    ASSERT_EQ(volume.size() % 2048, 0u);
    EXPECT_TRUE(ReadFileBytes(disc.Out("disc_Track01.iso")) == volume);
    testing::RunTool({"isoinfo", "-l", "-i", disc.Out("disc_Track01.iso")});
    EXPECT_TRUE(ReadFileBytes(disc.Out("disc_Track02.wav")) == WaveFile(c.track2First, 1399));
    EXPECT_TRUE(ReadFileBytes(disc.Out("disc_Track03.wav")) == WaveFile(2000, 2199));
    EXPECT_TRUE(Logged(disc, "End Block is " + std::to_string(volume.size() / 2048)));
    EXPECT_TRUE(disc.host.Warnings.empty());
    for (const auto& line : disc.host.Log) {
      EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
      EXPECT_EQ(line.find("PSX"), std::string::npos) << line;
    }
  }
}

// A MODE2/2336 image: positions are frames times 2336 bytes, and the track files are its sectors
// as they are, whatever the MODE2/2352 setting.
TEST(CookedTracks, Mode2336ImageIsReadIn2336ByteSectors) {
  const char* const cue =
      "FILE \"GAME.BIN\" BINARY\r\n"
      "  TRACK 01 MODE2/2336\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 02 MODE2/2336\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n";
  for (const int gaps : {0, 1, 2}) {
    for (const int mode2 : {0, 1}) {
      SCOPED_TRACE(std::to_string(gaps) + " " + std::to_string(mode2));
      Disc disc(cue, 0, 0, "");
      WriteFileBytes(disc.dir / "GAME.BIN", TrackBytes(0, 599, 2336));
      disc.host.GapIndex = gaps;
      disc.host.Mode2Index = mode2;
      ASSERT_EQ(disc.Run(), "");
      // Neither track takes the other's gap: it stays with track 2 unless left out.
      if (gaps != 0) {
        EXPECT_TRUE(ReadFileBytes(disc.Out("disc_Track01.iso")) == TrackBytes(0, 299, 2336));
      }
      EXPECT_TRUE(ReadFileBytes(disc.Out("disc_Track02.iso")) ==
                  TrackBytes(gaps == 0 ? 450 : 300, 599, 2336));
      EXPECT_TRUE(Logged(disc, gaps == 0 ? "TrackStart is 00:06:00  Start Block is 450"
                                         : "TrackStart is 00:04:00  Start Block is 300"));
      EXPECT_TRUE(Logged(disc, "End Block is 600"));
      EXPECT_TRUE(disc.host.Warnings.empty());
      for (const auto& line : disc.host.Log) EXPECT_EQ(line.find("PSX"), std::string::npos) << line;
    }
  }
}

// An image whose tracks have different sector sizes ends the run before anything is written.
TEST(CookedTracks, MixedSectorSizesInOneImageAreRefused) {
  const char* const cues[] = {
      "FILE \"GAME.BIN\" BINARY\r\n"
      "  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n    INDEX 00 00:02:00\r\n    INDEX 01 00:04:00\r\n",
      "FILE \"GAME.BIN\" BINARY\r\n"
      "  TRACK 01 MODE2/2336\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 02 MODE1/2048\r\n    INDEX 01 00:02:00\r\n",
      // The second image mixes; the first, fine on its own, is not written either.
      "FILE \"A.BIN\" BINARY\r\n"
      "  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
      "FILE \"GAME.BIN\" BINARY\r\n"
      "  TRACK 02 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 03 MODE2/2336\r\n    INDEX 01 00:02:00\r\n",
  };
  for (const char* cue : cues) {
    SCOPED_TRACE(cue);
    Disc disc(cue, 0, 0, "");
    WriteFileBytes(disc.dir / "GAME.BIN", TrackBytes(0, 399, 2048));
    testing::WriteImage(disc.dir / "A.BIN", 100);
    EXPECT_EQ(disc.Run(),
              "This cue sheet puts tracks of different sector sizes in one image, which is not "
              "supported");
    EXPECT_TRUE(disc.OutputNames().empty());
  }
}

}  // namespace
}  // namespace sorrelin
