// The cue sheet written for the track files, read back by the readers users take it to: libcue
// (each track's file, start and length through its own functions, as the programs built on it
// read them; the disc's and tracks' texts through its cueprint), chdman (a CHD made from it
// holds the source's audio and data sectors where the source disc has them) and sorrelin-cli
// itself (converting the written sheet again gives the same track files), in every gap mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#ifdef SORRELIN_HAS_LIBCUE
#include <libcue.h>
#endif

#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace sorrelin {
namespace {

using testing::ReadFileBytes;
using testing::TrackBytes;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs Argv (Argv[0] a path or found on PATH) in folder Cwd; its output is kept in Scratch.
Ran RunProgram(const std::vector<std::string>& Argv, const std::string& Cwd,
               const testing::TempDir& Scratch) {
  const std::string outPath = Scratch / "stdout", errPath = Scratch / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, Cwd.c_str());
  std::vector<char*> argv;
  for (const auto& arg : Argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Ran ran;
  if (spawned != 0) {
    ran.err = Argv[0] + " could not be run (scripts/deps installs it)";
    return ran;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran.out = ReadFileBytes(outPath);
  ran.err = ReadFileBytes(errPath);
  return ran;
}

constexpr std::int64_t kSectors = 1200;

// A mixed-mode disc with CD-TEXT: a MODE1 track, then three audio tracks, each with a gap; the
// third audio track has an INDEX 02.
const std::string kDiscCue =
    "REM GENRE Rock\r\n"
    "CATALOG 1234567890123\r\n"
    "PERFORMER \"The Band\"\r\n"
    "TITLE \"Live Disc\"\r\n"
    "FILE \"IMAGE.BIN\" BINARY\r\n"
    "  TRACK 01 MODE1/2352\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Opening\"\r\n"
    "    PERFORMER \"The Band\"\r\n"
    "    ISRC USABC0000001\r\n"
    "    FLAGS DCP\r\n"
    "    INDEX 00 00:04:00\r\n"
    "    INDEX 01 00:06:00\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    TITLE \"Encore\"\r\n"
    "    INDEX 00 00:08:00\r\n"
    "    INDEX 01 00:09:00\r\n"
    "    INDEX 02 00:10:00\r\n"
    "  TRACK 04 AUDIO\r\n"
    "    TITLE \"Outro\"\r\n"
    "    INDEX 00 00:11:00\r\n"
    "    INDEX 01 00:12:00\r\n";

// Each track of kDiscCue: its mode's sector bytes in the image, its gap's first sector (or -1),
// its INDEX 01 and its end (exclusive), in sectors of IMAGE.BIN.
struct SourceTrack {
  bool data;
  std::int64_t gap, index1, end;
};
const SourceTrack kSourceTracks[] = {
    {true, -1, 0, 300}, {false, 300, 450, 600}, {false, 600, 675, 825}, {false, 825, 900, 1200}};

const char* const kGapModes[] = {"leave-out", "append", "prepend"};

class WrittenSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteImage(dir_ / "IMAGE.BIN", kSectors);
    testing::WriteFileBytes(dir_ / "disc.cue", kDiscCue);
  }

  // Converts Cue (in the test's folder) into folder Out with Gaps and the sheet written; the
  // run must succeed.
  void Convert(const std::string& Cue, const std::string& Out, const std::string& Gaps, bool Cda) {
    std::filesystem::create_directories(dir_ / Out);
    std::vector<std::string> args = {SORRELIN_CLI, "-q", "--cue", "--gaps=" + Gaps};
    if (Cda) args.push_back("--cda");
    args.insert(args.end(), {Cue, Out + "/disc.iso"});
    const Ran ran = RunProgram(args, dir_.Path(), scratch_);
    ASSERT_EQ(ran.status, 0) << ran.err;
    ASSERT_TRUE(testing::FileExists(dir_ / (Out + "/disc_Tracks.cue")));
  }

  Ran Run(const std::vector<std::string>& Argv) { return RunProgram(Argv, dir_.Path(), scratch_); }

  testing::TempDir dir_;
  testing::TempDir scratch_;
};

// libcue finds in the sheet the disc's and the tracks' texts and ISRCs that the source sheet
// gives. (What cueprint says on standard error is its parser's warnings, no verdict on the
// sheet: the tracks' files and lengths are checked through libcue's functions below.)
TEST_F(WrittenSheet, CueprintReadsWhatTheSourceSheetSays) {
  const std::vector<std::string> cueprint = {"cueprint", "-d", "%N|%T|%P\n", "-t", "%n|%t|%p|%i\n"};
  auto args = cueprint;
  args.push_back("disc.cue");
  const Ran source = Run(args);
  ASSERT_EQ(source.err, "");
  ASSERT_EQ(source.out.substr(0, 2), "4|");
  for (const char* gaps : kGapModes) {
    for (const bool cda : {false, true}) {
      const std::string out = std::string("out-") + gaps + (cda ? "-cda" : "-wav");
      SCOPED_TRACE(out);
      Convert("disc.cue", out, gaps, cda);
      args = cueprint;
      args.push_back(out + "/disc_Tracks.cue");
      const Ran written = Run(args);
      EXPECT_EQ(written.out, source.out);
    }
  }
}

// One track as libcue reads it: the file it names, where its INDEX 01 lies in that file and how
// many sectors it has from there (a length libcue leaves open, -1, runs to the file's end).
struct LibcueTrack {
  std::string file;
  long start = 0;
  long length = 0;
  friend bool operator==(const LibcueTrack&, const LibcueTrack&) = default;
  friend std::ostream& operator<<(std::ostream& Out, const LibcueTrack& Track) {
    return Out << Track.file << " from " << Track.start << ", " << Track.length << " sectors";
  }
};

#ifdef SORRELIN_HAS_LIBCUE
// The sectors of track file Path: 2352-byte audio (behind a 44-byte header in a .wav), or data
// sectors of the size the track's mode gives.
long FileSectors(const std::string& Path, TrackMode Mode) {
  const auto size = static_cast<long>(std::filesystem::file_size(Path));
  if (Path.ends_with(".wav")) return (size - 44) / 2352;
  return size / (Mode == MODE_MODE1 ? 2048 : Mode == MODE_MODE2 ? 2336 : 2352);
}

std::vector<LibcueTrack> ReadWithLibcue(const std::string& Sheet) {
  std::FILE* file = std::fopen(Sheet.c_str(), "r");
  if (file == nullptr) return {};
  Cd* cd = cue_parse_file(file);
  std::fclose(file);
  std::vector<LibcueTrack> tracks;
  if (cd == nullptr) return tracks;
  const std::string folder = std::filesystem::path(Sheet).parent_path().string() + "/";
  for (int i = 1; i <= cd_get_ntrack(cd); ++i) {
    const Track* track = cd_get_track(cd, i);
    const char* name = track_get_filename(track);
    LibcueTrack read{name != nullptr ? name : "", track_get_start(track), track_get_length(track)};
    if (read.length == -1 && name != nullptr)
      read.length = FileSectors(folder + name, track_get_mode(track)) - read.start;
    tracks.push_back(read);
  }
  cd_delete(cd);
  return tracks;
}
#endif

// libcue gives every track of the written sheet its own file, its INDEX 01 there and its length
// as that file holds it, in every gap mode; with Append also where a track with no gap in the
// image follows one whose gap went to the file before it, and after a cooked track, which keeps
// its follower's gap out. And this program reads every such sheet back into the same files.
TEST_F(WrittenSheet, LibcueFindsEachTracksFileStartAndLength) {
#ifndef SORRELIN_HAS_LIBCUE
  GTEST_SKIP() << "libcue was not found when the build was configured (scripts/deps installs "
                  "libcue-dev)";
#else
  const std::string gapless =
      "FILE \"IMAGE.BIN\" BINARY\r\n"
      "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n"
      "  TRACK 03 AUDIO\r\n    INDEX 01 00:08:00\r\n";
  const struct {
    const char* name;
    std::string sheet;
    const char* gaps;
    std::vector<LibcueTrack> tracks;
  } cases[] = {
      // Each file holds the first sector of the next track's gap.
      {"left out",
       kDiscCue,
       "leave-out",
       {{"disc_Track01.iso", 0, 301},
        {"disc_Track02.wav", 0, 151},
        {"disc_Track03.wav", 0, 151},
        {"disc_Track04.wav", 0, 300}}},
      {"appended after a cooked track",
       kDiscCue,
       "append",
       {{"disc_Track01.iso", 0, 300},
        {"disc_Track02.wav", 150, 150},
        {"disc_Track03.wav", 0, 150},
        {"disc_Track04.wav", 0, 300}}},
      {"prepended",
       kDiscCue,
       "prepend",
       {{"disc_Track01.iso", 0, 300},
        {"disc_Track02.wav", 150, 150},
        {"disc_Track03.wav", 75, 150},
        {"disc_Track04.wav", 75, 300}}},
      {"appended, then a track with no gap",
       gapless,
       "append",
       {{"disc_Track01.wav", 0, 300}, {"disc_Track02.wav", 0, 150}, {"disc_Track03.wav", 0, 600}}},
      {"appended, then two tracks with no gap",
       gapless + "  TRACK 04 AUDIO\r\n    INDEX 01 00:10:00\r\n",
       "append",
       {{"disc_Track01.wav", 0, 300},
        {"disc_Track02.wav", 0, 150},
        {"disc_Track03.wav", 0, 150},
        {"disc_Track04.wav", 0, 450}}},
      {"appended to an audio track before a cooked one",
       "FILE \"IMAGE.BIN\" BINARY\r\n"
       "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
       "  TRACK 02 MODE1/2352\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n"
       "  TRACK 03 AUDIO\r\n    INDEX 00 00:08:00\r\n    INDEX 01 00:09:00\r\n",
       "append",
       {{"disc_Track01.wav", 0, 300}, {"disc_Track02.iso", 0, 150}, {"disc_Track03.wav", 75, 525}}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string name = "sheet" + std::to_string(i) + ".cue";
    const std::string out = "out" + std::to_string(i);
    testing::WriteFileBytes(dir_ / name, c.sheet);
    Convert(name, out, c.gaps, false);
    EXPECT_EQ(ReadWithLibcue(dir_ / (out + "/disc_Tracks.cue")), c.tracks);

    Convert(out + "/disc_Tracks.cue", out + "-again", c.gaps, false);
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / out)) {
      const std::string file = entry.path().filename();
      if (file == "disc_Tracks.cue") continue;
      SCOPED_TRACE(file);
      EXPECT_TRUE(ReadFileBytes(dir_ / (out + "-again/" + file)) == ReadFileBytes(entry.path()));
    }
  }
#endif
}

// One track of a sheet that chdman wrote: its mode, its file offsets of INDEX 00 (when it has
// one) and INDEX 01, the sector of its INDEX 01 in the file and the length of its PREGAP (a gap
// in no file).
struct ExtractedTrack {
  std::string mode;
  std::int64_t gapByte = -1;
  std::int64_t index1Byte = -1;
  std::int64_t index1Frame = -1;
  std::int64_t pregap = 0;
};

std::int64_t FramesOf(const std::string& Time) {
  return std::stoll(Time.substr(0, 2)) * 4500 + std::stoll(Time.substr(3, 2)) * 75 +
         std::stoll(Time.substr(6, 2));
}

std::int32_t SectorBytesOf(const std::string& Mode) {
  return Mode == "MODE1/2048" ? 2048 : Mode == "MODE2/2336" ? 2336 : 2352;
}

// Reads the one-file sheet that chdman's extractcd writes, whose tracks' sectors may differ in
// size: a time counts sectors through the file, each of its own track's size.
std::vector<ExtractedTrack> ReadExtractedSheet(const std::string& Text) {
  std::vector<ExtractedTrack> tracks;
  std::int64_t trackFrame = 0, trackByte = 0;  // where the current track's first index lies
  bool firstIndex = false;
  std::istringstream lines(Text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string keyword, a, b;
    words >> keyword >> a >> b;
    if (keyword == "TRACK") {
      tracks.push_back({b});
      firstIndex = true;
    } else if (keyword == "PREGAP" && !tracks.empty()) {
      tracks.back().pregap = FramesOf(a);
    } else if (keyword == "INDEX" && !tracks.empty()) {
      const std::int64_t frame = FramesOf(b);
      if (firstIndex) {
        if (tracks.size() > 1)
          trackByte += (frame - trackFrame) * SectorBytesOf(tracks[tracks.size() - 2].mode);
        trackFrame = frame;
        firstIndex = false;
      }
      const std::int64_t byte =
          trackByte + (frame - trackFrame) * SectorBytesOf(tracks.back().mode);
      if (a == "00") tracks.back().gapByte = byte;
      if (a == "01") {
        tracks.back().index1Byte = byte;
        tracks.back().index1Frame = frame;
      }
    }
  }
  return tracks;
}

// The bytes of sectors First..Last - 1 of IMAGE.BIN as a track of Data (2048 bytes of user
// data) or audio (whole sectors) holds them.
std::string SourceBytes(bool Data, std::int64_t First, std::int64_t End) {
  return TrackBytes(First, End - 1, Data ? 2048 : 2352);
}

// A CD made by chdman from the written sheet, extracted again, holds every track's sectors from
// its INDEX 01 on as the source image holds them, each INDEX 01 where the source disc has it
// (the PREGAPs counted, which lie in no file), and with Prepend each gap before its INDEX 01.
// (chdman reads the Append layout, a gap in the file before its track, as a negative pregap.)
TEST_F(WrittenSheet, ChdmanMakesTheSourceDiscFromIt) {
  const std::string image = ReadFileBytes(dir_ / "IMAGE.BIN");
  for (const char* gaps : {"leave-out", "prepend"}) {
    for (const bool cda : {false, true}) {
      const std::string out = std::string("chd-") + gaps + (cda ? "-cda" : "-wav");
      SCOPED_TRACE(out);
      Convert("disc.cue", out, gaps, cda);
      const Ran create =
          Run({"chdman", "createcd", "-f", "-i", out + "/disc_Tracks.cue", "-o", out + "/d.chd"});
      ASSERT_EQ(create.status, 0) << create.out << create.err;
      const Ran extract = Run({"chdman", "extractcd", "-f", "-i", out + "/d.chd", "-o",
                               out + "/x.cue", "-ob", out + "/x.bin"});
      ASSERT_EQ(extract.status, 0) << extract.out << extract.err;
      const auto tracks = ReadExtractedSheet(ReadFileBytes(dir_ / (out + "/x.cue")));
      const std::string extracted = ReadFileBytes(dir_ / (out + "/x.bin"));
      ASSERT_EQ(tracks.size(), std::size(kSourceTracks));
      std::int64_t pregaps = 0;
      for (std::size_t i = 0; i < tracks.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const SourceTrack& source = kSourceTracks[i];
        pregaps += tracks[i].pregap;
        EXPECT_EQ(tracks[i].index1Frame + pregaps, source.index1);
        EXPECT_EQ(tracks[i].mode, source.data ? "MODE1/2048" : "AUDIO");
        const std::string sectors = SourceBytes(source.data, source.index1, source.end);
        ASSERT_GE(tracks[i].index1Byte, 0);
        EXPECT_TRUE(extracted.substr(static_cast<std::size_t>(tracks[i].index1Byte),
                                     sectors.size()) == sectors);
        if (std::string(gaps) == "prepend" && source.gap >= 0) {
          const std::string gap = SourceBytes(source.data, source.gap, source.index1);
          ASSERT_GE(tracks[i].gapByte, 0);
          EXPECT_EQ(tracks[i].index1Byte - tracks[i].gapByte,
                    static_cast<std::int64_t>(gap.size()));
          EXPECT_TRUE(extracted.substr(static_cast<std::size_t>(tracks[i].gapByte), gap.size()) ==
                      gap);
        }
      }
    }
  }
}

// Converting the written sheet again, with the same settings, gives the track files it
// describes, in every gap mode and for WAV and CDA tracks.
TEST_F(WrittenSheet, ConvertingItAgainGivesTheSameTrackFiles) {
  for (const char* gaps : kGapModes) {
    for (const bool cda : {false, true}) {
      const std::string first = std::string("first-") + gaps + (cda ? "-cda" : "-wav");
      const std::string again = std::string("again-") + gaps + (cda ? "-cda" : "-wav");
      SCOPED_TRACE(first);
      Convert("disc.cue", first, gaps, cda);
      Convert(first + "/disc_Tracks.cue", again, gaps, cda);
      std::map<std::string, std::string> firstFiles, againFiles;
      for (const auto& [folder, files] :
           {std::pair{first, &firstFiles}, std::pair{again, &againFiles}})
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / folder))
          if (entry.path().filename() != "disc_Tracks.cue")
            (*files)[entry.path().filename()] = ReadFileBytes(entry.path());
      ASSERT_EQ(firstFiles.size(), std::size(kSourceTracks));
      for (const auto& [name, bytes] : firstFiles) {
        SCOPED_TRACE(name);
        ASSERT_EQ(againFiles.count(name), 1u);
        EXPECT_EQ(againFiles[name].size(), bytes.size());
        EXPECT_TRUE(againFiles[name] == bytes);
      }
    }
  }
}

// The run's log names the sheet last, after the last track.
TEST_F(WrittenSheet, TheLogNamesTheWrittenSheet) {
  std::filesystem::create_directories(dir_ / "out");
  const Ran ran = Run({SORRELIN_CLI, "--cue", "disc.cue", "out/disc.iso"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.out.find("disc_Tracks.cue has been written\n"), std::string::npos);
  EXPECT_GT(ran.out.find("disc_Tracks.cue has been written\n"),
            ran.out.find("disc_Track04.wav has been written\n"));
}

}  // namespace
}  // namespace sorrelin
