// TrackSink: the create, the WAV header and the removal of a track file.
#include "conversion/tracks/TrackSink.h"

#include "conversion/host/ConversionHost.h"
#include "conversion/sectors/SectorGeometry.h"
#include "conversion/tracks/RIFFWave.h"
#include "platform/FileSystem.h"

namespace sorrelin {

namespace {

constexpr std::int32_t kSampleRate = 44100;
constexpr std::uint16_t kBitsPerSample = 16;

}  // namespace

void TrackSink::Create(const std::string& Path, std::span<unsigned char> Gather, bool MayReplace) {
  file_ = FileWriter::Create(Path, Gather, ReplaceIf(MayReplace));
}

void TrackSink::Discard(ConversionHost& Host, const std::string& Path, const std::string& Name) {
  Host.AppendLog(Name + " aborted");
  Host.AppendLog(Name + (DeleteFile(Path) ? " has been deleted" : " could not be deleted"));
}

std::int64_t WaveSink::DataStart() const { return kWaveHeaderSize; }

std::int32_t WaveSink::SectorBytes(std::int32_t /*Asked*/) const { return kRawSectorSize; }

void WaveSink::Begin() {
  WriteWaveHeader(file_,
                  MakeWaveHeader(kSampleRate, kBitsPerSample, audioBytes_ + kWaveHeaderSize));
}

void WaveSink::End(bool Cancelled) {
  if (Cancelled) StateWhatTheFileHolds();
  file_.Close();
}

void WaveSink::EndAfterError() noexcept {
  try {
    StateWhatTheFileHolds();
    file_.Close();
  } catch (...) {
    // The error that stopped the copy is the one to report.
  }
}

void WaveSink::StateWhatTheFileHolds() {
  const std::int64_t length = file_.LengthOnDisk();
  if (length < kWaveHeaderSize) return;  // not even the header reached the disk
  WriteWaveHeader(file_, MakeWaveHeader(kSampleRate, kBitsPerSample, length));
}

}  // namespace sorrelin
