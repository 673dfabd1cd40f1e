// AiffImage: libsndfile reading an AIFF file through a FileReader.
#include "conversion/images/AiffImage.h"

#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "conversion/images/DecodedAudio.h"
#include "platform/LocalPath.h"
#include "platform/SharedLibrary.h"

namespace sorrelin {

namespace {

// The functions of the library this decoder calls, taken from it when first needed.
struct SndfileLibrary {
  SharedLibrary Library{SORRELIN_SNDFILE_LIBRARY};
// The type comes from the declaration in sndfile.h and the symbol's name from the same word, so
// the two cannot drift apart. Library has to stay the first member: members are initialised in
// order, and each function is looked up in it.
#define SORRELIN_FUNCTION(Name) decltype(&::Name) Name = Library.Get<decltype(&::Name)>(#Name)
  SORRELIN_FUNCTION(sf_open_virtual);
  SORRELIN_FUNCTION(sf_close);
  SORRELIN_FUNCTION(sf_readf_short);
  SORRELIN_FUNCTION(sf_seek);
#undef SORRELIN_FUNCTION
};

// Samples a call reads: 16 KiB of sound.
constexpr std::int64_t kChunkSamples = 4096;

class AiffDecoder final : public DecodedAudio {
 public:
  AiffDecoder(FileReader File, const std::string& Path)
      : DecodedAudio(Path, FileNamePart(Path)),
        sndfile_(&Load<SndfileLibrary>()),
        file_(std::move(File)) {
    // The order matters: opening fills info_, which the shape check and the sample count then
    // read. The buffer holds 4096 samples of two channels, 8192 shorts.
    try {
      OpenSound();
      CheckShape();
      SetSamples(info_.frames);
      samples_.resize(static_cast<std::size_t>(kChunkSamples * kCdAudioChannels));
    } catch (...) {
      CloseSound();  // no destructor runs for a decoder that was never made
      throw;
    }
  }
  // The library keeps this object's address for its callbacks, so a copy would share a handle that
  // still calls back into the first decoder.
  AiffDecoder(const AiffDecoder&) = delete;
  AiffDecoder& operator=(const AiffDecoder&) = delete;
  ~AiffDecoder() override { CloseSound(); }

  // The handle is closed before the file its callbacks use.
  void Close() override {
    CloseSound();
    file_.Close();
  }

 protected:
  std::size_t DecodeNext() override;
  std::int64_t SeekTo(std::int64_t Sample) override;

 private:
  void OpenSound();
  // The handle is set to null as it is closed, so the destructor does nothing more after Close.
  void CloseSound() noexcept {
    if (sound_ != nullptr) sndfile_->sf_close(std::exchange(sound_, nullptr));
  }
  void CheckShape();
  void Rethrow();

  static sf_count_t OnLength(void* Self);
  static sf_count_t OnSeek(sf_count_t Offset, int Whence, void* Self);
  static sf_count_t OnRead(void* Data, sf_count_t Count, void* Self);
  static sf_count_t OnWrite(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t OnTell(void* Self);

  const SndfileLibrary* sndfile_;
  FileReader file_;  // the AIFF file
  SF_VIRTUAL_IO io_{OnLength, OnSeek, OnRead, OnWrite, OnTell};
  SF_INFO info_{};
  SNDFILE* sound_ = nullptr;
  std::exception_ptr failure_;  // an error of file_, kept while libsndfile unwinds
  std::vector<short> samples_;
};

AiffDecoder& Of(void* Self) { return *static_cast<AiffDecoder*>(Self); }

void AiffDecoder::OpenSound() {
  file_.Seek(0);
  sound_ = sndfile_->sf_open_virtual(&io_, SFM_READ, &info_, this);
  // A failed read comes before the null check, so that it is reported as the I/O error it is and
  // not as a damaged file.
  Rethrow();
  if (sound_ == nullptr) ThrowDamaged(0);
}

void AiffDecoder::CheckShape() {
  const int major = info_.format & SF_FORMAT_TYPEMASK;
  // The byte order bits of the format lie outside both masks, so "sowt" passes as big-endian sound
  // does.
  if ((major != SF_FORMAT_AIFF) || (info_.format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_16 ||
      info_.channels != kCdAudioChannels || info_.samplerate != kCdAudioRate)
    ThrowNotCdAudio();
}

void AiffDecoder::Rethrow() {
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

// Samples arrive as shorts in the machine's own order and are written low byte first: -2 is 0xFFFE
// and becomes FE FF. When a read failed, the error is thrown and the samples got before it in that
// call are dropped.
std::size_t AiffDecoder::DecodeNext() {
  const sf_count_t got = sndfile_->sf_readf_short(sound_, samples_.data(), kChunkSamples);
  Rethrow();
  if (got <= 0) return 0;
  unsigned char* out = Block(static_cast<std::size_t>(got) * kCdAudioFrameBytes);
  for (sf_count_t i = 0; i < got * kCdAudioChannels; ++i, out += 2) {
    const auto sample = static_cast<std::uint16_t>(samples_[static_cast<std::size_t>(i)]);
    out[0] = static_cast<unsigned char>(sample);
    out[1] = static_cast<unsigned char>(sample >> 8);
  }
  return static_cast<std::size_t>(got) * kCdAudioFrameBytes;
}

// Returns the sample decoding goes on from: the one asked for, or 0 after a rewind when the
// library did not land on it.
std::int64_t AiffDecoder::SeekTo(std::int64_t Sample) {
  const sf_count_t at = sndfile_->sf_seek(sound_, Sample, SEEK_SET);
  Rethrow();
  if (at == Sample) return Sample;
  sndfile_->sf_seek(sound_, 0, SEEK_SET);
  Rethrow();
  return 0;
}

sf_count_t AiffDecoder::OnLength(void* Self) { return Of(Self).file_.Size(); }

sf_count_t AiffDecoder::OnSeek(sf_count_t Offset, int Whence, void* Self) {
  FileReader& file = Of(Self).file_;
  const std::int64_t from = Whence == SEEK_SET   ? 0
                            : Whence == SEEK_END ? file.Size()
                                                 : file.Position();
  // From the end of a 100-byte file, offset -4 gives 96, while -101 is refused and leaves the
  // position alone.
  if (from + Offset < 0) return -1;
  file.Seek(from + Offset);
  return file.Position();
}

sf_count_t AiffDecoder::OnRead(void* Data, sf_count_t Count, void* Self) {
  AiffDecoder& self = Of(Self);
  try {
    auto* out = static_cast<unsigned char*>(Data);
    const auto got = self.file_.Read(static_cast<std::size_t>(std::max<sf_count_t>(Count, 0)), out);
    // The reader may hand back bytes that lie elsewhere than in the buffer offered, and the
    // library looks only in its own.
    if (got.data() != out) std::memcpy(out, got.data(), got.size());
    return static_cast<sf_count_t>(got.size());
  } catch (...) {
    // An exception must not pass through the library's C frames. It sees 0 bytes, as at the end of
    // the file, and Rethrow raises the kept error once the call has returned.
    self.failure_ = std::current_exception();
    return 0;
  }
}

sf_count_t AiffDecoder::OnTell(void* Self) { return Of(Self).file_.Position(); }

}  // namespace

std::unique_ptr<ByteSource> DecodeAiff(FileReader File, const std::string& Path) {
  return std::make_unique<AiffDecoder>(std::move(File), Path);
}

}  // namespace sorrelin
