// TextRules: the byte-string helpers the cue sheet reading is written in terms of. Texts are
// std::string of single-byte characters; positions count from 1, and 0 means "absent".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sorrelin {

// Removes every leading character whose code is 0 to 32 (blanks, tabs, other controls).
void TrimLeft(std::string& Text);

// 1-based position of the first occurrence of Ch in Text; 0 when absent.
std::size_t Pos(char Ch, std::string_view Text);

// Deletes Count characters from 1-based position Index. An Index below 1 or past the end, or a
// Count of zero or less, changes nothing; a Count past the end deletes to the end.
void Delete(std::string& Text, std::int64_t Index, std::int64_t Count);

// Reads a whole number: leading blanks (code 32), then at most one "+" or "-" and decimal
// digits, or (without a sign) "$" and hexadecimal digits, and nothing after. Throws
// ConvertError naming Text for anything else, the empty text and out-of-range values included.
std::int32_t StrToInt(const std::string& Text);

// True for a blank or a tab, the characters that separate the words of a cue sheet line.
inline bool IsBlankOrTab(char Ch) { return Ch == ' ' || Ch == '\t'; }

// Text with its ASCII letters in capitals, for comparing keywords in any letter case.
std::string UpperCase(std::string_view Text);

// Value in decimal with a "0" in front when it is below 10 (so -1 gives "0-1").
std::string TwoDigits(std::int32_t Value);

// Nearest integer, a tie going to the even neighbour; computed in long double.
std::int64_t RoundHalfEven(long double Value);

// Bytes as lower-case hexadecimal, two digits each (as hashes are written).
std::string HexText(std::span<const unsigned char> Bytes);

}  // namespace sorrelin
