// RawSectors: raw 2352-byte data sectors as a disc's encoder lays them out (sync pattern,
// address in BCD, mode byte, Mode 2 subheader, EDC), made by the tests' own EDC, which is
// built here from the polynomial's two factors, so that a fault in the program's EDC cannot
// hide behind the same fault in the fixtures.
#pragma once

#include <cstdint>
#include <string>

namespace sorrelin::testing {

// The EDC of Bytes, from a byte table made from (x^16 + x^15 + x^2 + 1)(x^16 + x^2 + x + 1).
std::uint32_t ReferenceEdc(const std::string& Bytes);

// The address that block Block of a disc's first track carries: 2 seconds (150 frames) on.
inline std::int32_t FrameOfBlock(std::int64_t Block) {
  return static_cast<std::int32_t>(Block + 150);
}

// A Mode 1 sector of address Frame; its 2048 bytes of user data are Data (cut or padded with a
// pattern of Frame to 2048).
std::string Mode1Sector(std::int32_t Frame, const std::string& Data = "");

// A Mode 2 sector of address Frame, Form 1 (2048 bytes of Data) or Form 2 (2324 bytes), with
// both copies of its subheader alike and its EDC stored.
std::string Mode2Sector(std::int32_t Frame, bool Form2, const std::string& Data = "");

// Stores Value little-endian at At of Bytes.
void PutLittle32(std::string& Bytes, std::size_t At, std::uint32_t Value);

}  // namespace sorrelin::testing
