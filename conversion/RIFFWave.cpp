// RIFFWave: building and writing the RIFF/WAVE header byte for byte.
#include "conversion/RIFFWave.h"

#include <cstring>

namespace sorrelin {

// FileLength counts the header as well as the audio, and must be at least kWaveHeaderSize or the
// unsigned data size wraps. One raw sector of 2352 bytes behind a 44-byte header gives 2396, so
// the RIFF size is 2388 and the data size 2352.
TWaveHeader MakeWaveHeader(std::int32_t SampleRate, std::uint16_t BitsPerSample,
                           std::int64_t FileLength) {
  constexpr std::uint16_t kChannels = 2;
  // Bytes per stereo sample pair: 2 * 16 / 8 = 4, which at 44100 Hz makes a byte rate of 176400.
  const auto blockAlign = static_cast<std::uint16_t>(kChannels * BitsPerSample / 8);
  return TWaveHeader{
      {'R', 'I', 'F', 'F'},
      static_cast<std::uint32_t>(FileLength - 8),
      {'W', 'A', 'V', 'E'},
      {'f', 'm', 't', ' '},
      16,
      1,
      kChannels,
      static_cast<std::uint32_t>(SampleRate),
      static_cast<std::uint32_t>(SampleRate) * blockAlign,
      blockAlign,
      BitsPerSample,
      {'d', 'a', 't', 'a'},
      static_cast<std::uint32_t>(FileLength - kWaveHeaderSize),
  };
}

namespace {

class ByteSink {
 public:
  explicit ByteSink(unsigned char* Out) : out_(Out) {}
  void Code(const std::array<char, 4>& Id) {
    std::memcpy(out_, Id.data(), Id.size());
    out_ += Id.size();
  }
  // Shifting puts the lowest byte first whatever the host's byte order: a 16-bit 0x1234 goes out
  // as 34 12. The field's type alone decides how many bytes are written.
  template <typename T>
  void Number(T Value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
      *out_++ = static_cast<unsigned char>(Value >> (8 * i));
  }

 private:
  unsigned char* out_;
};

}  // namespace

std::array<unsigned char, kWaveHeaderSize> WaveHeaderBytes(const TWaveHeader& Header) {
  std::array<unsigned char, kWaveHeaderSize> bytes{};
  ByteSink sink(bytes.data());
  // The order of these calls is the file layout.
  sink.Code(Header.RiffId);
  sink.Number(Header.RiffSize);
  sink.Code(Header.WaveId);
  sink.Code(Header.FmtId);
  sink.Number(Header.FmtSize);
  sink.Number(Header.FormatTag);
  sink.Number(Header.Channels);
  sink.Number(Header.SampleRate);
  sink.Number(Header.ByteRate);
  sink.Number(Header.BlockAlign);
  sink.Number(Header.BitsPerSample);
  sink.Code(Header.DataId);
  sink.Number(Header.DataSize);
  return bytes;
}

void WriteWaveHeader(FileWriter& File, const TWaveHeader& Header) {
  const auto bytes = WaveHeaderBytes(Header);
  File.Seek(0);
  File.Write(bytes.data(), bytes.size());
}

}  // namespace sorrelin
