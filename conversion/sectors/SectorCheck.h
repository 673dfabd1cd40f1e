// SectorCheck: the checks that a raw data sector carries in itself: the sync pattern that marks
// it as raw, the mode byte of its header, its address (minute, second and frame in BCD) and its
// EDC, the CRC-32 that the disc's encoder stored over its bytes. SectorChecker applies them to a
// track's sectors one after another, as the track writer copies them, and keeps what it found.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sorrelin {

// The EDC of Data continued from Edc (0 to start): the CRC-32 of polynomial
// (x^16 + x^15 + x^2 + 1)(x^16 + x^2 + x + 1), bits taken least significant first, no final
// inversion. Uses carry-less multiplication where the processor has it.
std::uint32_t ComputeEdc(std::span<const unsigned char> Data, std::uint32_t Edc = 0);

// The ways of computing it, for the tests and the benchmarks: table driven (eight bytes a step);
// folded with carry-less multiplication, which only processors with PCLMULQDQ can run; and
// folded two blocks at a time, for those with VPCLMULQDQ and AVX2. Each falls back on the one
// before where the processor lacks what it needs. ComputeEdc takes the fastest there is.
std::uint32_t ComputeEdcByTables(std::span<const unsigned char> Data, std::uint32_t Edc = 0);
bool CanFoldEdc();
std::uint32_t ComputeEdcByFolding(std::span<const unsigned char> Data, std::uint32_t Edc = 0);
bool CanFoldEdcWide();
std::uint32_t ComputeEdcByWideFolding(std::span<const unsigned char> Data, std::uint32_t Edc = 0);

// True when Sector (at least 12 bytes) begins with the sync pattern of a raw data sector: 00,
// ten times FF, 00.
bool HasSync(std::span<const unsigned char> Sector);

// Why a sector fails, in the order the checker tries: its mode, its address, its EDC.
enum class SectorFault {
  None,
  Mode,     // the mode byte does not fit the track, or the Mode 2 subheader's copies differ
  Address,  // not valid BCD, or not one frame after the sector before it
  Edc,      // the stored EDC is not the one computed
};

// The word for Fault that the log uses: "mode", "address", "EDC".
std::string FaultName(SectorFault Fault);

// The faults of one whole 2352-byte raw sector that carries the sync pattern, taken alone (its
// address is checked for BCD only). ExpectedMode is 1 or 2 for a track that says its mode, 0 for
// one that does not (the sector's own mode byte, 1 or 2, then decides).
SectorFault CheckSector(std::span<const unsigned char> Sector, int ExpectedMode);

// True when Sector (a whole raw sector with the sync pattern) is Mode 2 Form 2: mode byte 2 and
// bit 5 of the subheader's submode byte set.
bool IsForm2(std::span<const unsigned char> Sector);

// True when Sector, a cooked Mode 2 sector (2336 bytes, its subheader first), is Form 2.
bool IsCookedForm2(std::span<const unsigned char> Sector);

// Checks the sectors of one track in the order they are copied and counts those that fail.
class SectorChecker {
 public:
  // Starts a track of mode keyword Mode ("MODE1/2352" and "MODE2/2352" say their sectors'
  // mode; any other keyword leaves it to the sectors).
  void StartTrack(const std::string& Mode);

  // Checks Sector, a whole 2352-byte sector at block Block of its image. A sector without the
  // sync pattern is not checked. A sector's address must follow that of the sector just before
  // it (block Block - 1) when that one was checked too; after a sector whose address failed,
  // the one after it may follow either that address or the one expected there, so a single
  // wrong or skipped address counts once.
  void Check(std::span<const unsigned char> Sector, std::int64_t Block);

  std::int64_t Failures() const { return failures_; }
  // The first failing sector's block and fault; -1 and None while none failed.
  std::int64_t FirstBlock() const { return firstBlock_; }
  SectorFault FirstFault() const { return firstFault_; }

 private:
  void Fail(std::int64_t Block, SectorFault Fault);

  int expectedMode_ = 0;
  std::int64_t failures_ = 0;
  std::int64_t firstBlock_ = -1;
  SectorFault firstFault_ = SectorFault::None;
  // The sector checked just before: its block (-1 when there is none to follow), its address as
  // a frame number (-1 when it has none) and the address it should have had.
  std::int64_t lastBlock_ = -1;
  std::int32_t lastFrame_ = -1;
  std::int32_t lastExpected_ = -1;
};

}  // namespace sorrelin
