// Utf16Text: UTF-16 text turned into UTF-8 as it is read, piece by piece. Some editors on
// Windows save text files so, with a byte-order mark in front that says which byte comes first.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sorrelin {

// The size of a UTF-16 byte-order mark.
constexpr std::size_t kUtf16BomSize = 2;

// Whether Bytes begin with a UTF-16 byte-order mark, and which: true for big-endian (FE FF),
// false for little-endian (FF FE); nothing when they begin with neither.
std::optional<bool> Utf16BomIsBigEndian(std::span<const unsigned char> Bytes);

class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool BigEndian) : bigEndian_(BigEndian) {}

  // Appends to Out the UTF-8 form of Bytes, the next piece of the text (a character may be cut
  // between pieces). A unit that is half of a surrogate pair without its other half becomes
  // U+FFFD.
  void Decode(std::span<const unsigned char> Bytes, std::string& Out);
  // Ends the text: a lone first half of a pair is appended as U+FFFD; an odd last byte, half
  // a unit, is dropped.
  void Finish(std::string& Out);

 private:
  void Unit(std::uint16_t Value, std::string& Out);

  bool bigEndian_;
  std::optional<unsigned char> oddByte_;   // the first byte of a unit cut between pieces
  std::optional<std::uint16_t> highHalf_;  // a surrogate pair's first half, waiting
};

}  // namespace sorrelin
