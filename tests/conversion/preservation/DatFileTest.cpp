// Tests of the DAT reader: what it takes from a Logiqx DAT (<game> and <machine>, roms with and
// without SHA-1), its lookups, DATs in files and zips (made with zip), and the errors that name
// the file.
#include <gtest/gtest.h>

#include "conversion/preservation/DatFile.h"
#include "platform/IOError.h"
#include "tests/conversion/preservation/CommandOutput.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

using testing::RunCommand;
using testing::ShellQuoted;
using testing::TempDir;
using testing::WriteFileBytes;

// Lower case, as HexText gives it, because the first test compares the two as text. kSha1B stands
// in upper case both here and in the DAT, and kOtherSha1 belongs to no rom of kDat.
constexpr const char* kSha1A = "0123456789abcdef0123456789abcdef01234567";
constexpr const char* kSha1B = "89ABCDEF0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kOtherSha1 = "ffffffffffffffffffffffffffffffffffffffff";

// Two discs in the databases' layout, the second as a <machine>, and a rom of CRC-32 alone.
const std::string kDat = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE datafile PUBLIC "-//Logiqx//DTD ROM Management Datafile//EN" "http://www.logiqx.com/Dats/datafile.dtd">
<datafile>
	<header>
		<name>Sony - PlayStation</name>
		<description>Sony - PlayStation - Discs</description>
		<version>20240101-000000</version>
		<author>someone &amp; others</author>
	</header>
	<game name="Disc A (Europe)">
		<category>Games</category>
		<description>Disc A (Europe)</description>
		<rom name="Disc A (Europe) (Track 1).bin" size="2352000" crc="1a2b3c4d" md5="00112233445566778899aabbccddeeff" sha1="0123456789abcdef0123456789abcdef01234567"/>
		<rom name="Disc A (Europe) (Track 2).bin" size="4704" crc="DEADBEEF"/>
	</game>
	<machine name="Disc B">
		<description>Disc B &lt;Demo&gt;</description>
		<rom name="Disc B.bin" size="2352" crc="00000001" sha1="89ABCDEF0123456789ABCDEF0123456789ABCDEF"/>
	</machine>
</datafile>
)xml";

// Turns the hex text into bytes two digits at a time: for i = 1 it takes characters 2 and 3, so
// kSha1A gives 0x23 there. Sha1Hex must hold two digits for each byte of the SHA-1; if a pair is
// missing altogether, substr or stoi throws. Upper and lower case give the same bytes.
Digest DigestOf(std::int64_t Size, std::uint32_t Crc, const std::string& Sha1Hex) {
  Digest value;
  value.Size = Size;
  value.Crc32 = Crc;
  for (std::size_t i = 0; i < value.Sha1.size(); ++i)
    value.Sha1[i] = static_cast<unsigned char>(std::stoi(Sha1Hex.substr(2 * i, 2), nullptr, 16));
  return value;
}

// Roms holds indexes into Dat.Roms(), as a game's own list and Matches give them. The names keep
// the order of the indexes, so comparisons check order too, and a digest without a match shows as
// an empty list.
std::vector<std::string> RomNames(const DatFile& Dat, const std::vector<std::size_t>& Roms) {
  std::vector<std::string> names;
  for (const std::size_t rom : Roms) names.push_back(Dat.Roms()[rom].Name);
  return names;
}

TEST(DatFile, ReadsHeaderGamesMachinesAndRoms) {
  const DatFile dat = DatFile::Parse(kDat, "psx.dat");
  EXPECT_EQ(dat.Name(), "Sony - PlayStation");
  EXPECT_EQ(dat.Version(), "20240101-000000");
  EXPECT_EQ(dat.Description(), "Sony - PlayStation - Discs");
  // Fatal on failure, because the lines below index both games.
  ASSERT_EQ(dat.Games().size(), 2u);
  EXPECT_EQ(dat.Games()[0].Name, "Disc A (Europe)");
  EXPECT_EQ(dat.Games()[1].Name, "Disc B");
  // The DAT writes the angle brackets escaped; the reader must hand out the plain characters.
  EXPECT_EQ(dat.Games()[1].Description, "Disc B <Demo>");
  EXPECT_EQ(
      RomNames(dat, dat.Games()[0].Roms),
      (std::vector<std::string>{"Disc A (Europe) (Track 1).bin", "Disc A (Europe) (Track 2).bin"}));
  // The roms of both games lie in one list in the DAT's order: 0 and 1 belong to Disc A, 2 to Disc
  // B.
  const DatRom& first = dat.Roms()[0];
  EXPECT_EQ(first.Size, 2352000);
  EXPECT_EQ(first.Crc32, 0x1a2b3c4du);
  // Both hashes are optional, so they must be known to be set before the next lines dereference
  // them.
  ASSERT_TRUE(first.Md5 && first.Sha1);
  EXPECT_EQ(HexText(*first.Md5), "00112233445566778899aabbccddeeff");
  EXPECT_EQ(HexText(*first.Sha1), kSha1A);
  // This crc is written in upper case and the first rom's in lower case; both must parse.
  EXPECT_EQ(dat.Roms()[1].Crc32, 0xdeadbeefu);
  EXPECT_FALSE(dat.Roms()[1].Sha1);
  // A rom points back to its game by index. The machine element is counted among the games, so its
  // rom has game 1.
  EXPECT_EQ(dat.Roms()[2].Game, 1u);
}

// A rom that lists a SHA-1 is found by that hash alone; CRC-32 and size count just for a rom
// without one. The last case marks the border: size 2352000 and CRC-32 1a2b3c4d are those of Track
// 1, but the SHA-1 differs, so nothing may match.
TEST(DatFile, FindsRomsBySha1AndRomsWithoutItByCrcAndSize) {
  const DatFile dat = DatFile::Parse(kDat, "psx.dat");
  const struct {
    const char* what;
    Digest digest;
    std::vector<std::string> roms;
  } cases[] = {
      {"SHA-1, whatever the CRC", DigestOf(2352000, 0, kSha1A), {"Disc A (Europe) (Track 1).bin"}},
      {"SHA-1 in upper case in the DAT", DigestOf(2352, 1, kSha1B), {"Disc B.bin"}},
      {"CRC-32 and size of a rom without SHA-1",
       DigestOf(4704, 0xdeadbeef, kOtherSha1),
       {"Disc A (Europe) (Track 2).bin"}},
      {"CRC-32 of that rom, another size", DigestOf(4705, 0xdeadbeef, kOtherSha1), {}},
      {"CRC-32 and size of a rom with another SHA-1",
       DigestOf(2352000, 0x1a2b3c4d, kOtherSha1),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RomNames(dat, dat.Matches(c.digest)), c.roms);
  }
}

TEST(DatFile, RefusesWhatIsNotAWellFormedLogiqxDat) {
  const std::string rom = "<datafile><game name=\"G\">\n<rom name=\"R\" ";
  const struct {
    std::string xml;
    std::string message;
  } cases[] = {
      {"", "x.dat is not well-formed XML (line 1: no element found)"},
      {"<datafile>\n<game name=\"G\">\n</datafile>",
       "x.dat is not well-formed XML (line 3: mismatched tag)"},
      {"<mame><machine name=\"G\"/></mame>",
       "x.dat is not a Logiqx DAT file: its root element is <mame>, not <datafile>"},
      {rom + "size=\"12a\"/></game></datafile>",
       "x.dat is not a Logiqx DAT file: line 2: the size of rom \"R\" is \"12a\""},
      {rom + "size=\"1\" crc=\"123\"/></game></datafile>",
       "x.dat is not a Logiqx DAT file: line 2: the crc of rom \"R\" is \"123\""},
      {rom + "size=\"1\" sha1=\"" + std::string(40, 'g') + "\"/></game></datafile>",
       "x.dat is not a Logiqx DAT file: line 2: the sha1 of rom \"R\" is \"" +
           std::string(40, 'g') + "\""},
      {rom + "size=\"1\" md5=\"00\"/></game></datafile>",
       "x.dat is not a Logiqx DAT file: line 2: the md5 of rom \"R\" is \"00\""},
      {"<datafile><game name=\"G\">\n\n<rom size=\"1\"/></game></datafile>",
       "x.dat is not a Logiqx DAT file: line 3: a rom has no name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    try {
      DatFile::Parse(c.xml, "x.dat");
      // Reached when Parse returns instead of throwing. It records the failure without ending the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// A zip of the named files (each holding Text) made with zip, at Path.
void MakeZip(const TempDir& Dir, const std::string& Path, const std::vector<std::string>& Names,
             const std::string& Text) {
  const std::string folder = Dir.SubFolder("zipped");
  std::string names;
  for (const std::string& name : Names) {
    WriteFileBytes(folder + name, Text);
    // The leading space parts each name from the archive's path and from the name before it.
    names += " " + ShellQuoted(name);
  }
  // Changing into the folder first makes zip store bare names such as a.dat, which the error
  // messages are compared with. Path has to be absolute, since a relative one would be taken from
  // that folder, and new, since zip adds to an archive that already exists.
  const auto result =
      RunCommand("cd " + ShellQuoted(folder) + " && zip -q " + ShellQuoted(Path) + names);
  // A fatal assertion in a helper leaves just the helper: the calling test is marked failed but
  // goes on.
  ASSERT_EQ(result.Status, 0) << result.Output;
  Dir.Empty("zipped");
}

TEST(DatFile, LoadsADatFileOrTheOneDatOfAZip) {
  TempDir dir;
  WriteFileBytes(dir / "psx.dat", kDat);
  // The readme holds the same DAT text, so the entry has to be picked by its extension and not by
  // what it contains.
  MakeZip(dir, dir / "psx.zip", {"readme.txt", "Sony - PlayStation.dat"}, kDat);
  // A zip is known by its bytes, not its name.
  MakeZip(dir, dir / "zipped.xml", {"psx.XML"}, kDat);
  for (const char* name : {"psx.dat", "psx.zip", "zipped.xml"}) {
    SCOPED_TRACE(name);
    const DatFile dat = DatFile::Load(dir / name);
    EXPECT_EQ(dat.Name(), "Sony - PlayStation");
    EXPECT_EQ(dat.Roms().size(), 3u);
    EXPECT_EQ(RomNames(dat, dat.Matches(DigestOf(2352, 1, kSha1B))),
              std::vector<std::string>{"Disc B.bin"});
  }
}

TEST(DatFile, ErrorsOfFilesAndZipsNameTheFile) {
  TempDir dir;
  MakeZip(dir, dir / "none.zip", {"readme.txt"}, kDat);
  MakeZip(dir, dir / "two.zip", {"a.dat", "b.xml"}, kDat);
  MakeZip(dir, dir / "broken.zip", {"broken.dat"}, "<datafile>\n<header>");
  // A zip's directory lies at its end, so the first 60 bytes still begin like a zip but cannot be
  // opened as one. two.zip must have been made before this.
  WriteFileBytes(dir / "cut.zip", testing::ReadFileBytes(dir / "two.zip").substr(0, 60));
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"none.zip", "none.zip holds no DAT file (.dat or .xml)"},
      {"two.zip", "two.zip holds several DAT files, not one: a.dat, b.xml"},
      {"broken.zip", "broken.zip (broken.dat) is not well-formed XML (line 2: no element found)"},
      {"cut.zip", "cut.zip cannot be read as a zip file: Not a zip archive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DatFile::Load(dir / c.name);
      ADD_FAILURE() << "no error";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.what(), c.message);
      // The message begins with the bare file name, while Path() carries the full path, for an
      // error inside a zip's entry too.
      EXPECT_EQ(e.Path(), dir / c.name);
    }
  }
  // The same rule for a DAT that is not in a zip: its elements are never closed, and the error
  // must carry the file's path.
  WriteFileBytes(dir / "bad.dat", "<datafile><game>");
  try {
    DatFile::Load(dir / "bad.dat");
    ADD_FAILURE() << "no error";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.Path(), dir / "bad.dat");
  }
  EXPECT_THROW(DatFile::Load(dir / "missing.dat"), IOError);
}

}  // namespace
}  // namespace sorrelin
