// Faults on the input side, each a real one: a cue sheet or a BIN image that is missing, is a
// folder or a FIFO, or cannot be read; a BIN image shorter than the cue sheet says, or one that
// is unlinked, cut short, rewritten or grown while the run reads it.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "conversion/sectors/SectorGeometry.h"
#include "conversion/tracks/RIFFWave.h"
#include "platform/FileReader.h"
#include "tests/reliability/FaultDisc.h"

namespace sorrelin::testing {
namespace {

// A sysfs attribute that cannot be shown: it opens, has a size, and every read of it fails, as
// a file on a bad medium would.
constexpr const char* kUnreadable = "/sys/class/net/lo/speed";
// A sysfs attribute that can only be written: opening it for reading fails, for root too.
constexpr const char* kWriteOnly = "/sys/bus/pci/rescan";

bool CannotBeOpened(const char* Path) {
  struct stat st {};
  if (::stat(Path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(Path, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  return fd < 0 && errno == EACCES;
}

bool IsUnreadable(const std::string& Path) {
  std::ifstream probe(Path);
  std::string ignored;
  return probe && !std::getline(probe, ignored);
}

using ::testing::IsEmpty;

bool FolderIsEmpty(const std::string& Folder) {
  return std::filesystem::is_empty(std::filesystem::path(Folder));
}

// Faults the run meets before its first track: it must end with their error, having written
// nothing, and ask for the image's location exactly when the FILE line's image is unusable.
struct StartFault {
  const char* Name;
  std::function<void(FaultDisc&, FakeHost&)> Arrange;
  const char* Message;
  int LocationDialogs;
  friend void PrintTo(const StartFault& Fault, std::ostream* Out) { *Out << Fault.Name; }
};

const StartFault kStartFaults[] = {
    {"CueSheetMissing", [](FaultDisc& Disc, FakeHost&) { ::unlink(Disc.CuePath().c_str()); },
     "File not found", 0},
    {"CueSheetFolderMissing",
     [](FaultDisc& Disc, FakeHost& Host) { Host.CueName = Disc.In() + "gone/disc.cue"; },
     "Invalid filename", 0},
    {"CueSheetIsAFolder",
     [](FaultDisc& Disc, FakeHost&) {
       ::unlink(Disc.CuePath().c_str());
       ::mkdir(Disc.CuePath().c_str(), 0755);
     },
     "disc.cue is not a regular file", 0},
    // Opening a FIFO must not wait for a writer; it is refused before it is opened.
    {"CueSheetIsAFifo",
     [](FaultDisc& Disc, FakeHost&) {
       ::unlink(Disc.CuePath().c_str());
       ::mkfifo(Disc.CuePath().c_str(), 0644);
     },
     "disc.cue is not a regular file", 0},
    // A device is no cue sheet: /dev/zero would be one endless line.
    {"CueSheetIsADevice", [](FaultDisc&, FakeHost& Host) { Host.CueName = "/dev/zero"; },
     "zero is not a regular file", 0},
    // A sysfs attribute that cannot be shown opens, has a size, and fails every read: a cue
    // sheet whose reading fails.
    {"CueSheetCannotBeRead",
     [](FaultDisc& Disc, FakeHost&) {
       if (!IsUnreadable(kUnreadable))
         GTEST_SKIP() << kUnreadable << " is missing or readable here";
       ::unlink(Disc.CuePath().c_str());
       ::symlink(kUnreadable, Disc.CuePath().c_str());
     },
     "I/O error 22", 0},
    {"ImageMissingAndDialogCancelled",
     [](FaultDisc& Disc, FakeHost&) { ::unlink(Disc.ImagePath().c_str()); }, "File not found", 1},
    {"ImageIsAFolder",
     [](FaultDisc& Disc, FakeHost&) {
       ::unlink(Disc.ImagePath().c_str());
       ::mkdir(Disc.ImagePath().c_str(), 0755);
     },
     "IMAGE.BIN is not a regular file", 0},
    {"ImageIsAFifo",
     [](FaultDisc& Disc, FakeHost&) {
       ::unlink(Disc.ImagePath().c_str());
       ::mkfifo(Disc.ImagePath().c_str(), 0644);
     },
     "IMAGE.BIN is not a regular file", 0},
    {"ImageChosenInTheDialogIsAFifo",
     [](FaultDisc& Disc, FakeHost& Host) {
       ::unlink(Disc.ImagePath().c_str());
       ::mkfifo((Disc.In() + "chosen.fifo").c_str(), 0644);
       Host.BinAnswer = Disc.In() + "chosen.fifo";
     },
     "chosen.fifo is not a regular file", 1},
    {"ImageChosenInTheDialogIsADevice",
     [](FaultDisc& Disc, FakeHost& Host) {
       ::unlink(Disc.ImagePath().c_str());
       Host.BinAnswer = "/dev/zero";
     },
     "zero is not a regular file", 1},
    // A regular file that even its owner cannot open for reading: the open's own reason, with
    // no question where the image is.
    {"ImageCannotBeOpened",
     [](FaultDisc& Disc, FakeHost&) {
       if (!CannotBeOpened(kWriteOnly))
         GTEST_SKIP() << kWriteOnly << " is missing or can be opened here";
       ::unlink(Disc.ImagePath().c_str());
       ::symlink(kWriteOnly, Disc.ImagePath().c_str());
     },
     "File access denied", 0},
    {"ImageChosenInTheDialogIsMissing",
     [](FaultDisc& Disc, FakeHost& Host) {
       ::unlink(Disc.ImagePath().c_str());
       Host.BinAnswer = Disc.In() + "elsewhere.bin";
     },
     "File not found", 1},
};

class StartFaultTest : public ::testing::TestWithParam<StartFault> {};

TEST_P(StartFaultTest, EndsWithItsErrorBeforeAnyTrack) {
  const StartFault& fault = GetParam();
  FaultDisc disc;
  FakeHost host = disc.Host();
  fault.Arrange(disc, host);
  if (IsSkipped()) return;

  const GuardedRun run = disc.Run(host);

  EXPECT_THAT(run.Broken, IsEmpty());
  EXPECT_EQ(run.Error, fault.Message);
  EXPECT_EQ(static_cast<int>(host.AskedFor.size()), fault.LocationDialogs);
  EXPECT_TRUE(FolderIsEmpty(disc.Out()));
  EXPECT_THAT(host.Log, IsEmpty());
  EXPECT_TRUE(host.OpenEnabled);
  EXPECT_FALSE(host.SaveAsEnabled);
}

INSTANTIATE_TEST_SUITE_P(Faults, StartFaultTest, ::testing::ValuesIn(kStartFaults),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A read of the image that the system fails.
TEST(ImageFault, ReadFailureStopsTheTrackAndKeepsItsFileEmpty) {
  const std::string unreadable = kUnreadable;
  if (!IsUnreadable(kUnreadable)) GTEST_SKIP() << unreadable << " is missing or readable here";
  FaultDisc disc;
  ::unlink(disc.ImagePath().c_str());
  ASSERT_EQ(::symlink(unreadable.c_str(), disc.ImagePath().c_str()), 0);
  FakeHost host = disc.Host();

  const GuardedRun run = disc.Run(host);

  EXPECT_THAT(run.Broken, IsEmpty());
  EXPECT_EQ(run.Error, "I/O error 22");
  EXPECT_EQ(ReadFileBytes(disc.TrackPath(1)), "");
  EXPECT_FALSE(FileExists(disc.TrackPath(2)));
  EXPECT_EQ(host.Log.back(), "CUE reports track as MODE1/2352");
}

// A short image is no error: each track holds what the image has of it, and a .wav header
// states exactly the audio that follows it.
TEST(ImageFault, ShorterThanTheCueSheetSaysGivesTheTracksItHolds) {
  constexpr std::int64_t kShortImage = FaultDisc::kTrack3Index0 - 25;
  FaultDisc disc;
  WriteImage(disc.ImagePath(), kShortImage);
  FakeHost host = disc.Host();

  const GuardedRun run = disc.Run(host);

  EXPECT_THAT(run.Broken, IsEmpty());
  EXPECT_EQ(run.Error, std::nullopt);
  EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(1)), disc.ExpectedTrack(1)));
  const std::string audio = TrackBytes(FaultDisc::kTrack2Index1, kShortImage - 1, 2352);
  EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(2)),
                        WaveHeaderFor(static_cast<std::int64_t>(audio.size())) + audio));
  EXPECT_EQ(ReadFileBytes(disc.TrackPath(3)), WaveHeaderFor(0));
  EXPECT_THAT(TrackFileProblems(disc.Out(), FaultDisc::kBaseName, ReadFileBytes(disc.ImagePath())),
              IsEmpty());
}

// Unlinking an open file on this system removes its name only: the run goes on reading the
// image it opened, to the end, and every track comes out whole.
TEST(ImageFault, UnlinkedWhileReadStillConvertsWhole) {
  FaultDisc disc;
  FakeHost host = disc.Host();
  host.OnMessages = [&disc](FakeHost&, int Call) {
    if (Call == 1) ::unlink(disc.ImagePath().c_str());
  };

  const GuardedRun run = disc.Run(host, {disc.ImagePath()});

  EXPECT_THAT(run.Broken, IsEmpty());
  EXPECT_EQ(run.Error, std::nullopt);
  EXPECT_FALSE(FileExists(disc.ImagePath()));
  for (int track = 1; track <= FaultDisc::kTracks; ++track)
    EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(track)), disc.ExpectedTrack(track)))
        << track;
}

// Another program changes the image while track 3 is copied, at its 10th sector. Track 3
// reaches past the read-ahead that holds that sector, so the change shows at the next one. What
// the read-ahead holds is still the image's; past it, data that is gone must end the run with
// an error, not pass off the end of the image as the track's end, nor zeros as audio under a
// header that states more than the file holds; data that was not there at the start is not
// read.
struct ImageChange {
  const char* Name;
  std::function<void(const FaultDisc&)> Change;
  std::optional<std::string> Error;
  friend void PrintTo(const ImageChange& Change, std::ostream* Out) { *Out << Change.Name; }
};

constexpr std::int64_t kCutTo = FaultDisc::kTrack3Index1 + 20;
constexpr std::int64_t kGrowBy = 10;
constexpr int kCopyingTrack3 =
    (FaultDisc::kTrack2Index0 + 1) + (FaultDisc::kTrack3Index0 - FaultDisc::kTrack2Index1 + 1) + 10;
constexpr std::int64_t kImageReadAhead = FileReader::ReadAheadFor(FaultDisc::kImageSectors * 2352);
static_assert(FaultDisc::kImageSectors * 2352 > kImageReadAhead);

// Writes the first Sectors sectors of the disc's image over the image, in place, as a copy of
// it over itself does.
void RewriteImage(const FaultDisc& Disc, std::int64_t Sectors) {
  std::ofstream out(Disc.ImagePath(), std::ios::binary | std::ios::trunc);
  for (std::int64_t n = 0; n < Sectors; ++n) out << SectorBytes(n);
}

const ImageChange kImageChanges[] = {
    {"CutShortInsideTheTrack",
     [](const FaultDisc& Disc) { ::truncate(Disc.ImagePath().c_str(), kCutTo * 2352); },
     "Read beyond end of file"},
    {"CutBelowTheReadPosition",
     [](const FaultDisc& Disc) {
       ::truncate(Disc.ImagePath().c_str(), FaultDisc::kTrack2Index0 * 2352);
     },
     "Read beyond end of file"},
    {"RewrittenShorterInPlace", [](const FaultDisc& Disc) { RewriteImage(Disc, kCutTo); },
     "Read beyond end of file"},
    {"RewrittenWholeInPlace",
     [](const FaultDisc& Disc) { RewriteImage(Disc, FaultDisc::kImageSectors); }, std::nullopt},
    {"GrowsDuringTheLastTrack",
     [](const FaultDisc& Disc) { RewriteImage(Disc, FaultDisc::kImageSectors + kGrowBy); },
     std::nullopt},
};

class ImageChangeTest : public ::testing::TestWithParam<ImageChange> {};

TEST_P(ImageChangeTest, ReadsTheImageAsItWasAtTheStartOrEndsWithAnError) {
  const ImageChange& change = GetParam();
  FaultDisc disc;
  const std::string image = ReadFileBytes(disc.ImagePath());
  FakeHost host = disc.Host();
  host.OnMessages = [&disc, &change](FakeHost&, int Call) {
    if (Call == kCopyingTrack3) change.Change(disc);
  };

  const GuardedRun run = disc.Run(host, {disc.ImagePath()});

  EXPECT_THAT(run.Broken, IsEmpty());
  EXPECT_EQ(run.Error, change.Error);
  EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(1)), disc.ExpectedTrack(1)));
  EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(2)), disc.ExpectedTrack(2)));
  EXPECT_THAT(TrackFileProblems(disc.Out(), FaultDisc::kBaseName, image), IsEmpty());
  if (change.Error) {
    EXPECT_TRUE(StoppedPartOf(ReadFileBytes(disc.TrackPath(3)), disc.ExpectedTrack(3)));
    EXPECT_EQ(host.Log.back(), "CUE reports track as AUDIO");
  } else {
    EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(3)), disc.ExpectedTrack(3)));
    EXPECT_EQ(host.Log.back(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ImageChangeTest, ::testing::ValuesIn(kImageChanges),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace sorrelin::testing
