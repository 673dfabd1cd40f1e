// DatFile: a DAT file in the Logiqx XML layout that the preservation databases publish (one
// <game> or <machine> per disc, one <rom> per file with its size and hashes), read from a .dat or
// .xml file or from a zip that holds exactly one, and its roms looked up by a file's hashes.
// Read as a stream with expat (the file is never held whole), so a DAT of 40,000 roms loads in
// a fraction of a second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversion/preservation/TrackDigest.h"

namespace sorrelin {

struct DatRom {
  std::string Name;
  std::int64_t Size = 0;
  std::optional<std::uint32_t> Crc32;
  std::optional<Md5Value> Md5;
  std::optional<Sha1Value> Sha1;
  std::size_t Game = 0;  // index into DatFile::Games()
};

struct DatGame {
  std::string Name;
  std::string Description;
  std::vector<std::size_t> Roms;  // indexes into DatFile::Roms(), in the file's order
};

class DatFile {
 public:
  // Reads the DAT at Path: a zip (known by its first bytes, whatever its name) must hold exactly
  // one .dat or .xml file, which is read; any other file is read as XML. Throws IOError where the
  // file cannot be read, and ProgramError, placed at Path and naming the file, when the XML is
  // not well-formed (with its line), is not a Logiqx DAT (another root than <datafile>, a rom
  // without a name or with a size or hash that is not a number of its kind), or the zip holds no
  // DAT or several; "NAME cannot be read: REASON" when expat cannot be loaded, and "NAME cannot
  // be read as a zip file: REASON" when a zip's libzip cannot.
  static DatFile Load(const std::string& Path);
  // Reads a DAT from XML text; Name stands for the file in errors.
  static DatFile Parse(const std::string& Xml, const std::string& Name);

  // The header's texts; empty when the DAT has none.
  const std::string& Name() const noexcept { return name_; }
  const std::string& Version() const noexcept { return version_; }
  const std::string& Description() const noexcept { return description_; }

  const std::vector<DatGame>& Games() const noexcept { return games_; }
  const std::vector<DatRom>& Roms() const noexcept { return roms_; }

  // The roms (indexes into Roms(), in the file's order) that a file of digest Value is: those
  // whose SHA-1 is Value's, and, of the roms that list no SHA-1, those whose CRC-32 and size are
  // Value's. A rom that lists neither matches nothing.
  std::vector<std::size_t> Matches(const Digest& Value) const;

 private:
  friend class DatBuilder;
  void Index();

  std::string name_, version_, description_;
  std::vector<DatGame> games_;
  std::vector<DatRom> roms_;
  struct Sha1Hash {
    std::size_t operator()(const Sha1Value& V) const noexcept;
  };
  std::unordered_multimap<Sha1Value, std::size_t, Sha1Hash> bySha1_;
  std::unordered_multimap<std::uint64_t, std::size_t> byCrcAndSize_;  // key: size << 32 | crc
};

}  // namespace sorrelin
