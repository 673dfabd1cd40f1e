// MusicFixture: tools run through posix_spawn with their output read from a pipe.
#include "tests/conversion/music/MusicFixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

// Runs command-line tools and captures what they print, lists folders, and drives a track encoder
// from creation to commit. A failing tool surfaces as an exception, so a caller can use the
// returned text without checking a status.
extern char** environ;

namespace sorrelin::testing {

std::string ToolOutput(const std::vector<std::string>& Argv) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) throw std::runtime_error("no pipe for " + Argv[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // The pointers borrow from Argv, which outlives the spawn; the array must end in a null pointer.
  for (const std::string& arg : Argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  std::string output;
  char buffer[65536];
  // Reads to end of file before waiting: a child that filled the pipe would block and never exit.
  // The end comes only because the parent has closed its own write end.
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeEnds[0]);
  int status = 0;
  // The spawn result is tested first, since child holds no valid process id when it failed.
  if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    throw std::runtime_error(Argv[0] + " failed");
  return output;
}

std::vector<std::string> FilesIn(const std::string& Folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(Folder.c_str());
  // A folder that cannot be opened gives the same empty list as an empty one.
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order, and callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<music::TrackEncoder> MakeEncoder(Codec Format, const music::TrackOutput& Output) {
  return Format == Codec::Flac ? music::MakeFlacEncoder(Output) : music::MakeWavPackEncoder(Output);
}

void EncodeTrack(Codec Format, const music::TrackOutput& Output, const std::string& Pcm,
                 std::size_t Piece) {
  auto encoder = MakeEncoder(Format, Output);
  const auto* data = reinterpret_cast<const unsigned char*>(Pcm.data());
  for (std::size_t at = 0; at < Pcm.size(); at += Piece)
    encoder->Write(data + at, std::min(Piece, Pcm.size() - at));
  // If Write or Finish throws, Commit is skipped and the encoder is destroyed uncommitted.
  encoder->Finish();
  encoder->Commit();
}

std::string Md5Hex(const std::string& Path) { return ToolOutput({"md5sum", Path}).substr(0, 32); }

}  // namespace sorrelin::testing
