// sorrelin-window-bench: the whole conversion through the main window on Qt's offscreen
// platform (log, progress bar and message pump after every sector), each run paired with the
// core conversion through a host that does nothing for the ratio window/core; and the plain
// copy of each image for its MB/s.
#include <benchmark/benchmark.h>

#include <QListWidget>
#include <QtGlobal>
#include <exception>
#include <iostream>

#include "app/Marbleth_Options.h"
#include "app/Marbleth_main.h"
#include "bench/ConversionBenchmarks.h"
#include "bench/FigureReporter.h"
#include "bench/PairedTiming.h"
#include "bench/window/DialogAnswerer.h"
#include "conversion/ConvertImage.h"
#include "platform/qt/Application.h"
#include "tests/support/NullHost.h"

namespace {

using namespace sorrelin::bench;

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
  try {
    RunPaired(
        State, [] { Form1->ConvertImage(); }, [&] { sorrelin::ConvertImage(host); },
        [&] { Scratch->Empty("out"); }, "window/core");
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
    for (const BenchDisc& disc : discs) {
      const std::string layout = LayoutName(disc.Layout);
      RegisterCopy(scratch, disc);
      for (const ConversionSetting& setting : AllSettings())
        ConversionTiming(
            benchmark::RegisterBenchmark(("Window/" + layout + "/" + setting.Name).c_str(),
                                         ConvertThroughWindow, &scratch, &disc, setting))
            ->UseManualTime();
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
