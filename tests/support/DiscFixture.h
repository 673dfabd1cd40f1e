// DiscFixture: small on-disk fixtures for conversion tests: a BIN image whose
// every sector is recognisable (its bytes are a function of its number), so a test can tell which
// sectors, and which bytes of them, landed in a track file; cue sheet texts.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/sectors/SectorGeometry.h"
#include "tests/support/TempDir.h"

namespace sorrelin::testing {

// The 2352 bytes of sector Number of a fixture image.
std::string SectorBytes(std::int64_t Number);

// Writes an image of Sectors whole sectors, numbered from First, followed by Tail bytes of the
// next one. The files of a disc split into several images take their numbers from one count.
void WriteImage(const std::string& Path, std::int64_t Sectors, std::int64_t Tail = 0,
                std::int64_t First = 0);

// What a track file holds for sectors First..Last (inclusive): Size bytes of each, from byte 0
// when Size is a whole sector, from byte 16 otherwise.
std::string TrackBytes(std::int64_t First, std::int64_t Last, std::int32_t Size);

// The 44 bytes that open a .wav track holding AudioBytes of CD audio (PCM, stereo, 44100
// samples a second of 16 bits). Written out here from the RIFF layout, not made by the program,
// so that a fault in the program's header cannot hide behind the same fault in the check.
std::string WaveHeaderFor(std::int64_t AudioBytes);

// Whole files as bytes.
std::string ReadFileBytes(const std::string& Path);
void WriteFileBytes(const std::string& Path, const std::string& Bytes);
bool FileExists(const std::string& Path);

// Entries of /proc/self/fd: the descriptors this process holds open.
int CountOpenDescriptors();

}  // namespace sorrelin::testing
