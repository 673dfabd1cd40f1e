// WriteTrack: the track writer and its copy loop.
#include "conversion/WriteTrack.h"

#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "conversion/RIFFWave.h"
#include "conversion/RunError.h"
#include "platform/FileSystem.h"
#include "platform/IOError.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

constexpr std::int32_t kSampleRate = 44100;
constexpr std::uint16_t kBitsPerSample = 16;

int ProgressPosition(std::int64_t Position, std::int64_t Size) {
  if (Size <= 0) return 100;
  const auto percent = RoundHalfEven(static_cast<long double>(Position) / Size * 100);
  return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

// The most sectors a batch holds: those whole in one read-ahead, and the one before them.
constexpr std::size_t kBatchSectors = FileReader::kReadAhead / kRawSectorSize + 1;

// The sectors copied since the last write to the track file, taken where they lie (the image's
// read-ahead, or SectorBuffer) and written with one system call before the next read that may
// refill those, when the copy stops, and on the way out of an error. The file holds at every
// stop what a write per sector would have left there, through the file's own buffer.
class Batch {
 public:
  explicit Batch(FileWriter& File) : file_(File) {}
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  ~Batch() {
    try {
      Write();
    } catch (...) {
      // Only reached on the way out of an error, which is the one to report.
    }
  }

  void Add(const unsigned char* Data, std::size_t Count) {
    if (count_ > 0) {
      iovec& last = pieces_[count_ - 1];
      if (static_cast<const unsigned char*>(last.iov_base) + last.iov_len == Data) {
        last.iov_len += Count;  // whole sectors lie end to end
        return;
      }
    }
    if (count_ == pieces_.size()) Write();
    pieces_[count_++] = {const_cast<unsigned char*>(Data), Count};
  }

  void Write() {
    if (count_ > 0) file_.WritePieces(pieces_.data(), static_cast<int>(std::exchange(count_, 0)));
  }

 private:
  FileWriter& file_;
  std::array<iovec, kBatchSectors> pieces_{};
  std::size_t count_ = 0;
};

// Copies sectors from State.BinPosition while they begin inside the image and at or before
// EndByte, writing SectorSize bytes of each from its byte From. Stops after a short read or a
// cancel. A sector the read-ahead holds whole is taken in place; the others (one per
// read-ahead, and a short last one) are read into SectorBuffer.
void CopyLoop(RunState& State, ConversionHost& Host, std::int64_t EndByte, std::int32_t SectorSize,
              std::size_t From) {
  unsigned char* const buffer = State.SectorBuffer.data();
  Batch batch(State.OutputFile);
  for (;;) {
    if (State.BinFile.AtEnd()) break;
    if (State.BinPosition > EndByte) break;
    const unsigned char* sector = buffer;
    std::size_t n = kRawSectorSize;
    if (State.BinFile.Buffered() >= static_cast<std::size_t>(kRawSectorSize)) {
      sector = State.BinFile.ReadBuffered(kRawSectorSize);
    } else {
      batch.Write();  // the read refills what the batch points into
      n = State.BinFile.Read(buffer, kRawSectorSize);
      // A short read at the image's end must not leave an earlier sector's bytes in the output.
      if (n < static_cast<std::size_t>(kRawSectorSize))
        std::memset(buffer + n, 0, kRawSectorSize - n);
    }
    batch.Add(sector + From, static_cast<std::size_t>(SectorSize));
    Host.SetProgress(ProgressPosition(State.BinFile.Position(), State.BinFile.Size()));
    Host.ProcessMessages();
    State.BinPosition += static_cast<std::int64_t>(n);
    if (n < static_cast<std::size_t>(SectorSize) || Host.ReadCancelRequested()) break;
  }
  batch.Write();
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
