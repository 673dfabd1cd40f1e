// Faults on the output side, each a real one: the disk fills (a small file system), a file grows
// past the process's size limit, the output folder is missing or is a file, a track file cannot
// be created (a folder or a FIFO of its name, a read-only file system, no descriptor left), and
// a track file that is the image itself or a link to it. None relies on file permissions, so
// they hold when the tests run as root. Each run must end with the error the fault gives, keep
// the tracks before it intact and the stopped one as far as written. And what others planted at
// a track's name (a link out of the folder, a file with other names) is replaced by the track
// file, never written through.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "conversion/ConvertImage.h"
#include "platform/FileWriter.h"
#include "platform/IOError.h"
#include "tests/reliability/FaultDisc.h"

namespace sorrelin::testing {
namespace {

using ::testing::IsEmpty;

// A fault that must not outlive its test: Undo runs when the scope goes. Unavailable says why
// the machine cannot make the fault (the test is then skipped, not passed).
struct FaultScope {
  std::string Unavailable;
  std::function<void()> Undo;
  FaultScope() = default;
  FaultScope(FaultScope&& Other) noexcept
      : Unavailable(std::move(Other.Unavailable)), Undo(std::exchange(Other.Undo, {})) {}
  FaultScope& operator=(FaultScope&&) = delete;
  ~FaultScope() {
    if (Undo) Undo();
  }
};

// A FakeHost that also reports the run's end steps (Open enabled again), where a fault laid on
// during the run is taken back before anything else needs the machine.
class EndAwareHost : public FakeHost {
 public:
  std::function<void()> OnRunEnd;
  void SetOpenEnabled(bool Enabled) override {
    FakeHost::SetOpenEnabled(Enabled);
    if (Enabled && OnRunEnd) std::exchange(OnRunEnd, {})();
  }
};

void Check(bool Done, const char* What) {
  if (!Done) throw std::runtime_error(std::string(What) + ": " + std::strerror(errno));
}

// Mounts a fresh tmpfs on Folder; the scope unmounts it.
FaultScope MountTmpfs(const std::string& Folder, unsigned long Flags, const std::string& Options) {
  FaultScope scope;
  if (::mount("sorrelin-fault", Folder.c_str(), "tmpfs", Flags, Options.c_str()) != 0) {
    scope.Unavailable = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    return scope;
  }
  scope.Undo = [Folder] { ::umount2(Folder.c_str(), MNT_DETACH); };
  return scope;
}

// The descriptor open on Path.
int DescriptorOf(const std::string& Path) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(entry.path(), ec) == Path)
      return std::stoi(entry.path().filename().string());
  }
  throw std::runtime_error("no descriptor open on " + Path);
}

// What stands at Path, as far as a fault that put it there tells: a link and its target, a
// folder and its entries, a file and a hash of its bytes.
std::string EntryAt(const std::string& Path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  switch (fs::symlink_status(Path, ec).type()) {
    case fs::file_type::symlink:
      return "link to " + fs::read_symlink(Path).string();
    case fs::file_type::directory:
      return "folder of " +
             std::to_string(std::distance(fs::directory_iterator(Path), fs::directory_iterator())) +
             " entries";
    case fs::file_type::regular:
      return "file, hash " + std::to_string(std::hash<std::string>{}(ReadFileBytes(Path)));
    case fs::file_type::fifo:
      return "fifo";
    default:
      return "nothing";
  }
}

// What becomes of the file of the track the fault stops.
enum class Kept {
  kNothing,        // no file of that name
  kNotAFile,       // the name is the fault itself (a link, a folder), left as the fault made it
  kSomePrefix,     // a plain file: more than nothing, less than the whole track
  kSizeLimitFull,  // a plain file: exactly the size limit's bytes
};

constexpr std::int64_t kFileSizeLimit = 512 * 1024;  // more than tracks 1 and 2, less than 3
// Holds tracks 1 and 2 and part of track 3.
constexpr const char* kSmallDisk = "size=640k";

struct OutputFault {
  const char* Name;
  std::function<FaultScope(FaultDisc&, EndAwareHost&)> Arrange;
  int StoppedTrack;
  const char* Message;
  Kept Stopped;
  friend void PrintTo(const OutputFault& Fault, std::ostream* Out) { *Out << Fault.Name; }
};

const OutputFault kOutputFaults[] = {
    {"DiskFullOnASmallFileSystem",
     [](FaultDisc& Disc, EndAwareHost&) { return MountTmpfs(Disc.Out(), 0, kSmallDisk); }, 3,
     "Disk full", Kept::kSomePrefix},
    {"FileSizeLimitReached",
     [](FaultDisc&, EndAwareHost&) {
       FaultScope scope;
       rlimit old{};
       Check(::getrlimit(RLIMIT_FSIZE, &old) == 0, "getrlimit");
       // Past the limit a write fails with EFBIG instead of killing the process.
       const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
       rlimit small = old;
       small.rlim_cur = kFileSizeLimit;
       Check(::setrlimit(RLIMIT_FSIZE, &small) == 0, "setrlimit");
       scope.Undo = [old, oldHandler] {
         ::setrlimit(RLIMIT_FSIZE, &old);
         ::signal(SIGXFSZ, oldHandler);
       };
       return scope;
     },
     3, "File too large", Kept::kSizeLimitFull},
    {"OutputFolderMissing",
     [](FaultDisc& Disc, EndAwareHost&) {
       Check(::rmdir(Disc.Out().c_str()) == 0, "rmdir");
       return FaultScope();
     },
     1, "Invalid filename", Kept::kNothing},
    {"OutputFolderIsAFile",
     [](FaultDisc& Disc, EndAwareHost&) {
       Check(::rmdir(Disc.Out().c_str()) == 0, "rmdir");
       WriteFileBytes(Disc.World() + "out", "not a folder");
       return FaultScope();
     },
     1, "Invalid filename", Kept::kNothing},
    {"TrackFileNameIsAFolder",
     [](FaultDisc& Disc, EndAwareHost&) {
       Check(::mkdir(Disc.TrackPath(2).c_str(), 0755) == 0, "mkdir");
       return FaultScope();
     },
     2, "File access denied", Kept::kNotAFile},
    // Opening a FIFO for writing would wait for a reader; no track file can be one.
    {"TrackFileNameIsAFifo",
     [](FaultDisc& Disc, EndAwareHost&) {
       Check(::mkfifo(Disc.TrackPath(2).c_str(), 0644) == 0, "mkfifo");
       return FaultScope();
     },
     2, "File access denied", Kept::kNotAFile},
    {"ReadOnlyFileSystem",
     [](FaultDisc& Disc, EndAwareHost&) { return MountTmpfs(Disc.Out(), MS_RDONLY, ""); }, 1,
     "Read-only file system", Kept::kNothing},
    {"NoDescriptorLeft",
     [](FaultDisc& Disc, EndAwareHost& Host) {
       // From the first sector on, no descriptor number is left for the next file: the limit
       // is the number of track 1's, the lowest one free once it is closed.
       FaultScope scope;
       rlimit old{};
       Check(::getrlimit(RLIMIT_NOFILE, &old) == 0, "getrlimit");
       Host.OnMessages = [old, track1 = Disc.TrackPath(1)](FakeHost&, int Call) {
         if (Call != 1) return;
         // UBSan checks a dynamic type by probing memory through a pipe, which cannot be made
         // with no descriptor left; an IOError made and dropped now leaves its checks cached.
         {
           const IOError warm(kTooManyOpenFiles);
           Check(warm.what() != nullptr && warm.Code() == kTooManyOpenFiles, "IOError");
         }
         rlimit none = old;
         none.rlim_cur = static_cast<rlim_t>(DescriptorOf(track1));
         Check(::setrlimit(RLIMIT_NOFILE, &none) == 0, "setrlimit");
       };
       Host.OnRunEnd = [old] { ::setrlimit(RLIMIT_NOFILE, &old); };
       scope.Undo = [old] { ::setrlimit(RLIMIT_NOFILE, &old); };
       return scope;
     },
     2, "Too many open files", Kept::kNothing},
    {"TrackFileIsTheImage",
     [](FaultDisc& Disc, EndAwareHost&) {
       Check(::link(Disc.ImagePath().c_str(), Disc.TrackPath(2).c_str()) == 0, "link");
       return FaultScope();
     },
     2, "File access denied", Kept::kNotAFile},
    // The inputs are checked before a link at the name is replaced.
    {"TrackFileLinksToTheImage",
     [](FaultDisc& Disc, EndAwareHost&) {
       Check(::symlink(Disc.ImagePath().c_str(), Disc.TrackPath(2).c_str()) == 0, "symlink");
       return FaultScope();
     },
     2, "File access denied", Kept::kNotAFile},
};

class OutputFaultTest : public ::testing::TestWithParam<OutputFault> {};

TEST_P(OutputFaultTest, EndsWithItsErrorAndKeepsWhatWasWritten) {
  const OutputFault& fault = GetParam();
  FaultDisc disc;
  EndAwareHost host;
  static_cast<FakeHost&>(host) = disc.Host();
  const FaultScope scope = fault.Arrange(disc, host);
  if (!scope.Unavailable.empty()) GTEST_SKIP() << scope.Unavailable;

  const std::string faultEntry = EntryAt(disc.TrackPath(fault.StoppedTrack));

  const GuardedRun run = disc.Run(host);

  EXPECT_THAT(run.Broken, IsEmpty());
  EXPECT_EQ(run.Error, fault.Message);
  for (int track = 1; track < fault.StoppedTrack; ++track)
    EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(track)), disc.ExpectedTrack(track)))
        << track;
  for (int track = fault.StoppedTrack + 1; track <= FaultDisc::kTracks; ++track)
    EXPECT_FALSE(FileExists(disc.TrackPath(track))) << track;

  const std::string stopped = disc.TrackPath(fault.StoppedTrack);
  const std::string whole = disc.ExpectedTrack(fault.StoppedTrack);
  switch (fault.Stopped) {
    case Kept::kNothing:
      EXPECT_FALSE(FileExists(stopped));
      break;
    case Kept::kNotAFile:
      EXPECT_NE(faultEntry, "nothing");
      EXPECT_EQ(EntryAt(stopped), faultEntry);
      break;
    case Kept::kSomePrefix:
    case Kept::kSizeLimitFull: {
      const std::string kept = ReadFileBytes(stopped);
      EXPECT_TRUE(StoppedPartOf(kept, whole));
      EXPECT_GT(kept.size(), 0u);
      EXPECT_LT(kept.size(), whole.size());
      if (fault.Stopped == Kept::kSizeLimitFull) {
        EXPECT_EQ(kept.size(), kFileSizeLimit);
      }
      break;
    }
  }
  // The writer's first line for the stopped track is the log's last; no end line follows.
  ASSERT_FALSE(host.Log.empty());
  EXPECT_EQ(host.Log.back(), fault.StoppedTrack == 1 ? "CUE reports track as MODE1/2352"
                                                     : "CUE reports track as AUDIO");
  EXPECT_TRUE(host.OpenEnabled);
  EXPECT_FALSE(host.SaveAsEnabled);
}

INSTANTIATE_TEST_SUITE_P(Faults, OutputFaultTest, ::testing::ValuesIn(kOutputFaults),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Something another user or program planted at track 2's name before the run. The run replaces
// it with the track file and converts the disc whole; what the planted entry leads to, inside
// the world or the output folder, stays as it was (RunGuarded checks both).
struct PlantedEntry {
  const char* Name;
  std::function<void(const FaultDisc&)> Plant;
  friend void PrintTo(const PlantedEntry& Entry, std::ostream* Out) { *Out << Entry.Name; }
};

constexpr const char* kKeptBytes = "another program's file";

const PlantedEntry kPlantedEntries[] = {
    {"LinkToADecoyOutsideTheFolder",
     [](const FaultDisc& Disc) {
       Check(::symlink(Disc.DecoyPath().c_str(), Disc.TrackPath(2).c_str()) == 0, "symlink");
     }},
    {"DanglingLinkOutOfTheFolder",
     [](const FaultDisc& Disc) {
       Check(::symlink((Disc.World() + "planted.wav").c_str(), Disc.TrackPath(2).c_str()) == 0,
             "symlink");
     }},
    {"LinkToDevFull",
     [](const FaultDisc& Disc) {
       Check(::symlink("/dev/full", Disc.TrackPath(2).c_str()) == 0, "symlink");
     }},
    {"HardLinkToAFileOutsideTheFolder",
     [](const FaultDisc& Disc) {
       WriteFileBytes(Disc.World() + "kept.wav", kKeptBytes);
       Check(::link((Disc.World() + "kept.wav").c_str(), Disc.TrackPath(2).c_str()) == 0, "link");
     }},
    {"HardLinkInsideTheFolder",
     [](const FaultDisc& Disc) {
       WriteFileBytes(Disc.Out() + "kept.wav", kKeptBytes);
       Check(::link((Disc.Out() + "kept.wav").c_str(), Disc.TrackPath(2).c_str()) == 0, "link");
     }},
};

class PlantedEntryTest : public ::testing::TestWithParam<PlantedEntry> {};

TEST_P(PlantedEntryTest, IsReplacedByTheTrackFileNeverWrittenThrough) {
  FaultDisc disc;
  GetParam().Plant(disc);
  FakeHost host = disc.Host();

  const GuardedRun run = disc.Run(host);

  EXPECT_THAT(run.Broken, IsEmpty());
  EXPECT_EQ(run.Error, std::nullopt);
  for (int track = 1; track <= FaultDisc::kTracks; ++track)
    EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(track)), disc.ExpectedTrack(track)))
        << track;
  EXPECT_FALSE(FileExists(disc.World() + "planted.wav"));
  EXPECT_EQ(EntryAt(disc.TrackPath(2)),
            "file, hash " + std::to_string(std::hash<std::string>{}(disc.ExpectedTrack(2))));
}

INSTANTIATE_TEST_SUITE_P(Faults, PlantedEntryTest, ::testing::ValuesIn(kPlantedEntries),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// An entry that another program makes at track 2's name in the instant between the removal of
// what stood there and the create (the create's test hook plants it there): the run ends with
// its error naming the file, and the entry is left as it was made, the image behind a link
// untouched. (RunGuarded would take the planted entry for one the run made.)
TEST(PlantedInTheInstant, IsNeverWrittenInto) {
  const struct {
    const char* name;
    bool mayReplace;
    bool hardLink;  // else a file of its own
    const char* error;
  } cases[] = {
      {"a hard link to the image", true, true, "File access denied"},
      {"another run's file", true, false, "File access denied"},
      {"another run's file, no replacing", false, false, "File exists"},
      {"a hard link to the image, no replacing", false, true, "File exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultDisc disc;
    FakeHost host = disc.Host();
    host.MayReplace = c.mayReplace;
    const std::string image = ReadFileBytes(disc.ImagePath());
    const std::string track2 = disc.TrackPath(2);
    SetBeforeExclusiveCreate([&](const std::string& Path) {
      if (Path != track2) return;
      if (c.hardLink)
        Check(::link(disc.ImagePath().c_str(), track2.c_str()) == 0, "link");
      else
        WriteFileBytes(track2, kKeptBytes);
    });
    std::string error;
    std::string place;
    try {
      ConvertImage(host);
    } catch (const IOError& e) {
      error = e.what();
      place = e.Path();
    }
    SetBeforeExclusiveCreate({});

    EXPECT_EQ(error, c.error);
    EXPECT_EQ(place, track2);
    EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(1)), disc.ExpectedTrack(1)));
    EXPECT_TRUE(SameBytes(ReadFileBytes(track2), c.hardLink ? image : kKeptBytes));
    EXPECT_TRUE(SameBytes(ReadFileBytes(disc.ImagePath()), image));
    EXPECT_FALSE(FileExists(disc.TrackPath(3)));
    EXPECT_EQ(host.Log.back(), "CUE reports track as AUDIO");
    EXPECT_TRUE(host.OpenEnabled);
  }
}

// Sets or clears the append-only attribute of Folder, under which no entry can be deleted, not
// even by root. False when the file system has no such attribute.
bool SetAppendOnly(const std::string& Folder, bool On) {
  const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = On ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

// A cancel whose track file cannot be deleted leaves the file as far as it was copied, and a
// WAV file's header then states what it holds, not the whole track.
TEST(CancelFault, UndeletableTrackFileStatesWhatItHolds) {
  constexpr int kInsideTrack2 = (FaultDisc::kTrack2Index0 + 1) + 10;
  FaultDisc disc;
  if (!SetAppendOnly(disc.Out(), false)) GTEST_SKIP() << "no append-only folders here";
  FakeHost host = disc.Host();
  host.OnMessages = [&disc](FakeHost& Host, int Call) {
    if (Call != kInsideTrack2) return;
    Host.Cancel = true;
    Check(SetAppendOnly(disc.Out(), true), "FS_IOC_SETFLAGS");
  };
  struct Clear {
    std::string Folder;
    ~Clear() { SetAppendOnly(Folder, false); }
  } clear{disc.Out()};

  const GuardedRun run = disc.Run(host);

  EXPECT_THAT(run.Broken, IsEmpty());
  EXPECT_EQ(run.Error, std::nullopt);
  EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(1)), disc.ExpectedTrack(1)));
  const std::string kept = ReadFileBytes(disc.TrackPath(2));
  EXPECT_LT(kept.size(), disc.ExpectedTrack(2).size());
  EXPECT_TRUE(StoppedPartOf(kept, disc.ExpectedTrack(2)));
  EXPECT_FALSE(FileExists(disc.TrackPath(3)));
  const std::vector<std::string> tail(host.Log.end() - 5, host.Log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"disc_Track02.wav aborted",
                                            "disc_Track02.wav could not be deleted", "",
                                            "***CANCELED BY USER***", ""}));
}

// Takes every byte left on the file system of Folder with the file Folder/Name.
void FillUp(const std::string& Folder, const std::string& Name) {
  const int fd = ::open((Folder + Name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Check(fd >= 0, "open");
  const std::string chunk(64 * 1024, 'f');
  for (std::size_t size = chunk.size(); size > 0;)
    if (::write(fd, chunk.data(), size) < 0) size /= 2;  // the last pages, piece by piece
  ::close(fd);
}

// "Disk full" while the cue sheet of the tracks is written, after the last track: the run ends
// with that error, its tracks whole, and leaves nothing of the sheet behind.
TEST(CueSheetFault, DiskFullLeavesNoPartOfTheSheet) {
  class FillingHost : public EndAwareHost {
   public:
    std::function<void(const std::string&)> OnLog;
    void AppendLog(const std::string& Line) override {
      EndAwareHost::AppendLog(Line);
      if (OnLog) OnLog(Line);
    }
  };
  FaultDisc disc;
  FillingHost host;
  static_cast<FakeHost&>(host) = disc.Host();
  host.WriteCue = true;
  const FaultScope scope = MountTmpfs(disc.Out(), 0, "size=4m");
  if (!scope.Unavailable.empty()) GTEST_SKIP() << scope.Unavailable;
  host.OnLog = [&disc](const std::string& Line) {
    if (Line == "disc_Track03.wav has been written") FillUp(disc.Out(), "filler");
  };
  // Gone before the run's checks of the output folder see it.
  host.OnRunEnd = [&disc] { std::filesystem::remove(disc.Out() + "filler"); };

  const GuardedRun run = disc.Run(host);

  EXPECT_THAT(run.Broken, IsEmpty());
  EXPECT_EQ(run.Error, "Disk full");
  for (int track = 1; track <= FaultDisc::kTracks; ++track)
    EXPECT_TRUE(SameBytes(ReadFileBytes(disc.TrackPath(track)), disc.ExpectedTrack(track)))
        << track;
  EXPECT_FALSE(FileExists(disc.Out() + "disc_Tracks.cue"));
}

}  // namespace
}  // namespace sorrelin::testing
