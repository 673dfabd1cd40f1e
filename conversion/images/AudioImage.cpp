// AudioImage: telling an audio file by its first bytes, and handing it to its decoder.
#include "conversion/images/AudioImage.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "conversion/images/AiffImage.h"
#include "conversion/images/FlacImage.h"
#include "conversion/images/WavPackImage.h"
#include "platform/IOError.h"

namespace sorrelin {

namespace {

constexpr std::size_t kId3HeaderSize = 10;
constexpr std::size_t kId3FooterSize = 10;
constexpr unsigned char kId3HasFooter = 0x10;
constexpr std::size_t kSniffSize = 12;

bool Begins(std::span<const unsigned char> Bytes, std::size_t At, const char* Id) {
  return Bytes.size() >= At + 4 && std::memcmp(Bytes.data() + At, Id, 4) == 0;
}

// The length of the ID3v2 tag that Bytes begin with, 0 when there is none: its size is in
// 7-bit bytes, header and footer not counted.
std::int64_t Id3Length(std::span<const unsigned char> Bytes) {
  if (Bytes.size() < kId3HeaderSize || std::memcmp(Bytes.data(), "ID3", 3) != 0) return 0;
  std::int64_t size = 0;
  for (std::size_t i = 6; i < kId3HeaderSize; ++i) {
    if (Bytes[i] & 0x80) return 0;
    size = size << 7 | Bytes[i];
  }
  const bool footer = (Bytes[5] & kId3HasFooter) != 0;
  return static_cast<std::int64_t>(kId3HeaderSize + (footer ? kId3FooterSize : 0)) + size;
}

// The kind by the file's first bytes, read from position 0. Throws IOError.
AudioKind KindByHead(FileReader& File) {
  std::array<unsigned char, kSniffSize> scratch{};
  const std::span<const unsigned char> head(scratch.data(),
                                            File.Peek(0, scratch.data(), scratch.size()));
  if (Begins(head, 0, "fLaC")) return AudioKind::Flac;
  if (Begins(head, 0, "wvpk")) return AudioKind::WavPack;
  if (Begins(head, 0, "FORM") && (Begins(head, 8, "AIFF") || Begins(head, 8, "AIFC")))
    return AudioKind::Aiff;
  if (const std::int64_t tag = Id3Length(head); tag > 0) {
    std::array<unsigned char, 4> after{};
    const std::span<const unsigned char> word(after.data(), File.Peek(tag, after.data(), 4));
    if (Begins(word, 0, "fLaC")) return AudioKind::Flac;
  }
  return AudioKind::None;
}

}  // namespace

AudioKind AudioKindOf(FileReader& File) {
  AudioKind kind = AudioKind::None;
  try {
    kind = KindByHead(File);
  } catch (const IOError&) {
    // A file that cannot be read is no audio file; the run's own read of it reports the
    // failure where it belongs, in the track that needs the bytes.
  }
  File.Seek(0);
  return kind;
}

DecodedImage DecodeAudioImage(FileReader& File, const std::string& Path,
                              const std::string& CorrectionPath) {
  DecodedImage made;
  switch (AudioKindOf(File)) {
    case AudioKind::Flac:
      File = FileReader::Serve(DecodeFlac(std::move(File), Path, &made.Warning), Path);
      break;
    case AudioKind::WavPack:
      File = FileReader::Serve(DecodeWavPack(std::move(File), Path, CorrectionPath, &made.Lossy),
                               Path);
      break;
    case AudioKind::Aiff:
      File = FileReader::Serve(DecodeAiff(std::move(File), Path), Path);
      break;
    case AudioKind::None:
      return made;
  }
  made.Decoded = true;
  return made;
}

}  // namespace sorrelin
