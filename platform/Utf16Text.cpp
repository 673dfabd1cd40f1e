// Utf16Text: UTF-16 units to UTF-8 bytes.
#include "platform/Utf16Text.h"

namespace sorrelin {

namespace {

// Pairs bytes into 16-bit units and units into characters, written out as UTF-8. Decode keeps an
// unpaired byte and Unit an unpaired high half between calls, so a piece may end anywhere; Finish
// must come last to settle both. Decode does not skip a byte-order mark, which would come out as
// U+FEFF.
constexpr std::uint16_t kHighFirst = 0xD800;
constexpr std::uint16_t kLowFirst = 0xDC00;
constexpr std::uint16_t kLowLast = 0xDFFF;
constexpr char32_t kReplacement = 0xFFFD;

bool IsHighHalf(std::uint16_t Unit) { return Unit >= kHighFirst && Unit < kLowFirst; }
bool IsLowHalf(std::uint16_t Unit) { return Unit >= kLowFirst && Unit <= kLowLast; }

void AppendUtf8(char32_t Code, std::string& Out) {
  auto put = [&Out](unsigned Byte) { Out.push_back(static_cast<char>(Byte)); };
  if (Code < 0x80) {
    put(Code);
  } else if (Code < 0x800) {
    put(0xC0 | (Code >> 6));
    put(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    put(0xE0 | (Code >> 12));
    put(0x80 | ((Code >> 6) & 0x3F));
    put(0x80 | (Code & 0x3F));
  } else {
    put(0xF0 | (Code >> 18));
    put(0x80 | ((Code >> 12) & 0x3F));
    put(0x80 | ((Code >> 6) & 0x3F));
    put(0x80 | (Code & 0x3F));
  }
}

}  // namespace

std::optional<bool> Utf16BomIsBigEndian(std::span<const unsigned char> Bytes) {
  if (Bytes.size() < kUtf16BomSize) return std::nullopt;
  if (Bytes[0] == 0xFE && Bytes[1] == 0xFF) return true;
  if (Bytes[0] == 0xFF && Bytes[1] == 0xFE) return false;
  return std::nullopt;
}

void Utf16Decoder::Decode(std::span<const unsigned char> Bytes, std::string& Out) {
  for (const unsigned char byte : Bytes) {
    if (!oddByte_) {
      oddByte_ = byte;
      continue;
    }
    // The kept byte came first in the text, so it is the upper one only in big-endian: 41 00 read
    // as little-endian gives 0041.
    const unsigned first = bigEndian_ ? *oddByte_ : byte;
    const unsigned second = bigEndian_ ? byte : *oddByte_;
    oddByte_.reset();
    Unit(static_cast<std::uint16_t>(first << 8 | second), Out);
  }
}

void Utf16Decoder::Unit(std::uint16_t Value, std::string& Out) {
  if (highHalf_) {
    const std::uint16_t high = *highHalf_;
    // Cleared before Value is judged: if Value is no low half, the old half becomes U+FFFD and
    // Value still goes through the test below, perhaps as a new high half.
    highHalf_.reset();
    if (IsLowHalf(Value)) {
      // Each half carries ten bits: D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600, all in hex.
      AppendUtf8(0x10000 + ((char32_t{high} - kHighFirst) << 10) + (Value - kLowFirst), Out);
      return;
    }
    AppendUtf8(kReplacement, Out);
  }
  if (IsHighHalf(Value)) {
    highHalf_ = Value;
  } else {
    AppendUtf8(IsLowHalf(Value) ? kReplacement : char32_t{Value}, Out);
  }
}

void Utf16Decoder::Finish(std::string& Out) {
  // A lone last byte is no character: what "echo >> disc.cue" leaves after a UTF-16 sheet.
  if (highHalf_) AppendUtf8(kReplacement, Out);
  highHalf_.reset();
  oddByte_.reset();
}

}  // namespace sorrelin
