// ChdDiscs: small discs for the CHD tests, written as a BIN and a cue sheet and made into a CHD
// by chdman createcd, with the bytes of each track kept for the tests to compare against.
#pragma once

#include <string>
#include <vector>

#include "tests/support/AudioFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin {

// One track of a fixture disc: its cue sheet type ("MODE1/2352", "MODE1/2048", "AUDIO"), its
// frames from INDEX 01 on, the frames of its gap held in the image (INDEX 00 before INDEX 01),
// and the frames of its PREGAP, which the image does not hold. Its bytes come from a fixed
// pseudo-random sequence, which chdman compresses with FLAC; a Text track holds "frame 00012 "
// over and over instead, which it compresses with Deflate.
struct FixtureTrack {
  std::string Type;
  int Frames = 0;
  int StoredGap = 0;
  int Pregap = 0;
  bool Text = false;
};

// A fixture disc: its cue sheet, its image, and the image's bytes of each track (its stored gap
// included), as the BIN holds them.
struct FixtureDisc {
  std::string Cue;
  std::string Image;
  std::vector<std::vector<unsigned char>> TrackBytes;
};

// Writes NAME.bin and NAME.cue of Tracks in Dir, NAME being Chd's base name.
FixtureDisc WriteDisc(const testing::TempDir& Dir, const std::vector<FixtureTrack>& Tracks,
                      const std::string& Chd);
// Writes the disc as WriteDisc does and makes it into the CHD Chd with chdman createcd. chdman
// 0.251 makes CHDs of 17 to 80 frames that it cannot open itself ("Decompression error"), so a
// fixture holds at least 81 frames.
FixtureDisc MakeChd(const testing::TempDir& Dir, const std::vector<FixtureTrack>& Tracks,
                    const std::string& Chd);

// chdman runs as the audio encoders do, its output thrown away.
using testing::RunTool;

}  // namespace sorrelin

namespace sorrelin {

// The "Data SHA1" that chdman info shows for Chd, as 40 hexadecimal digits.
std::string ChdmanDataSha1(const std::string& Chd);

// Makes Chd a CHD of a DVD (as chdman 0.251 has no createdvd: a raw CHD of 2048-byte units with
// a "DVD " metadata entry, copied into a compressed one) and Disk one of a 1 MiB hard disk.
void MakeDvdChd(const testing::TempDir& Dir, const std::string& Chd);
void MakeHardDiskChd(const std::string& Disk);

// Writes Bytes over the file Path from Offset on.
void PatchFile(const std::string& Path, long Offset, const std::string& Bytes);

// The bytes of the file Path.
std::vector<unsigned char> FileBytes(const std::string& Path);

}  // namespace sorrelin
