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

// The most sectors a batch holds: those whole in one read-ahead, and the one before them.
constexpr std::size_t kBatchSectors = FileReader::kReadAhead / kRawSectorSize + 1;

// The system copies between a buffer and its page cache at a fraction of its speed when the
// destination lies this little (1 to 31 bytes) past the source within the page, on the read
// into the read-ahead and on the write out of it alike.
constexpr std::int64_t kCopyAliasBytes = 32;
constexpr auto kPage = static_cast<std::int64_t>(kPageSize);

std::int64_t InPage(std::int64_t Distance) { return (Distance % kPage + kPage) % kPage; }

bool CopiesSlowly(std::int64_t Distance) {
  const std::int64_t inPage = InPage(Distance);
  return inPage > 0 && inPage < kCopyAliasBytes;
}

// The sectors copied since the last write to the track file, taken where they lie (the image's
// read-ahead, or SectorBuffer) and written with one system call before the read-ahead is
// refilled, when the copy stops, and on the way out of an error. The file holds at every stop
// what a write per sector would have left there, through the file's own buffer.
class Batch final : public ReadAheadUser {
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

  void BeforeRefill() override { Write(); }

 private:
  FileWriter& file_;
  std::array<iovec, kBatchSectors> pieces_{};
  std::size_t count_ = 0;
};

// The bytes a copy from StartByte to EndByte (the sector beginning there included) writes for
// an image of ImageSize bytes, sector size value 2352, when nobody cancels.
std::int64_t CopiedAudioBytes(std::int64_t StartByte, std::int64_t EndByte,
                              std::int64_t ImageSize) {
  if (StartByte < 0 || StartByte >= ImageSize || EndByte < StartByte) return 0;
  const std::int64_t upToEnd = (EndByte - StartByte) / kRawSectorSize + 1;
  const std::int64_t upToImageEnd = (ImageSize - StartByte + kRawSectorSize - 1) / kRawSectorSize;
  return std::min(upToEnd, upToImageEnd) * kRawSectorSize;
}

}  // namespace

std::string TrackSuffix(std::int32_t TrackNumber, const std::string& Extension) {
  return "_Track" + TwoDigits(TrackNumber) + "." + Extension;
}

TrackWriter::TrackWriter(RunState& State, ConversionHost& Host)
    : state_(State), host_(Host), Gather(kPageSize) {}

std::string TrackWriter::TrackPath(std::int32_t TrackNumber, const std::string& Extension) const {
  return state_.OutputDirectory + state_.OutputBaseName + TrackSuffix(TrackNumber, Extension);
}

void TrackWriter::WriteTrack(std::int64_t StartByte, std::int64_t EndByte, std::int32_t SectorSize,
                             std::int32_t TrackNumber, const std::string& Extension,
                             const std::string& Mode) {
  const std::string name = state_.OutputBaseName + TrackSuffix(TrackNumber, Extension);
  const std::string path = state_.OutputDirectory + name;
  host_.AppendLog("CUE reports track as " + Mode);

  // A track file must never replace the image or the cue sheet it is being made from.
  if (state_.Images.Holds(path) || SameFile(path, state_.CuePath))
    throw Placed(IOError(kAccessDenied), path);
  // The run checked before its first track; a file that has appeared since is not replaced either.
  if (!host_.MayReplaceTrackFiles() && PathExists(path))
    throw Placed(RunError("File exists"), path);
  const bool wave = Extension == "wav";
  const std::int64_t audioBytes =
      wave ? CopiedAudioBytes(StartByte, EndByte, Image().BinFile.Size()) : 0;
  if (audioBytes + kWaveHeaderSize > kMaxWaveFileLength)
    throw Placed(
        RunError("Track " + std::to_string(TrackNumber) + " is too long for a WAV file; choose " +
                 host_.NameOfChoice(AudioSetting::Cda) + " for it"),
        path);

  // Audio from big-endian samples is written in the little-endian order of WAV and CDA files.
  swapsSamples_ = Image().SwapsAudio && (wave || Extension == "cda");
  OutputFile = FileWriter::Create(path, {Gather.data(), Gather.size()});
  try {
    if (wave)
      CopyWave(StartByte, EndByte, audioBytes);
    else
      CopyRaw(StartByte, EndByte, SectorSize, Mode);
    // A cancelled file is deleted below; should that fail, it must not claim the whole track.
    if (wave && host_.ReadCancelRequested()) StateWhatTheWaveHolds();
    OutputFile.Close();
  } catch (...) {
    if (wave) {
      try {
        StateWhatTheWaveHolds();
        OutputFile.Close();
      } catch (...) {
        // The error that stopped the copy is the one to report.
      }
    }
    throw;
  }

  if (!host_.ReadCancelRequested()) {
    host_.AppendLog(name + " has been written");
    return;
  }
  host_.AppendLog(name + " aborted");
  host_.AppendLog(name + (DeleteFile(path) ? " has been deleted" : " could not be deleted"));
}

void TrackWriter::CopyRaw(std::int64_t StartByte, std::int64_t EndByte, std::int32_t SectorSize,
                          const std::string& Mode) {
  if (Mode == "MODE2/2352" && host_.Mode2() == Mode2Setting::Truncate2336)
    host_.AppendLog("PSX mode set:  Truncating 2352 to 2336");
  const std::size_t from = SectorSize == kRawSectorSize ? 0 : kSectorHeaderSize;
  CopyLoop(StartByte, 0, EndByte, SectorSize, from);
}

void TrackWriter::CopyWave(std::int64_t StartByte, std::int64_t EndByte, std::int64_t AudioBytes) {
  WriteWaveHeader(OutputFile,
                  MakeWaveHeader(kSampleRate, kBitsPerSample, AudioBytes + kWaveHeaderSize));
  CopyLoop(StartByte, kWaveHeaderSize, EndByte, kRawSectorSize, 0);
}

// Copies sectors from StartByte while they begin inside the image and at or before EndByte,
// writing SectorSize bytes of each from its byte From to the track file from its byte
// OutputStart on. Stops after a short read or a cancel.
void TrackWriter::CopyLoop(std::int64_t StartByte, std::int64_t OutputStart, std::int64_t EndByte,
                           std::int32_t SectorSize, std::size_t From) {
  FileReader& image = Image().BinFile;
  PlaceReads(StartByte, OutputStart, SectorSize);
  image.Seek(StartByte);
  BinPosition = StartByte;
  Batch batch(OutputFile);
  for (;;) {
    if (image.AtEnd()) break;
    if (BinPosition > EndByte) break;
    auto sector = image.Read(kRawSectorSize, SectorBuffer.data(), &batch);
    // A short read at the image's end must not leave an earlier sector's bytes in the output:
    // the sector is written whole, padded with zeros.
    const std::size_t got = sector.size();
    if (got < static_cast<std::size_t>(kRawSectorSize)) {
      if (sector.data() != SectorBuffer.data())
        std::memmove(SectorBuffer.data(), sector.data(), got);
      std::memset(SectorBuffer.data() + got, 0, kRawSectorSize - got);
      sector = {SectorBuffer.data(), static_cast<std::size_t>(kRawSectorSize)};
    }
    if (swapsSamples_) {
      SwapSamples(sector);
      batch.Add(SectorBuffer.data() + From, static_cast<std::size_t>(SectorSize));
      batch.Write();  // before the next sector takes SectorBuffer
    } else {
      batch.Add(sector.data() + From, static_cast<std::size_t>(SectorSize));
    }
    ShowProgress();
    host_.ProcessMessages();
    BinPosition += static_cast<std::int64_t>(got);
    if (got < static_cast<std::size_t>(SectorSize) || host_.ReadCancelRequested()) break;
  }
  batch.Write();
}

// After a copy that stopped early: the header written before the audio states the whole
// track, so it is written again to state what the file holds. It overwrites bytes already on
// disk and needs no new space. Throws IOError.
void TrackWriter::StateWhatTheWaveHolds() {
  const std::int64_t length = OutputFile.LengthOnDisk();
  if (length < kWaveHeaderSize) return;  // not even the header reached the disk
  WriteWaveHeader(OutputFile, MakeWaveHeader(kSampleRate, kBitsPerSample, length));
}

// Puts Sector into SectorBuffer with the two bytes of every 16-bit sample swapped.
void TrackWriter::SwapSamples(std::span<const unsigned char> Sector) {
  if (Sector.data() != SectorBuffer.data())
    std::memcpy(SectorBuffer.data(), Sector.data(), Sector.size());
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(kRawSectorSize); i += 2)
    std::swap(SectorBuffer[i], SectorBuffer[i + 1]);
}

// Sectors go from the image's read-ahead to the track file with no copy between, so where the
// read-ahead holds them decides both the read's and the write's place within the page; the sum
// of the two distances is fixed by the track's place in the image and in its file. Whole
// sectors keep it for the whole track: the read-ahead then holds each byte at the address its
// place in the track file has within the page, so once the read-ahead is next refilled every
// write starts on a page of the file and copies page to page, as a plain copy does; only the
// read copies across pages. Where that read would fall in the slow band, a step back of
// kCopyAliasBytes moves both copies out of it. Cut sectors shift by 16 bytes each, so no placement
// serves them all; they keep the read page to page.
void TrackWriter::PlaceReads(std::int64_t StartByte, std::int64_t OutputStart,
                             std::int32_t SectorSize) {
  FileReader& image = Image().BinFile;
  if (SectorSize != kRawSectorSize) {
    image.SetPhase(static_cast<std::size_t>(InPage(image.Base())));
    return;
  }
  std::int64_t phase = OutputStart - StartByte;
  if (CopiesSlowly(phase - image.Base())) phase -= kCopyAliasBytes;
  image.SetPhase(static_cast<std::size_t>(InPage(phase)));
}

void TrackWriter::ShowProgress() { host_.SetProgress(state_.Images.Progress(state_.TrackImage)); }

Image& TrackWriter::Image() { return state_.Images[state_.TrackImage]; }

}  // namespace sorrelin
