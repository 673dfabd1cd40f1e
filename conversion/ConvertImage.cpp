// ConvertImage: the conversion run. It reads the cue sheet by position (the FILE line, then
// per track a TRACK line and its INDEX lines), works out where each track begins and ends in
// the BIN image, logs what it finds and hands each track to WriteTrack.
#include "conversion/ConvertImage.h"

#include "conversion/CueLineParsers.h"
#include "conversion/RunState.h"
#include "conversion/WriteTrack.h"
#include "platform/IOError.h"
#include "platform/LocalPath.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

// The BIN name of the FILE line: the text after its first blank, up to the next blank, or the
// text between double quotes when it is quoted. Any folder part, whichever separator it uses,
// is dropped: the image is always looked for beside the cue sheet.
std::string BinNameOf(std::string Line) {
  Delete(Line, 1, static_cast<std::int64_t>(Pos(' ', Line)));
  if (!Line.empty() && Line.front() == '"') {
    Line.erase(0, 1);
    Line.erase(std::min(Line.find('"'), Line.size()));
  } else {
    const std::size_t blank = Pos(' ', Line);
    if (blank > 0) Line.erase(blank - 1);
  }
  const auto separator = Line.find_last_of("/\\:");
  return separator == std::string::npos ? Line : Line.substr(separator + 1);
}

std::string TwoDigits(std::int32_t Value) {
  return (Value < 10 ? "0" : "") + std::to_string(Value);
}

void OpenBinImage(RunState& State, ConversionHost& Host) {
  State.BinPath = FolderPart(State.CuePath) + BinNameOf(State.CueFile->ReadLine());
  if (auto found = FileReader::TryOpen(State.BinPath)) {
    State.BinFile = std::move(*found);
    return;
  }
  const auto chosen = Host.ExecuteOpenDialog2();
  if (!chosen) throw IOError(kFileNotFound);
  State.BinPath = *chosen;
  State.BinFile = FileReader::Open(State.BinPath);
}

void StartRun(RunState& State, ConversionHost& Host) {
  Host.SetOpenEnabled(false);
  Host.SetSaveAsEnabled(false);
  Host.ClearLog();
  const std::string output = Host.SaveAsDialogFileName();
  State.OutputDirectory = FolderPart(output);
  State.OutputBaseName = FileNamePart(output);
  Delete(State.OutputBaseName, static_cast<std::int64_t>(Pos('.', State.OutputBaseName)),
         static_cast<std::int64_t>(State.OutputBaseName.size()));
  State.CuePath = Host.OpenDialogFileName();
  State.CueFile.emplace(State.CuePath);
  OpenBinImage(State, Host);
  State.SectorBuffer.fill(0);
  State.TrackNumber = 1;
  Host.ClearCancelRequested();
  Host.SetCancelEnabled(true);
  State.RunDone = false;
  State.StartLineHeld = false;
}

std::int32_t DecodeIndex(RunState& State, std::string& Line) {
  return ParseIndexLine(Line, State.Minutes, State.Seconds, State.Frames, State.IndexNumber);
}

void StartOfTrack(RunState& State, ConversionHost& Host) {
  CueSheetReader& cue = *State.CueFile;
  if (State.TrackNumber == 1) {
    State.TrackMode = cue.ReadLine();
    ParseTrackMode(State.TrackMode, State.TrackExtension, State.TrackSectorSize, Host);
    // Track 1 starts at the image's start, whatever its INDEX lines say.
    if (CueSheetReader::IsIndexLine(cue.SkipLine(), 0) && cue.NextIsIndex(1)) cue.SkipLine();
    State.StartByte = 0;
    return;
  }
  State.TrackMode = State.NextMode;
  State.TrackExtension = State.NextExtension;
  State.TrackSectorSize = State.NextSectorSize;
  if (!State.StartLineHeld) State.StartLine = cue.ReadLine();
  State.StartLineHeld = false;
  const std::int32_t startFrame = DecodeIndex(State, State.StartLine);
  Host.AppendLog("TrackStart is " + State.StartLine + "  Start Block is " +
                 std::to_string(startFrame));
  State.StartByte = static_cast<std::int64_t>(startFrame) * kRawSectorSize;
}

// Rebuilds the end of a track whose follower has no INDEX 00 line: two seconds less, one
// frame more than the follower's INDEX 01 time.
void RebuildMissingIndex00(RunState& State) {
  State.Frames += 1;
  State.Seconds -= 2;
  if (State.Seconds < 0) {
    State.Seconds += 60;
    State.Minutes -= 1;
  }
  State.EndLine =
      TwoDigits(State.Minutes) + ":" + TwoDigits(State.Seconds) + ":" + TwoDigits(State.Frames);
}

void EndOfTrack(RunState& State, ConversionHost& Host) {
  CueSheetReader& cue = *State.CueFile;
  State.NextMode = cue.ReadLine();
  ParseTrackMode(State.NextMode, State.NextExtension, State.NextSectorSize, Host);
  State.EndLine = cue.ReadLine();
  DecodeIndex(State, State.EndLine);
  if (State.IndexNumber == "01") {
    State.StartLineHeld = true;
    State.StartLine = State.EndLine;
    // After a PREGAP the gap is not in the image: the track before ends where this one starts.
    if (!cue.LastLineFollowsPregap()) {
      Host.AppendLog("Warning:  Fixing missing INDEX 00 from CUE file");
      RebuildMissingIndex00(State);
    }
  } else {
    State.StartLineHeld = false;
  }
  const std::int32_t endFrame = DecodeIndex(State, State.EndLine);
  Host.AppendLog(" TrackEnd is " + State.EndLine + "   End Block is " + std::to_string(endFrame));
  State.EndByte = static_cast<std::int64_t>(endFrame) * kRawSectorSize;
}

bool IsLastTrack(RunState& State) { return State.CueFile->AtEnd() && !State.StartLineHeld; }

void TrackPass(RunState& State, ConversionHost& Host) {
  Host.AppendLog("Track " + std::to_string(State.TrackNumber));
  StartOfTrack(State, Host);
  if (!State.CueFile->AtEnd()) EndOfTrack(State, Host);
  if (IsLastTrack(State)) {
    State.EndByte = State.BinFile.Size();
    const auto sectors = RoundHalfEven(static_cast<long double>(State.EndByte) / kRawSectorSize);
    Host.AppendLog("End Block is " + std::to_string(sectors));
  }
  WriteTrack(State, Host, State.StartByte, State.EndByte, State.TrackSectorSize, State.TrackNumber,
             State.TrackExtension, State.TrackMode);
  if (IsLastTrack(State)) State.RunDone = true;
  Host.AppendLog("");
  State.TrackNumber += 1;
  if (Host.ReadCancelRequested()) {
    Host.ClearCancelRequested();
    Host.SetCancelEnabled(false);
    Host.AppendLog("***CANCELED BY USER***");
    Host.AppendLog("");
    State.RunDone = true;
  }
}

void EndRun(ConversionHost& Host) {
  Host.SetOpenEnabled(true);
  Host.SetSaveAsEnabled(false);
}

}  // namespace

void ConvertImage(ConversionHost& Host) {
  RunState State;
  try {
    StartRun(State, Host);
    do {
      TrackPass(State, Host);
    } while (!State.RunDone);
    State.BinFile.Close();
    State.CueFile->Close();
  } catch (...) {
    // The files close with State, silently: the first error is the one the user must see.
    EndRun(Host);
    throw;
  }
  EndRun(Host);
}

}  // namespace sorrelin
