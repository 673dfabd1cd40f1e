// The disc preservation set read back by the readers users take it to: chdman (a CHD made from
// the set's cue sheet is the CHD made from the source sheet: the same data SHA-1 in chdman info),
// libcue's cueprint (the source's texts, ISRC and tracks) and sorrelin-cli itself (the set
// converted again gives the source's track files, and a set of the set is the set).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/conversion/preservation/CommandOutput.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

using testing::ReadFileBytes;
using testing::RunCommand;
using testing::ShellQuoted;

// A mixed-mode disc with CD-TEXT and an ISRC: a MODE1 track, two audio tracks with gaps.
const std::string kDiscCue =
    "CATALOG 1234567890123\r\n"
    "PERFORMER \"The Band\"\r\n"
    "TITLE \"Live Disc\"\r\n"
    "FILE \"IMAGE.BIN\" BINARY\r\n"
    "  TRACK 01 MODE1/2352\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Opening\"\r\n"
    "    ISRC GBAYE6700012\r\n"
    "    INDEX 00 00:04:00\r\n"
    "    INDEX 01 00:06:00\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    TITLE \"Encore\"\r\n"
    "    INDEX 00 00:08:00\r\n"
    "    INDEX 01 00:10:00\r\n";
constexpr std::size_t kSectors = 900;

class SetReadBack : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string image(kSectors * 2352, '\0');
    std::mt19937 random(28);
    for (char& byte : image) byte = static_cast<char>(random());
    testing::WriteFileBytes(dir / "IMAGE.BIN", image);
    testing::WriteFileBytes(dir / "disc.cue", kDiscCue);
    Cli("--preservation-set disc.cue set/Live");
  }

  // sorrelin-cli with Args (quiet, no checks: the image is no real data) in the disc's folder.
  void Cli(const std::string& Args) {
    const std::string folder = Args.substr(Args.rfind(' ') + 1);
    std::filesystem::create_directories(dir / folder.substr(0, folder.rfind('/')));
    const testing::CommandResult run =
        RunCommand("cd " + ShellQuoted(dir.Path()) + " && " + ShellQuoted(SORRELIN_CLI) +
                   " -q --no-check " + Args);
    ASSERT_EQ(run.Status, 0) << Args << "\n" << run.Output;
  }

  // The line of chdman info about the CHD made from Cue that starts with Field.
  std::string ChdInfo(const std::string& Cue, const std::string& Chd, const std::string& Field) {
    const testing::CommandResult made = RunCommand(
        "chdman createcd -f -i " + ShellQuoted(dir / Cue) + " -o " + ShellQuoted(dir / Chd));
    EXPECT_EQ(made.Status, 0) << made.Output;
    const testing::CommandResult info = RunCommand("chdman info -i " + ShellQuoted(dir / Chd));
    EXPECT_EQ(info.Status, 0) << info.Output;
    const std::size_t at = info.Output.find("\n" + Field);
    return at == std::string::npos
               ? ""
               : info.Output.substr(at + 1, info.Output.find('\n', at + 1) - at - 1);
  }

  testing::TempDir dir;
};

TEST_F(SetReadBack, ChdmanMakesTheSameCdFromTheSetAsFromTheSource) {
  for (const char* field : {"Data SHA1:", "SHA1:"}) {
    SCOPED_TRACE(field);
    const std::string fromSource = ChdInfo("disc.cue", "source.chd", field);
    ASSERT_FALSE(fromSource.empty());
    EXPECT_EQ(ChdInfo("set/Live.cue", "set.chd", field), fromSource);
  }
}

// A CHD of the disc opened as the source gives the same set, its settings passing through the
// CHD's stage of the run.
TEST_F(SetReadBack, ACdOfTheSourceGivesTheSameSet) {
  ASSERT_FALSE(ChdInfo("disc.cue", "source.chd", "SHA1:").empty());
  Cli("--preservation-set source.chd chd/Live");
  for (const char* name : {"Live (Track 1).bin", "Live (Track 2).bin", "Live (Track 3).bin"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ReadFileBytes(dir / ("set/" + std::string(name))) ==
                ReadFileBytes(dir / ("chd/" + std::string(name))));
  }
}

TEST_F(SetReadBack, CueprintReadsTheSourcesTextsAndTracks) {
  const testing::CommandResult result = RunCommand(
      "cueprint -i cue -d '%N|%P|%T|%U\n' -t '%n|%t|%i\n' " + ShellQuoted(dir / "set/Live.cue"));
  ASSERT_EQ(result.Status, 0) << result.Output;
  EXPECT_EQ(result.Output, "3|The Band|Live Disc|\n1||\n2|Opening|GBAYE6700012\n3|Encore|\n");
}

// The set converted again with the gaps appended or prepended gives the track files the source
// gives (left out, a track of the source ends with the first sector of the next one's gap, as
// the program always did within one image, while a track of the set ends with its file); the set
// made from the set holds the same bytes.
TEST_F(SetReadBack, ConvertingTheSetAgainGivesTheSourcesTracks) {
  for (const char* gaps : {"append", "prepend"}) {
    SCOPED_TRACE(gaps);
    const std::string mode = std::string("--gaps=") + gaps + " --cue ";
    Cli(mode + "disc.cue a/" + gaps + "/t");
    Cli(mode + "set/Live.cue b/" + gaps + "/t");
    for (const char* name : {"t_Track01.iso", "t_Track02.wav", "t_Track03.wav", "t_Tracks.cue"}) {
      SCOPED_TRACE(name);
      const std::string from = ReadFileBytes(dir / ("a/" + std::string(gaps) + "/" + name));
      EXPECT_FALSE(from.empty());
      EXPECT_TRUE(from == ReadFileBytes(dir / ("b/" + std::string(gaps) + "/" + name)));
    }
  }
  Cli("--preservation-set set/Live.cue again/Live");
  for (const char* name :
       {"Live (Track 1).bin", "Live (Track 2).bin", "Live (Track 3).bin", "Live.cue"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ReadFileBytes(dir / ("set/" + std::string(name))) ==
                ReadFileBytes(dir / ("again/" + std::string(name))));
  }
}

}  // namespace
}  // namespace sorrelin
