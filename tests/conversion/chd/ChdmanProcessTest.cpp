// Tests of ChdmanProcess: the search for chdman, its arguments passed as they are, its progress,
// its failures, and that a stop or the owner's end leaves no process behind, against small fake
// chdman scripts (one that spins for ever, one that ignores SIGTERM) and against chdman itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "conversion/chd/ChdmanProcess.h"
#include "platform/FileSystem.h"
#include "tests/conversion/chd/ChdDiscs.h"
#include "tests/support/TempDir.h"

namespace sorrelin {
namespace {

using testing::TempDir;

// Writes an executable shell script Name holding Body into Folder; returns its path.
std::string WriteScript(const std::string& Folder, const std::string& Name,
                        const std::string& Body) {
  const std::string path = Folder + Name;
  std::ofstream(path) << "#!/bin/sh\n" << Body << "\n";
  chmod(path.c_str(), 0755);
  return path;
}

// True when this program's child Pid has been reaped: it is no child of this program any more
// and no process of that id is left, not even one waiting to be reaped.
bool Reaped(pid_t Pid) {
  int status = 0;
  return waitpid(Pid, &status, WNOHANG) < 0 && errno == ECHILD && kill(Pid, 0) != 0 &&
         errno == ESRCH;
}

// True once the process Pid, which is not this program's child, has ended: it is gone, or
// waits to be reaped by the system. Checked for up to 5 seconds, as a process that is killed
// may take a moment to go.
bool Ended(pid_t Pid) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const std::size_t close = text.rfind(')');
    if (close != std::string::npos && text.compare(close, 3, ") Z") == 0) return true;
    usleep(10 * 1000);
  }
  return false;
}

pid_t ReadPid(const std::string& Path) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream in(Path);
    pid_t pid = 0;
    if (in >> pid && pid > 0) return pid;
    usleep(10 * 1000);
  }
  throw std::runtime_error("no process id in " + Path);
}

std::string MessageOf(ChdmanProcess& Process) {
  try {
    Process.Wait();
  } catch (const ChdError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(FindChdman, TakesTheFirstExecutableFileOfThatNameOnThePath) {
  TempDir dir;
  const std::string none = dir.SubFolder("none");
  const std::string notExecutable = dir.SubFolder("plain");
  std::ofstream(notExecutable + "chdman") << "#!/bin/sh\n";
  const std::string folder = dir.SubFolder("folder");
  dir.SubFolder("folder/chdman");
  const std::string first = dir.SubFolder("first");
  const std::string second = dir.SubFolder("second");
  WriteScript(first, "chdman", "exit 0");
  WriteScript(second, "chdman", "exit 0");

  EXPECT_EQ(FindChdman(none + ":" + notExecutable + ":" + folder + ":" + first + ":" + second),
            first + "/chdman");
  for (const std::string& path : {std::string(), none, none + ":" + notExecutable + ":" + folder}) {
    SCOPED_TRACE(path);
    try {
      FindChdman(path);
      ADD_FAILURE() << "found a chdman";
    } catch (const ChdError& e) {
      EXPECT_STREQ(e.what(), "CHD images need chdman (Debian package mame-tools)");
    }
  }
}

TEST(FileArgument, GuardsOnlyNamesThatLookLikeOptions) {
  EXPECT_EQ(FileArgument("-i.chd"), "./-i.chd");
  EXPECT_EQ(FileArgument("--force"), "./--force");
  EXPECT_EQ(FileArgument("game.chd"), "game.chd");
  EXPECT_EQ(FileArgument("/discs/-i.chd"), "/discs/-i.chd");
  EXPECT_EQ(FileArgument("disc -i.chd"), "disc -i.chd");
}

// Arguments reach chdman byte for byte, with no shell to read them; chdman's locale is C.
TEST(ChdmanProcess, PassesItsArgumentsAsTheyAre) {
  TempDir dir;
  const std::string fake = WriteScript(dir.Path(), "chdman",
                                       "for a in \"$@\"; do printf '[%s]' \"$a\"; done\n"
                                       "printf '\\n%s\\n' \"$LC_ALL\"");
  ChdmanProcess process(fake, {"-i", "a b;$(touch x)`id`'\"*.chd", "", "\xe9t\xe9.chd"});
  EXPECT_EQ(process.Wait(), ChdmanEnd::Finished);
  EXPECT_EQ(process.Output(), "[-i][a b;$(touch x)`id`'\"*.chd][][\xe9t\xe9.chd]\nC\n");
  EXPECT_FALSE(PathExists(dir / "x"));
  EXPECT_EQ(process.ExitStatus(), 0);
}

// A descriptor this program holds open without O_CLOEXEC is not open in chdman.
TEST(ChdmanProcess, GetsNoOtherDescriptorOfThisProgram) {
  TempDir dir;
  const int opened = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  const int held = fcntl(opened, F_DUPFD, 50);  // above those the shell opens itself
  close(opened);
  ASSERT_GE(held, 50);
  ChdmanProcess process(WriteScript(dir.Path(), "chdman",
                                    "for f in /proc/$$/fd/*; do printf ' %s' \"${f##*/}\"; done"),
                        {});
  EXPECT_EQ(process.Wait(), ChdmanEnd::Finished);
  close(held);
  const std::string fds = process.Output() + " ";
  for (const char* open : {" 0 ", " 1 ", " 2 "})
    EXPECT_NE(fds.find(open), std::string::npos) << fds;
  EXPECT_EQ(fds.find(" " + std::to_string(held) + " "), std::string::npos) << fds;
}

TEST(ChdmanProcess, ReportsTheFractionsChdmanPrints) {
  TempDir dir;
  const std::string fake = WriteScript(
      dir.Path(), "chdman",
      "printf 'chdman - MAME Compressed Hunks of Data (CHD) manager 0.251 (unknown)\\n'\n"
      "printf 'Compressing, 0.0%% complete... (ratio=100.0%%)  \\r' >&2\n"
      "printf 'Compressing, 37.5%% complete... (ratio=59.9%%)  \\r' >&2\n"
      "printf 'Extracting, 98.7%% complete... \\r' >&2\n"
      "printf 'Verifying, 100.0%% complete... \\r' >&2\n"
      "printf 'Compression complete ... final ratio = 96.2%%            \\n' >&2");
  std::vector<double> fractions;
  ChdmanProcess process(fake, {});
  EXPECT_EQ(process.Wait({[&](double F) { fractions.push_back(F); }, {}}), ChdmanEnd::Finished);
  EXPECT_EQ(fractions, (std::vector<double>{0.0, 0.375, 0.987, 1.0}));
  EXPECT_EQ(process.ErrorLines(),
            (std::vector<std::string>{"Compression complete ... final ratio = 96.2%"}));
}

TEST(ChdmanProcess, FailsWithChdmansOwnMessage) {
  struct Case {
    const char* Script;
    const char* Message;
  };
  const Case cases[] = {
      {"echo 'Extracting, 0.0% complete... ' >&2\n"
       "echo 'Error opening CHD file (game.chd): Input/output error' >&2\n"
       "echo 'Fatal error occurred: 1' >&2; exit 1",
       "Error opening CHD file (game.chd): Input/output error"},
      {"echo 'Usage: chdman ...'; echo 'Fatal error occurred: 1' >&2; exit 3",
       "chdman failed with exit status 3"},
      {"kill -KILL $$", "chdman ended by signal 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    TempDir dir;
    ChdmanProcess process(WriteScript(dir.Path(), "chdman", c.Script), {});
    EXPECT_EQ(MessageOf(process), c.Message);
  }
}

TEST(ChdmanProcess, ThatCannotStartSaysWhy) {
  TempDir dir;
  try {
    ChdmanProcess process(dir / "chdman", {});
    ADD_FAILURE() << "started";
  } catch (const ChdError& e) {
    EXPECT_STREQ(e.what(), "chdman could not be started: No such file or directory");
  }
}

// A stop ends chdman at once, even one that spins and one that ignores SIGTERM, with what it
// started; each is reaped, so not even a process waiting to be reaped is left.
TEST(ChdmanProcess, StopEndsItAndWhatItStarted) {
  const char* scripts[] = {
      "sleep 1000 & echo $! > child; while :; do :; done",
      "trap '' TERM; sleep 1000 & echo $! > child; while :; do :; done",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    TempDir dir;
    const std::string fake =
        WriteScript(dir.Path(), "chdman", "cd '" + dir.Path() + "'\n" + script);
    ChdmanProcess process(fake, {});
    const pid_t pid = process.Id();
    pid_t child = 0;
    EXPECT_EQ(process.Wait({{},
                            [&] {
                              child = ReadPid(dir / "child");
                              return true;
                            }}),
              ChdmanEnd::Stopped);
    EXPECT_TRUE(Reaped(pid));
    EXPECT_TRUE(Ended(child));
  }
}

// The owner ends and reaps chdman on every way out: never waited for, or left by an exception
// from the caller's progress report.
TEST(ChdmanProcess, EndsWithItsOwner) {
  TempDir dir;
  const std::string fake = WriteScript(
      dir.Path(), "chdman", "while :; do printf 'Extracting, 1.0%% complete... \\r' >&2; done");
  pid_t pid = 0;
  {
    ChdmanProcess process(fake, {});
    pid = process.Id();
  }
  EXPECT_TRUE(Reaped(pid));
  try {
    ChdmanProcess process(fake, {});
    pid = process.Id();
    process.Wait({[](double) { throw std::runtime_error("stop"); }, {}});
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(Reaped(pid));
}

// chdman itself: the progress of a real extraction, and its message for a CHD cut short, both
// with names that begin with "-" (which chdman would otherwise take for options).
TEST(ChdmanProcess, RunsChdman) {
  TempDir dir;
  MakeChd(dir, {{"MODE1/2352", 100, 0, 0}, {"AUDIO", 37, 0, 0}}, dir / "-disc.chd");
  const std::string before = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  std::vector<double> fractions;
  ChdmanProcess extract(FindChdman(), {"extractcd", "-i", FileArgument("-disc.chd"), "-o",
                                       FileArgument("-out.cue"), "-ob", FileArgument("-out.bin")});
  EXPECT_EQ(extract.Wait({[&](double F) { fractions.push_back(F); }, {}}), ChdmanEnd::Finished);
  ASSERT_FALSE(fractions.empty());
  EXPECT_EQ(fractions.front(), 0.0);
  EXPECT_TRUE(PathExists("-out.bin"));

  truncate("-disc.chd", 2000);
  ChdmanProcess info(FindChdman(), {"info", "-i", FileArgument("-disc.chd")});
  EXPECT_EQ(MessageOf(info), "Error opening CHD file (./-disc.chd): Input/output error");
  std::filesystem::current_path(before);
}

// chdman 0.251 spins without end on a damaged FLAC hunk (which the fixture's audio gets); a stop
// ends it all the same.
TEST(ChdmanProcess, StopEndsChdmanSpinningOnDamagedAudio) {
  TempDir dir;
  MakeChd(dir, {{"AUDIO", 100, 0, 0}}, dir / "disc.chd");
  PatchFile(dir / "disc.chd", 60000, std::string(8, '\x55'));
  ChdmanProcess process(FindChdman(), {"extractcd", "-i", dir / "disc.chd", "-o", dir / "out.cue"});
  const pid_t pid = process.Id();
  int asked = 0;
  EXPECT_EQ(process.Wait({{}, [&] { return ++asked == 10; }}), ChdmanEnd::Stopped);
  EXPECT_TRUE(Reaped(pid));
}

}  // namespace
}  // namespace sorrelin
