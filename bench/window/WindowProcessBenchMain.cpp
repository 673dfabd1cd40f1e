// sorrelin-window-process-bench: the shipped window as a user runs it. Each round starts
// Sorrelin as a process of its own on the X display (xcb) under a window manager (openbox,
// started here when none runs), opens the 600 MB audio disc's sheet with File > Open and
// File > Save As from the keyboard (XTest), types the name and times from the Return that
// accepts Save As to the moment the last track file is closed, against sorrelin-cli on the
// same sheet and audio setting (WAV, or CDA chosen in Tools > Options) in the same round:
// "window/cli". Start-up, dialogs and the window's end are outside the timing; the track files
// are checked against sorrelin-cli's.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "bench/BenchDisc.h"
#include "bench/ChildProcess.h"
#include "bench/CliBenchmarks.h"
#include "bench/ConversionBenchmarks.h"
#include "bench/FigureReporter.h"
#include "bench/PairedTiming.h"
#include "bench/window/BackgroundProcess.h"
#include "bench/window/FolderWatch.h"
#include "bench/window/XDesktop.h"

namespace {

using namespace sorrelin::bench;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kAudioDiscTracks = 99;
const std::string kCaption = "Sorrelin V1.4 by Zendrik";
// Generous: builds of other work may load the machine; a wait that runs out skips the
// benchmark with its reason rather than hanging.
constexpr milliseconds kStartTimeout{30'000};
constexpr milliseconds kDialogTimeout{15'000};
constexpr milliseconds kRunTimeout{180'000};
// Time for the window to take in what it was sent (a dialog's focus, typed text, a completion
// list) before the next step, so that none of it is left for the timed run.
constexpr milliseconds kSettle{400};
constexpr milliseconds kPoll{2};

using Files = std::map<std::string, std::uintmax_t>;  // name -> size

Files FilesIn(const std::string& Folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(Folder))
    files[entry.path().filename().string()] = entry.file_size();
  return files;
}

void Tidy(const TempDir& Scratch) {
  Scratch.Empty("out");
  ::sync();
}

struct Session {
  const TempDir* Scratch;
  const XDesktop* Desktop;
  std::vector<std::string> Environment;  // of the window's process
};

// Waits until Done, polling; throws with What when Timeout passes or the window has ended.
void Await(const std::string& What, milliseconds Timeout, BackgroundProcess& Window,
           const std::function<bool()>& Done) {
  const auto deadline = Clock::now() + Timeout;
  while (!Done()) {
    if (!Window.Running()) throw std::runtime_error("the window ended while waiting for " + What);
    if (Clock::now() > deadline) throw std::runtime_error("no " + What + " in time");
    std::this_thread::sleep_for(kPoll);
  }
}

void AwaitFocus(const Session& S, const std::string& Title, milliseconds Timeout,
                BackgroundProcess& Window) {
  Await("window \"" + Title + "\" with the keyboard", Timeout, Window,
        [&] { return S.Desktop->FocusedTitle() == Title; });
  std::this_thread::sleep_for(kSettle);
}

// Tools > Options, "Convert to CDA" by its access key, OK by Return.
void ChooseCda(const Session& S, const std::string& MainTitle, BackgroundProcess& Window) {
  S.Desktop->Press({"Alt_L", "t"});
  std::this_thread::sleep_for(kSettle);
  S.Desktop->Press({"o"});
  AwaitFocus(S, "Sorrelin Options", kDialogTimeout, Window);
  S.Desktop->Press({"Alt_L", "d"});
  std::this_thread::sleep_for(kSettle);
  S.Desktop->Press({"Return"});
  AwaitFocus(S, MainTitle, kDialogTimeout, Window);
}

// One round in the window: the seconds from the Return in Save As to the last track file.
double RunInWindow(const Session& S, const BenchDisc& Disc, const ConversionSetting& Setting,
                   const Files& Expected) {
  const XDesktop& desktop = *S.Desktop;
  const std::string out = S.Scratch->SubFolder("out");
  BackgroundProcess window({SORRELIN_WINDOW_PATH}, S.Environment, *S.Scratch / "window.log");
  AwaitFocus(S, kCaption, kStartTimeout, window);
  desktop.Press({"Control_L", "o"});
  AwaitFocus(S, "Open", kDialogTimeout, window);
  desktop.Type(Disc.CuePath);
  std::this_thread::sleep_for(kSettle);
  desktop.Press({"Return"});
  const std::string cueName = std::filesystem::path(Disc.CuePath).filename().string();
  const std::string mainTitle = cueName + " - " + kCaption;
  AwaitFocus(S, mainTitle, kDialogTimeout, window);
  if (Setting.Audio == 1) ChooseCda(S, mainTitle, window);
  desktop.Press({"Alt_L", "f"});
  std::this_thread::sleep_for(kSettle);
  desktop.Press({"s"});
  AwaitFocus(S, "Save As", kDialogTimeout, window);
  desktop.Press({"Control_L", "a"});
  desktop.Type(out + "track");
  std::this_thread::sleep_for(kSettle);

  std::set<std::string> names;
  for (const auto& [name, size] : Expected) names.insert(name);
  FolderWatch watch(out);
  const auto start = Clock::now();
  desktop.Press({"Return"});
  const auto end = watch.WaitForClosed(names, kRunTimeout);
  const double seconds = std::chrono::duration<double>(end - start).count();
  window.Stop();
  if (FilesIn(out) != Expected)
    throw std::runtime_error("the window wrote other track files than sorrelin-cli");
  return seconds;
}

void ConvertThroughWindowProcess(benchmark::State& State, const Session* S, const BenchDisc* Disc,
                                 ConversionSetting Setting) {
  const std::string out = S->Scratch->SubFolder("out");
  const std::vector<std::string> cli = CliCommand(SORRELIN_CLI_PATH, *Disc, Setting, out + "track");
  const auto runCli = [&] {
    const ChildRun run = RunChild(cli);
    if (run.ExitStatus != 0) throw std::runtime_error("sorrelin-cli failed");
    return run.Seconds;
  };
  Files expected;
  try {
    Tidy(*S->Scratch);
    runCli();
    expected = FilesIn(out);
  } catch (const std::exception& e) {
    State.SkipWithError(e.what());
    return;
  }
  if (!TryRounds(
          State, [&] { return RunInWindow(*S, *Disc, Setting, expected); },
          {{"window/cli", runCli}}, [&] { Tidy(*S->Scratch); }))
    return;
  State.counters["image_MB"] = static_cast<double>(Disc->Bytes) / 1e6;
}

// The window manager a user's desktop has; one is started when none runs.
std::unique_ptr<BackgroundProcess> WindowManager(const XDesktop& Desktop, const TempDir& Scratch,
                                                 const std::vector<std::string>& Environment) {
  if (Desktop.HasWindowManager()) return nullptr;
  auto wm = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"}, Environment,
      Scratch / "openbox.log");
  Await("window manager", kStartTimeout, *wm, [&] { return Desktop.HasWindowManager(); });
  return wm;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  try {
    TempDir scratch;
    const XDesktop desktop;
    // The window's settings file and the window manager's go to the scratch folder, not the
    // user's.
    const std::vector<std::string> environment = {"QT_QPA_PLATFORM=xcb",
                                                  "XDG_CONFIG_HOME=" + scratch.SubFolder("config")};
    const auto wm = WindowManager(desktop, scratch, environment);
    std::cout << "Window manager: " << (wm ? "openbox, started for the benchmark" : "running")
              << "\nWriting the images in " << scratch.Path() << " ..." << std::endl;
    const BenchDisc audio = WriteBenchDisc(scratch.Path(), "audio", DiscLayout::Audio,
                                           kFullDiscBytes, kAudioDiscTracks);
    const Session session{&scratch, &desktop, environment};
    // The audio settings; the Mode 2 ones leave an audio disc alone.
    for (const int index : {0, 1}) {
      const ConversionSetting& setting = AllSettings()[index];
      benchmark::RegisterBenchmark(
          ("WindowProcess/xcb/Audio99Tracks/" + std::string(setting.Name)).c_str(),
          ConvertThroughWindowProcess, &session, &audio, setting)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(kCliRounds);
    }
    const int status = RunAndSummarise();
    benchmark::Shutdown();
    return status;
  } catch (const std::exception& e) {
    std::cerr << "sorrelin-window-process-bench: " << e.what() << "\n";
    return 1;
  }
}
