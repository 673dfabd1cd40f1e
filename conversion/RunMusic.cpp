// RunMusic: the run's names from the sheet's words, the tags of its tracks, and its FLAC and
// WavPack tracks handed to the encoders.
#include <chrono>
#include <memory>

#include "conversion/ConversionRun.h"
#include "conversion/EncoderSink.h"
#include "conversion/music/SheetTags.h"
#include "platform/FileSystem.h"
#include "platform/IOError.h"

namespace sorrelin {

namespace {

const music::TrackText kNoText;

}  // namespace

// The sheet's words, once the images are open: its code page is the one their names were found
// in, where one was.
void ConversionRun::StartNames() {
  text_ = music::ReadCueText(*state_.CueFile, state_.Images.CodePage());
}

music::NameFields ConversionRun::NameTrack() const {
  const music::TrackText& track = trackLines_ ? text_.Tracks.at(*trackLines_) : kNoText;
  return music::FieldsOf(text_.Disc, track, state_.TrackNumber, state_.OutputBaseName);
}

music::TagList ConversionRun::TrackTags() const {
  music::TrackText track = trackLines_ ? text_.Tracks.at(*trackLines_) : kNoText;
  track.Number = state_.TrackNumber;
  return music::SheetTags(text_.Disc, track, static_cast<int>(state_.CueFile->TrackCount()));
}

void ConversionRun::WriteTheTrack() {
  if (state_.TrackExtension == "flac" || state_.TrackExtension == "wv")
    WriteEncodedTrack();
  else
    writer_.WriteTrackNamed(pieces_, state_.TrackSectorSize, state_.TrackNumber, trackName_,
                            state_.TrackExtension, state_.TrackMode);
}

// The track being handled, written by the encoders through its sink. Its samples are known up
// front from its pieces, for the file's header and seek table.
void ConversionRun::WriteEncodedTrack() {
  std::int64_t samples = 0;
  for (const TrackPiece& piece : pieces_)
    samples += PieceSectors(piece, state_.Images[piece.Image]) * kRawSectorSize / 4;
  music::TrackOutput output;
  output.Name = trackName_;
  output.Samples = samples;
  output.Tags = TrackTags();
  output.FlacLevel = host_.FlacLevel();
  EncoderSink sink(encoded_, state_.TrackExtension, std::move(output));
  writer_.WriteTrackNamed(pieces_, state_.TrackSectorSize, state_.TrackNumber, trackName_,
                          state_.TrackExtension, state_.TrackMode, &sink);
}

// After the last track: the encoded tracks still being encoded, each logged as it completes,
// with the window live meanwhile and Cancel stopping them as during a track.
void ConversionRun::FinishEncoding() {
  while (encoded_.Pending()) {
    encoded_.LogWrittenWithin(std::chrono::milliseconds(20));
    if (!encoded_.Pending()) break;
    host_.ProcessMessages();
    if (host_.ReadCancelRequested()) ActOnCancel();
  }
  encoded_.Finish();  // its workers leave
}

}  // namespace sorrelin
