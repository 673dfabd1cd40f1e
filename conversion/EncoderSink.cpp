// EncoderSink: a track's sectors handed to the run's encoders.
#include "conversion/EncoderSink.h"

#include <array>
#include <utility>

#include "conversion/sectors/SectorGeometry.h"

namespace sorrelin {

// Forwards one track's sectors to the run's shared encoded tracks: Create must come first, since
// it completes the output's settings and begins the track, then See appends each sector, and End
// closes the track unless the run was cancelled.
EncoderSink::EncoderSink(music::EncodedTracks& Tracks, std::string Extension,
                         music::TrackOutput Output)
    : tracks_(Tracks), extension_(std::move(Extension)), output_(std::move(Output)) {
  taker_ = this;
}

void EncoderSink::Create(const std::string& Path, std::span<unsigned char> /*Gather*/,
                         bool MayReplace) {
  output_.Path = Path;
  output_.Existing = ReplaceIf(MayReplace);
  tracks_.Begin(extension_, output_);
}

void EncoderSink::See(std::span<const unsigned char> Sector, std::int64_t /*Block*/) {
  tracks_.Append(Sector.data(), Sector.size());
  static constexpr std::array<unsigned char, kRawSectorSize> kZeros{};
  // A last sector of 1000 bytes is followed by 1352 zeros.
  if (Sector.size() < kZeros.size()) tracks_.Append(kZeros.data(), kZeros.size() - Sector.size());
}

void EncoderSink::End(bool Cancelled) {
  if (!Cancelled) tracks_.End();
}

}  // namespace sorrelin
