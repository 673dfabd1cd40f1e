// NameEncoding: file names as a cue sheet's bytes give them and as a folder holds them. A name
// that is not UTF-8 comes from a sheet written in a Windows code page, for files now named in
// UTF-8; names are compared case-blind by Unicode simple case folding.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sorrelin {

// True when Text is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(const std::string& Text);

// Text with every character case-folded: by Unicode simple case folding when Text is UTF-8,
// by ASCII letters alone when it is not (its bytes are of no known encoding). Two names equal
// but for letter case fold to the same text.
std::string FoldCase(const std::string& Text);

// Bytes read in a Windows code page, in UTF-8.
struct CodePageReading {
  std::string CodePage;  // "CP1252" or "CP932", as iconv names it
  std::string Text;
};

// The readings of Name to look for beside the exact bytes: none when Name is UTF-8; else, in
// order, its text read as Windows-1252 (CP1252) and as Japanese Windows (CP932, Shift-JIS), in
// UTF-8, each when the bytes are valid in that code page.
std::vector<CodePageReading> LegacyReadings(const std::string& Name);

// Text read in CodePage (as iconv names it), in UTF-8; nothing when its bytes are not valid there.
std::optional<std::string> ReadingIn(const std::string& Text, const std::string& CodePage);

// The readings of the file a cue sheet names as Written (its folder part still in it), as
// LegacyReadings gives them for its name without folder: none when Written is UTF-8. The folder
// part ends at the last "/", "\" or ":" and the name at a NUL byte; in the CP932 reading only
// at a separator that is not the second byte of a double-byte character (Shift-JIS puts 0x5C,
// the code of "\", there in many).
std::vector<CodePageReading> FileNameReadings(const std::string& Written);

// The file name part of Written read as CP932 but kept in its own bytes (a sheet and its images
// unpacked without conversion): Written after its last separator that is not the second byte of
// a CP932 character, up to a NUL byte. Empty when Written is UTF-8 or holds no valid CP932 text.
std::string Cp932FileNamePart(const std::string& Written);

}  // namespace sorrelin
