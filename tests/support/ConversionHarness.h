// ConversionHarness: a disc on disk (a recognisable BIN image and a cue sheet in a temporary
// folder, an output folder beside them) and a scripted host to convert it with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/ConvertImage.h"
#include "conversion/tracks/RIFFWave.h"
#include "platform/ProgramError.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/FakeHost.h"

namespace sorrelin::testing {

// A track file a run should leave: sectors First..Last, Size bytes of each; ".wav" files carry
// a header stating exactly those bytes.
struct ExpectedFile {
  std::string Name;
  std::int64_t First;
  std::int64_t Last;
  std::int32_t Size;
};

inline std::string ExpectedBytes(const ExpectedFile& File) {
  const std::string audio = TrackBytes(File.First, File.Last, File.Size);
  return File.Name.ends_with(".wav")
             ? WaveHeaderFor(static_cast<std::int64_t>(audio.size())) + audio
             : audio;
}

class Disc {
 public:
  // A BinName that is empty writes no image: the test lays out its own.
  Disc(const std::string& Cue, std::int64_t Sectors, std::int64_t Tail = 0,
       const std::string& BinName = "IMAGE.BIN") {
    if (!BinName.empty()) WriteImage(dir / BinName, Sectors, Tail);
    WriteFileBytes(dir / "disc.cue", Cue);
    std::filesystem::create_directory(dir / "out");
    host.CueName = dir / "disc.cue";
    host.OutputAnswer = dir / "out/disc.iso";
  }

  // Runs the conversion; the error's message, or empty when it ended without one. ErrorPlace
  // then holds the place the error names: its file (from the disc's folder) and line, as
  // "disc.cue:7", or "" when it names none.
  std::string Run() {
    ErrorPlace.clear();
    try {
      ConvertImage(host);
    } catch (const ProgramError& e) {
      ErrorPlace = e.Path().starts_with(dir.Path()) ? e.Path().substr(dir.Path().size()) : e.Path();
      if (e.Line() > 0) ErrorPlace += ":" + std::to_string(e.Line());
      return e.what();
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }

  std::string Out(const std::string& Name) const { return dir / ("out/" + Name); }

  // The names in the output folder, sorted.
  std::vector<std::string> OutputNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "out"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The output folder holds exactly Files, byte for byte.
  void ExpectFiles(const std::vector<ExpectedFile>& Files) const {
    std::vector<std::string> names;
    for (const auto& file : Files) {
      names.push_back(file.Name);
      SCOPED_TRACE(file.Name);
      if (FileExists(Out(file.Name))) {
        EXPECT_TRUE(ReadFileBytes(Out(file.Name)) == ExpectedBytes(file));
      }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(OutputNames(), names);
  }

  TempDir dir;
  FakeHost host;
  std::string ErrorPlace;
};

}  // namespace sorrelin::testing
