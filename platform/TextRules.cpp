// TextRules: text trimming, finding, deleting, number reading and rounding.
#include "platform/TextRules.h"

#include <cmath>
#include <limits>

#include "platform/ConvertError.h"

namespace sorrelin {

void TrimLeft(std::string& Text) {
  // Bytes are compared as unsigned: where char is signed, those of a UTF-8 letter are negative and
  // would be trimmed like controls.
  std::size_t i = 0;
  while (i < Text.size() && static_cast<unsigned char>(Text[i]) <= ' ') ++i;
  Text.erase(0, i);
}

std::size_t Pos(char Ch, std::string_view Text) {
  const auto at = Text.find(Ch);
  return at == std::string_view::npos ? 0 : at + 1;
}

void Delete(std::string& Text, std::int64_t Index, std::int64_t Count) {
  const auto size = static_cast<std::int64_t>(Text.size());
  if (Index < 1 || Index > size || Count <= 0) return;
  // erase cuts the count to what is left, so Index + Count is never formed and cannot overflow.
  Text.erase(static_cast<std::size_t>(Index - 1), static_cast<std::size_t>(Count));
}

namespace {

int DigitValue(char Ch, int Base) {
  int v = -1;
  if (Ch >= '0' && Ch <= '9') v = Ch - '0';
  if (Base == 16 && Ch >= 'a' && Ch <= 'f') v = Ch - 'a' + 10;
  if (Base == 16 && Ch >= 'A' && Ch <= 'F') v = Ch - 'A' + 10;
  return v;
}

}  // namespace

std::int32_t StrToInt(const std::string& Text) {
  std::size_t i = 0;
  while (i < Text.size() && Text[i] == ' ') ++i;
  bool negative = false;
  int base = 10;
  // A sign and "$" exclude each other: in "-$10" the "$" reaches the digit loop and is refused
  // there.
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) {
    negative = Text[i] == '-';
    ++i;
  } else if (i < Text.size() && Text[i] == '$') {
    base = 16;
    ++i;
  }
  // Also catches a sign or "$" with nothing after it.
  if (i == Text.size()) throw ConvertError(Text);
  // Hexadecimal covers the whole 32-bit pattern ($FFFFFFFF is -1); decimal must fit the range.
  const std::uint64_t limit =
      base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t value = 0;
  for (; i < Text.size(); ++i) {
    const int digit = DigitValue(Text[i], base);
    if (digit < 0) throw ConvertError(Text);
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Checked after each digit, so value is at most 0xFFFFFFFF before the next one and value * 16
    // + 15 fits in 64 bits however long Text is.
    if (value > limit) throw ConvertError(Text);
  }
  if (base == 16) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  // Negated in 64 bits, since 2147483648, the magnitude of the lowest result, has no positive
  // 32-bit form.
  return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                  : static_cast<std::int32_t>(value);
}

std::int64_t RoundHalfEven(long double Value) {
  const long double floor = std::floor(Value);
  const long double diff = Value - floor;
  auto result = static_cast<std::int64_t>(floor);
  // floor goes down for negative values too, so diff is at least 0 and below 1: -2.5 gives -3 and
  // 0.5, and the odd -3 moves up to -2, while 2.5 stays at the even 2.
  if (diff > 0.5L || (diff == 0.5L && (result % 2 != 0))) ++result;
  return result;
}

std::string UpperCase(std::string_view Text) {
  std::string upper(Text);
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return upper;
}

std::string TwoDigits(std::int32_t Value) {
  std::string text(Value < 10 ? "0" : "");
  return text.append(std::to_string(Value));
}

std::string HexText(std::span<const unsigned char> Bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(Bytes.size() * 2);
  for (const unsigned char b : Bytes) {
    // High half first: 0xAF gives "af".
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

}  // namespace sorrelin
