// AudioFixture: generated CD audio and the encoders as child processes.
#include "tests/support/AudioFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "tests/support/DiscFixture.h"

extern char** environ;

namespace sorrelin::testing {

namespace {

void PutLe16(std::string& Out, std::int32_t Value) {
  Out += static_cast<char>(Value & 0xFF);
  Out += static_cast<char>((Value >> 8) & 0xFF);
}

}  // namespace

std::string CdAudio(std::int64_t Samples, std::int64_t First) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(Samples * 4));
  for (std::int64_t i = First; i < First + Samples; ++i) {
    // A triangle wave per channel (what a coder predicts) with a little of the sample number
    // mixed in (what it cannot), so that every frame is coded and no two samples are alike.
    const auto left = static_cast<std::int32_t>((i * 37) % 24000 - 12000 + (i * 7919) % 61);
    const auto right = static_cast<std::int32_t>(9000 - (i * 53) % 18000 + (i >> 3) % 29);
    PutLe16(bytes, left);
    PutLe16(bytes, right);
  }
  return bytes;
}

void RunTool(const std::vector<std::string>& Argv) {
  std::vector<char*> argv;
  for (const std::string& arg : Argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error(Argv[0] + " could not be run");
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error(Argv[0] + " could not be waited for");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(Argv[0] + " failed");
}

void WriteFlac(const std::string& Path, const std::string& Pcm, int Bits, int Channels, int Rate,
               const std::vector<std::string>& Extra) {
  const std::string raw = Path + ".raw";
  WriteFileBytes(raw, Pcm);
  std::vector<std::string> argv = {"flac",
                                   "--silent",
                                   "--force",
                                   "--force-raw-format",
                                   "--endian=little",
                                   "--sign=signed",
                                   "--channels=" + std::to_string(Channels),
                                   "--bps=" + std::to_string(Bits),
                                   "--sample-rate=" + std::to_string(Rate),
                                   "-o",
                                   Path};
  argv.insert(argv.end(), Extra.begin(), Extra.end());
  argv.push_back(raw);
  RunTool(argv);
  std::remove(raw.c_str());
}

}  // namespace sorrelin::testing
