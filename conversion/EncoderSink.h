// EncoderSink: the sink of a FLAC or WavPack track. It has no file for the copy to write into:
// it takes each sector as the copy loop hands it on and passes its samples to the run's encoders
// (EncodedTracks), which write the file on their own threads while the run reads on. The run's
// encoded tracks log its file once it is complete, or its removal on a cancel.
#pragma once

#include <span>
#include <string>

#include "conversion/music/EncodedTracks.h"
#include "conversion/tracks/SectorObserver.h"
#include "conversion/tracks/TrackSink.h"

namespace sorrelin {

class EncoderSink final : public TrackSink, public SectorObserver {
 public:
  // A track of Tracks in the format of Extension ("flac", "wv"), made from Output (its
  // Existing set at the create). Tracks must outlive the sink.
  EncoderSink(music::EncodedTracks& Tracks, std::string Extension, music::TrackOutput Output);

  // Begins the track: its file is made under its working name at once, refusing an entry at
  // Path unless MayReplace. Throws IOError, or EncodeError when the encoder cannot start.
  void Create(const std::string& Path, std::span<unsigned char> Gather, bool MayReplace) override;
  // The sector's samples, a partial last sector of the image made whole with zeros as the
  // copy makes it for the other audio files.
  void See(std::span<const unsigned char> Sector, std::int64_t Block) override;
  // The track's audio is all handed over, unless Cancelled: the run's encoded tracks then stop
  // it with the others.
  void End(bool Cancelled) override;

 private:
  music::EncodedTracks& tracks_;
  std::string extension_;
  music::TrackOutput output_;
};

}  // namespace sorrelin
