// sorrelin-window-bench: the whole conversion through the main window (log, progress bar and
// message pump after every sector) on the platform QT_QPA_PLATFORM names (offscreen when
// unset; xcb under Xvfb is what a user's desktop runs), in rounds with the core conversion
// through a host that does nothing and with sorrelin-cli on the same disc, for the ratios
// window/core and window/cli; and the plain copy of each image for its MB/s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QListWidget>
#include <QtGlobal>
#include <chrono>
#include <exception>
#include <iostream>

#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "bench/ChildProcess.h"
#include "bench/CliBenchmarks.h"
#include "bench/ConversionBenchmarks.h"
#include "bench/FigureReporter.h"
#include "bench/PairedTiming.h"
#include "bench/window/DialogAnswerer.h"
#include "conversion/ConvertImage.h"
#include "platform/qt/Application.h"
#include "tests/support/NullHost.h"

namespace {

using namespace sorrelin::bench;

double Seconds(const std::function<void()>& Run) {
  const auto start = std::chrono::steady_clock::now();
  Run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ConvertThroughWindow(benchmark::State& State, const TempDir* Scratch, const BenchDisc* Disc,
                          ConversionSetting Setting) {
  const std::string out = Scratch->SubFolder("out");
  DialogAnswerer answers;
  OptionsForm->Mode2RadioGroup->SetItemIndex(Setting.Mode2);
  OptionsForm->AudioRadioGroup->SetItemIndex(Setting.Audio);
  // The user's way in, once: File > Open, then File > Save As, which runs a first conversion.
  answers.FileName = QString::fromStdString(Disc->CuePath);
  Form1->OpenClick(nullptr);
  answers.FileName = QString::fromStdString(out + "track");
  Form1->SaveAsClick(nullptr);
  Scratch->Empty("out");
  if (Form1->ListBox1->count() == 0) {
    State.SkipWithError("the Save As command ran no conversion");
    return;
  }
  sorrelin::testing::NullHost host(Form1->CueSheetPath(), Form1->OutputName(), Setting.Mode2,
                                   Setting.Audio);
  const std::vector<std::string> cli =
      CliCommand(SORRELIN_CLI_PATH, *Disc, Setting, Form1->OutputName());
  const std::vector<Yardstick> yardsticks = {
      {"window/core", [&] { return Seconds([&] { sorrelin::ConvertImage(host); }); }},
      {"window/cli",
       [&] {
         const ChildRun run = RunChild(cli);
         if (run.ExitStatus != 0) throw std::runtime_error("sorrelin-cli failed");
         return run.Seconds;
       }},
  };
  try {
    RunRounds(
        State, [] { return Seconds([] { Form1->ConvertImage(); }); }, yardsticks,
        [&] {
          Scratch->Empty("out");
          ::sync();
        });
  } catch (const std::exception& e) {
    State.SkipWithError(e.what());
  }
  State.counters["image_MB"] = static_cast<double>(Disc->Bytes) / 1e6;
}

// The offscreen platform says for every window that it cannot pass size hints on; that is no
// news for a benchmark.
void DropPlatformChatter(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (Text.contains(QStringLiteral("propagateSizeHints"))) return;
  std::cerr << qPrintable(qFormatLogMessage(Type, Context, Text)) << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(DropPlatformChatter);
  sorrelin::Application application(argc, argv);
  TForm1 mainWindow;
  Form1 = &mainWindow;
  TOptionsForm optionsWindow;
  OptionsForm = &optionsWindow;
  Form1->show();
  try {
    TempDir scratch;
    std::cout << "Writing the images in " << scratch.Path() << " ..." << std::endl;
    const std::vector<BenchDisc> discs = WriteFullDiscs(scratch);
    const std::string platform = QGuiApplication::platformName().toStdString();
    for (const BenchDisc& disc : discs) {
      const std::string layout = LayoutName(disc.Layout);
      RegisterCopy(scratch, disc);
      for (const ConversionSetting& setting : AllSettings())
        benchmark::RegisterBenchmark(
            ("Window/" + platform + "/" + layout + "/" + setting.Name).c_str(),
            ConvertThroughWindow, &scratch, &disc, setting)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kCliRounds);
    }
    const int status = RunAndSummarise();
    benchmark::Shutdown();
    OptionsForm = nullptr;
    Form1 = nullptr;
    return status;
  } catch (const std::exception& e) {
    std::cerr << "sorrelin-window-bench: " << e.what() << "\n";
    return 1;
  }
}
