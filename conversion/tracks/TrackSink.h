// TrackSink: the output file of one track, which the copy writes its sectors into. It owns the
// file from its create to its close: it never replaces an existing file unless the host allows
// it (the exclusive create refuses one that has appeared since the run's check), writes what
// comes before the sectors (a WAV file's header), states at the end what the file holds, and
// removes the file of a track the user cancelled. The sectors themselves reach File() through
// the copy's own writes (batched, or copied inside the kernel), never through a call per sector.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/FileWriter.h"

namespace sorrelin {

class TrackSink {
 public:
  TrackSink() = default;
  TrackSink(const TrackSink&) = delete;
  TrackSink& operator=(const TrackSink&) = delete;
  // Closes the file if it is open, keeping what was written.
  virtual ~TrackSink() = default;

  // Creates the file at Path, gathering writes in Gather (which must outlive the sink),
  // replacing an existing one only where MayReplace. Throws IOError as FileWriter::Create does.
  virtual void Create(const std::string& Path, std::span<unsigned char> Gather, bool MayReplace);
  // A sink that takes the sectors itself (an encoder, which writes its file on its own) sees
  // each one as the copy loop hands it on, and File() then stays closed; none for the sinks
  // whose file the copy writes.
  class SectorObserver* Taker() const { return taker_; }
  FileWriter& File() { return file_; }

  // Where in the file the sectors begin.
  virtual std::int64_t DataStart() const { return 0; }
  // The bytes of each sector the file takes, for a track asked to be written with Asked.
  virtual std::int32_t SectorBytes(std::int32_t Asked) const { return Asked; }
  // Writes what comes before the sectors. Throws IOError.
  virtual void Begin() {}
  // After the copy, which stopped early where Cancelled: closes the file. Throws IOError.
  virtual void End(bool /*Cancelled*/) { file_.Close(); }
  // On the way out of an error that stopped the copy: leaves the file stating what it holds,
  // as far as it can. Never throws: the error that stopped the copy is the one to report.
  virtual void EndAfterError() noexcept {}

  // For a track the user cancelled, named Name and closed: logs that it was aborted, removes the
  // file at Path and logs whether that worked.
  static void Discard(class ConversionHost& Host, const std::string& Path, const std::string& Name);

 protected:
  FileWriter file_;
  class SectorObserver* taker_ = nullptr;  // set by a sink that takes the sectors itself
};

// Raw sectors, as they are cut: an "iso" or "cda" file.
class SectorSink final : public TrackSink {};

// A RIFF/WAVE file of 16-bit stereo audio at 44100 Hz: its header, then whole sectors.
class WaveSink final : public TrackSink {
 public:
  // AudioBytes: what the track's sectors give when nobody cancels, which the header states.
  explicit WaveSink(std::int64_t AudioBytes) : audioBytes_(AudioBytes) {}

  std::int64_t DataStart() const override;
  // Whole sectors.
  std::int32_t SectorBytes(std::int32_t Asked) const override;
  void Begin() override;
  // A cancelled file is deleted after this; should that fail, it must not claim the whole track.
  void End(bool Cancelled) override;
  void EndAfterError() noexcept override;

 private:
  // The header written before the audio states the whole track; after a copy that stopped
  // early it is written again to state what the file holds. It overwrites bytes already on disk
  // and needs no new space. Throws IOError.
  void StateWhatTheFileHolds();

  std::int64_t audioBytes_;
};

}  // namespace sorrelin
