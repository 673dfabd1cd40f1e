// DatWriter: the DAT of a disc preservation set, in the Logiqx XML layout the databases publish
// (it validates against the Logiqx datafile DTD): a header naming this program, one game named
// after the set with its description, and one rom per file with its size, crc, md5 and sha1.
// Names and values are escaped for XML.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "conversion/preservation/TrackDigest.h"

namespace sorrelin {

struct DatEntry {
  std::string Name;  // the file's name, as the set wrote it
  Digest Hashes;     // with its MD5
};

struct DatSet {
  std::string Game;     // the set's base name: the game's name and description
  std::string Program;  // "Sorrelin 1.4.0": the header's author
  std::string Version;  // the header's version and date (DatVersion)
  std::vector<DatEntry> Files;
};

// A DAT's version for a set written at Time: "YYYYMMDD-HHMMSS", in UTC.
std::string DatVersion(std::time_t Time);

// The DAT's text, with LF line ends. Throws ProgramError when a name or text is not UTF-8 or
// holds a control character that XML cannot carry (so the DAT would not be read back), or
// std::invalid_argument when an entry lacks its MD5.
std::string DatText(const DatSet& Set);

}  // namespace sorrelin
