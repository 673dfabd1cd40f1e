// CueLineParsers: decoding of single cue sheet lines. ParseFileLine turns a FILE line into the
// image's name and type word; ParseTrackMode turns a TRACK line into
// the track's mode keyword, output extension and sector size value; ParseIndexLine turns an
// INDEX line (or a bare mm:ss:ff time) into its index number and frame number. Both cut the
// line down in place, as the run logs and re-reads what is left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "conversion/host/ConversionHost.h"

namespace sorrelin {

// What a FILE line says of its image.
struct FileLine {
  std::string Name;     // the file's name, without any folder part
  std::string Type;     // the word after the name, as written; empty when there is none
  std::string Written;  // the name as the line writes it, folder part and all
};

// Reads a FILE line: after a left trim of blanks and tabs and the first word and the blank or tab
// after it (a line of one word is the name whole), the name up to the
// next blank or tab, or the text between double quotes (blanks kept; to the line's end when the
// quote is not closed); then the type word, blanks and tabs separating words (a word straight
// after the closing quote counts; after an unclosed quote there is none). Any folder part of
// the name, whichever of "/", "\" and ":" separates it, is dropped, so the image is always
// looked for beside the cue sheet; what is left ends at its first NUL byte, as the system takes
// a name. Cannot fail.
FileLine ParseFileLine(const std::string& Line);

// The extension of an audio track's file written as Audio says: "wav", "cda", "flac" or "wv".
std::string AudioExtension(AudioSetting Audio);

// Cuts Line (a TRACK line) down to its mode keyword: left trim, then twice "delete through the
// first blank". Sets Extension ("iso", or AudioExtension for "AUDIO") and SectorSize (2048, 2336,
// 2352) from the keyword and Host's settings, read now ("MODE1/2048" and "MODE2/2336" are cooked
// sectors, which the settings leave whole, but for Mode2Setting::Extract2048, which gives 2048 for
// every Mode 2 track; "MODE1/2352" gives 2048 unless Host asks for whole data sectors).
// "MODE2/2352" left at 2352 first shows Host's warning; an unknown keyword appends two warning
// lines to Host's log. Cannot fail.
void ParseTrackMode(std::string& Line, std::string& Extension, std::int32_t& SectorSize,
                    ConversionHost& Host);

// The sector size of the image that holds a track of mode keyword Keyword: 2048 for
// "MODE1/2048" and 2336 for "MODE2/2336" (cooked sectors, stored as they are written), 2352
// for every other keyword.
std::int32_t ImageSectorSizeOf(const std::string& Keyword);

// The mode keyword ParseTrackMode leaves of a TRACK line, without its settings or messages.
std::string ModeKeywordOf(std::string Line);

// Cuts Line (an INDEX line, or a time already cut down) to what follows the index number, sets
// IndexNumber to that word (empty when there is none), reads minutes, seconds and frames from
// characters 1-2, 4-5 and 7-8 of what is left and returns (Minutes * 60 + Seconds) * 75 + Frames.
// Throws ConvertError for a slice that is not a number, after storing the fields read before it.
std::int32_t ParseIndexLine(std::string& Line, std::int32_t& Minutes, std::int32_t& Seconds,
                            std::int32_t& Frames, std::string& IndexNumber);

// The frame number ParseIndexLine reads from a copy of Line (an INDEX or PREGAP line, or a
// time); nothing where it fails.
std::optional<std::int32_t> FrameNumberOf(std::string Line);

// The number IndexNumber (an INDEX line's number text, as ParseIndexLine sets it) reads as: "1"
// and "01" are both 1. Nothing for an unreadable or empty text.
std::optional<int> IndexNumberValue(const std::string& IndexNumber);

// True when IndexNumber reads as the number Number.
bool IndexNumberIs(const std::string& IndexNumber, int Number);

}  // namespace sorrelin
