// SampleSwap: audio from big-endian samples (a MOTOROLA image) written in the little-endian order
// of WAV and CDA files. In the copy loop the samples are swapped where they lie in the image's
// read-ahead, so that they go out as a plain copy does (the image reads those bytes again when
// a later track takes them); the swap thread does the same for whole sectors on a second
// processor. The copy loop is made for one transform or none (Unchanged), so that a plain copy
// pays nothing for it.
#pragma once

#include <cstddef>

#include "conversion/images/ImageSet.h"
#include "conversion/tracks/SwapThread.h"

namespace sorrelin {

// True when the sectors of From are swapped for a track written as audio (AudioTrack).
inline bool SwapsSamples(const Image& From, bool AudioTrack) {
  return From.SwapsAudio && AudioTrack;
}

// The sectors as the image holds them.
struct Unchanged {
  static constexpr bool kChanges = false;  // the image's bytes are read as they are
  static void Apply(unsigned char* /*Sector*/, std::size_t /*Bytes*/) {}
};

struct SampleSwap {
  static constexpr bool kChanges = true;  // the image's bytes are read to be changed in place
  static void Apply(unsigned char* Sector, std::size_t Bytes) { SwapSamples(Sector, Bytes); }
};

}  // namespace sorrelin
