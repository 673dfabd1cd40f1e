// WriteTrack: the track writer and its copy loop.
#include "WriteTrack.h"

#include <algorithm>
#include <cstring>

#include "FileSystem.h"
#include "IOError.h"
#include "RIFFWave.h"
#include "RunError.h"
#include "TextRules.h"

namespace sorrelin {

namespace {

constexpr std::int32_t kSampleRate = 44100;
constexpr std::uint16_t kBitsPerSample = 16;

int ProgressPosition(std::int64_t Position, std::int64_t Size) {
  if (Size <= 0) return 100;
  const auto percent = RoundHalfEven(static_cast<long double>(Position) / Size * 100);
  return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

// Copies sectors from State.BinPosition while they begin inside the image and at or before
// EndByte, writing SectorSize bytes of each from SectorBuffer[From]. Stops after a short read
// or a cancel.
void CopyLoop(RunState& State, ConversionHost& Host, std::int64_t EndByte, std::int32_t SectorSize,
              std::size_t From) {
  unsigned char* const buffer = State.SectorBuffer.data();
  for (;;) {
    if (State.BinFile.AtEnd()) return;
    if (State.BinPosition > EndByte) return;
    const std::size_t n = State.BinFile.Read(buffer, kRawSectorSize);
    // A short read at the image's end must not leave an earlier sector's bytes in the output.
    if (n < static_cast<std::size_t>(kRawSectorSize))
      std::memset(buffer + n, 0, kRawSectorSize - n);
    State.OutputFile.Write(buffer + From, static_cast<std::size_t>(SectorSize));
    Host.SetProgress(ProgressPosition(State.BinFile.Position(), State.BinFile.Size()));
    Host.ProcessMessages();
    State.BinPosition += static_cast<std::int64_t>(n);
    if (n < static_cast<std::size_t>(SectorSize) || Host.ReadCancelRequested()) return;
  }
}

void CopyRaw(RunState& State, ConversionHost& Host, std::int64_t StartByte, std::int64_t EndByte,
             std::int32_t SectorSize, const std::string& Mode) {
  if (Mode == "MODE2/2352" && Host.Mode2ItemIndex() == 1)
    Host.AppendLog("PSX mode set:  Truncating 2352 to 2336");
  State.BinFile.Seek(StartByte);
  State.BinPosition = StartByte;
  const std::size_t from = SectorSize == kRawSectorSize ? 0 : kSectorHeaderSize;
  CopyLoop(State, Host, EndByte, SectorSize, from);
}

void CopyWave(RunState& State, ConversionHost& Host, std::int64_t StartByte, std::int64_t EndByte,
              std::int64_t AudioBytes) {
  WriteWaveHeader(State.OutputFile,
                  MakeWaveHeader(kSampleRate, kBitsPerSample, AudioBytes + kWaveHeaderSize));
  State.SectorBuffer.fill(0);
  State.BinPosition = StartByte;
  State.BinFile.Seek(StartByte);
  CopyLoop(State, Host, EndByte, kRawSectorSize, 0);
}

}  // namespace

std::string TrackSuffix(std::int32_t TrackNumber, const std::string& Extension) {
  return (TrackNumber < 10 ? "_Track0" : "_Track") + std::to_string(TrackNumber) + "." + Extension;
}

std::int64_t CopiedAudioBytes(std::int64_t StartByte, std::int64_t EndByte,
                              std::int64_t ImageSize) {
  if (StartByte < 0 || StartByte >= ImageSize || EndByte < StartByte) return 0;
  const std::int64_t upToEnd = (EndByte - StartByte) / kRawSectorSize + 1;
  const std::int64_t upToImageEnd = (ImageSize - StartByte + kRawSectorSize - 1) / kRawSectorSize;
  return std::min(upToEnd, upToImageEnd) * kRawSectorSize;
}

void WriteTrack(RunState& State, ConversionHost& Host, std::int64_t StartByte, std::int64_t EndByte,
                std::int32_t SectorSize, std::int32_t TrackNumber, const std::string& Extension,
                const std::string& Mode) {
  const std::string suffix = TrackSuffix(TrackNumber, Extension);
  const std::string path = State.OutputDirectory + State.OutputBaseName + suffix;
  Host.AppendLog("CUE reports track as " + Mode);

  // A track file must never replace the image or the cue sheet it is being made from.
  if (SameFile(path, State.BinPath) || SameFile(path, State.CuePath)) throw IOError(kAccessDenied);
  const bool wave = Extension == "wav";
  const std::int64_t audioBytes =
      wave ? CopiedAudioBytes(StartByte, EndByte, State.BinFile.Size()) : 0;
  if (audioBytes + kWaveHeaderSize > kMaxWaveFileLength)
    throw RunError("Track " + std::to_string(TrackNumber) +
                   " is too long for a WAV file; choose Convert to CDA for it");

  State.OutputFile = FileWriter::Create(path);
  if (wave)
    CopyWave(State, Host, StartByte, EndByte, audioBytes);
  else
    CopyRaw(State, Host, StartByte, EndByte, SectorSize, Mode);
  State.OutputFile.Close();

  const std::string name = State.OutputBaseName + suffix;
  if (!Host.ReadCancelRequested()) {
    Host.AppendLog(name + " has been written");
    return;
  }
  Host.AppendLog(name + " aborted");
  Host.AppendLog(name + (DeleteFile(path) ? " has been deleted" : " could not be deleted"));
}

}  // namespace sorrelin
