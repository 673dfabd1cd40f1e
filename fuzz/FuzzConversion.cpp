// FuzzConversion: a libFuzzer target that runs one whole conversion per input, the input being
// the cue sheet's text. The images are small and generated (their sectors recognisable, the
// first one's last sector short): IMAGE.BIN, TWO.BIN, the WAVE file AUDIO.WAV and the same kind
// of audio as the FLAC file AUDIO.FLAC and the WavPack file AUDIO.WV (made by their encoders);
// beside them lie a FIFO and a folder under image-like names, and outside their folder a decoy
// image. The host answers every dialog and warning, takes its settings (the gaps and the cue
// sheet of the tracks among them) and a Cancel at some sector or step from the input, and writes
// into a fresh folder. After every run the rules of RunInvariants must hold, the log must end as a
// cancel says, a short image's warnings must agree with the track files and with what the host
// was told, and what sorrelin-cli would print of the run must hold no control byte; any breach
// aborts.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ConsoleHost.h"
#include "cli/ErrorLine.h"
#include "conversion/sectors/SectorGeometry.h"
#include "tests/reliability/RunInvariants.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/FakeHost.h"

namespace {

using namespace sorrelin;
using namespace sorrelin::testing;

constexpr std::int64_t kImageSectors = 40;
constexpr std::int64_t kImageTail = 2352 / 2;  // a last sector cut short
constexpr std::int64_t kTwoFirst = 1000;       // TWO.BIN's sectors are numbered from here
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
constexpr long long kWaveHeader = 44;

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
  Bytes.resize((Bytes.size() + 2352 - 1) / 2352 * 2352, '\0');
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
    const std::string audio = TrackBytes(kWaveFirst, kWaveFirst + kWaveSectors - 1, 2352);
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
      const std::string coded = TrackBytes(first, first + kCodedSectors - 1, 2352);
      WriteAudio(format, In + name, coded);
      Images.push_back(coded);
    }
    ::mkfifo((In + "PIPE.BIN").c_str(), 0644);
    ::mkdir((In + "DIR.BIN").c_str(), 0755);
    WriteFileBytes(World / "IMAGE.BIN", std::string(kDecoySectors * 2352, kDecoyByte));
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

// The short-image warnings of the log against the track files in Out and the host's notices:
// each follows its track's "has been written" line, holds fewer sectors than it asks, holds
// what its file holds (audio files, whose sectors are whole), and the host heard of it once.
void CheckShortImages(const FakeHost& Host, const std::string& Out,
                      std::vector<std::string>& Problems) {
  const std::string prefix = "Warning:  The image ends before this track does: it holds ";
  const std::string past =
      "Warning:  This track starts after the image's end: the image holds none of its sectors";
  const std::string written = " has been written";
  int warnings = 0;
  for (std::size_t i = 0; i < Host.Log.size(); ++i) {
    const std::string& line = Host.Log[i];
    if (!line.starts_with(prefix) && line != past) continue;
    ++warnings;
    long long held = -1, asked = -1;
    if (line == past)
      held = 0;
    else if (std::sscanf(line.c_str() + prefix.size(), "%lld of its %lld sectors", &held, &asked) !=
                 2 ||
             held < 0 || held >= asked)
      Problems.push_back("a short image's warning that does not add up: " + line);
    if (i == 0 || !Host.Log[i - 1].ends_with(written)) {
      Problems.push_back("a short image's warning after no written track: " + line);
      continue;
    }
    const std::string name = Host.Log[i - 1].substr(0, Host.Log[i - 1].size() - written.size());
    const bool wave = name.ends_with(".wav");
    if (!wave && !name.ends_with(".cda")) continue;  // an .iso's sector size is the sheet's
    std::error_code ec;
    const auto size = static_cast<long long>(std::filesystem::file_size(Out + name, ec));
    if (ec || size != (wave ? kWaveHeader : 0) + held * 2352)
      Problems.push_back(name + " does not hold the sectors its warning says: " + line);
  }
  const auto notices =
      std::count(Host.Problems.begin(), Host.Problems.end(), DataProblem::ImageTooShort);
  if (notices > 1) Problems.push_back("the host was told of a short image more than once");
  if ((warnings > 0) != (notices > 0))
    Problems.push_back("the short image's warnings and the host's notice disagree");
}

// What sorrelin-cli would print of the run (its log, its warnings, its error line), through its
// own host: no byte below 0x20 but the line feed and the tab, and no 0x7F.
void CheckPrintedText(const FakeHost& Host, const std::optional<std::string>& Error,
                      std::vector<std::string>& Problems) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* stream = ::open_memstream(&text, &size);
  if (stream == nullptr) std::abort();
  {
    ConsoleHost console(CommandLine{}, stream, stream, false);
    for (const std::string& line : Host.Log) console.AppendLog(line);
    for (const std::string& warning : Host.Warnings) console.ShowWarning(warning);
  }
  if (Error) std::fprintf(stream, "%s\n", ErrorLine(std::runtime_error(*Error)).c_str());
  std::fclose(stream);
  const std::string printed(text, size);
  std::free(text);
  if (std::any_of(printed.begin(), printed.end(), [](char Ch) {
        const auto code = static_cast<unsigned char>(Ch);
        return (code < 0x20 && Ch != '\n' && Ch != '\t') || code == 0x7F;
      }))
    Problems.push_back("sorrelin-cli would print a control byte");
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
  // "Extract 2048 for mounting" in a quarter of the runs.
  host.Mode2Index = static_cast<int>((h & 1) + ((h >> 5) & 1));
  host.AudioIndex = static_cast<int>((h >> 1) & 1);
  host.GapIndex = static_cast<int>((h >> 2) % 3);
  host.WriteCue = ((h >> 4) & 1) != 0;
  const int cancelAt = static_cast<int>((h >> 8) % (2 * kCancelWindow));
  bool cancelled = false;
  host.OnMessages = [cancelAt, &cancelled](FakeHost& Host, int Call) {
    if (Call == cancelAt) Host.Cancel = cancelled = true;
  };
  // For one input in sixteen the Cancel comes in one of the steps before the first track.
  const int cancelAtStep = (h >> 16) % 16 == 0 ? static_cast<int>((h >> 20) % 4) + 1 : 0;
  host.OnStep = [cancelAtStep, &cancelled](FakeHost& Host, int Step) {
    if (Step == cancelAtStep) Host.Cancel = cancelled = true;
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
  CheckShortImages(host, out, problems);
  CheckPrintedText(host, run.Error, problems);
  if (!problems.empty()) Breach(problems, host);

  std::error_code ignored;
  std::filesystem::remove_all(out, ignored);
  return 0;
}
