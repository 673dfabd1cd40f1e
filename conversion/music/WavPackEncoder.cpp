// WavPackEncoder: libwavpack's lossless encoder writing its blocks through the track's file, with
// the MD5 of the audio stored and the tags as an APEv2 tag at the end.
#include <wavpack/wavpack.h>

#include <exception>
#include <utility>
#include <vector>

#include "conversion/music/EncoderLibrary.h"
#include "conversion/music/Md5.h"
#include "conversion/music/SampleGatherer.h"
#include "platform/SharedLibrary.h"

namespace sorrelin::music {

namespace {

// Encodes CD audio to WavPack through functions looked up in libwavpack at run time. Write hashes
// the raw bytes and lets the gatherer cut them into samples, which collect in samples_ until
// Encode hands a full chunk to the library. The library returns finished blocks through OnBlock,
// which writes them to the track's file. An exception there is parked in failure_, and Check
// throws it again once the library call has returned. Finish must come last: it drains the
// samples, stores the digest, writes the tags and corrects the length if needed.
struct WavPackLibrary {
  // Declared before the function pointers, because members are initialised in order and each
  // pointer is looked up in Library.
  SharedLibrary Library{SORRELIN_WAVPACK_LIBRARY};
// Each member has the name of the function it points to, and its type is taken from the header's
// declaration. The leading :: picks the global function over the member being declared.
#define SORRELIN_FUNCTION(Name) decltype(&::Name) Name = Library.Get<decltype(&::Name)>(#Name)
  SORRELIN_FUNCTION(WavpackOpenFileOutput);
  SORRELIN_FUNCTION(WavpackSetConfiguration64);
  SORRELIN_FUNCTION(WavpackPackInit);
  SORRELIN_FUNCTION(WavpackPackSamples);
  SORRELIN_FUNCTION(WavpackFlushSamples);
  SORRELIN_FUNCTION(WavpackStoreMD5Sum);
  SORRELIN_FUNCTION(WavpackAppendTagItem);
  SORRELIN_FUNCTION(WavpackWriteTag);
  SORRELIN_FUNCTION(WavpackUpdateNumSamples);
  SORRELIN_FUNCTION(WavpackGetSampleIndex64);
  SORRELIN_FUNCTION(WavpackGetErrorMessage);
  SORRELIN_FUNCTION(WavpackCloseFile);
#undef SORRELIN_FUNCTION
};

constexpr std::size_t kChunkSamples = 4096;  // samples handed to libwavpack at a time

// The APEv2 item of a tag, as players read them; the track and disc numbers are "N/TOTAL".
struct ApeItem {
  std::string Key;
  std::string Value;
};

std::string ValueOf(const TagList& Tags, const std::string& Name) {
  for (const Tag& tag : Tags)
    if (tag.Name == Name) return tag.Value;
  return {};
}

std::vector<ApeItem> ApeItems(const TagList& Tags) {
  static const std::pair<const char*, const char*> kKeys[] = {
      {"TITLE", "Title"},       {"ARTIST", "Artist"},
      {"ALBUM", "Album"},       {"ALBUMARTIST", "Album Artist"},
      {"COMPOSER", "Composer"}, {"DATE", "Year"},
      {"GENRE", "Genre"},       {"COMMENT", "Comment"},
      {"ISRC", "ISRC"}};
  std::vector<ApeItem> items;
  // Joins a number with its total: 3 and 12 give "3/12", and 3 without a total gives "3". It runs
  // when the number's tag is met, so a total without a number yields no item.
  auto numbered = [&](const char* Key, const char* Number, const char* Total) {
    std::string value = ValueOf(Tags, Number);
    const std::string total = ValueOf(Tags, Total);
    if (value.empty()) return;
    if (!total.empty()) value += "/" + total;
    items.push_back({Key, value});
  };
  for (const Tag& tag : Tags) {
    for (const auto& [name, key] : kKeys)
      if (tag.Name == name) items.push_back({key, tag.Value});
    if (tag.Name == "TRACKNUMBER") numbered("Track", "TRACKNUMBER", "TRACKTOTAL");
    if (tag.Name == "DISCNUMBER") numbered("Disc", "DISCNUMBER", "DISCTOTAL");
    if (tag.Name.starts_with("REPLAYGAIN_")) items.push_back({tag.Name, tag.Value});
  }
  return items;
}

class WavPackEncoder final : public TrackEncoder {
 public:
  explicit WavPackEncoder(const TrackOutput& Output)
      : TrackEncoder(Output),
        wavpack_(&LoadEncoderLibrary<WavPackLibrary>(Output.Name, Output.Path)),
        declared_(Output.Samples),
        items_(ApeItems(Output.Tags)) {
    try {
      Start();
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so the context has to
      // be closed here.
      Release();
      throw;
    }
  }
  ~WavPackEncoder() override { Release(); }

  void Write(const unsigned char* Data, std::size_t Count) override;
  void Finish() override;

 private:
  void Start();
  void Encode();
  void Check(int Result);
  void Release() noexcept {
    // The pointer is cleared as the context is closed, so the destructor's call after Finish does
    // nothing.
    if (context_ != nullptr) wavpack_->WavpackCloseFile(std::exchange(context_, nullptr));
  }
  static int OnBlock(void* Self, void* Data, int32_t Bytes);

  const WavPackLibrary* wavpack_;
  // The sample count given up front; -1 tells libwavpack that the length is unknown.
  std::int64_t declared_;
  std::vector<ApeItem> items_;
  WavpackContext* context_ = nullptr;
  Md5 md5_;
  // Left and right values interleaved, two entries per sample.
  std::vector<std::int32_t> samples_ = std::vector<std::int32_t>(2 * kChunkSamples);
  // Whole samples waiting in samples_; below kChunkSamples between calls, since put encodes as
  // soon as the chunk is full.
  std::size_t held_ = 0;
  SampleGatherer gatherer_;
  std::vector<unsigned char> firstBlock_;  // kept to be written again with the true length
  std::exception_ptr failure_;
};

void WavPackEncoder::Start() {
  // The library keeps this as the callback's first argument, so the encoder must stay at its
  // address while the context is open.
  context_ = wavpack_->WavpackOpenFileOutput(OnBlock, this, nullptr);
  // Tested separately because Check would need a context to ask for the error message.
  if (context_ == nullptr) throw std::bad_alloc();
  WavpackConfig config{};
  config.bytes_per_sample = 2;
  config.bits_per_sample = 16;
  config.num_channels = 2;
  config.channel_mask = 3;  // front left and right
  config.sample_rate = 44100;
  config.flags = CONFIG_MD5_CHECKSUM;
  Check(wavpack_->WavpackSetConfiguration64(context_, &config, declared_, nullptr));
  Check(wavpack_->WavpackPackInit(context_));
}

void WavPackEncoder::Write(const unsigned char* Data, std::size_t Count) {
  // The digest covers the bytes as they arrive, so it does not depend on how the audio is divided
  // into pieces.
  md5_.Add(Data, Count);
  auto put = [&](const unsigned char* Sample) {
    // The cast to 16 bits restores the sign before widening: bytes FF FF combine to 65535 and
    // become -1.
    samples_[2 * held_] = static_cast<std::int16_t>(Sample[0] | Sample[1] << 8);
    samples_[2 * held_ + 1] = static_cast<std::int16_t>(Sample[2] | Sample[3] << 8);
    if (++held_ == kChunkSamples) Encode();
  };
  gatherer_.Gather(Data, Count, put);
}

void WavPackEncoder::Encode() {
  // The count goes back to zero before the call, so the next sample starts at the front of
  // samples_.
  const auto samples = static_cast<uint32_t>(std::exchange(held_, 0));
  Check(wavpack_->WavpackPackSamples(context_, samples_.data(), samples));
}

void WavPackEncoder::Finish() {
  if (gatherer_.InsideSample()) Fail("its audio ends inside a sample");
  if (held_ > 0) Encode();
  // The first flush pushes out the samples still buffered in the library. The digest is stored
  // after them, and the second flush writes the block that carries it.
  Check(wavpack_->WavpackFlushSamples(context_));
  std::array<unsigned char, 16> digest = md5_.Finish();
  Check(wavpack_->WavpackStoreMD5Sum(context_, digest.data()));
  Check(wavpack_->WavpackFlushSamples(context_));
  for (const ApeItem& item : items_) {
    Check(wavpack_->WavpackAppendTagItem(context_, item.Key.c_str(), item.Value.c_str(),
                                         static_cast<int>(item.Value.size())));
  }
  if (!items_.empty()) Check(wavpack_->WavpackWriteTag(context_));
  // An undeclared length is -1 and never equals the real count, so the first block is then patched
  // and written over the start of the file. This comes after the tag, which is appended at the
  // end, because Seek moves the write position.
  if (wavpack_->WavpackGetSampleIndex64(context_) != declared_ && !firstBlock_.empty()) {
    wavpack_->WavpackUpdateNumSamples(context_, firstBlock_.data());
    file_.Seek(0);
    file_.Write(firstBlock_.data(), firstBlock_.size());
  }
  Release();
  file_.Close();
}

// Throws the reason libwavpack stopped: the file's own error, else the library's message.
void WavPackEncoder::Check(int Result) {
  if (Result) return;
  // A file error is the real cause of the library's failure, so it goes ahead of the library's
  // message. The exchange clears it, so it is thrown only once.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  Fail(std::string("libwavpack stopped (") + wavpack_->WavpackGetErrorMessage(context_) + ")");
}

int WavPackEncoder::OnBlock(void* Self, void* Data, int32_t Bytes) {
  auto& self = *static_cast<WavPackEncoder*>(Self);
  try {
    const auto* block = static_cast<const unsigned char*>(Data);
    // The first call brings the block at the start of the file; Finish needs a copy of it to
    // correct the length.
    if (self.firstBlock_.empty()) self.firstBlock_.assign(block, block + Bytes);
    self.file_.Write(block, static_cast<std::size_t>(Bytes));
    return 1;
  } catch (...) {
    // An exception must not unwind through the library's C code, so it is kept and 0 reports the
    // failure.
    self.failure_ = std::current_exception();
    return 0;
  }
}

}  // namespace

std::unique_ptr<TrackEncoder> MakeWavPackEncoder(const TrackOutput& Output) {
  return std::make_unique<WavPackEncoder>(Output);
}

}  // namespace sorrelin::music
