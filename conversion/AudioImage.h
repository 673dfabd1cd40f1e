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

// When File, opened from Path, is an audio file of a kind AudioKindOf tells, replaces it with a
// reader of its decoded audio and returns true; else leaves it as it is and returns false.
// Throws as the decoders do (RunError "NAME is not CD audio: ...", "NAME is damaged at
// sample S") and IOError.
bool DecodeAudioImage(FileReader& File, const std::string& Path);

}  // namespace sorrelin
