// FlacImage: libFLAC's stream decoder reading through a FileReader, frame by frame.
#include "conversion/images/FlacImage.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "conversion/images/DecodedAudio.h"
#include "platform/LocalPath.h"
#include "platform/SharedLibrary.h"

namespace sorrelin {

namespace {

// The functions of the library this decoder calls, taken from it when first needed.
struct FlacLibrary {
  SharedLibrary Library{SORRELIN_FLAC_LIBRARY};
#define SORRELIN_FUNCTION(Name) decltype(&::Name) Name = Library.Get<decltype(&::Name)>(#Name)
  SORRELIN_FUNCTION(FLAC__stream_decoder_new);
  SORRELIN_FUNCTION(FLAC__stream_decoder_delete);
  SORRELIN_FUNCTION(FLAC__stream_decoder_init_stream);
  SORRELIN_FUNCTION(FLAC__stream_decoder_process_until_end_of_metadata);
  SORRELIN_FUNCTION(FLAC__stream_decoder_process_single);
  SORRELIN_FUNCTION(FLAC__stream_decoder_get_state);
  SORRELIN_FUNCTION(FLAC__stream_decoder_seek_absolute);
  SORRELIN_FUNCTION(FLAC__stream_decoder_reset);
  SORRELIN_FUNCTION(FLAC__stream_decoder_flush);
  SORRELIN_FUNCTION(FLAC__stream_decoder_get_decode_position);
#undef SORRELIN_FUNCTION
};

// The tail of the file first read for its last frame: several of the largest frames of CD
// audio (65535 samples of 4 bytes, uncompressed).
constexpr std::int64_t kFirstTail = 1024 * 1024;

// Where a stream's frames end: the sample after its last whole frame, and whether what follows
// that frame begins another one (the stream is cut inside it).
struct FramesEnd {
  std::int64_t Samples = 0;
  bool CutAfter = false;
};

class FlacDecoder final : public DecodedAudio {
 public:
  FlacDecoder(FileReader File, const std::string& Path, std::string* Warning)
      : DecodedAudio(Path, FileNamePart(Path)),
        flac_(&Load<FlacLibrary>()),
        file_(std::move(File)) {
    try {
      CreateDecoder();
      ReadMetadata(Warning);
    } catch (...) {
      DeleteDecoder();  // no destructor runs for a decoder that was never made
      throw;
    }
  }
  FlacDecoder(const FlacDecoder&) = delete;
  FlacDecoder& operator=(const FlacDecoder&) = delete;
  ~FlacDecoder() override { DeleteDecoder(); }

  void Close() override { file_.Close(); }

 protected:
  std::size_t DecodeNext() override;
  std::int64_t SeekTo(std::int64_t Sample) override;

 private:
  void CreateDecoder();
  void DeleteDecoder() noexcept {
    if (decoder_ != nullptr) flac_->FLAC__stream_decoder_delete(std::exchange(decoder_, nullptr));
  }
  void ReadMetadata(std::string* Warning);
  FramesEnd EndOfFrames();
  bool BeginsFrame(std::int64_t Offset);
  void Rewind();
  void Rethrow();

  static FLAC__StreamDecoderReadStatus OnRead(const FLAC__StreamDecoder*, FLAC__byte Buffer[],
                                              size_t* Bytes, void* Self);
  static FLAC__StreamDecoderSeekStatus OnSeek(const FLAC__StreamDecoder*, FLAC__uint64 Offset,
                                              void* Self);
  static FLAC__StreamDecoderTellStatus OnTell(const FLAC__StreamDecoder*, FLAC__uint64* Offset,
                                              void* Self);
  static FLAC__StreamDecoderLengthStatus OnLength(const FLAC__StreamDecoder*, FLAC__uint64* Length,
                                                  void* Self);
  static FLAC__bool OnEof(const FLAC__StreamDecoder*, void* Self);
  static FLAC__StreamDecoderWriteStatus OnWrite(const FLAC__StreamDecoder*,
                                                const FLAC__Frame* Frame,
                                                const FLAC__int32* const Buffer[], void* Self);
  static void OnMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* Metadata,
                         void* Self);
  static void OnError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* Self);

  const FlacLibrary* flac_;
  FileReader file_;  // the FLAC file
  FLAC__StreamDecoder* decoder_ = nullptr;
  std::exception_ptr failure_;  // an error of file_, kept while libFLAC unwinds
  bool streamInfo_ = false;
  bool cdAudio_ = false;
  std::int64_t declaredSamples_ = 0;  // 0: the stream does not say
  bool frameBad_ = false;             // libFLAC reported an error since the last frame
  std::size_t decoded_ = 0;           // bytes of the frame delivered last, in Block()
  std::int64_t expected_ = 0;         // the sample the next frame must begin with
  std::int64_t frameEnd_ = 0;         // the sample after the frame delivered last
  bool scanning_ = false;             // frames are read for their numbers alone, out of order
};

FlacDecoder& Of(void* Self) { return *static_cast<FlacDecoder*>(Self); }

void FlacDecoder::CreateDecoder() {
  decoder_ = flac_->FLAC__stream_decoder_new();
  if (decoder_ == nullptr) throw std::bad_alloc();
  const auto status = flac_->FLAC__stream_decoder_init_stream(
      decoder_, OnRead, OnSeek, OnTell, OnLength, OnEof, OnWrite, OnMetadata, OnError, this);
  if (status == FLAC__STREAM_DECODER_INIT_STATUS_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  if (status != FLAC__STREAM_DECODER_INIT_STATUS_OK) ThrowDamaged(0);
}

// The stream's shape from its STREAMINFO block, its length from its last frame: encoders that
// write to a pipe state none, and a stated count may be wrong either way.
void FlacDecoder::ReadMetadata(std::string* Warning) {
  const bool read = flac_->FLAC__stream_decoder_process_until_end_of_metadata(decoder_);
  Rethrow();
  if (!read || !streamInfo_ || frameBad_) ThrowDamaged(0);
  if (!cdAudio_) ThrowNotCdAudio();
  if (Warning != nullptr) Warning->clear();
  const FramesEnd end = EndOfFrames();
  if (end.Samples == declaredSamples_) {
    SetSamples(end.Samples);
  } else if (end.CutAfter) {
    // Audio lies beyond the last whole frame, of a length no header tells: one sample more, so
    // the read that reaches it fails there, whatever length is stated.
    SetSamples(end.Samples + 1);
  } else {
    SetSamples(end.Samples);
    if (declaredSamples_ > 0 && Warning != nullptr)
      *Warning = "Warning:  " + Name() + " holds " + std::to_string(end.Samples) +
                 " samples, not the " + std::to_string(declaredSamples_) + " its header states";
  }
}

// Decodes the frames of the file's tail, which grows until it holds a whole frame, for the sample
// number and length that the last one's header gives; then goes back to the first frame.
FramesEnd FlacDecoder::EndOfFrames() {
  FLAC__uint64 audioStart = 0;
  if (!flac_->FLAC__stream_decoder_get_decode_position(decoder_, &audioStart)) ThrowDamaged(0);
  const auto first = static_cast<std::int64_t>(audioStart);
  FramesEnd end;
  std::int64_t endByte = first;
  scanning_ = true;
  for (std::int64_t tail = kFirstTail;; tail *= 4) {
    const std::int64_t from = std::max(first, file_.Size() - tail);
    file_.Seek(from);
    flac_->FLAC__stream_decoder_flush(decoder_);  // then searches for a frame from there
    bool found = false;
    for (bool more = true; more;) {
      frameBad_ = false;
      decoded_ = 0;
      more = flac_->FLAC__stream_decoder_process_single(decoder_) &&
             flac_->FLAC__stream_decoder_get_state(decoder_) != FLAC__STREAM_DECODER_END_OF_STREAM;
      Rethrow();
      FLAC__uint64 at = 0;
      if (decoded_ > 0 && !frameBad_ &&
          flac_->FLAC__stream_decoder_get_decode_position(decoder_, &at)) {
        found = true;
        end.Samples = frameEnd_;
        endByte = static_cast<std::int64_t>(at);
      }
    }
    if (found || from == first) break;
  }
  scanning_ = false;
  end.CutAfter = BeginsFrame(endByte);
  Rewind();
  return end;
}

// True when the bytes at Offset begin with a frame's sync code.
bool FlacDecoder::BeginsFrame(std::int64_t Offset) {
  unsigned char sync[2] = {};
  return file_.Peek(Offset, sync, 2) == 2 && sync[0] == 0xFF && (sync[1] & 0xFE) == 0xF8;
}

void FlacDecoder::Rewind() {
  if (SeekTo(0) != 0 || !flac_->FLAC__stream_decoder_process_until_end_of_metadata(decoder_))
    ThrowDamaged(0);
  Rethrow();
}

void FlacDecoder::Rethrow() {
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

std::size_t FlacDecoder::DecodeNext() {
  if (decoded_ > 0) return std::exchange(decoded_, 0);  // the frame a seek ended in
  frameBad_ = false;
  for (;;) {
    const bool ok = flac_->FLAC__stream_decoder_process_single(decoder_);
    Rethrow();
    if (frameBad_) return 0;
    if (decoded_ > 0) return std::exchange(decoded_, 0);
    // Metadata blocks come before the frames after a seek back to the start.
    if (!ok ||
        flac_->FLAC__stream_decoder_get_state(decoder_) == FLAC__STREAM_DECODER_END_OF_STREAM)
      return 0;
  }
}

std::int64_t FlacDecoder::SeekTo(std::int64_t Sample) {
  decoded_ = 0;
  frameBad_ = false;
  expected_ = Sample;
  const bool sought = Sample > 0 && flac_->FLAC__stream_decoder_seek_absolute(
                                        decoder_, static_cast<FLAC__uint64>(Sample));
  Rethrow();
  if (sought && !frameBad_ && decoded_ > 0) return Sample;
  // Back to the start; decoding through finds the place, or where the stream is damaged.
  decoded_ = 0;
  frameBad_ = false;
  expected_ = 0;
  if (!flac_->FLAC__stream_decoder_reset(decoder_)) {
    Rethrow();
    ThrowDamaged(0);
  }
  return 0;
}

FLAC__StreamDecoderReadStatus FlacDecoder::OnRead(const FLAC__StreamDecoder*, FLAC__byte Buffer[],
                                                  size_t* Bytes, void* Self) {
  FlacDecoder& self = Of(Self);
  try {
    const auto got = self.file_.Read(*Bytes, Buffer);
    if (got.data() != Buffer) std::memcpy(Buffer, got.data(), got.size());
    *Bytes = got.size();
    return got.empty() ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                       : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  } catch (...) {
    self.failure_ = std::current_exception();
    *Bytes = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
}

FLAC__StreamDecoderSeekStatus FlacDecoder::OnSeek(const FLAC__StreamDecoder*, FLAC__uint64 Offset,
                                                  void* Self) {
  if (Offset > static_cast<FLAC__uint64>(Of(Self).file_.Size()))
    return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  Of(Self).file_.Seek(static_cast<std::int64_t>(Offset));
  return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus FlacDecoder::OnTell(const FLAC__StreamDecoder*, FLAC__uint64* Offset,
                                                  void* Self) {
  *Offset = static_cast<FLAC__uint64>(Of(Self).file_.Position());
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus FlacDecoder::OnLength(const FLAC__StreamDecoder*,
                                                      FLAC__uint64* Length, void* Self) {
  *Length = static_cast<FLAC__uint64>(Of(Self).file_.Size());
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool FlacDecoder::OnEof(const FLAC__StreamDecoder*, void* Self) {
  return Of(Self).file_.AtEnd();
}

// Keeps a frame of CD audio in Block(); a frame after an error (which libFLAC hands on as
// silence), of another shape or that does not begin where the one before ended (a frame lost
// or repeated) is not kept, and marks the stream damaged there.
FLAC__StreamDecoderWriteStatus FlacDecoder::OnWrite(const FLAC__StreamDecoder*,
                                                    const FLAC__Frame* Frame,
                                                    const FLAC__int32* const Buffer[], void* Self) {
  FlacDecoder& self = Of(Self);
  const FLAC__FrameHeader& header = Frame->header;
  if (header.channels != kCdAudioChannels || header.bits_per_sample != kCdAudioBits ||
      header.number_type != FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER)
    self.frameBad_ = true;
  const auto first = static_cast<std::int64_t>(header.number.sample_number);
  // A second frame in one step is libFLAC's silence in place of frames that are missing.
  if (!self.scanning_ && (first != self.expected_ || self.decoded_ > 0)) self.frameBad_ = true;
  if (self.frameBad_) return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  self.frameEnd_ = first + header.blocksize;
  self.expected_ = self.frameEnd_;
  const std::size_t bytes = header.blocksize * kCdAudioFrameBytes;
  InterleaveCdAudio(Buffer[0], Buffer[1], header.blocksize, self.Block(bytes));
  self.decoded_ = bytes;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacDecoder::OnMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* Metadata,
                             void* Self) {
  if (Metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  FlacDecoder& self = Of(Self);
  const FLAC__StreamMetadata_StreamInfo& info = Metadata->data.stream_info;
  self.streamInfo_ = true;
  self.cdAudio_ = info.channels == kCdAudioChannels && info.bits_per_sample == kCdAudioBits &&
                  info.sample_rate == kCdAudioRate;
  self.declaredSamples_ = static_cast<std::int64_t>(info.total_samples);
}

void FlacDecoder::OnError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* Self) {
  Of(Self).frameBad_ = true;
}

}  // namespace

std::unique_ptr<ByteSource> DecodeFlac(FileReader File, const std::string& Path,
                                       std::string* Warning) {
  return std::make_unique<FlacDecoder>(std::move(File), Path, Warning);
}

}  // namespace sorrelin
