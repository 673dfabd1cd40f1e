// Tests of the disc preservation set, the track hashes and the verification against a DAT through
// whole runs: the set's files and cue sheet byte for byte, the hashes against sha1sum and zlib of
// the set's files and of dd slices of the source whatever the output settings, the tracks the set
// refuses before anything is written, the verdicts, the DAT's names and the set's DAT.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>

#include "tests/conversion/preservation/CommandOutput.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/ConversionHarness.h"

namespace sorrelin {
namespace {

using testing::Disc;
using testing::ReadFileBytes;
using testing::RunCommand;
using testing::ShellQuoted;
using Lines = std::vector<std::string>;

// Three tracks of 10 sectors: data 0-9; audio 10-19 (its gap 10-11); audio 20-29 (gap 20-22).
const std::string kThreeTracks =
    "FILE IMAGE.BIN BINARY\r\n"
    "TRACK 01 MODE1/2352\r\n"
    "INDEX 01 00:00:00\r\n"
    "TRACK 02 AUDIO\r\n"
    "INDEX 00 00:00:10\r\n"
    "INDEX 01 00:00:12\r\n"
    "TRACK 03 AUDIO\r\n"
    "INDEX 00 00:00:20\r\n"
    "INDEX 01 00:00:23\r\n";
constexpr std::int64_t kSectors = 30;
struct Slice {
  std::int64_t First, Count;
};
constexpr Slice kSlices[] = {{0, 10}, {10, 10}, {20, 10}};

std::string Sha1Of(const std::string& Command) {
  const testing::CommandResult result = RunCommand(Command + " | sha1sum");
  EXPECT_EQ(result.Status, 0) << result.Output;
  return result.Output.substr(0, 40);
}

// sha1sum of sectors First.. of the image, cut out by dd.
std::string SliceSha1(const std::string& Image, Slice S) {
  return Sha1Of("dd if=" + ShellQuoted(Image) + " bs=2352 skip=" + std::to_string(S.First) +
                " count=" + std::to_string(S.Count) + " status=none");
}

std::string Crc32Of(const std::string& Bytes) {
  const auto crc =
      crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(Bytes.data()), Bytes.size());
  char text[9];
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc));
  return text;
}

// The hashes line of track Number whose bytes are Bytes and whose SHA-1 is Sha1.
std::string HashLine(int Number, const std::string& Bytes, const std::string& Sha1) {
  return "Track 0" + std::to_string(Number) + ": size " + std::to_string(Bytes.size()) +
         ", CRC-32 " + Crc32Of(Bytes) + ", SHA-1 " + Sha1;
}

struct OutputCase {
  const char* name;
  int gaps;   // 0 left out, 1 appended, 2 prepended
  int audio;  // 0 WAV, 1 CDA
  int mode2;
};

class HashesTest : public ::testing::TestWithParam<OutputCase> {};

// Whatever the files are cut to and wherever the gaps go, each track's hashes are those of the
// raw track from its INDEX 00 to the next one's: a dd slice of the image.
TEST_P(HashesTest, AreThoseOfTheRawTrackWhateverTheOutput) {
  Disc disc(kThreeTracks, kSectors);
  disc.host.GapIndex = GetParam().gaps;
  disc.host.AudioIndex = GetParam().audio;
  disc.host.Mode2Index = GetParam().mode2;
  disc.host.Check = false;
  disc.host.Preserve.Hashes = true;
  ASSERT_EQ(disc.Run(), "");
  Lines expected;
  for (int i = 0; i < 3; ++i) {
    const Slice s = kSlices[i];
    expected.push_back(HashLine(i + 1, testing::TrackBytes(s.First, s.First + s.Count - 1, 2352),
                                SliceSha1(disc.dir / "IMAGE.BIN", s)));
  }
  EXPECT_EQ(disc.host.HashLines, expected);
  // Each after its track's "has been written" line.
  for (int i = 0; i < 3; ++i) {
    const auto at = std::find(disc.host.Log.begin(), disc.host.Log.end(), expected[i]);
    ASSERT_NE(at, disc.host.Log.end());
    EXPECT_TRUE(at[-1].ends_with("has been written")) << at[-1];
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, HashesTest,
                         ::testing::Values(OutputCase{"LeftOutWav", 0, 0, 0},
                                           OutputCase{"AppendedCda", 1, 1, 0},
                                           OutputCase{"PrependedWav", 2, 0, 2},
                                           OutputCase{"LeftOutCda2336", 0, 1, 1}),
                         [](const auto& Info) { return std::string(Info.param.name); });

// A set as the databases give it, one BIN a track, each from its gap: left out of the track
// files, the gaps are read for the hashes from the image they lie in.
TEST(TrackHashes, ReadTheGapsEachImageHolds) {
  Disc disc(
      "FILE \"a.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
      "FILE \"b.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:00:02\n"
      "FILE \"c.bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:00:03\n",
      0, 0, "");
  testing::WriteImage(disc.dir / "a.bin", 6);
  testing::WriteImage(disc.dir / "b.bin", 7, 0, 6);
  testing::WriteImage(disc.dir / "c.bin", 5, 0, 13);
  disc.host.Check = false;
  disc.host.Preserve.Hashes = true;
  ASSERT_EQ(disc.Run(), "");
  Lines expected;
  for (const char* image : {"a.bin", "b.bin", "c.bin"}) {
    const std::string bytes = ReadFileBytes(disc.dir / image);
    expected.push_back(HashLine(static_cast<int>(expected.size()) + 1, bytes,
                                Sha1Of("cat " + ShellQuoted(disc.dir / image))));
  }
  EXPECT_EQ(disc.host.HashLines, expected);
}

// Decoded audio goes into the set: a FLAC rip's tracks are its samples, each from its gap, the
// gaps read for the hashes where the track files leave them out.
TEST(PreservationSet, TakesDecodedAudioAndHashesItsGaps) {
  const std::string pcm = testing::CdAudio(20 * 588);  // 20 sectors
  for (const bool set : {true, false}) {
    SCOPED_TRACE(set);
    Disc disc(
        "FILE \"rip.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n    INDEX 00 00:00:08\n    INDEX 01 00:00:11\n",
        0, 0, "");
    testing::WriteFlac(disc.dir / "rip.flac", pcm);
    disc.host.Preserve.Set = set;
    disc.host.Preserve.Hashes = true;
    ASSERT_EQ(disc.Run(), "");
    const std::string one = pcm.substr(0, 8 * 2352), two = pcm.substr(8 * 2352);
    if (set) {
      EXPECT_TRUE(ReadFileBytes(disc.Out("disc (Track 1).bin")) == one);
      EXPECT_TRUE(ReadFileBytes(disc.Out("disc (Track 2).bin")) == two);
    }
    testing::WriteFileBytes(disc.dir / "one", one);
    testing::WriteFileBytes(disc.dir / "two", two);
    EXPECT_EQ(disc.host.HashLines,
              (Lines{HashLine(1, one, Sha1Of("cat " + ShellQuoted(disc.dir / "one"))),
                     HashLine(2, two, Sha1Of("cat " + ShellQuoted(disc.dir / "two")))}));
  }
}

struct SetCase {
  const char* name;
  std::string cue;
  std::int64_t sectors;
  std::vector<std::string> files;  // the set's, track files first
  std::vector<Slice> slices;       // of each track file
  std::string cueText;             // of disc.cue
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class SetTest : public ::testing::TestWithParam<SetCase> {};

// The set is written whatever the settings say of gaps, cue sheets and MODE2 tracks.
TEST_P(SetTest, WritesRawTracksFromTheirIndex00AndTheDatabasesCueSheet) {
  const SetCase& c = GetParam();
  Disc disc(c.cue, c.sectors);
  disc.host.GapIndex = 1;
  disc.host.Mode2Index = 1;
  disc.host.WriteCue = true;
  disc.host.Check = false;
  disc.host.Preserve.Set = true;
  ASSERT_EQ(disc.Run(), "");
  std::vector<std::string> names = c.files;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(disc.OutputNames(), names);
  for (std::size_t i = 0; i < c.slices.size(); ++i) {
    SCOPED_TRACE(c.files[i]);
    const Slice s = c.slices[i];
    EXPECT_TRUE(ReadFileBytes(disc.Out(c.files[i])) ==
                testing::TrackBytes(s.First, s.First + s.Count - 1, 2352));
  }
  EXPECT_EQ(ReadFileBytes(disc.Out("disc.cue")), c.cueText);
  EXPECT_TRUE(disc.host.Warnings.empty());  // no MODE2/2352 burning advice for a set
}

// Twelve tracks of 5 sectors, audio after a MODE2 track, a gap of 2 before each audio track.
SetCase TwelveTracks() {
  SetCase c{"TwelveTracks",
            "FILE IMAGE.BIN BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n",
            60,
            {},
            {},
            ""};
  c.cueText =
      "FILE \"disc (Track 01).bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n"
      "    INDEX 01 00:00:00\r\n";
  c.files.push_back("disc (Track 01).bin");
  c.slices.push_back({0, 5});
  for (int n = 2; n <= 12; ++n) {
    const std::string nn = (n < 10 ? "0" : "") + std::to_string(n);
    const int start = (n - 1) * 5;
    c.cue += "  TRACK " + nn + " AUDIO\n    INDEX 00 00:00:" + (start < 10 ? "0" : "") +
             std::to_string(start) + "\n    INDEX 01 00:00:" + (start + 2 < 10 ? "0" : "") +
             std::to_string(start + 2) + "\n";
    c.files.push_back("disc (Track " + nn + ").bin");
    c.slices.push_back({start, 5});
    c.cueText += "FILE \"disc (Track " + nn + ").bin\" BINARY\r\n  TRACK " + nn +
                 " AUDIO\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:00:02\r\n";
  }
  c.files.push_back("disc.cue");
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Discs, SetTest,
    ::testing::Values(
        SetCase{"OneTrack",
                "FILE IMAGE.BIN BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n",
                8,
                {"disc.bin", "disc.cue"},
                {{0, 8}},
                "FILE \"disc.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"},
        // The databases' order: CATALOG and CD-TEXT at the head, then per track its CD-TEXT,
        // FLAGS before ISRC whatever the source's order; REM, PREGAP-free. Track 1's INDEX 01
        // after a gap the image holds: INDEX 00 at the file's start.
        SetCase{"TwoTracksWithCdTextFlagsAndIsrc",
                "REM GENERATED BY SOMETHING\n"
                "CATALOG 0724354526329\n"
                "PERFORMER \"The Band\"\n"
                "TITLE \"A Disc\"\n"
                "FILE IMAGE.BIN BINARY\n"
                "  TRACK 01 MODE1/2352\n"
                "    INDEX 00 00:00:00\n"
                "    INDEX 01 00:00:03\n"
                "  TRACK 02 AUDIO\n"
                "    TITLE \"A Song\"\n"
                "    ISRC GBAYE6700012\n"
                "    FLAGS DCP PRE\n"
                "    REM A COMMENT\n"
                "    INDEX 00 00:00:10\n"
                "    INDEX 01 00:00:12\n"
                "    INDEX 02 00:00:15\n",
                20,
                {"disc (Track 1).bin", "disc (Track 2).bin", "disc.cue"},
                {{0, 10}, {10, 10}},
                "CATALOG 0724354526329\r\n"
                "PERFORMER \"The Band\"\r\n"
                "TITLE \"A Disc\"\r\n"
                "FILE \"disc (Track 1).bin\" BINARY\r\n"
                "  TRACK 01 MODE1/2352\r\n"
                "    INDEX 00 00:00:00\r\n"
                "    INDEX 01 00:00:03\r\n"
                "FILE \"disc (Track 2).bin\" BINARY\r\n"
                "  TRACK 02 AUDIO\r\n"
                "    TITLE \"A Song\"\r\n"
                "    FLAGS DCP PRE\r\n"
                "    ISRC GBAYE6700012\r\n"
                "    INDEX 00 00:00:00\r\n"
                "    INDEX 01 00:00:02\r\n"
                "    INDEX 02 00:00:05\r\n"},
        TwelveTracks()),
    [](const auto& Info) { return std::string(Info.param.name); });

// MOTOROLA audio goes into the set little-endian, its data track as it is; the hashes are the
// set's files'.
TEST(PreservationSet, TakesMotorolaAudioLittleEndianAndHashesTheFilesItWrites) {
  Disc disc(
      "FILE \"a.bin\" MOTOROLA\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
      "TRACK 02 AUDIO\nINDEX 00 00:00:03\nINDEX 01 00:00:04\n",
      0, 0, "");
  testing::WriteImage(disc.dir / "a.bin", 7);
  disc.host.Check = false;
  disc.host.Preserve.Set = true;
  disc.host.Preserve.Hashes = true;
  ASSERT_EQ(disc.Run(), "");
  std::string swapped = testing::TrackBytes(3, 6, 2352);
  for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  const std::string audio = ReadFileBytes(disc.Out("disc (Track 2).bin"));
  EXPECT_TRUE(audio == swapped);
  const std::string data = ReadFileBytes(disc.Out("disc (Track 1).bin"));
  EXPECT_TRUE(data == testing::TrackBytes(0, 2, 2352));
  EXPECT_EQ(
      disc.host.HashLines,
      (Lines{HashLine(1, data, Sha1Of("cat " + ShellQuoted(disc.Out("disc (Track 1).bin")))),
             HashLine(2, audio, Sha1Of("cat " + ShellQuoted(disc.Out("disc (Track 2).bin"))))}));
}

// Cooked data cannot be made raw without guessing: the run ends before it writes anything,
// naming the track; decoded and raw audio are taken.
TEST(PreservationSet, RefusesCookedDataBeforeWritingAnything) {
  struct Case {
    bool set;
    std::string error;
  };
  const Case cases[] = {
      {true,
       "Track 2 is MODE1/2048, and a disc preservation set holds raw 2352-byte sectors, which "
       "cannot be rebuilt from cooked ones without guessing"},
      {false,
       "Track 2 is MODE1/2048, and a DAT holds raw 2352-byte sectors, which cannot be rebuilt "
       "from cooked ones without guessing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Disc disc(
        "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
        "FILE b.iso BINARY\nTRACK 02 MODE1/2048\nINDEX 01 00:00:00\n",
        0, 0, "");
    testing::WriteImage(disc.dir / "a.bin", 4);
    testing::WriteFileBytes(disc.dir / "b.iso", std::string(4 * 2048, 'x'));
    disc.host.Preserve.Set = c.set;
    if (!c.set) {
      disc.host.Preserve.Dat = disc.dir / "x.dat";
      testing::WriteFileBytes(disc.host.Preserve.Dat, "<datafile></datafile>");
    }
    EXPECT_EQ(disc.Run(), c.error);
    EXPECT_EQ(disc.ErrorPlace, "disc.cue:5");
    EXPECT_TRUE(disc.OutputNames().empty());
  }
}

// A set written beside its source under the source's name would replace the source's cue
// sheet (or, for a source that is a set itself, its images): refused before anything is written.
TEST(PreservationSet, RefusesToReplaceItsOwnInputs) {
  struct Case {
    const char* output;
    const char* image;
    const char* refused;
  };
  const Case cases[] = {
      {"disc.iso", "IMAGE.BIN", "disc.cue"},
      {"game", "game.bin", "game.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    Disc disc(
        std::string("FILE \"") + c.image + "\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", 4,
        0, c.image);
    disc.host.OutputAnswer = disc.dir / c.output;
    disc.host.Preserve.Set = true;
    const std::string cue = ReadFileBytes(disc.dir / "disc.cue");
    EXPECT_EQ(disc.Run(), "File access denied");
    EXPECT_EQ(disc.ErrorPlace, c.refused);
    EXPECT_EQ(ReadFileBytes(disc.dir / "disc.cue"), cue);
    EXPECT_TRUE(ReadFileBytes(disc.dir / c.image) == testing::TrackBytes(0, 3, 2352));
  }
}

// A DAT listing the three tracks of kThreeTracks under Game, the SHA-1 of the first Damaged of
// them off.
std::string DatOf(const std::string& Image, const std::string& Game, int Damaged, bool WithCue) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<datafile><header><name>Test</name>"
      "<version>1</version></header><game name=\"" +
      Game + "\">";
  for (int i = 0; i < 3; ++i) {
    const Slice s = kSlices[i];
    std::string sha1 = SliceSha1(Image, s);
    if (i < Damaged) sha1[0] = sha1[0] == '0' ? '1' : '0';
    xml += "<rom name=\"" + Game + " (Track " + std::to_string(i + 1) + ").bin\" size=\"" +
           std::to_string(s.Count * 2352) + "\" sha1=\"" + sha1 + "\"/>";
  }
  if (WithCue)
    xml += "<rom name=\"" + Game + ".cue\" size=\"1\" sha1=\"" + std::string(40, '0') + "\"/>";
  return xml + "</game></datafile>\n";
}

TEST(PreservationSet, TellsTheVerdictAfterTheLastTrack) {
  struct Case {
    const char* name;
    int damaged;
    const char* game;
    Lines lines;
    bool verified;
  };
  const Case cases[] = {
      {"Verified",
       false,
       "Game",
       {"Track 01 matches \"Game (Track 1).bin\"", "Track 02 matches \"Game (Track 2).bin\"",
        "Track 03 matches \"Game (Track 3).bin\"",
        "Verified: every track matches \"Game\" (DAT Test, 1)"},
       true},
      {"Partly",
       true,
       "Game",
       {"Track 01 matches no file of the DAT", "Track 02 matches \"Game (Track 2).bin\"",
        "Track 03 matches \"Game (Track 3).bin\"",
        "Partly verified: tracks 2-3 match \"Game\", track 1 differs"},
       false},
      {"None",
       3,
       "Game",
       {"Track 01 matches no file of the DAT", "Track 02 matches no file of the DAT",
        "Track 03 matches no file of the DAT", "Not verified: no track matches the DAT"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Disc disc(kThreeTracks, kSectors);
    disc.host.Check = false;
    testing::WriteFileBytes(disc.dir / "t.dat",
                            DatOf(disc.dir / "IMAGE.BIN", c.game, c.damaged, false));
    disc.host.Preserve.Dat = disc.dir / "t.dat";
    ASSERT_EQ(disc.Run(), "");
    const Lines tail(disc.host.Log.end() - static_cast<std::ptrdiff_t>(c.lines.size()),
                     disc.host.Log.end());
    EXPECT_EQ(tail, c.lines);
    ASSERT_EQ(disc.host.Verdicts.size(), 1u);
    EXPECT_EQ(disc.host.Verdicts[0].first, c.lines.back());
    EXPECT_EQ(disc.host.Verdicts[0].second, c.verified);
    EXPECT_TRUE(disc.host.HashLines.empty());  // not asked for
  }
}

// A broken DAT ends the run before anything is written, naming the file.
TEST(PreservationSet, RefusesABrokenDatBeforeWritingAnything) {
  Disc disc(kThreeTracks, kSectors);
  testing::WriteFileBytes(disc.dir / "t.dat", "<datafile><game name=\"x\">");
  disc.host.Preserve.Dat = disc.dir / "t.dat";
  EXPECT_NE(disc.Run(), "");
  EXPECT_EQ(disc.ErrorPlace.substr(0, 5), "t.dat");
  EXPECT_TRUE(disc.OutputNames().empty());
}

// With every track matched to one game the set takes its names; its DAT lists what was written
// and validates against the Logiqx DTD.
TEST(PreservationSet, TakesTheDatsNamesAndWritesItsOwnDat) {
  Disc disc(kThreeTracks, kSectors);
  disc.host.Check = false;
  testing::WriteFileBytes(disc.dir / "t.dat",
                          DatOf(disc.dir / "IMAGE.BIN", "Game (Europe)", 0, true));
  disc.host.Preserve.Set = true;
  disc.host.Preserve.Dat = disc.dir / "t.dat";
  disc.host.Preserve.WriteDat = true;
  disc.host.Preserve.DatNames = true;
  ASSERT_EQ(disc.Run(), "");
  EXPECT_EQ(disc.OutputNames(),
            (Lines{"Game (Europe) (Track 1).bin", "Game (Europe) (Track 2).bin",
                   "Game (Europe) (Track 3).bin", "Game (Europe).cue", "disc.dat"}));
  const std::string cue = ReadFileBytes(disc.Out("Game (Europe).cue"));
  EXPECT_EQ(cue.substr(0, 46), "FILE \"Game (Europe) (Track 1).bin\" BINARY\r\n  T");
  EXPECT_EQ(
      disc.host.Verdicts.at(0).first,
      "Verified: every track matches \"Game (Europe)\" (DAT Test, 1), but the cue sheet differs");
  const testing::CommandResult check =
      RunCommand("xmllint --noout --nonet --dtdvalid " + ShellQuoted(SORRELIN_LOGIQX_DTD) + " " +
                 ShellQuoted(disc.Out("disc.dat")));
  EXPECT_EQ(check.Status, 0) << check.Output;
  const std::string dat = ReadFileBytes(disc.Out("disc.dat"));
  EXPECT_NE(dat.find("<game name=\"Game (Europe)\">"), std::string::npos);
  for (const std::string& name : disc.OutputNames()) {
    if (name == "disc.dat") continue;
    SCOPED_TRACE(name);
    const std::string sha1 = Sha1Of("cat " + ShellQuoted(disc.Out(name)));
    EXPECT_NE(dat.find("name=\"" + name + "\""), std::string::npos);
    EXPECT_NE(dat.find("sha1=\"" + sha1 + "\""), std::string::npos);
  }
}

}  // namespace
}  // namespace sorrelin
