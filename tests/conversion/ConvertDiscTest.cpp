// Tests of ConvertDisc: CHD images opened as discs and CHDs made of the tracks, round trips
// through chdman on small discs made here.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "conversion/ConvertDisc.h"
#include "conversion/chd/ChdLayout.h"
#include "platform/ProgramError.h"
#include "tests/conversion/chd/ChdDiscs.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

namespace fs = std::filesystem;
using testing::FakeHost;
using testing::TempDir;

class DiscHost : public FakeHost {
 public:
  bool Chd = false;
  bool MakeChd() const override { return Chd; }
};

// Every file in Folder (none hidden left behind: the private folder is one), by name.
std::map<std::string, std::vector<unsigned char>> FilesIn(const std::string& Folder) {
  std::map<std::string, std::vector<unsigned char>> files;
  for (const auto& entry : fs::directory_iterator(Folder))
    files[entry.path().filename()] =
        entry.is_regular_file() ? FileBytes(entry.path()) : std::vector<unsigned char>{};
  return files;
}

std::vector<std::string> NamesIn(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : FilesIn(Folder)) names.push_back(name);
  return names;
}

// Runs Host's disc; the error's message, or empty.
std::string RunDisc(DiscHost& Host) {
  try {
    ConvertDisc(Host);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

struct Disc {
  const char* Name;
  std::vector<FixtureTrack> Tracks;
};

// Data and audio with a gap the image holds and one it does not; tracks that are no multiple
// of 4 frames; audio alone, whose samples the CHD stores swapped.
const Disc kDiscs[] = {
    {"mixed", {{"MODE1/2352", 90}, {"AUDIO", 60, 30}, {"AUDIO", 45, 0, 150}}},
    {"odd-lengths", {{"MODE1/2352", 83}, {"AUDIO", 101, 7}, {"AUDIO", 33, 2}}},
    {"audio", {{"AUDIO", 100}, {"AUDIO", 75, 75}, {"AUDIO", 81, 10}}},
    {"mode2", {{"MODE2/2352", 85, 0, 0, true}, {"AUDIO", 40, 20}}},
};

TEST(ConvertDiscTest, ChdGivesTheTracksOfItsSourceSheetInEveryGapMode) {
  for (const Disc& disc : kDiscs)
    for (int gaps = 0; gaps < 3; ++gaps)
      for (int audio = 0; audio < 2; ++audio) {
        SCOPED_TRACE(std::string(disc.Name) + " gaps " + std::to_string(gaps) + " audio " +
                     std::to_string(audio));
        TempDir dir;
        const FixtureDisc source = MakeChd(dir, disc.Tracks, dir / "disc.chd");
        DiscHost fromSheet, fromChd;
        for (DiscHost* host : {&fromSheet, &fromChd}) {
          host->GapIndex = gaps;
          host->AudioIndex = audio;
          host->WriteCue = true;
        }
        fromSheet.CueName = source.Cue;
        fromSheet.OutputAnswer = dir.SubFolder("sheet") + "disc.iso";
        fromChd.CueName = dir / "disc.chd";
        fromChd.OutputAnswer = dir.SubFolder("chd") + "disc.iso";
        ASSERT_EQ(RunDisc(fromSheet), "");
        ASSERT_EQ(RunDisc(fromChd), "");
        EXPECT_EQ(FilesIn(dir / "chd"), FilesIn(dir / "sheet"));
        EXPECT_TRUE(fromChd.Problems.empty());
        EXPECT_EQ(fromChd.Log.front(), "Extracting disc.chd with chdman");
        // chdman's share first, then the conversion's, to the end.
        EXPECT_TRUE(std::is_sorted(fromChd.Progress.begin(), fromChd.Progress.end()));
        EXPECT_LT(fromChd.Progress.front(), 50);
        EXPECT_EQ(fromChd.Progress.back(), 100);
      }
}

// A data track of 2048-byte sectors and audio: chdman extracts them into one image of sectors
// of two sizes, which the run splits.
TEST(ConvertDiscTest, ChdOfCookedDataAndAudioGivesItsTracks) {
  TempDir dir;
  std::vector<unsigned char> data(2048 * 100), audio(2352 * 90);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7 + 3);
  for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<unsigned char>(i * 13);
  std::ofstream(dir / "data.iso", std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
  std::ofstream(dir / "audio.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(audio.data()), static_cast<long>(audio.size()));
  std::ofstream(dir / "disc.cue") << "FILE \"data.iso\" BINARY\n  TRACK 01 MODE1/2048\n"
                                     "    INDEX 01 00:00:00\nFILE \"audio.bin\" BINARY\n"
                                     "  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n"
                                     "    INDEX 01 00:00:30\n";
  RunTool({"chdman", "createcd", "-i", dir / "disc.cue", "-o", dir / "disc.chd"});
  DiscHost host;
  host.CueName = dir / "disc.chd";
  host.OutputAnswer = dir.SubFolder("out") + "disc.iso";
  host.AudioIndex = 1;
  host.GapIndex = 2;
  ASSERT_EQ(RunDisc(host), "");
  EXPECT_EQ(FileBytes(dir / "out/disc_Track01.iso"), data);
  EXPECT_EQ(FileBytes(dir / "out/disc_Track02.cda"), audio);
  EXPECT_EQ(NamesIn(dir / "out"),
            (std::vector<std::string>{"disc_Track01.iso", "disc_Track02.cda"}));
}

// What is refused before anything is written: the output folder stays empty.
TEST(ConvertDiscTest, RefusesWhatCannotBeConvertedBeforeWriting) {
  TempDir dir;
  MakeChd(dir, {{"MODE1/2352", 90}, {"AUDIO", 90, 15}}, dir / "disc.chd");
  MakeDvdChd(dir, dir / "dvd.chd");
  MakeHardDiskChd(dir / "hd.chd");
  fs::copy_file(dir / "disc.chd", dir / "cut.chd");
  fs::resize_file(dir / "cut.chd", fs::file_size(dir / "cut.chd") / 2);
  fs::create_directory(dir / "nothing");
  struct Case {
    const char* Chd;
    const char* Path;  // $PATH for the run
    const char* Message;
  } cases[] = {
      {"dvd.chd", nullptr, "dvd.chd is a CHD of a hard disk or DVD, not of a CD"},
      {"hd.chd", nullptr, "hd.chd is a CHD of a hard disk or DVD, not of a CD"},
      {"cut.chd", nullptr, "cut.chd"},
      {"disc.chd", "nothing", "CHD images need chdman (Debian package mame-tools)"},
  };
  const std::string path = getenv("PATH");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Chd);
    if (c.Path != nullptr) setenv("PATH", (dir / c.Path).c_str(), 1);
    DiscHost host;
    host.CueName = dir / c.Chd;
    host.OutputAnswer = dir.SubFolder("out") + "disc.iso";
    const std::string message = RunDisc(host);
    setenv("PATH", path.c_str(), 1);
    EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    EXPECT_TRUE(NamesIn(dir / "out").empty());
    EXPECT_TRUE(host.OpenEnabled);
  }
}

TEST(ConvertDiscTest, CancelDuringTheExtractionLeavesNothing) {
  TempDir dir;
  MakeChd(dir, {{"MODE1/2352", 900, 0, 0, true}}, dir / "disc.chd");
  DiscHost host;
  host.CueName = dir / "disc.chd";
  host.OutputAnswer = dir.SubFolder("out") + "disc.iso";
  host.OnStep = [](FakeHost& Host, int) {
    Host.Cancel = Host.Log.size() == 1;  // "Extracting disc.chd with chdman"
  };
  ASSERT_EQ(RunDisc(host), "");
  EXPECT_EQ(host.Log.at(host.Log.size() - 2), "***CANCELED BY USER***");
  EXPECT_TRUE(NamesIn(dir / "out").empty());
}

// A CHD whose frames differ from its Data SHA1 (chdman extracts it without a word): the tracks
// written are removed, and the error says why.
TEST(ConvertDiscTest, DataThatDoesNotMatchTheChecksumEndsTheRun) {
  TempDir dir;
  MakeChd(dir, {{"MODE1/2352", 90}, {"AUDIO", 90, 15}}, dir / "disc.chd");
  constexpr long kDataSha1Offset = 64;  // of a version 5 header
  PatchFile(dir / "disc.chd", kDataSha1Offset, std::string(20, '\x5a'));
  DiscHost host;
  host.CueName = dir / "disc.chd";
  host.OutputAnswer = dir.SubFolder("out") + "disc.iso";
  host.WriteCue = true;
  EXPECT_EQ(RunDisc(host), "disc.chd is damaged: its data does not match its checksum");
  EXPECT_TRUE(NamesIn(dir / "out").empty());
}

TEST(ConvertDiscTest, RefusesToReplaceBeforeExtracting) {
  TempDir dir;
  MakeChd(dir, {{"MODE1/2352", 90}, {"AUDIO", 90, 15}}, dir / "disc.chd");
  const std::string out = dir.SubFolder("out");
  std::ofstream(out + "disc_Track02.wav") << "mine";
  DiscHost host;
  host.CueName = dir / "disc.chd";
  host.OutputAnswer = out + "disc.iso";
  EXPECT_EQ(ExistingDiscFiles(host), std::vector<std::string>{out + "disc_Track02.wav"});
  host.MayReplace = false;
  EXPECT_EQ(RunDisc(host), "File exists");
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"disc_Track02.wav"});
  EXPECT_TRUE(host.Log.empty());

  // Nor is the CHD itself replaced by the CHD of its tracks.
  host.MayReplace = true;
  host.Chd = true;
  host.OutputAnswer = dir / "disc.iso";
  EXPECT_EQ(RunDisc(host), "File access denied");
  EXPECT_TRUE(host.Log.empty());
}

// The CHD of the tracks holds the disc as chdman makes it of the source sheet, whatever the
// settings (its own sheet, or a copy where that lacks gaps or whole sectors), from a sheet and
// from a CHD.
TEST(ConvertDiscTest, ChdOfTheTracksHoldsTheSourceDisc) {
  // Raw data, whose tracks hold its sectors' user data alone, and audio, whose tracks hold it
  // whole.
  const std::vector<FixtureTrack> data = {
      {"MODE1/2352", 90}, {"AUDIO", 61, 30}, {"AUDIO", 45, 0, 150}};
  const std::vector<FixtureTrack> audio = {{"AUDIO", 90}, {"AUDIO", 61, 30}, {"AUDIO", 45, 0, 150}};
  struct Case {
    const std::vector<FixtureTrack>* Tracks;
    int Gaps;
    bool Cue;
    bool FromChd;
    bool Copy;  // made from a copy of the disc
  } cases[] = {{&audio, 2, true, false, false}, {&audio, 2, true, true, false},
               {&audio, 0, true, false, true},  {&audio, 1, true, false, true},
               {&data, 2, true, false, true},   {&data, 0, false, false, true},
               {&data, 2, true, true, true},    {&data, 0, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Tracks == &audio ? "audio" : "data") + " gaps " +
                 std::to_string(c.Gaps) + (c.Cue ? " cue" : "") + (c.FromChd ? " from a CHD" : ""));
    TempDir dir;
    const FixtureDisc source = MakeChd(dir, *c.Tracks, dir / "source.chd");
    DiscHost host;
    host.Chd = true;
    host.GapIndex = c.Gaps;
    host.WriteCue = c.Cue;
    host.CueName = c.FromChd ? dir / "source.chd" : source.Cue;
    host.OutputAnswer = dir.SubFolder("out") + "disc.iso";
    ASSERT_EQ(RunDisc(host), "");
    const std::string made = dir / "out/disc.chd";
    RunTool({"chdman", "verify", "-i", made});
    EXPECT_EQ(ChdmanDataSha1(made), ChdmanDataSha1(dir / "source.chd"));
    const ChdLayout got = ReadChdLayout(made), want = ReadChdLayout(dir / "source.chd");
    ASSERT_EQ(got.Tracks.size(), want.Tracks.size());
    for (std::size_t i = 0; i < got.Tracks.size(); ++i) {
      EXPECT_EQ(got.Tracks[i].Type, want.Tracks[i].Type);
      EXPECT_EQ(got.Tracks[i].Frames, want.Tracks[i].Frames);
      EXPECT_EQ(got.Tracks[i].Pregap, want.Tracks[i].Pregap);
      EXPECT_EQ(got.Tracks[i].PregapType, want.Tracks[i].PregapType);
    }
    EXPECT_EQ(host.Log.back(), "disc.chd has been written");
    bool said = false;
    for (const std::string& line : host.Log)
      said = said || line.find("from a copy") != std::string::npos;
    EXPECT_EQ(said, c.Copy);
    for (const std::string& name : NamesIn(dir / "out")) EXPECT_NE(name[0], '.') << name;
  }
}

TEST(ConvertDiscTest, ChdOfTheTracksKeepsAnExistingOneUnderNoClobberAndGoesOnCancel) {
  TempDir dir;
  const FixtureDisc source = MakeChd(dir, {{"AUDIO", 900, 0, 0, true}}, dir / "source.chd");
  const std::string out = dir.SubFolder("out");
  std::ofstream(out + "disc.chd") << "mine";
  DiscHost host;
  host.Chd = true;
  host.CueName = source.Cue;
  host.OutputAnswer = out + "disc.iso";
  EXPECT_EQ(ExistingDiscFiles(host), std::vector<std::string>{out + "disc.chd"});
  host.MayReplace = false;
  EXPECT_EQ(RunDisc(host), "File exists");
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"disc.chd"});

  fs::remove(out + "disc.chd");
  ASSERT_EQ(RunDisc(host), "");  // nothing in the way
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"disc.chd", "disc_Track01.wav"}));
  fs::remove(out + "disc.chd");
  host.MayReplace = true;
  host.GapIndex = 2;
  host.WriteCue = true;
  // Cancelled while chdman compresses: asked between its progress lines.
  host.OnStep = [](FakeHost& Host, int) {
    Host.Cancel = !Host.Log.empty() && Host.Log.back() == "Making disc.chd from disc_Tracks.cue";
  };
  ASSERT_EQ(RunDisc(host), "");
  EXPECT_EQ(host.Log.at(host.Log.size() - 2), "***CANCELED BY USER***");
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"disc_Track01.wav", "disc_Tracks.cue"}));
}

}  // namespace
}  // namespace sorrelin

namespace sorrelin {
namespace {

// An image the user placed for the tracks is not asked for again for the copy the CHD is made
// from.
TEST(ConvertDiscTest, ChdOfTheTracksAsksForAMissingImageOnce) {
  TempDir dir;
  const FixtureDisc source = MakeChd(dir, {{"MODE1/2352", 90}, {"AUDIO", 90, 15}}, dir / "x.chd");
  fs::rename(source.Image, dir / "moved.bin");
  DiscHost host;
  host.Chd = true;
  host.CueName = source.Cue;
  host.OutputAnswer = dir.SubFolder("out") + "disc.iso";
  host.BinAnswer = dir / "moved.bin";
  ASSERT_EQ(RunDisc(host), "");
  EXPECT_EQ(host.AskedFor.size(), 1u);
  EXPECT_EQ(ChdmanDataSha1(dir / "out/disc.chd"), ChdmanDataSha1(dir / "x.chd"));
}

}  // namespace
}  // namespace sorrelin
