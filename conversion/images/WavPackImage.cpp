// WavPackImage: libwavpack's decoder reading through a FileReader, block by block.
#include "conversion/images/WavPackImage.h"

#include <wavpack/wavpack.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "conversion/images/DecodedAudio.h"
#include "platform/LocalPath.h"
#include "platform/SharedLibrary.h"

namespace sorrelin {

namespace {

// The functions of the library this decoder calls, taken from it when first needed.
struct WavPackLibrary {
  SharedLibrary Library{SORRELIN_WAVPACK_LIBRARY};
#define SORRELIN_FUNCTION(Name) decltype(&::Name) Name = Library.Get<decltype(&::Name)>(#Name)
  SORRELIN_FUNCTION(WavpackOpenFileInputEx64);
  SORRELIN_FUNCTION(WavpackCloseFile);
  SORRELIN_FUNCTION(WavpackGetNumErrors);
  SORRELIN_FUNCTION(WavpackGetNumChannels);
  SORRELIN_FUNCTION(WavpackGetBitsPerSample);
  SORRELIN_FUNCTION(WavpackGetBytesPerSample);
  SORRELIN_FUNCTION(WavpackGetSampleRate);
  SORRELIN_FUNCTION(WavpackGetMode);
  SORRELIN_FUNCTION(WavpackGetNumSamplesInFrame);
  SORRELIN_FUNCTION(WavpackGetNumSamples64);
  SORRELIN_FUNCTION(WavpackUnpackSamples);
  SORRELIN_FUNCTION(WavpackSeekSample64);
#undef SORRELIN_FUNCTION
};

// The read-ahead of a correction file, which is read in step with the stream, a block at a time.
constexpr std::size_t kCorrectionReadAhead = 256 * 1024;

// Samples a call decodes when the stream does not say how long its blocks are.
constexpr std::int64_t kFallbackBlock = 4096;

class WavPackDecoder final : public DecodedAudio {
 public:
  WavPackDecoder(FileReader File, const std::string& Path, const std::string& CorrectionPath)
      : DecodedAudio(Path, FileNamePart(Path)),
        wavpack_(&Load<WavPackLibrary>()),
        main_{this, std::move(File)} {
    if (!CorrectionPath.empty())
      if (auto correction = FileReader::TryOpen(CorrectionPath, kCorrectionReadAhead))
        correction_.emplace(Input{this, std::move(*correction)});
    try {
      OpenStream();
      CheckShape();
      SetSamples(StreamSamples());
    } catch (...) {
      CloseStream();  // no destructor runs for a decoder that was never made
      throw;
    }
  }
  WavPackDecoder(const WavPackDecoder&) = delete;
  WavPackDecoder& operator=(const WavPackDecoder&) = delete;
  ~WavPackDecoder() override { CloseStream(); }

  // True when the stream is hybrid and no correction file completes it.
  bool Lossy() const { return (wavpack_->WavpackGetMode(stream_) & MODE_LOSSLESS) == 0; }

  void Close() override {
    CloseStream();
    main_.File.Close();
    if (correction_) correction_->File.Close();
  }

 protected:
  std::size_t DecodeNext() override;
  std::int64_t SeekTo(std::int64_t Sample) override;

 private:
  void OpenStream();
  void CloseStream() noexcept;
  void CheckShape();
  std::int64_t StreamSamples();
  void Rethrow();

  static int32_t OnRead(void* Self, void* Data, int32_t Count);
  static int64_t OnPosition(void* Self);
  static int OnSeekTo(void* Self, int64_t Offset);
  static int OnSeekBy(void* Self, int64_t Delta, int Whence);
  static int OnPushBack(void* Self, int Byte);
  static int64_t OnLength(void* Self);
  static int OnCanSeek(void*) { return 1; }
  static int OnClose(void*) { return 0; }

  // A file libwavpack reads through the callbacks, and the decoder it reads for.
  struct Input {
    WavPackDecoder* Self;
    FileReader File;
  };
  static Input& Of(void* Id) { return *static_cast<Input*>(Id); }

  const WavPackLibrary* wavpack_;
  Input main_;                       // the WavPack file
  std::optional<Input> correction_;  // its correction file, when there is one
  WavpackStreamReader64 reader_{};
  WavpackContext* stream_ = nullptr;
  std::exception_ptr failure_;           // an error of a file, kept while libwavpack unwinds
  std::int64_t block_ = kFallbackBlock;  // samples a block holds; blocks begin at its multiples
  std::int64_t next_ = 0;                // the sample the next DecodeNext begins at
  int errors_ = 0;                       // libwavpack's count of damaged blocks so far
  std::vector<std::int32_t> samples_;
};

void WavPackDecoder::OpenStream() {
  reader_ = {OnRead,     nullptr,  OnPosition, OnSeekTo, OnSeekBy,
             OnPushBack, OnLength, OnCanSeek,  nullptr,  OnClose};
  main_.File.Seek(0);
  if (correction_) correction_->File.Seek(0);
  char error[80] = {};
  stream_ =
      wavpack_->WavpackOpenFileInputEx64(&reader_, &main_, correction_ ? &*correction_ : nullptr,
                                         error, correction_ ? OPEN_WVC : 0, 0);
  Rethrow();
  if (stream_ == nullptr) ThrowDamaged(0);
  errors_ = wavpack_->WavpackGetNumErrors(stream_);
  next_ = 0;
}

void WavPackDecoder::CloseStream() noexcept {
  if (stream_ != nullptr) stream_ = wavpack_->WavpackCloseFile(stream_);
}

void WavPackDecoder::CheckShape() {
  if (wavpack_->WavpackGetNumChannels(stream_) != kCdAudioChannels ||
      wavpack_->WavpackGetBitsPerSample(stream_) != kCdAudioBits ||
      wavpack_->WavpackGetBytesPerSample(stream_) != kCdAudioBits / 8 ||
      wavpack_->WavpackGetSampleRate(stream_) != kCdAudioRate ||
      (wavpack_->WavpackGetMode(stream_) & MODE_FLOAT) != 0)
    ThrowNotCdAudio();
  const auto block = static_cast<std::int64_t>(wavpack_->WavpackGetNumSamplesInFrame(stream_));
  if (block > 0 && block < (std::int64_t{1} << 24)) block_ = block;
  samples_.resize(static_cast<std::size_t>(block_ * kCdAudioChannels));
}

// The stream's length as its first block gives it; a stream that does not say is decoded
// through once to count it.
std::int64_t WavPackDecoder::StreamSamples() {
  const std::int64_t declared = wavpack_->WavpackGetNumSamples64(stream_);
  if (declared >= 0) return declared;
  std::int64_t samples = 0;
  for (std::size_t bytes; (bytes = DecodeNext()) > 0;) samples += bytes / kCdAudioFrameBytes;
  CloseStream();
  OpenStream();
  return samples;
}

void WavPackDecoder::Rethrow() {
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

// Decodes to the end of the block the next sample lies in, so that a damaged block is told
// before any of its samples are given.
std::size_t WavPackDecoder::DecodeNext() {
  const std::int64_t count = block_ - next_ % block_;
  const std::uint32_t got =
      wavpack_->WavpackUnpackSamples(stream_, samples_.data(), static_cast<std::uint32_t>(count));
  Rethrow();
  const int errors = wavpack_->WavpackGetNumErrors(stream_);
  if (got == 0 || errors != errors_) {
    errors_ = errors;
    return 0;
  }
  unsigned char* out = Block(got * kCdAudioFrameBytes);
  for (std::uint32_t i = 0; i < got; ++i, out += kCdAudioFrameBytes) {
    const auto left = static_cast<std::uint32_t>(samples_[2 * i]);
    const auto right = static_cast<std::uint32_t>(samples_[2 * i + 1]);
    out[0] = static_cast<unsigned char>(left);
    out[1] = static_cast<unsigned char>(left >> 8);
    out[2] = static_cast<unsigned char>(right);
    out[3] = static_cast<unsigned char>(right >> 8);
  }
  next_ += got;
  return got * kCdAudioFrameBytes;
}

std::int64_t WavPackDecoder::SeekTo(std::int64_t Sample) {
  if (Sample > 0 && wavpack_->WavpackSeekSample64(stream_, Sample)) {
    Rethrow();
    next_ = Sample;
    errors_ = wavpack_->WavpackGetNumErrors(stream_);
    return Sample;
  }
  Rethrow();
  // A stream whose seek failed can only be closed; decoding through from the start finds the
  // place, or where the stream is damaged.
  CloseStream();
  OpenStream();
  return 0;
}

int32_t WavPackDecoder::OnRead(void* Id, void* Data, int32_t Count) {
  Input& input = Of(Id);
  try {
    auto* out = static_cast<unsigned char*>(Data);
    const auto got = input.File.Read(static_cast<std::size_t>(std::max(Count, 0)), out);
    if (got.data() != out) std::memcpy(out, got.data(), got.size());
    return static_cast<int32_t>(got.size());
  } catch (...) {
    input.Self->failure_ = std::current_exception();
    return 0;
  }
}

int64_t WavPackDecoder::OnPosition(void* Self) { return Of(Self).File.Position(); }

int WavPackDecoder::OnSeekTo(void* Self, int64_t Offset) {
  if (Offset < 0) return -1;
  Of(Self).File.Seek(Offset);
  return 0;
}

int WavPackDecoder::OnSeekBy(void* Self, int64_t Delta, int Whence) {
  FileReader& file = Of(Self).File;
  const std::int64_t from = Whence == SEEK_SET   ? 0
                            : Whence == SEEK_END ? file.Size()
                                                 : file.Position();
  return OnSeekTo(Self, from + Delta);
}

int WavPackDecoder::OnPushBack(void* Self, int Byte) {
  FileReader& file = Of(Self).File;
  if (file.Position() == 0) return EOF;
  file.Seek(file.Position() - 1);
  return Byte;
}

int64_t WavPackDecoder::OnLength(void* Self) { return Of(Self).File.Size(); }

}  // namespace

std::unique_ptr<ByteSource> DecodeWavPack(FileReader File, const std::string& Path,
                                          const std::string& CorrectionPath, bool* Lossy) {
  auto decoder = std::make_unique<WavPackDecoder>(std::move(File), Path, CorrectionPath);
  if (Lossy != nullptr) *Lossy = decoder->Lossy();
  return decoder;
}

}  // namespace sorrelin
