// RIFFWave: building and writing the RIFF/WAVE header byte for byte.
#include "conversion/tracks/RIFFWave.h"

#include <cstring>

namespace sorrelin {

// Builds the header as a struct of numbers, then lays its fields out in file order in a 44-byte
// array that goes to the start of the file. Putting the fields one by one through ByteSink keeps
// struct padding and the machine's byte order out of the result.
TWaveHeader MakeWaveHeader(std::int32_t SampleRate, std::uint16_t BitsPerSample,
                           std::int64_t FileLength) {
  constexpr std::uint16_t kChannels = 2;
  // Bytes of one sample for both channels: 2 * 16 / 8 = 4 at 16 bits, so 44100 Hz gives a ByteRate
  // of 176400.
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
  // Each field in turn: a four-letter code as it is, a number little-endian.
  template <typename... Fields>
  void Put(const Fields&... Values) {
    (Field(Values), ...);
  }

 private:
  void Field(const std::array<char, 4>& Id) {
    std::memcpy(out_, Id.data(), Id.size());
    out_ += Id.size();
  }
  template <typename T>
  void Field(T Value) {
    // The low byte goes first on any machine: 0x1234 is written as 34 12.
    for (std::size_t i = 0; i < sizeof(T); ++i)
      *out_++ = static_cast<unsigned char>(Value >> (8 * i));
  }

  unsigned char* out_;
};

}  // namespace

std::array<unsigned char, kWaveHeaderSize> WaveHeaderBytes(const TWaveHeader& Header) {
  std::array<unsigned char, kWaveHeaderSize> bytes{};
  // Four codes, five 32-bit and four 16-bit numbers make 16 + 20 + 8 = 44 bytes, exactly the
  // array; ByteSink itself does not check for room.
  ByteSink(bytes.data())
      .Put(Header.RiffId, Header.RiffSize, Header.WaveId, Header.FmtId, Header.FmtSize,
           Header.FormatTag, Header.Channels, Header.SampleRate, Header.ByteRate, Header.BlockAlign,
           Header.BitsPerSample, Header.DataId, Header.DataSize);
  return bytes;
}

void WriteWaveHeader(FileWriter& File, const TWaveHeader& Header) {
  const auto bytes = WaveHeaderBytes(Header);
  File.Seek(0);
  File.Write(bytes.data(), bytes.size());
}

}  // namespace sorrelin
