// NameEncoding: UTF-8 checked and decoded by hand, case folded by the C library in its
// built-in UTF-8 locale, code pages converted by iconv.
#include "platform/NameEncoding.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/TextRules.h"

namespace sorrelin {

namespace {

// The code point of the UTF-8 sequence at Text[At] and its length; nothing when the bytes
// there are not one.
struct Decoded {
  char32_t CodePoint;
  std::size_t Length;
};

std::optional<Decoded> DecodeAt(const std::string& Text, std::size_t At) {
  const auto lead = static_cast<unsigned char>(Text[At]);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length = 0;
  char32_t point = 0, least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, point = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, point = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, point = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (At + length > Text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(Text[At + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    point = point << 6 | (next & 0x3F);
  }
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
    return std::nullopt;
  return Decoded{point, length};
}

void AppendUtf8(std::string& Out, char32_t Point) {
  if (Point < 0x80) {
    Out += static_cast<char>(Point);
  } else if (Point < 0x800) {
    Out += static_cast<char>(0xC0 | Point >> 6);
    Out += static_cast<char>(0x80 | (Point & 0x3F));
  } else if (Point < 0x10000) {
    Out += static_cast<char>(0xE0 | Point >> 12);
    Out += static_cast<char>(0x80 | (Point >> 6 & 0x3F));
    Out += static_cast<char>(0x80 | (Point & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | Point >> 18);
    Out += static_cast<char>(0x80 | (Point >> 12 & 0x3F));
    Out += static_cast<char>(0x80 | (Point >> 6 & 0x3F));
    Out += static_cast<char>(0x80 | (Point & 0x3F));
  }
}

// The C library's UTF-8 locale for its case tables, whatever the program's own locale is;
// null where the system has none.
locale_t Utf8Locale() {
  static const locale_t locale = [] {
    locale_t made = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return made;
  }();
  return locale;
}

// Simple case folding of one character: its upper case, then that one's lower case, which
// takes the characters with several lower-case forms (final sigma, long s, ...) to one.
char32_t FoldCharacter(char32_t Point, locale_t Locale) {
  const auto upper = ::towupper_l(static_cast<wint_t>(Point), Locale);
  return static_cast<char32_t>(::towlower_l(upper, Locale));
}

// The first byte of a double-byte character in Shift-JIS (CP932).
bool IsCp932LeadByte(unsigned char Byte) {
  return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
}

std::optional<std::string> Convert(const std::string& Bytes, const char* CodePage) {
  const iconv_t converter = ::iconv_open("UTF-8", CodePage);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = Bytes;
  std::string out(Bytes.size() * 4 + 4, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t left = in.size(), room = out.size();
  const std::size_t done = ::iconv(converter, &from, &left, &to, &room);
  ::iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || left != 0) return std::nullopt;
  out.resize(out.size() - room);
  return out;
}

}  // namespace

bool IsUtf8(const std::string& Text) {
  for (std::size_t at = 0; at < Text.size();) {
    const auto decoded = DecodeAt(Text, at);
    if (!decoded) return false;
    at += decoded->Length;
  }
  return true;
}

std::string FoldCase(const std::string& Text) {
  const locale_t locale = Utf8Locale();
  if (locale == static_cast<locale_t>(nullptr) || !IsUtf8(Text)) return UpperCase(Text);
  std::string folded;
  folded.reserve(Text.size());
  for (std::size_t at = 0; at < Text.size();) {
    const Decoded decoded = *DecodeAt(Text, at);
    AppendUtf8(folded, FoldCharacter(decoded.CodePoint, locale));
    at += decoded.Length;
  }
  return folded;
}

std::vector<CodePageReading> LegacyReadings(const std::string& Name) {
  std::vector<CodePageReading> readings;
  if (IsUtf8(Name)) return readings;
  for (const char* codePage : {"CP1252", "CP932"})
    if (auto reading = Convert(Name, codePage)) readings.push_back({codePage, std::move(*reading)});
  return readings;
}

std::optional<std::string> ReadingIn(const std::string& Text, const std::string& CodePage) {
  return Convert(Text, CodePage.c_str());
}

namespace {

// Written's name without its folder: after the last "/", "\" or ":" and up to a NUL byte; when
// Cp932, no separator is the second byte of a double-byte character.
std::string NamePart(const std::string& Written, bool Cp932) {
  std::size_t start = 0;
  for (std::size_t at = 0; at < Written.size(); ++at) {
    const auto byte = static_cast<unsigned char>(Written[at]);
    if (byte == '/' || byte == '\\' || byte == ':') start = at + 1;
    if (Cp932 && IsCp932LeadByte(byte)) ++at;  // its second byte is no separator
  }
  const std::string name = Written.substr(std::min(start, Written.size()));
  return name.substr(0, name.find('\0'));
}

}  // namespace

std::vector<CodePageReading> FileNameReadings(const std::string& Written) {
  std::vector<CodePageReading> readings;
  if (IsUtf8(Written)) return readings;
  for (const bool cp932 : {false, true}) {
    const char* codePage = cp932 ? "CP932" : "CP1252";
    if (auto reading = Convert(NamePart(Written, cp932), codePage))
      readings.push_back({codePage, std::move(*reading)});
  }
  return readings;
}

std::string Cp932FileNamePart(const std::string& Written) {
  if (IsUtf8(Written)) return {};
  std::string name = NamePart(Written, true);
  return Convert(name, "CP932") ? name : std::string();
}

}  // namespace sorrelin
