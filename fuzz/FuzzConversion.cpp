// FuzzConversion: a libFuzzer target that runs one whole conversion per input, the input being
// the cue sheet's text. The images are small and generated (their sectors recognisable, the
// first one's last sector short): IMAGE.BIN, TWO.BIN, the WAVE file AUDIO.WAV and the same kind
// of audio as the FLAC file AUDIO.FLAC and the WavPack file AUDIO.WV (made by their encoders);
// beside them lie a FIFO and a folder under image-like names, and outside their folder a decoy
// image. The host answers every dialog and warning, takes its settings (the gaps and the cue
// sheet of the tracks among them) and a Cancel at some sector from the input, and writes into a
// fresh folder. After every run the rules of RunInvariants must hold, and the log must end as a
// cancel says; any breach aborts.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "conversion/SectorGeometry.h"
#include "tests/reliability/RunInvariants.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/FakeHost.h"

namespace {

using namespace sorrelin;
using namespace sorrelin::testing;

constexpr std::int64_t kImageSectors = 40;
constexpr std::int64_t kImageTail = kRawSectorSize / 2;  // a last sector cut short
constexpr std::int64_t kTwoFirst = 1000;                 // TWO.BIN's sectors are numbered from here
constexpr std::int64_t kTwoSectors = 7;
constexpr std::int64_t kWaveFirst = 2000;  // AUDIO.WAV's audio
constexpr std::int64_t kWaveSectors = 5;
constexpr std::int64_t kFlacFirst = 3000;     // AUDIO.FLAC's decoded audio
constexpr std::int64_t kWavPackFirst = 4000;  // AUDIO.WV's
constexpr std::int64_t kCodedSectors = 6;
constexpr std::int64_t kDecoySectors = 4;
constexpr char kDecoyByte = '\xEE';
constexpr int kCancelWindow = 64;  // a Cancel comes at one of the first sectors, or never
constexpr const char* kBaseName = "disc";

// A WAVE file of CD audio holding Audio, with a LIST chunk of odd size before its data.
std::string WaveFile(const std::string& Audio) {
  const auto le32 = [](std::uint32_t V) {
    return std::string{static_cast<char>(V), static_cast<char>(V >> 8), static_cast<char>(V >> 16),
                       static_cast<char>(V >> 24)};
  };
  const std::string format("\x01\x00\x02\x00\x44\xAC\x00\x00\x10\xB1\x02\x00\x04\x00\x10\x00", 16);
  const std::string chunks = "fmt " + le32(16) + format + "LIST" + le32(3) +
                             std::string("abc\0", 4) + "data" +
                             le32(static_cast<std::uint32_t>(Audio.size())) + Audio;
  return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

std::string Swapped(std::string Bytes) {
  // Whole sectors are swapped, a short last one as the run pads it.
  Bytes.resize((Bytes.size() + kRawSectorSize - 1) / kRawSectorSize * kRawSectorSize, '\0');
  for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) std::swap(Bytes[i], Bytes[i + 1]);
  return Bytes;
}

// The world of every run. The cue sheet's name holds a ":", which no FILE line can name (the
// name is taken after its last ":"), so the run never takes the cue sheet for the image.
struct Stage {
  TempDir World;
  std::string In = World / "in/";
  std::string CuePath = In + "cue:sheet.cue";
  std::string ImagePath = In + "IMAGE.BIN";
  // The bytes any track file may be made of: each image as the run reads it (a WAVE file both
  // as its data chunk and as raw bytes, as a sheet may give either type), and each with its
  // 16-bit samples swapped, as a MOTOROLA type word makes audio tracks.
  std::vector<std::string> Images;

  Stage() {
    ::mkdir(In.c_str(), 0755);
    WriteImage(ImagePath, kImageSectors, kImageTail);
    WriteImage(In + "TWO.BIN", kTwoSectors, 0, kTwoFirst);
    const std::string audio = TrackBytes(kWaveFirst, kWaveFirst + kWaveSectors - 1, kRawSectorSize);
    const std::string wave = WaveFile(audio);
    WriteFileBytes(In + "AUDIO.WAV", wave);
    for (const std::string& bytes :
         {ReadFileBytes(ImagePath), ReadFileBytes(In + "TWO.BIN"), audio, wave}) {
      Images.push_back(bytes);
      Images.push_back(Swapped(bytes));
    }
    // Decoded audio is only ever read as such, whatever the type word: never raw, never swapped.
    for (const auto& [format, name, first] :
         {std::tuple{AudioFormat::Flac, "AUDIO.FLAC", kFlacFirst},
          std::tuple{AudioFormat::WavPack, "AUDIO.WV", kWavPackFirst}}) {
      const std::string coded = TrackBytes(first, first + kCodedSectors - 1, kRawSectorSize);
      WriteAudio(format, In + name, coded);
      Images.push_back(coded);
    }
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
  host.GapIndex = static_cast<int>((h >> 2) % 3);
  host.WriteCue = ((h >> 4) & 1) != 0;
  const int cancelAt = static_cast<int>((h >> 8) % (2 * kCancelWindow));
  bool cancelled = false;
  host.OnMessages = [cancelAt, &cancelled](FakeHost& Host, int Call) {
    if (Call == cancelAt) Host.Cancel = cancelled = true;
  };

  const GuardedRun run = RunGuarded(host, stage.World.Path(), {out});
  std::vector<std::string> problems = run.Broken;
  for (const auto& p : TrackFileProblems(out, kBaseName, stage.Images)) problems.push_back(p);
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
