// Tests of the tracks' file names: templates filled in, the safe-name rules on the names users
// meet, the cut to 255 bytes, duplicates, folders, and the names written to a FAT file system.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "conversion/music/TrackNames.h"
#include "tests/conversion/music/MusicFixture.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin::music {
namespace {

// Times counts repeats of Text, not bytes: a character of three bytes repeated 83 times gives 249
// bytes.
std::string Repeated(const std::string& Text, int Times) {
  std::string all;
  for (int i = 0; i < Times; ++i) all += Text;
  return all;
}

const std::string kKana100 = Repeated("\xe3\x81\x82", 100);  // "あ" a hundred times: 300 bytes

// Genre stays unset, so a template with {genre} meets an empty value unless a test fills it in.
NameFields Track(int Number, std::string Title) {
  NameFields fields;
  fields.Number = Number;
  fields.Title = std::move(Title);
  fields.Performer = "The Band";
  fields.Album = "Live";
  fields.AlbumPerformer = "The Band";
  fields.Base = "disc";
  return fields;
}

TEST(TrackNames, OneTrackNamedByItsTemplate) {
  NameFields dots = Track(4, "x");
  // A value of ".." must not become a path step: the component drops out and the name is just
  // 04.flac.
  dots.Album = "..";
  NameFields escape = Track(4, "x");
  // Slashes inside a value turn into underscores, so "../../etc" stays one folder, ".._.._etc",
  // below the output folder.
  escape.Album = "../../etc";
  NameFields noGenre = Track(4, "x");
  NameFields baseOfOwn = Track(9, "x");  // the base name the user chose is kept as it is
  baseOfOwn.Base = "Who? Me:";
  NameFields slashed = Track(9, "x");
  // The base keeps characters such as ? and :, but a slash would start a folder, so it is still
  // replaced.
  slashed.Base = "a/b";
  // The long titles show the byte budget. ".flac" takes 5 of 255 bytes, leaving 250, which holds
  // 83 characters of 3 bytes (249). With "02 - " in front 245 are left, which hold 81 (243). An
  // empty title, or one of dots alone, becomes "Track" and the number.
  const struct {
    const char* Template;
    NameFields Fields;
    std::string Expected;
  } kCases[] = {
      {kDefaultNameTemplate, Track(1, "Intro"), "disc_Track01.flac"},
      {"{base}_Track{n}", baseOfOwn, "Who? Me:_Track09.flac"},
      {"{base}", slashed, "a_b.flac"},
      {"{n} - {title}", Track(3, "AC/DC"), "03 - AC_DC.flac"},
      {"{n} - {title}", Track(3, "Who? Me: \"Live\""), "03 - Who_ Me_ _Live_.flac"},
      {"{n} - {title}", Track(3, "a\\b*c<d>e|f\tg\x7fh"), "03 - a_b_c_d_e_f_g_h.flac"},
      {"{n} - {performer} - {title}", Track(12, "Song"), "12 - The Band - Song.flac"},
      {"{n} - {title}", Track(7, ""), "07 - Track 07.flac"},
      {"{title}", Track(2, "CON"), "_CON.flac"},
      {"{title}", Track(2, "con.live"), "_con.live.flac"},
      {"{title}", Track(2, "LPT9"), "_LPT9.flac"},
      {"{title}", Track(2, "COM0"), "COM0.flac"},
      {"{title}", Track(2, "Console"), "Console.flac"},
      {"{title}", Track(2, "Wait... "), "Wait.flac"},
      {"{title}", Track(2, "..."), "Track 02.flac"},
      {"{title}", Track(2, kKana100), Repeated("\xe3\x81\x82", 83) + ".flac"},
      {"{n} - {title}", Track(2, kKana100), "02 - " + Repeated("\xe3\x81\x82", 81) + ".flac"},
      {"{n}: {title}?", Track(5, "Song"), "05_ Song_.flac"},
      {"{albumperformer}/{album}/{n} - {title}", Track(3, "Song"), "The Band/Live/03 - Song.flac"},
      {"{genre}/{n}", noGenre, "04.flac"},
      {"{album}/{n}", dots, "04.flac"},
      {"{album}/{n}", escape, ".._.._etc/04.flac"},
      {"a//{n}", Track(4, "x"), "a/04.flac"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.Template) + " with " + c.Fields.Title);
    // A namer remembers the names it has given, so each case gets a new one; with a shared one the
    // second 04.flac in the table would come out as "04 (2).flac".
    TrackNamer namer{NameTemplate(c.Template)};
    EXPECT_EQ(namer.Name(c.Fields, ".flac"), c.Expected);
  }
}

// Every component stays within 255 bytes, also once " (2)" is added, and is cut between
// characters, never inside one.
TEST(TrackNames, LongNamesCutBetweenCharacters) {
  TrackNamer namer{NameTemplate("{album}/{title}")};
  NameFields fields = Track(1, "x" + kKana100);
  fields.Album = kKana100;
  const std::string first = namer.Name(fields, ".flac");
  const std::string second = namer.Name(fields, ".flac");
  // The folder is 85 characters of 3 bytes, exactly 255. The file is 1 + 83 * 3 + 5, also 255.
  EXPECT_EQ(first, Repeated("\xe3\x81\x82", 85) + "/x" + Repeated("\xe3\x81\x82", 83) + ".flac");
  // " (2)" takes 4 more bytes, so the title has 246: "x" and 81 characters make 244, and one more
  // would make 247. The title is cut again to make room, and the suffix stays whole.
  EXPECT_EQ(second,
            Repeated("\xe3\x81\x82", 85) + "/x" + Repeated("\xe3\x81\x82", 81) + " (2).flac");
  // After "a" two of the three bytes are left, too few for the next character, so it goes
  // entirely; a limit of 4 keeps it.
  EXPECT_EQ(CutUtf8("a\xe3\x81\x82", 3), "a");
  EXPECT_EQ(CutUtf8("a\xe3\x81\x82", 4), "a\xe3\x81\x82");
}

// Names equal but for ASCII case are one name on FAT and NTFS.
TEST(TrackNames, EqualNamesMadeDistinct) {
  TrackNamer namer{NameTemplate("{title}")};
  EXPECT_EQ(namer.Name(Track(1, "Intro"), ".flac"), "Intro.flac");
  EXPECT_EQ(namer.Name(Track(2, "Intro"), ".flac"), "Intro (2).flac");
  // "INTRO (2)" would equal the earlier "Intro (2)" but for case, so the count goes on to 3, while
  // the track keeps its own capitals.
  EXPECT_EQ(namer.Name(Track(3, "INTRO"), ".flac"), "INTRO (3).flac");
  // The extension is part of the comparison, so the same title with .wv is still free.
  EXPECT_EQ(namer.Name(Track(4, "Intro"), ".wv"), "Intro.wv");
  // Names are compared together with their folders: the same title in two albums needs no number.
  TrackNamer folders{NameTemplate("{album}/{title}")};
  NameFields other = Track(2, "Intro");
  other.Album = "Other";
  EXPECT_EQ(folders.Name(Track(1, "Intro"), ".flac"), "Live/Intro.flac");
  EXPECT_EQ(folders.Name(other, ".flac"), "Other/Intro.flac");
}

// The template's own text is held to stricter rules than the values put into it: a ".." written in
// the template is refused, while one that comes from an album title is dropped. Field names are
// matched with their case, so {Title} is unknown.
TEST(TrackNames, TemplatesThatCannotNameAFileInsideTheFolder) {
  const struct {
    const char* Template;
    const char* Message;
  } kCases[] = {
      {"../{title}", "The file name template must stay inside the output folder"},
      {"{album}/../../{title}", "The file name template must stay inside the output folder"},
      {"./{title}", "The file name template must stay inside the output folder"},
      {"/music/{title}", "The file name template must stay inside the output folder"},
      {"{album}/", "The file name template ends without a file name"},
      {"", "The file name template ends without a file name"},
      {"{n} - {name}", "The file name template names an unknown field: {name}"},
      {"{Title}", "The file name template names an unknown field: {Title}"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Template);
    try {
      // The constructor itself must throw, before any track is named.
      NameTemplate t(c.Template);
      ADD_FAILURE() << "accepted";
    } catch (const NameTemplateError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  // A brace that opens no field is text.
  TrackNamer namer{NameTemplate("{n} {x")};
  EXPECT_EQ(namer.Name(Track(1, ""), ".wv"), "01 {x.wv");
}

// The names the rules give are taken as they are by a FAT file system with long names, and
// come back the same: written to a FAT image with mtools and listed again.
TEST(TrackNames, NamesSurviveAFatFileSystem) {
  if (::system("command -v mkfs.fat >/dev/null 2>&1 && command -v mcopy >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "mkfs.fat (dosfstools) or mcopy (mtools) is not installed";
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
  testing::TempDir dir;
  const std::string image = dir / "fat.img";
  // With -C mkfs.fat creates the image file itself, here of 4096 blocks of 1024 bytes.
  testing::ToolOutput({"mkfs.fat", "-C", image, "4096"});
  TrackNamer namer{NameTemplate("{album}/{n} - {title}")};
  NameFields album = Track(1, "AC/DC");
  album.Album = "Who? Me: \"Live\"...";
  // The titles cover refused characters, a reserved device name, a cut long name, trailing dots
  // and spaces, and a pair that needs a number to be distinct.
  const std::vector<std::string> titles = {
      "AC/DC", "Who? Me: \"Live\"", "CON", kKana100, "Trailing. . .", "Same", "Same", "a|b<c>d*e"};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    album.Number = 1;  // equal numbers, so the equal titles give equal names
    album.Title = titles[i];
    names.push_back(namer.Name(album, ".flac"));
  }
  // The tracks share one album, so the first name's folder serves for them all. It is made before
  // the copies, which need it to exist.
  const std::string folder = names[0].substr(0, names[0].find('/'));
  testing::ToolOutput({"mmd", "-i", image, "::/" + folder});
  testing::WriteFileBytes(dir / "track", "sound");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    testing::ToolOutput({"mcopy", "-i", image, dir / "track", "::/" + name});
  }
  std::vector<std::string> listed;
  const std::string out = testing::ToolOutput({"mdir", "-b", "-i", image, "::/" + folder});
  // Each pass takes the text up to the next newline; the loop ends when none is left.
  for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
    listed.push_back(out.substr(at, end - at));
  std::vector<std::string> expected;
  // mdir -b lists full paths that begin with "::/", so the expected names get the same prefix.
  for (const std::string& name : names) expected.push_back("::/" + name);
  // The listing follows the directory's order and not the tracks', so both sides are sorted before
  // they are compared.
  std::sort(listed.begin(), listed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace sorrelin::music
