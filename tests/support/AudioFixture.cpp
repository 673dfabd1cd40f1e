// AudioFixture: generated CD audio and the encoders as child processes.
#include "tests/support/AudioFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "tests/support/DiscFixture.h"

// Builds predictable stereo PCM in memory and turns it into audio files by one of two routes.
// WriteAudio either assembles an AIFF-C file directly from big-endian fields and chunks, or saves
// the PCM as a headerless temporary file and hands it to a command-line encoder. RunTool blocks
// until that encoder exits, so the temporary file can be deleted straight after and the finished
// file is ready when WriteAudio returns. Failures surface as exceptions.
extern char** environ;

namespace sorrelin::testing {

namespace {

// Low byte first; a negative value is stored in two's complement, so -12000 (0xD120) becomes the
// bytes 20 D1.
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

// Argv needs at least the program's name. The pointers in argv borrow the strings of Argv, which
// outlive the call, and the closing null marks the end of the list for the child.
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
  // posix_spawnp returns its error number instead of setting errno, and after a failure there is
  // no child to wait for.
  if (spawned != 0) throw std::runtime_error(Argv[0] + " could not be run");
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR means wait again.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error(Argv[0] + " could not be waited for");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(Argv[0] + " failed");
}

namespace {

std::string Be16(std::uint32_t Value) {
  return {static_cast<char>((Value >> 8) & 0xFF), static_cast<char>(Value & 0xFF)};
}

std::string Be32(std::uint32_t Value) { return Be16(Value >> 16) + Be16(Value & 0xFFFF); }

// Rate as the 80-bit extended float of an AIFF COMM chunk (exponent, then a mantissa whose top
// bit is its integer part).
std::string Extended(std::uint32_t Rate) {
  // Shifts the highest set bit up to bit 31, lowering the exponent once per shift. 44100 (0xAC44)
  // takes 16 shifts, giving exponent 15, stored as 16398, and mantissa 0xAC440000. Rate must not
  // be 0, since the loop ends on a set bit.
  int exponent = 31;
  while ((Rate & 0x80000000U) == 0) {
    Rate <<= 1;
    --exponent;
  }
  return Be16(static_cast<std::uint32_t>(16383 + exponent)) + Be32(Rate) + Be32(0);
}

// The size field leaves out the pad byte that keeps the next chunk at an even offset.
std::string AiffChunk(const std::string& Id, const std::string& Body) {
  return Id + Be32(static_cast<std::uint32_t>(Body.size())) + Body +
         (Body.size() % 2 ? std::string(1, '\0') : "");
}

// An AIFF-C file whose sound is stored little-endian ("sowt"), as Mac rippers write it.
std::string AiffSowt(const std::string& Pcm, int Bits, int Channels, int Rate) {
  // A frame is one sample of every channel: 16 bits in stereo make 4 bytes.
  const auto frames = static_cast<std::uint32_t>(Pcm.size() / (Channels * Bits / 8));
  const std::string comm = Be16(static_cast<std::uint32_t>(Channels)) + Be32(frames) +
                           Be16(static_cast<std::uint32_t>(Bits)) +
                           Extended(static_cast<std::uint32_t>(Rate)) + "sowt" +
                           std::string("\x00\x00", 2);  // an empty name, padded
  const std::string body = "AIFC" + AiffChunk("FVER", Be32(0xA2805140)) + AiffChunk("COMM", comm) +
                           AiffChunk("SSND", Be32(0) + Be32(0) + Pcm);
  // The FORM size counts "AIFC" and the chunks, not these first 8 bytes.
  return "FORM" + Be32(static_cast<std::uint32_t>(body.size())) + body;
}

}  // namespace

void WriteAudio(AudioFormat Format, const std::string& Path, const std::string& Pcm, int Bits,
                int Channels, int Rate, const std::vector<std::string>& Extra) {
  // No encoder runs on this route, so Extra has no effect here.
  if (Format == AudioFormat::AiffSowt) {
    WriteFileBytes(Path, AiffSowt(Pcm, Bits, Channels, Rate));
    return;
  }
  const std::string raw = Path + ".raw";
  WriteFileBytes(raw, Pcm);
  const std::string bits = std::to_string(Bits), channels = std::to_string(Channels),
                    rate = std::to_string(Rate);
  std::vector<std::string> argv;
  switch (Format) {
    case AudioFormat::Flac:
      argv = {"flac",
              "--silent",
              "--force",
              "--force-raw-format",
              "--endian=little",
              "--sign=signed",
              "--channels=" + channels,
              "--bps=" + bits,
              "--sample-rate=" + rate,
              "-o",
              Path};
      break;
    case AudioFormat::WavPack:
      argv = {"wavpack", "-q", "-y", "--raw-pcm=" + rate + "," + bits + "s," + channels + ",le",
              "-o",      Path};
      break;
    case AudioFormat::Aiff:
      argv = {"sox", "-t",     "raw", "-e", "signed-integer", "-L", "-b", bits,
              "-c",  channels, "-r",  rate};
      break;
    case AudioFormat::AiffSowt:
      break;
  }
  argv.insert(argv.end(), Extra.begin(), Extra.end());
  argv.push_back(raw);
  // sox reads options as belonging to the file named after them, so the output's type and path
  // must follow the raw input.
  if (Format == AudioFormat::Aiff) argv.insert(argv.end(), {"-t", "aiff", Path});
  RunTool(argv);
  std::remove(raw.c_str());
}

}  // namespace sorrelin::testing
