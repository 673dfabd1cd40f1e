// Hostile cue sheets: names in the FILE line that climb out of the cue sheet's folder (".." and
// absolute paths, Windows drive and network paths), NUL bytes, a byte 26 early, lines of 50 MB,
// binary garbage. Whatever the text, the run may read only the image beside the cue sheet (or
// the one the user picks), writes only track files made of that image's sectors, changes no
// input and ends with one of the program's errors or normally.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "conversion/sectors/SectorGeometry.h"
#include "conversion/sheet/CueSheetReader.h"
#include "tests/reliability/FaultDisc.h"

namespace sorrelin::testing {
namespace {

constexpr std::int64_t kLargestSheet = 1024 * 1024;  // the largest cue sheet read

using ::testing::IsEmpty;

// A line that leaves the sheet just inside the size limit.
constexpr std::size_t kHugeLine = kLargestSheet - 4096;
// Far past the size limit: a long run of NULs after the last line.
constexpr std::size_t kNulRun = 64 * 1024 * 1024;
constexpr std::size_t kGarbageBytes = 64 * 1024;

std::string Garbage(unsigned Seed) {
  std::mt19937 random(Seed);
  std::string bytes(kGarbageBytes, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The standard cue sheet with its first line replaced.
std::string WithFileLine(const std::string& FileLine) { return FaultDisc::StandardCue(FileLine); }

// How a run must end; Any for texts whose outcome no one can foretell.
struct Outcome {
  bool Any = false;
  std::optional<std::string> Error = std::nullopt;
  int TrackFiles = 0;
  int LocationDialogs = 0;
  bool StandardTracks = false;  // the three tracks of the disc, whole
};

const Outcome kStandardTracks{.TrackFiles = FaultDisc::kTracks, .StandardTracks = true};
const Outcome kAskedForTheImage{.Error = "File not found", .LocationDialogs = 1};
const Outcome kAnyOutcome{.Any = true};

Outcome TooLarge(std::size_t Bytes) {
  return {.Error = "The cue sheet is too large (" + std::to_string(Bytes) +
                   " bytes); a cue sheet is a small text file"};
}

struct HostileCue {
  const char* Name;
  std::function<std::string(const FaultDisc&)> Text;
  bool AnswerLocationDialog;  // with the image beside the cue sheet; else the dialog is cancelled
  Outcome Expected;
  friend void PrintTo(const HostileCue& Cue, std::ostream* Out) { *Out << Cue.Name; }
};

const HostileCue kHostileCues[] = {
    {"ParentFolderInTheName",
     [](const FaultDisc&) { return WithFileLine("FILE ../IMAGE.BIN BINARY"); }, false,
     kStandardTracks},
    {"AbsolutePathToAnotherImage",
     [](const FaultDisc& Disc) { return WithFileLine("FILE \"" + Disc.DecoyPath() + "\" BINARY"); },
     false, kStandardTracks},
    {"WindowsDrivePath",
     [](const FaultDisc&) { return WithFileLine("FILE C:\\CD\\IMAGE.BIN BINARY"); }, false,
     kStandardTracks},
    {"WindowsNetworkPath",
     [](const FaultDisc&) {
       return WithFileLine("FILE \"\\\\server\\share\\..\\IMAGE.BIN\" BINARY");
     },
     false, kStandardTracks},
    {"BackslashParentsInTheName",
     [](const FaultDisc&) { return WithFileLine("FILE \"..\\..\\IMAGE.BIN\" BINARY"); }, false,
     kStandardTracks},
    {"NameIsTheParentFolder", [](const FaultDisc&) { return WithFileLine("FILE \"..\" BINARY"); },
     false, kAskedForTheImage},
    {"NameIsEmpty", [](const FaultDisc&) { return WithFileLine("FILE \"\" BINARY"); }, false,
     kAskedForTheImage},
    {"NameClimbsToASystemFile",
     [](const FaultDisc&) {
       return WithFileLine("FILE \"../../../../../../../../../etc/passwd\" BINARY");
     },
     false, kAskedForTheImage},
    // The system takes a name only up to a NUL byte; what follows cannot lead out of the folder.
    {"NulByteInTheName",
     [](const FaultDisc&) { return WithFileLine(std::string("FILE IMAGE.BIN\0/../x BINARY", 27)); },
     false, kAskedForTheImage},
    {"NulByteEndsTheName",
     [](const FaultDisc&) { return WithFileLine(std::string("FILE IMAGE.BIN\0x BINARY", 23)); },
     false, kStandardTracks},
    // The messages name the file as the system took the name: up to its NUL.
    {"NulBytesEndTheNameOfAWaveImage",
     [](const FaultDisc&) { return WithFileLine(std::string("FILE \"IMAGE.BIN\0\0\" WAVE", 23)); },
     false,
     {.Error = "IMAGE.BIN is not a WAVE file"}},
    {"NulByteInAnIndexTime",
     [](const FaultDisc&) {
       std::string text = FaultDisc::StandardCue();
       const std::string time = "INDEX 00 " + CueTime(FaultDisc::kTrack2Index0);
       text.replace(text.find(time) + time.size() - 4, 1, std::string(1, '\0'));
       return text;
     },
     // The whole message, the NUL shown as "?".
     false,
     {.Error = "'0?' is not a valid integer value"}},
    // The text ends at byte 26: a second FILE line after it is never read.
    {"Byte26AfterTheFirstTrack",
     [](const FaultDisc&) {
       std::string text = FaultDisc::StandardCue();
       text.insert(text.find("  TRACK 02"), "\x1a");
       return text + "FILE OTHER.BIN BINARY\r\n";
     },
     false,
     {.TrackFiles = 1}},
    // One line, which begins with FILE: no line lists a track.
    {"OneLineNearTheSizeLimit",
     [](const FaultDisc&) {
       std::string text = "FILE IMAGE.BIN BINARY ";
       while (text.size() < kHugeLine) text += "TRACK 01 AUDIO INDEX 01 00:00:00 ";
       return text;
     },
     false,
     {.Error = "The cue sheet lists no track"}},
    {"FileNameNearTheSizeLimit",
     [](const FaultDisc&) { return WithFileLine("FILE " + std::string(kHugeLine, 'A')); }, false,
     kAskedForTheImage},
    {"TrailingBlanksNearTheSizeLimit",
     [](const FaultDisc&) {
       std::string text = FaultDisc::StandardCue();
       text.insert(text.find("\r\n", text.find("MODE1/2352")), std::string(kHugeLine, ' '));
       return text;
     },
     false, kStandardTracks},
    // Larger than any cue sheet: refused before it is read, so no image is looked for.
    {"OneByteOverTheSizeLimit",
     [](const FaultDisc&) {
       std::string text = FaultDisc::StandardCue();
       return text + std::string(kLargestSheet + 1 - text.size(), '\0');
     },
     false, TooLarge(kLargestSheet + 1)},
    {"NulsAfterTheLastLine",
     [](const FaultDisc&) { return FaultDisc::StandardCue() + std::string(kNulRun, '\0'); }, false,
     TooLarge(FaultDisc::StandardCue().size() + kNulRun)},
    {"Garbage1", [](const FaultDisc&) { return Garbage(1); }, true, kAnyOutcome},
    {"Garbage2", [](const FaultDisc&) { return Garbage(2); }, true, kAnyOutcome},
    {"GarbageAfterTheFileLine",
     [](const FaultDisc&) { return "FILE IMAGE.BIN BINARY\r\n" + Garbage(3); }, true, kAnyOutcome},
};

class HostileCueTest : public ::testing::TestWithParam<HostileCue> {};

TEST_P(HostileCueTest, ReadsOnlyTheImageBesideItAndWritesOnlyTrackFiles) {
  const HostileCue& cue = GetParam();
  FaultDisc disc;
  WriteFileBytes(disc.CuePath(), cue.Text(disc));
  FakeHost host = disc.Host();
  if (cue.AnswerLocationDialog) host.BinAnswer = disc.ImagePath();

  const GuardedRun run = disc.Run(host);

  EXPECT_THAT(run.Broken, IsEmpty());
  EXPECT_THAT(TrackFileProblems(disc.Out(), FaultDisc::kBaseName, ReadFileBytes(disc.ImagePath())),
              IsEmpty());
  EXPECT_THAT(LogProblems(host.Log, disc.Out(), run.Error.has_value()), IsEmpty());
  EXPECT_TRUE(host.OpenEnabled);
  EXPECT_FALSE(host.SaveAsEnabled);
  const Outcome& expected = cue.Expected;
  if (expected.Any) return;
  EXPECT_EQ(run.Error, expected.Error);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disc.Out()), {}),
            expected.TrackFiles);
  EXPECT_EQ(static_cast<int>(host.AskedFor.size()), expected.LocationDialogs);
  if (!expected.StandardTracks) return;
  for (int track = 1; track <= FaultDisc::kTracks; ++track)
    EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(track)), disc.ExpectedTrack(track)))
        << track;
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileCueTest, ::testing::ValuesIn(kHostileCues),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace sorrelin::testing
