// SectorCheck: the EDC in two forms (tables, and carry-less multiplication chosen at run time)
// and the checks of a raw sector's header, subheader and EDC.
#include "conversion/sectors/SectorCheck.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SORRELIN_EDC_FOLDING 1
#endif

namespace sorrelin {

namespace {

// The polynomial with its x^0 coefficient in bit 31 and its x^31 coefficient in bit 0, as the
// bits come least significant first; x^32 is implied.
constexpr std::uint32_t kReflectedPolynomial = 0xD8018001;

using EdcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Table k gives the EDC of a byte followed by k zero bytes.
constexpr EdcTables MakeTables() {
  EdcTables tables{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t edc = byte;
    for (int bit = 0; bit < 8; ++bit) edc = (edc >> 1) ^ ((edc & 1) ? kReflectedPolynomial : 0);
    tables[0][byte] = edc;
  }
  for (std::size_t k = 1; k < tables.size(); ++k)
    for (std::size_t byte = 0; byte < 256; ++byte)
      tables[k][byte] = (tables[k - 1][byte] >> 8) ^ tables[0][tables[k - 1][byte] & 0xFF];
  return tables;
}

constexpr EdcTables kTables = MakeTables();

std::uint32_t LoadLittle32(const unsigned char* At) {
  return At[0] | At[1] << 8 | At[2] << 16 | static_cast<std::uint32_t>(At[3]) << 24;
}

#ifdef SORRELIN_EDC_FOLDING

// x^Power modulo the polynomial, with x^k in bit k.
constexpr std::uint64_t PowerModulo(int Power) {
  constexpr std::uint64_t kPolynomial =
      0x18001801B;  // x^32 + x^31 + x^16 + x^15 + x^4 + x^3 + x + 1
  std::uint64_t value = 1;
  for (int i = 0; i < Power; ++i) {
    value <<= 1;
    if (value & (std::uint64_t{1} << 32)) value ^= kPolynomial;
  }
  return value;
}

// A 16-byte block loaded little-endian holds the coefficient of x^(127 - k) in its bit k, and a
// carry-less product of two such halves comes out one place short: a * b / x. A fold constant
// for moving a half by x^Power is therefore x^(Power - 1) mod P, its x^m coefficient in bit
// 63 - m.
constexpr std::uint64_t FoldConstant(int Power) {
  const std::uint64_t remainder = PowerModulo(Power - 1);
  std::uint64_t constant = 0;
  for (int m = 0; m < 32; ++m)
    if (remainder & (std::uint64_t{1} << m)) constant |= std::uint64_t{1} << (63 - m);
  return constant;
}

// A block's high-degree half (its low quadword) moves by 64 more than its low-degree half.
constexpr std::uint64_t kFold128High = FoldConstant(128 + 64);
constexpr std::uint64_t kFold128Low = FoldConstant(128);
constexpr std::uint64_t kFold512High = FoldConstant(512 + 64);
constexpr std::uint64_t kFold512Low = FoldConstant(512);
constexpr std::uint64_t kFold1024High = FoldConstant(1024 + 64);
constexpr std::uint64_t kFold1024Low = FoldConstant(1024);

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i Value, __m128i Constants,
                                                           __m128i Next) {
  const __m128i high = _mm_clmulepi64_si128(Value, Constants, 0x00);
  const __m128i low = _mm_clmulepi64_si128(Value, Constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), Next);
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const unsigned char* At) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
}

// Folds the whole 16-byte blocks of Data into one block of the same EDC, then finishes with the
// tables. The running EDC enters as the first four bytes' XOR.
__attribute__((target("pclmul,sse2"))) std::uint32_t FoldEdc(const unsigned char* Data,
                                                             std::size_t Size, std::uint32_t Edc) {
  if (Size < 64) return ComputeEdcByTables({Data, Size}, Edc);
  const __m128i fold128 =
      _mm_set_epi64x(static_cast<long long>(kFold128Low), static_cast<long long>(kFold128High));
  const __m128i fold512 =
      _mm_set_epi64x(static_cast<long long>(kFold512Low), static_cast<long long>(kFold512High));
  __m128i a = _mm_xor_si128(Load(Data), _mm_cvtsi32_si128(static_cast<int>(Edc)));
  __m128i b = Load(Data + 16);
  __m128i c = Load(Data + 32);
  __m128i d = Load(Data + 48);
  std::size_t at = 64;
  for (; at + 64 <= Size; at += 64) {
    a = Fold(a, fold512, Load(Data + at));
    b = Fold(b, fold512, Load(Data + at + 16));
    c = Fold(c, fold512, Load(Data + at + 32));
    d = Fold(d, fold512, Load(Data + at + 48));
  }
  a = Fold(a, fold128, b);
  a = Fold(a, fold128, c);
  a = Fold(a, fold128, d);
  for (; at + 16 <= Size; at += 16) a = Fold(a, fold128, Load(Data + at));
  alignas(16) unsigned char block[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(block), a);
  return ComputeEdcByTables({Data + at, Size - at}, ComputeEdcByTables(block, 0));
}

// The same with 256-bit registers, two blocks in each, where the processor multiplies both at
// once (VPCLMULQDQ): twice the bytes for each multiplication.
__attribute__((target("vpclmulqdq,avx2,pclmul"))) inline __m256i FoldWide(__m256i Value,
                                                                          __m256i Constants,
                                                                          __m256i Next) {
  const __m256i high = _mm256_clmulepi64_epi128(Value, Constants, 0x00);
  const __m256i low = _mm256_clmulepi64_epi128(Value, Constants, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(high, low), Next);
}

__attribute__((target("vpclmulqdq,avx2,pclmul"))) inline __m256i LoadWide(const unsigned char* At) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(At));
}

__attribute__((target("vpclmulqdq,avx2,pclmul"))) std::uint32_t FoldEdcWide(
    const unsigned char* Data, std::size_t Size, std::uint32_t Edc) {
  if (Size < 256) return FoldEdc(Data, Size, Edc);
  const __m256i fold1024 = _mm256_set_epi64x(
      static_cast<long long>(kFold1024Low), static_cast<long long>(kFold1024High),
      static_cast<long long>(kFold1024Low), static_cast<long long>(kFold1024High));
  const __m128i fold128 =
      _mm_set_epi64x(static_cast<long long>(kFold128Low), static_cast<long long>(kFold128High));
  __m256i a = _mm256_xor_si256(LoadWide(Data),
                               _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(Edc))));
  __m256i b = LoadWide(Data + 32);
  __m256i c = LoadWide(Data + 64);
  __m256i d = LoadWide(Data + 96);
  std::size_t at = 128;
  for (; at + 128 <= Size; at += 128) {
    a = FoldWide(a, fold1024, LoadWide(Data + at));
    b = FoldWide(b, fold1024, LoadWide(Data + at + 32));
    c = FoldWide(c, fold1024, LoadWide(Data + at + 64));
    d = FoldWide(d, fold1024, LoadWide(Data + at + 96));
  }
  // The eight blocks in the order they lie: each register's low half, then its high half.
  __m128i block = _mm256_castsi256_si128(a);
  block = Fold(block, fold128, _mm256_extracti128_si256(a, 1));
  for (const __m256i next : {b, c, d}) {
    block = Fold(block, fold128, _mm256_castsi256_si128(next));
    block = Fold(block, fold128, _mm256_extracti128_si256(next, 1));
  }
  for (; at + 16 <= Size; at += 16) block = Fold(block, fold128, Load(Data + at));
  alignas(16) unsigned char bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), block);
  return ComputeEdcByTables({Data + at, Size - at}, ComputeEdcByTables(bytes, 0));
}

#endif

}  // namespace

std::uint32_t ComputeEdcByTables(std::span<const unsigned char> Data, std::uint32_t Edc) {
  const unsigned char* at = Data.data();
  std::size_t left = Data.size();
  for (; left >= 8; left -= 8, at += 8) {
    const std::uint32_t first = LoadLittle32(at) ^ Edc;
    const std::uint32_t second = LoadLittle32(at + 4);
    Edc = kTables[7][first & 0xFF] ^ kTables[6][(first >> 8) & 0xFF] ^
          kTables[5][(first >> 16) & 0xFF] ^ kTables[4][first >> 24] ^ kTables[3][second & 0xFF] ^
          kTables[2][(second >> 8) & 0xFF] ^ kTables[1][(second >> 16) & 0xFF] ^
          kTables[0][second >> 24];
  }
  for (; left > 0; --left, ++at) Edc = (Edc >> 8) ^ kTables[0][(Edc ^ *at) & 0xFF];
  return Edc;
}

bool CanFoldEdc() {
#ifdef SORRELIN_EDC_FOLDING
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
  return can;
#else
  return false;
#endif
}

std::uint32_t ComputeEdcByFolding(std::span<const unsigned char> Data, std::uint32_t Edc) {
#ifdef SORRELIN_EDC_FOLDING
  if (CanFoldEdc()) return FoldEdc(Data.data(), Data.size(), Edc);
#endif
  return ComputeEdcByTables(Data, Edc);
}

bool CanFoldEdcWide() {
#ifdef SORRELIN_EDC_FOLDING
  static const bool can =
      CanFoldEdc() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
  return can;
#else
  return false;
#endif
}

std::uint32_t ComputeEdcByWideFolding(std::span<const unsigned char> Data, std::uint32_t Edc) {
#ifdef SORRELIN_EDC_FOLDING
  if (CanFoldEdcWide()) return FoldEdcWide(Data.data(), Data.size(), Edc);
#endif
  return ComputeEdcByFolding(Data, Edc);
}

std::uint32_t ComputeEdc(std::span<const unsigned char> Data, std::uint32_t Edc) {
#ifdef SORRELIN_EDC_FOLDING
  static const auto way = CanFoldEdcWide() ? FoldEdcWide : CanFoldEdc() ? FoldEdc : nullptr;
  if (way != nullptr) return way(Data.data(), Data.size(), Edc);
#endif
  return ComputeEdcByTables(Data, Edc);
}

namespace {

constexpr std::array<unsigned char, 12> kSync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// Places in a raw sector.
constexpr std::size_t kAddressAt = 12;
constexpr std::size_t kModeAt = 15;
constexpr std::size_t kSubheaderAt = 16;
constexpr std::size_t kSubheaderSize = 4;
constexpr std::size_t kSubmodeAt = 18;
constexpr unsigned char kForm2Bit = 0x20;
constexpr std::size_t kMode1EdcAt = 2064;  // over bytes 0 to 2063
constexpr std::size_t kForm1EdcAt = 2072;  // over the subheader and the data, 16 to 2071
constexpr std::size_t kForm2EdcAt = 2348;  // over 16 to 2347

bool IsBcd(unsigned char Byte) { return (Byte >> 4) <= 9 && (Byte & 0x0F) <= 9; }
int FromBcd(unsigned char Byte) { return (Byte >> 4) * 10 + (Byte & 0x0F); }

// The sector's address as a frame number, or -1 when it is no valid minute, second and frame.
std::int32_t AddressFrame(std::span<const unsigned char> Sector) {
  const unsigned char* address = Sector.data() + kAddressAt;
  if (!IsBcd(address[0]) || !IsBcd(address[1]) || !IsBcd(address[2])) return -1;
  const int seconds = FromBcd(address[1]);
  const int frames = FromBcd(address[2]);
  if (seconds >= 60 || frames >= 75) return -1;
  return (FromBcd(address[0]) * 60 + seconds) * 75 + frames;
}

bool EdcMatches(std::span<const unsigned char> Sector, std::size_t From, std::size_t At) {
  return ComputeEdc(Sector.subspan(From, At - From)) == LoadLittle32(Sector.data() + At);
}

SectorFault CheckMode2(std::span<const unsigned char> Sector) {
  if (std::memcmp(Sector.data() + kSubheaderAt, Sector.data() + kSubheaderAt + kSubheaderSize,
                  kSubheaderSize) != 0)
    return SectorFault::Mode;
  if (AddressFrame(Sector) < 0) return SectorFault::Address;
  if (Sector[kSubmodeAt] & kForm2Bit) {
    // A stored 0 says that the encoder computed none.
    if (LoadLittle32(Sector.data() + kForm2EdcAt) == 0) return SectorFault::None;
    return EdcMatches(Sector, kSubheaderAt, kForm2EdcAt) ? SectorFault::None : SectorFault::Edc;
  }
  return EdcMatches(Sector, kSubheaderAt, kForm1EdcAt) ? SectorFault::None : SectorFault::Edc;
}

int ModeOfTrack(const std::string& Mode) {
  if (Mode == "MODE1/2352") return 1;
  if (Mode == "MODE2/2352") return 2;
  return 0;
}

}  // namespace

bool HasSync(std::span<const unsigned char> Sector) {
  return std::memcmp(Sector.data(), kSync.data(), kSync.size()) == 0;
}

std::string FaultName(SectorFault Fault) {
  switch (Fault) {
    case SectorFault::Mode:
      return "mode";
    case SectorFault::Address:
      return "address";
    case SectorFault::Edc:
      return "EDC";
    case SectorFault::None:
      break;
  }
  return "";
}

SectorFault CheckSector(std::span<const unsigned char> Sector, int ExpectedMode) {
  const unsigned char mode = Sector[kModeAt];
  if (mode == 0) return SectorFault::None;  // an empty sector
  if ((mode != 1 && mode != 2) || (ExpectedMode != 0 && mode != ExpectedMode))
    return SectorFault::Mode;
  if (mode == 2) return CheckMode2(Sector);
  if (AddressFrame(Sector) < 0) return SectorFault::Address;
  return EdcMatches(Sector, 0, kMode1EdcAt) ? SectorFault::None : SectorFault::Edc;
}

bool IsForm2(std::span<const unsigned char> Sector) {
  return Sector[kModeAt] == 2 && (Sector[kSubmodeAt] & kForm2Bit) != 0;
}

bool IsCookedForm2(std::span<const unsigned char> Sector) {
  return (Sector[kSubmodeAt - kSubheaderAt] & kForm2Bit) != 0;
}

void SectorChecker::StartTrack(const std::string& Mode) {
  *this = SectorChecker();
  expectedMode_ = ModeOfTrack(Mode);
}

void SectorChecker::Check(std::span<const unsigned char> Sector, std::int64_t Block) {
  if (!HasSync(Sector)) {
    lastBlock_ = -1;
    return;
  }
  SectorFault fault = CheckSector(Sector, expectedMode_);
  if (Sector[kModeAt] == 0) {  // no further checks, and no address to follow
    lastBlock_ = -1;
    return;
  }
  const std::int32_t frame = AddressFrame(Sector);
  if (lastBlock_ >= 0 && lastBlock_ + 1 == Block) {
    const std::int32_t expected = lastExpected_ + 1;
    const bool follows = frame >= 0 && (frame == expected || frame == lastFrame_ + 1);
    if (!follows && fault != SectorFault::Mode) fault = SectorFault::Address;
    lastExpected_ = follows ? frame : expected;
  } else {
    lastExpected_ = frame;
  }
  lastBlock_ = frame >= 0 || lastExpected_ >= 0 ? Block : -1;
  lastFrame_ = frame;
  if (fault != SectorFault::None) Fail(Block, fault);
}

void SectorChecker::Fail(std::int64_t Block, SectorFault Fault) {
  if (failures_++ == 0) {
    firstBlock_ = Block;
    firstFault_ = Fault;
  }
}

}  // namespace sorrelin
