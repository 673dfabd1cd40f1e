// TrackEncoder: what the encoders of tracks (FLAC, WavPack) have in common. An encoder takes a
// track's CD audio (16-bit little-endian stereo at 44.1 kHz) in pieces of any length, and owns
// the file it writes: a TrackFile, put at its name only by Commit, removed when the encoder goes
// without it (cancel, error). An encoder is used from one thread at a time; several encoders may
// work at once on different threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "conversion/music/TagList.h"
#include "conversion/music/TrackFile.h"
#include "platform/ProgramError.h"

namespace sorrelin::music {

// An encoder's own error (its library missing, the stream refused, a verify failure):
// "NAME could not be encoded: REASON", NAME being the track's file name.
class EncodeError : public ProgramError {
 public:
  using ProgramError::ProgramError;
};

// What a track's encoder is made from.
struct TrackOutput {
  std::string Path;  // where the file goes
  std::string Name;  // the file's name as the log and errors give it
  ExistingEntry Existing = ExistingEntry::Replace;
  std::int64_t Samples = -1;  // the track's samples, when known up front; -1 when not
  TagList Tags;
  int FlacLevel = 5;  // 0 (fastest) .. 8 (smallest); FLAC only
};

class TrackEncoder {
 public:
  virtual ~TrackEncoder() = default;
  TrackEncoder(const TrackEncoder&) = delete;
  TrackEncoder& operator=(const TrackEncoder&) = delete;

  // Appends Count bytes of CD audio; a piece may end inside a sample. Throws IOError or
  // EncodeError.
  virtual void Write(const unsigned char* Data, std::size_t Count) = 0;
  // Ends the stream: the file is complete and closed, still under its working name. Throws
  // IOError or EncodeError (also when the audio ends inside a sample).
  virtual void Finish() = 0;
  // Puts the finished file at its name. Throws IOError placed at the path.
  void Commit() { file_.Commit(); }

  const std::string& Path() const noexcept { return file_.Path(); }
  const std::string& Name() const noexcept { return name_; }

 protected:
  explicit TrackEncoder(const TrackOutput& Output)
      : file_(Output.Path, Output.Existing), name_(Output.Name) {}

  [[noreturn]] void Fail(const std::string& Reason) const {
    throw Placed(EncodeError(name_ + " could not be encoded: " + Reason), file_.Path());
  }

  TrackFile file_;
  std::string name_;
};

// The encoders. Each creates its working file at once (throwing as TrackFile does) and loads its
// library on first use (throwing EncodeError with the loader's reason).
std::unique_ptr<TrackEncoder> MakeFlacEncoder(const TrackOutput& Output);
std::unique_ptr<TrackEncoder> MakeWavPackEncoder(const TrackOutput& Output);

}  // namespace sorrelin::music
