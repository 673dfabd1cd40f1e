// NameEncoding: file names as a cue sheet's bytes give them and as a folder holds them. A name
// that is not UTF-8 comes from a sheet written in a Windows code page, for files now named in
// UTF-8; names are compared case-blind by Unicode simple case folding.
#pragma once

#include <string>
#include <vector>

namespace sorrelin {

// True when Text is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(const std::string& Text);

// Text with every character case-folded: by Unicode simple case folding when Text is UTF-8,
// by ASCII letters alone when it is not (its bytes are of no known encoding). Two names equal
// but for letter case fold to the same text.
std::string FoldCase(const std::string& Text);

// The readings of Name to look for beside the exact bytes: none when Name is UTF-8; else, in
// order, its text read as Windows-1252 (CP1252) and as Japanese Windows (CP932, Shift-JIS), in
// UTF-8, each when the bytes are valid in that code page.
std::vector<std::string> LegacyReadings(const std::string& Name);

}  // namespace sorrelin
