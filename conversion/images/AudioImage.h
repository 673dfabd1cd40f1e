// AudioImage: an image file whose content is compressed or foreign audio (FLAC, WavPack,
// AIFF), told by its first bytes whatever the cue sheet calls it, and read as its decoded
// CD audio in place of its bytes.
#pragma once

#include <string>

#include "platform/FileReader.h"

namespace sorrelin {

// The kinds of audio file an image may be, by their content.
enum class AudioKind { None, Flac, WavPack, Aiff };

// The kind of audio File holds, by its first bytes ("fLaC", possibly behind an ID3v2 tag;
// "wvpk"; "FORM" with "AIFF" or "AIFC"); None for any other file, and for one whose first
// bytes cannot be read. Leaves File at position 0.
AudioKind AudioKindOf(FileReader& File);

// What DecodeAudioImage made of a file.
struct DecodedImage {
  bool Decoded = false;  // File is now a reader of its decoded audio
  std::string Warning;   // a log line on a FLAC stream whose stated length is not its frames'
  bool Lossy = false;    // a hybrid WavPack stream, decoded without a correction file
};

// When File, opened from Path, is an audio file of a kind AudioKindOf tells, replaces it with a
// reader of its decoded audio (a hybrid WavPack stream with the correction file at
// CorrectionPath, when one is given and opens); else leaves it as it is. Throws as the
// decoders do (RunError "NAME is not CD audio: ...", "NAME is damaged at sample S") and
// IOError.
DecodedImage DecodeAudioImage(FileReader& File, const std::string& Path,
                              const std::string& CorrectionPath = {});

}  // namespace sorrelin
