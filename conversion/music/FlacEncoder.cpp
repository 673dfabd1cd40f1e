// FlacEncoder: libFLAC's stream encoder writing through the track's file, with the MD5 of the
// audio in STREAMINFO, a seek point every ten seconds, the tags as Vorbis comments and the
// encoder's verify on (every frame decoded again and compared while it is encoded).
#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <exception>
#include <utility>
#include <vector>

#include "conversion/music/EncoderLibrary.h"
#include "conversion/music/SampleGatherer.h"
#include "platform/SharedLibrary.h"

namespace sorrelin::music {

namespace {

struct FlacLibrary {
  SharedLibrary Library{SORRELIN_FLAC_LIBRARY};
#define SORRELIN_FUNCTION(Name) decltype(&::Name) Name = Library.Get<decltype(&::Name)>(#Name)
  SORRELIN_FUNCTION(FLAC__stream_encoder_new);
  SORRELIN_FUNCTION(FLAC__stream_encoder_delete);
  SORRELIN_FUNCTION(FLAC__stream_encoder_set_verify);
  SORRELIN_FUNCTION(FLAC__stream_encoder_set_compression_level);
  SORRELIN_FUNCTION(FLAC__stream_encoder_set_channels);
  SORRELIN_FUNCTION(FLAC__stream_encoder_set_bits_per_sample);
  SORRELIN_FUNCTION(FLAC__stream_encoder_set_sample_rate);
  SORRELIN_FUNCTION(FLAC__stream_encoder_set_total_samples_estimate);
  SORRELIN_FUNCTION(FLAC__stream_encoder_set_metadata);
  SORRELIN_FUNCTION(FLAC__stream_encoder_init_stream);
  SORRELIN_FUNCTION(FLAC__stream_encoder_process_interleaved);
  SORRELIN_FUNCTION(FLAC__stream_encoder_finish);
  SORRELIN_FUNCTION(FLAC__stream_encoder_get_state);
  SORRELIN_FUNCTION(FLAC__metadata_object_new);
  SORRELIN_FUNCTION(FLAC__metadata_object_delete);
  SORRELIN_FUNCTION(FLAC__metadata_object_seektable_template_append_spaced_points_by_samples);
  SORRELIN_FUNCTION(FLAC__metadata_object_seektable_template_sort);
  SORRELIN_FUNCTION(FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair);
  SORRELIN_FUNCTION(FLAC__metadata_object_vorbiscomment_append_comment);
#undef SORRELIN_FUNCTION
  const char* const* StateText = Library.Get<const char* const*>("FLAC__StreamEncoderStateString");
  const FLAC__uint64* Placeholder =
      Library.Get<const FLAC__uint64*>("FLAC__STREAM_METADATA_SEEKPOINT_PLACEHOLDER");
};

constexpr unsigned kSeekSpacing = 10 * 44100;  // a seek point every ten seconds, as flac's default
constexpr unsigned kPadding = 8192;            // room to edit the tags in place, as flac leaves
constexpr std::size_t kChunkSamples = 4096;    // samples handed to libFLAC at a time

class FlacEncoder final : public TrackEncoder {
 public:
  explicit FlacEncoder(const TrackOutput& Output)
      : TrackEncoder(Output), flac_(&LoadEncoderLibrary<FlacLibrary>(Output.Name, Output.Path)) {
    try {
      Start(Output);
    } catch (...) {
      Release();  // no destructor runs for an encoder that was never made
      throw;
    }
  }
  ~FlacEncoder() override { Release(); }

  void Write(const unsigned char* Data, std::size_t Count) override;
  void Finish() override;

 private:
  void Start(const TrackOutput& Output);
  void MakeMetadata(const TrackOutput& Output);
  void Encode(std::size_t Samples);
  void LeaveUnreachedPoints();
  [[noreturn]] void Failed();
  void Release() noexcept;

  static FLAC__StreamEncoderWriteStatus OnWrite(const FLAC__StreamEncoder*,
                                                const FLAC__byte Buffer[], size_t Bytes, uint32_t,
                                                uint32_t, void* Self);
  static FLAC__StreamEncoderSeekStatus OnSeek(const FLAC__StreamEncoder*, FLAC__uint64 Offset,
                                              void* Self);
  static FLAC__StreamEncoderTellStatus OnTell(const FLAC__StreamEncoder*, FLAC__uint64* Offset,
                                              void* Self);

  const FlacLibrary* flac_;
  FLAC__StreamEncoder* encoder_ = nullptr;
  std::vector<FLAC__StreamMetadata*> metadata_;
  std::vector<FLAC__int32> samples_ = std::vector<FLAC__int32>(2 * kChunkSamples);
  FLAC__StreamMetadata* seekTable_ = nullptr;  // one of metadata_, when there is one
  std::uint64_t encoded_ = 0;                  // samples handed to libFLAC
  std::size_t held_ = 0;                       // whole samples in samples_
  SampleGatherer gatherer_;
  std::uint64_t position_ = 0;  // where the next write lands in the file
  std::exception_ptr failure_;  // an error of the file, kept while libFLAC unwinds
};

FlacEncoder& Of(void* Self) { return *static_cast<FlacEncoder*>(Self); }

void FlacEncoder::Start(const TrackOutput& Output) {
  encoder_ = flac_->FLAC__stream_encoder_new();
  if (encoder_ == nullptr) throw std::bad_alloc();
  flac_->FLAC__stream_encoder_set_verify(encoder_, true);
  flac_->FLAC__stream_encoder_set_compression_level(encoder_, Output.FlacLevel);
  flac_->FLAC__stream_encoder_set_channels(encoder_, 2);
  flac_->FLAC__stream_encoder_set_bits_per_sample(encoder_, 16);
  flac_->FLAC__stream_encoder_set_sample_rate(encoder_, 44100);
  if (Output.Samples >= 0)
    flac_->FLAC__stream_encoder_set_total_samples_estimate(encoder_, Output.Samples);
  MakeMetadata(Output);
  flac_->FLAC__stream_encoder_set_metadata(encoder_, metadata_.data(),
                                           static_cast<unsigned>(metadata_.size()));
  const auto status =
      flac_->FLAC__stream_encoder_init_stream(encoder_, OnWrite, OnSeek, OnTell, nullptr, this);
  if (status == FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR) Failed();
  if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
    Fail("libFLAC refused the stream (initialisation status " + std::to_string(status) + ")");
}

// The Vorbis comments, the seek table (when the length is known: its points are filled in as
// the frames are written, and the table rewritten at the end) and the padding.
void FlacEncoder::MakeMetadata(const TrackOutput& Output) {
  auto add = [&](FLAC__MetadataType Type) {
    FLAC__StreamMetadata* block = flac_->FLAC__metadata_object_new(Type);
    if (block == nullptr) throw std::bad_alloc();
    metadata_.push_back(block);
    return block;
  };
  FLAC__StreamMetadata* comments = add(FLAC__METADATA_TYPE_VORBIS_COMMENT);
  for (const Tag& tag : Output.Tags) {
    FLAC__StreamMetadata_VorbisComment_Entry entry;
    if (!flac_->FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(
            &entry, tag.Name.c_str(), tag.Value.c_str()) ||
        !flac_->FLAC__metadata_object_vorbiscomment_append_comment(comments, entry, false))
      Fail("the tag " + tag.Name + " cannot be written");
  }
  if (Output.Samples > 0) {
    FLAC__StreamMetadata* table = seekTable_ = add(FLAC__METADATA_TYPE_SEEKTABLE);
    if (!flac_->FLAC__metadata_object_seektable_template_append_spaced_points_by_samples(
            table, kSeekSpacing, Output.Samples) ||
        !flac_->FLAC__metadata_object_seektable_template_sort(table, true))
      throw std::bad_alloc();
  }
  add(FLAC__METADATA_TYPE_PADDING)->length = kPadding;
}

void FlacEncoder::Write(const unsigned char* Data, std::size_t Count) {
  auto put = [&](const unsigned char* Sample) {
    samples_[2 * held_] = static_cast<std::int16_t>(Sample[0] | Sample[1] << 8);
    samples_[2 * held_ + 1] = static_cast<std::int16_t>(Sample[2] | Sample[3] << 8);
    if (++held_ == kChunkSamples) Encode(held_);
  };
  gatherer_.Gather(Data, Count, put);
}

void FlacEncoder::Encode(std::size_t Samples) {
  held_ = 0;
  encoded_ += Samples;
  if (!flac_->FLAC__stream_encoder_process_interleaved(encoder_, samples_.data(),
                                                       static_cast<unsigned>(Samples)))
    Failed();
}

void FlacEncoder::Finish() {
  if (gatherer_.InsideSample()) Fail("its audio ends inside a sample");
  if (held_ > 0) Encode(held_);
  LeaveUnreachedPoints();
  const bool finished = flac_->FLAC__stream_encoder_finish(encoder_);
  if (!finished) Failed();
  file_.Close();
}

// A track shorter than its caller said leaves points past its end that no frame fills; they
// become placeholders, which readers skip, rather than points that lead to the file's start.
void FlacEncoder::LeaveUnreachedPoints() {
  if (seekTable_ == nullptr) return;
  FLAC__StreamMetadata_SeekTable& table = seekTable_->data.seek_table;
  for (unsigned i = 0; i < table.num_points; ++i) {
    if (table.points[i].sample_number >= encoded_ &&
        table.points[i].sample_number != *flac_->Placeholder) {
      table.points[i].sample_number = *flac_->Placeholder;
      table.points[i].stream_offset = 0;
      table.points[i].frame_samples = 0;
    }
  }
}

// Throws the reason libFLAC stopped: the file's own error, a verify failure, or its state.
void FlacEncoder::Failed() {
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  const FLAC__StreamEncoderState state = flac_->FLAC__stream_encoder_get_state(encoder_);
  if (state == FLAC__STREAM_ENCODER_VERIFY_MISMATCH_IN_AUDIO_DATA ||
      state == FLAC__STREAM_ENCODER_VERIFY_DECODER_ERROR)
    Fail("libFLAC's verify found that the encoded audio does not decode to the track's samples");
  if (state == FLAC__STREAM_ENCODER_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  Fail(std::string("libFLAC stopped (") + flac_->StateText[state] + ")");
}

void FlacEncoder::Release() noexcept {
  if (encoder_ != nullptr) flac_->FLAC__stream_encoder_delete(std::exchange(encoder_, nullptr));
  for (FLAC__StreamMetadata* block : metadata_) flac_->FLAC__metadata_object_delete(block);
  metadata_.clear();
}

FLAC__StreamEncoderWriteStatus FlacEncoder::OnWrite(const FLAC__StreamEncoder*,
                                                    const FLAC__byte Buffer[], size_t Bytes,
                                                    uint32_t, uint32_t, void* Self) {
  FlacEncoder& self = Of(Self);
  try {
    self.file_.Write(Buffer, Bytes);
    self.position_ += Bytes;
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
  } catch (...) {
    self.failure_ = std::current_exception();
    return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  }
}

FLAC__StreamEncoderSeekStatus FlacEncoder::OnSeek(const FLAC__StreamEncoder*, FLAC__uint64 Offset,
                                                  void* Self) {
  FlacEncoder& self = Of(Self);
  try {
    self.file_.Seek(static_cast<std::int64_t>(Offset));
    self.position_ = Offset;
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
  } catch (...) {
    self.failure_ = std::current_exception();
    return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
  }
}

FLAC__StreamEncoderTellStatus FlacEncoder::OnTell(const FLAC__StreamEncoder*, FLAC__uint64* Offset,
                                                  void* Self) {
  *Offset = Of(Self).position_;
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

}  // namespace

std::unique_ptr<TrackEncoder> MakeFlacEncoder(const TrackOutput& Output) {
  return std::make_unique<FlacEncoder>(Output);
}

}  // namespace sorrelin::music
