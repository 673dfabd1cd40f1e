// Tests of the set's DAT: its text byte for byte, xmllint's check against the Logiqx DTD, names
// that need escaping read back by the DAT reader, and names XML cannot carry.
#include <gtest/gtest.h>

#include "conversion/preservation/DatFile.h"
#include "conversion/preservation/DatWriter.h"
#include "platform/ProgramError.h"
#include "tests/conversion/preservation/CommandOutput.h"
#include "tests/support/DiscFixture.h"

namespace sorrelin {
namespace {

// File K's made-up hashes: the byte 0xAK all through the SHA-1, 0xBK all through the MD5.
Digest Hashes(int K) {
  Digest value;
  // Sizes and hashes differ from file to file, so a rom written with another file's values shows
  // up. K has to stay below 16 to keep the byte patterns described above.
  value.Size = 2352 * K;
  // The leading zero checks that the writer pads the CRC-32 to eight digits: file 1 must come out
  // as 01020301.
  value.Crc32 = 0x01020300u + static_cast<std::uint32_t>(K);
  value.Sha1.fill(static_cast<unsigned char>(0xA0 + K));
  // The MD5 is optional, so it has to be created before it can be filled.
  value.Md5.emplace().fill(static_cast<unsigned char>(0xB0 + K));
  return value;
}

std::string Repeated(const std::string& Text, int Times) {
  std::string out;
  for (int i = 0; i < Times; ++i) out += Text;
  return out;
}

// Files are numbered from 1 in the order of Names, so the first gets Hashes(1). The reading test
// relies on the same numbering for its expected values. The two fixed texts come out as the
// author, and as both version and date.
DatSet SetOf(const std::string& Game, const std::vector<std::string>& Names) {
  DatSet set{Game, "Sorrelin 1.4.0", "20270103-183550", {}};
  for (std::size_t i = 0; i < Names.size(); ++i)
    set.Files.push_back({Names[i], Hashes(static_cast<int>(i) + 1)});
  return set;
}

TEST(DatWriter, WritesTheHeaderTheGameAndARomPerFile) {
  // File 1 gives size 2352 and file 2 gives 4704. An MD5 is 16 bytes and a SHA-1 is 20, hence the
  // repeat counts of their two digits. The game's name also serves as the header's name and as
  // both descriptions.
  EXPECT_EQ(DatText(SetOf("G", {"G.bin", "G.cue"})),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
            "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
            "<datafile>\n"
            "\t<header>\n"
            "\t\t<name>G</name>\n"
            "\t\t<description>G</description>\n"
            "\t\t<version>20270103-183550</version>\n"
            "\t\t<date>20270103-183550</date>\n"
            "\t\t<author>Sorrelin 1.4.0</author>\n"
            "\t</header>\n"
            "\t<game name=\"G\">\n"
            "\t\t<description>G</description>\n"
            "\t\t<rom name=\"G.bin\" size=\"2352\" crc=\"01020301\" md5=\"" +
                Repeated("b1", 16) + "\" sha1=\"" + Repeated("a1", 20) +
                "\"/>\n"
                "\t\t<rom name=\"G.cue\" size=\"4704\" crc=\"01020302\" md5=\"" +
                Repeated("b2", 16) + "\" sha1=\"" + Repeated("a2", 20) +
                "\"/>\n"
                "\t</game>\n"
                "</datafile>\n");
}

TEST(DatWriter, IsValidLogiqxAndReadsBackWithNamesThatNeedEscaping) {
  // Holds the ampersand, angle brackets and both kinds of quote, and ends in a two-byte UTF-8
  // letter that has to pass through unchanged.
  const std::string game = "Tom & Jerry <\"Best\" 'of'> (Europe) \xC3\xA9";
  const std::vector<std::string> names = {game + " (Track 1).bin", game + " (Track 2).bin",
                                          game + ".cue"};
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "set.dat", DatText(SetOf(game, names)));
  // The DTD the DAT's DOCTYPE names, found through a catalog rather than the network.
  testing::WriteFileBytes(dir / "catalog.xml",
                          "<?xml version=\"1.0\"?>\n"
                          "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
                          "<public publicId=\"-//Logiqx//DTD ROM Management Datafile//EN\" "
                          "uri=\"file://" SORRELIN_LOGIQX_DTD
                          "\"/>\n"
                          "</catalog>\n");
  // The option --nonet keeps xmllint off the network, so the DOCTYPE's public identifier has to be
  // resolved by the catalog named in the environment.
  const testing::CommandResult check = testing::RunCommand(
      "XML_CATALOG_FILES=" + testing::ShellQuoted(dir / "catalog.xml") +
      " xmllint --noout --nonet --valid --dtdvalid " + testing::ShellQuoted(SORRELIN_LOGIQX_DTD) +
      " " + testing::ShellQuoted(dir / "set.dat"));
  EXPECT_EQ(check.Status, 0) << check.Output;
  // Anything printed fails the test as well, even when the status is 0.
  EXPECT_EQ(check.Output, "");

  const DatFile dat = DatFile::Load(dir / "set.dat");
  EXPECT_EQ(dat.Name(), game);
  EXPECT_EQ(dat.Version(), "20270103-183550");
  ASSERT_EQ(dat.Games().size(), 1u);
  EXPECT_EQ(dat.Games()[0].Name, game);
  EXPECT_EQ(dat.Games()[0].Description, game);
  // Fatal on failure, because the loop indexes the roms by the positions of the names.
  ASSERT_EQ(dat.Roms().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const DatRom& rom = dat.Roms()[i];
    const Digest expected = Hashes(static_cast<int>(i) + 1);
    EXPECT_EQ(rom.Name, names[i]);
    EXPECT_EQ(rom.Size, expected.Size);
    EXPECT_EQ(rom.Crc32, expected.Crc32);
    EXPECT_EQ(rom.Md5, expected.Md5);
    EXPECT_EQ(rom.Sha1, expected.Sha1);
  }
}

TEST(DatWriter, RefusesNamesXmlCannotCarry) {
  // In turn: a byte that UTF-8 never uses, an overlong form of the slash, an encoded surrogate,
  // and a control character that is valid UTF-8 but not allowed in XML 1.0.
  for (const std::string& name : {std::string("G\xFF"), std::string("G\xC0\xAF"),
                                  std::string("G\xED\xA0\x80"), std::string("G\x01")}) {
    SCOPED_TRACE(name);
    // Each bad name is tried as the game's name and then in a file's name, since either one has to
    // be refused.
    EXPECT_THROW(DatText(SetOf(name, {"G.bin"})), ProgramError);
    EXPECT_THROW(DatText(SetOf("G", {name + ".bin"})), ProgramError);
  }
  // Tabs and line ends are carried as references, which attribute values keep.
  const DatFile dat = DatFile::Parse(DatText(SetOf("G", {"a\tb\nc.bin"})), "x.dat");
  // Written literally, the tab and the line end would be turned into spaces by an XML parser, and
  // the name would read back as "a b c.bin".
  EXPECT_EQ(dat.Roms().at(0).Name, "a\tb\nc.bin");
}

TEST(DatWriter, VersionIsTheTimeInUtc) {
  EXPECT_EQ(DatVersion(0), "19700101-000000");
  // 1799001350 is 20821 days, which lead to 3 January 2027, and 66950 seconds, which are 18:35:50.
  // A conversion to local time would fail here wherever the zone is not at UTC.
  EXPECT_EQ(DatVersion(1799001350), "20270103-183550");
}

}  // namespace
}  // namespace sorrelin
