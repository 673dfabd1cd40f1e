// FuzzConversion: a libFuzzer target that runs one whole conversion per input, the input being
// the cue sheet's text. The image is small and generated (its sectors recognisable, its last
// one short); beside it lie a FIFO and a folder under image-like names, and outside its folder
// a decoy image. The host answers every dialog and warning, takes its settings and a Cancel at
// some sector from the input, and writes into a fresh folder. After every run the rules of
// RunInvariants must hold, and the log must end as a cancel says; any breach aborts.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/SectorGeometry.h"
#include "tests/reliability/RunInvariants.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/FakeHost.h"

namespace {

using namespace sorrelin;
using namespace sorrelin::testing;

constexpr std::int64_t kImageSectors = 40;
constexpr std::int64_t kImageTail = kRawSectorSize / 2;  // a last sector cut short
constexpr std::int64_t kDecoySectors = 4;
constexpr char kDecoyByte = '\xEE';
constexpr int kCancelWindow = 64;  // a Cancel comes at one of the first sectors, or never
constexpr const char* kBaseName = "disc";

// The world of every run. The cue sheet's name holds a ":", which no FILE line can name (the
// name is taken after its last ":"), so the run never takes the cue sheet for the image.
struct Stage {
  TempDir World;
  std::string In = World / "in/";
  std::string CuePath = In + "cue:sheet.cue";
  std::string ImagePath = In + "IMAGE.BIN";
  std::string Image;

  Stage() {
    ::mkdir(In.c_str(), 0755);
    WriteImage(ImagePath, kImageSectors, kImageTail);
    Image = ReadFileBytes(ImagePath);
    ::mkfifo((In + "PIPE.BIN").c_str(), 0644);
    ::mkdir((In + "DIR.BIN").c_str(), 0755);
    WriteFileBytes(World / "IMAGE.BIN", std::string(kDecoySectors * kRawSectorSize, kDecoyByte));
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

std::uint64_t Hash(std::string_view Text) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (const char ch : Text) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  return h;
}

[[noreturn]] void Breach(const std::vector<std::string>& Problems, const FakeHost& Host) {
  std::fprintf(stderr, "== a run broke the rules:\n");
  for (const std::string& p : Problems) std::fprintf(stderr, "  %s\n", p.c_str());
  std::fprintf(stderr, "== its log:\n");
  for (const std::string& line : Host.Log) std::fprintf(stderr, "  |%s|\n", line.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  Stage& stage = TheStage();
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  WriteFileBytes(stage.CuePath, text);
  std::string out = stage.World / "out-XXXXXX";
  if (::mkdtemp(out.data()) == nullptr) std::abort();
  out += "/";

  const std::uint64_t h = Hash(text);
  FakeHost host;
  host.CueName = stage.CuePath;
  host.OutputAnswer = out + kBaseName + ".bin";
  host.BinAnswer = stage.ImagePath;
  host.Mode2Index = static_cast<int>(h & 1);
  host.AudioIndex = static_cast<int>((h >> 1) & 1);
  const int cancelAt = static_cast<int>((h >> 8) % (2 * kCancelWindow));
  bool cancelled = false;
  host.OnMessages = [cancelAt, &cancelled](FakeHost& Host, int Call) {
    if (Call == cancelAt) Host.Cancel = cancelled = true;
  };

  const GuardedRun run = RunGuarded(host, stage.World.Path(), {out});
  std::vector<std::string> problems = run.Broken;
  for (const auto& p : TrackFileProblems(out, kBaseName, stage.Image)) problems.push_back(p);
  for (const auto& p : LogProblems(host.Log, out, run.Error.has_value())) problems.push_back(p);
  const bool endsCancelled = host.Log.size() >= 2 &&
                             host.Log[host.Log.size() - 2] == "***CANCELED BY USER***" &&
                             host.Log.back().empty();
  if (cancelled && !run.Error && !endsCancelled) problems.push_back("a cancel is not logged");
  if (!cancelled && endsCancelled) problems.push_back("a cancel is logged that never came");
  if (!host.OpenEnabled || host.SaveAsEnabled) problems.push_back("Open or Save As left wrong");
  if (!problems.empty()) Breach(problems, host);

  std::error_code ignored;
  std::filesystem::remove_all(out, ignored);
  return 0;
}
