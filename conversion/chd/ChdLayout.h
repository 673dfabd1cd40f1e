// ChdLayout: what a CHD image says of itself, read from its header and metadata without
// decompressing anything: what kind of medium it holds, its tracks when that is a CD, and the
// SHA-1 of its data ("Data SHA1"). Versions 3 to 5 of the format are read, the ones chdman
// still opens.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/chd/ChdError.h"

namespace sorrelin {

using Sha1Digest = std::array<unsigned char, 20>;

// The medium a CHD holds, as its metadata tags say.
enum class ChdKind {
  Cd,        // tags CHT2, CHTR or CHCD
  GdRom,     // tags CHGD or CHGT
  Dvd,       // tag "DVD "
  HardDisk,  // tag GDDD
  Other,     // none of these (a laserdisc, or a raw CHD with no metadata)
};

// One track as the CHD's metadata gives it. Type is chdman's word (MODE1, MODE1_RAW, MODE2,
// MODE2_FORM1, MODE2_FORM2, MODE2_FORM_MIX, MODE2_RAW, AUDIO), Subtype its subcode word (NONE,
// RW, RW_RAW). Frames counts the frames the CHD holds for the track, its stored gap included;
// Pregap counts the gap's frames, which the CHD holds only when PregapStored.
struct ChdTrack {
  int Number = 0;
  std::string Type{};
  std::string Subtype = "NONE";
  int Frames = 0;
  int Pregap = 0;
  std::string PregapType{};  // "V" in front when the gap's data is stored, as in "VAUDIO"
  std::string PregapSubtype{};
  int Postgap = 0;
  int Pad = 0;  // GD-ROM only: frames of padding after the track

  bool PregapStored() const { return !PregapType.empty() && PregapType.front() == 'V'; }
  bool Audio() const { return Type == "AUDIO"; }
  // The bytes of a frame's data for Type (2048 for MODE1, 2352 for AUDIO, ...); 0 for a type
  // this program does not know.
  int DataBytes() const;
  // The bytes of subcode stored with each frame: 96 for RW and RW_RAW, else 0.
  int SubcodeBytes() const { return Subtype == "RW" || Subtype == "RW_RAW" ? 96 : 0; }
};

struct ChdLayout {
  ChdKind Kind = ChdKind::Other;
  int Version = 0;
  std::uint64_t LogicalBytes = 0;  // the size of the data the hunks hold
  std::uint32_t HunkBytes = 0;
  std::uint32_t UnitBytes = 0;  // version 5 only (2448 for a CD: a frame and its subcode)
  Sha1Digest DataSha1{};        // the SHA-1 of the data alone, as "chdman info" shows it
  bool HasParent = false;       // the CHD holds only the changes to a parent CHD
  // A CD's or GD-ROM's tracks in their order; empty for the oldest CD form (CHCD), whose
  // tracks only chdman reads.
  std::vector<ChdTrack> Tracks;
};

// Reads the layout of the CHD Path. Throws IOError when it cannot be read, and ChdError naming
// it by its file name: "NAME is not a CHD image" (no CHD signature), "NAME is a CHD of version
// N, which cannot be read" (before 3, or after 5), "NAME is damaged: ..." (its header, its
// metadata or its map cut short or out of place, a metadata entry that cannot be read).
ChdLayout ReadChdLayout(const std::string& Path);

// "NAME is a CHD of a hard disk or DVD, not of a CD", NAME the file name of Path.
std::string NotACdMessage(const std::string& Path);

}  // namespace sorrelin
