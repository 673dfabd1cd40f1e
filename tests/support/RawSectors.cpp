// RawSectors: the tests' own EDC and sector layout.
#include "tests/support/RawSectors.h"

#include <array>

namespace sorrelin::testing {

namespace {

// x^k in bit k.
std::uint64_t Multiply(std::uint64_t A, std::uint64_t B) {
  // Multiplication without carries: the shifted copies of A are combined by XOR, so 3 times 3
  // gives 5, not 9. B is read up to bit 31.
  std::uint64_t product = 0;
  for (int k = 0; k < 32; ++k)
    if (B & (std::uint64_t{1} << k)) product ^= A << k;
  return product;
}

std::array<std::uint32_t, 256> MakeTable() {
  const std::uint64_t first = (1u << 16) | (1u << 15) | (1u << 2) | 1u;
  const std::uint64_t second = (1u << 16) | (1u << 2) | (1u << 1) | 1u;
  // The product is 0x18001801B. Its x^32 term is implied by the shifting below, so the loop stops
  // at bit 31 and reflected becomes 0xD8018001.
  const std::uint64_t polynomial = Multiply(first, second);
  // Bits come least significant first: x^k of the polynomial goes to bit 31 - k.
  std::uint32_t reflected = 0;
  for (int k = 0; k < 32; ++k)
    if (polynomial & (std::uint64_t{1} << k)) reflected |= 1u << (31 - k);
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t value = byte;
    // Eight steps divide one byte's worth of bits. Byte 128 reaches 1 after seven shifts, and the
    // eighth yields reflected itself.
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ reflected : value >> 1;
    table[byte] = value;
  }
  return table;
}

// One decimal digit per half byte, so 59 becomes 0x59; Value must lie in 0..99.
unsigned char Bcd(int Value) { return static_cast<unsigned char>((Value / 10) << 4 | Value % 10); }

// Makes 16 bytes: 12 of sync, three of address and the mode. At 75 frames a second, frame 150 is
// written as 00:02:00.
std::string Header(std::int32_t Frame, int Mode) {
  std::string header = std::string(1, '\0') + std::string(10, '\xFF') + std::string(1, '\0');
  header += static_cast<char>(Bcd(Frame / 4500));
  header += static_cast<char>(Bcd(Frame / 75 % 60));
  header += static_cast<char>(Bcd(Frame % 75));
  header += static_cast<char>(Mode);
  return header;
}

// Data that is too long is cut; the padding depends on position, so it continues from wherever
// Data ends.
std::string Fitted(const std::string& Data, std::size_t Size, std::int32_t Frame) {
  std::string bytes = Data.substr(0, Size);
  for (std::size_t i = bytes.size(); i < Size; ++i)
    bytes += static_cast<char>((Frame * 37 + i * 11 + (i >> 7)) & 0xFF);
  return bytes;
}

}  // namespace

// Starts from zero and applies no final inversion. The table is built on the first call and kept.
std::uint32_t ReferenceEdc(const std::string& Bytes) {
  static const std::array<std::uint32_t, 256> table = MakeTable();
  std::uint32_t edc = 0;
  for (const char c : Bytes) edc = (edc >> 8) ^ table[(edc ^ static_cast<unsigned char>(c)) & 0xFF];
  return edc;
}

// Overwrites bytes in place, so At + 4 must not exceed the size; the sector builders append four
// zeros first.
void PutLittle32(std::string& Bytes, std::size_t At, std::uint32_t Value) {
  for (int i = 0; i < 4; ++i) Bytes[At + i] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

std::string Mode1Sector(std::int32_t Frame, const std::string& Data) {
  std::string sector = Header(Frame, 1) + Fitted(Data, 2048, Frame);
  sector += std::string(4, '\0');
  // The EDC covers everything before it: 16 header bytes and 2048 of data.
  PutLittle32(sector, 2064, ReferenceEdc(sector.substr(0, 2064)));
  sector += std::string(8, '\0');
  // The ECC's 276 bytes are not checked; a pattern stands for them.
  return sector + Fitted("", 276, Frame + 1);
}

std::string Mode2Sector(std::int32_t Frame, bool Form2, const std::string& Data) {
  const char submode = Form2 ? '\x20' : '\x08';  // Form 2, or Form 1 data
  const std::string subheader = std::string("\x01\x00", 2) + submode + '\0';
  std::string sector = Header(Frame, 2) + subheader + subheader;
  if (Form2) {
    sector += Fitted(Data, 2324, Frame);
    sector += std::string(4, '\0');
    // Mode 2 leaves the header out of the EDC: the sum starts at the subheader, 8 + 2324 bytes
    // here and 8 + 2048 in Form 1.
    PutLittle32(sector, 2348, ReferenceEdc(sector.substr(16, 2332)));
    return sector;
  }
  sector += Fitted(Data, 2048, Frame);
  sector += std::string(4, '\0');
  PutLittle32(sector, 2072, ReferenceEdc(sector.substr(16, 2056)));
  return sector + Fitted("", 276, Frame + 1);
}

}  // namespace sorrelin::testing
