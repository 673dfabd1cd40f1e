// Tests of BatchDiscovery: the fixture collection found whole and in order, each file once,
// links to folders left alone, the skipped sheets, the output folders mirrored or flat, and
// the clashes and unreadable folders refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "conversion/batch/BatchDiscovery.h"
#include "tests/conversion/batch/BatchTree.h"
#include "tests/support/DiscFixture.h"
#include "tests/support/TempDir.h"

namespace sorrelin::batch {
namespace {

namespace tree = testing::batch_tree;
using testing::WriteFileBytes;

// An entry as the tests compare it: paths below the test's folder, "!" for a refusal and
// "-" for a skip, followed by the refusal's message or the skip's reason.
struct Seen {
  std::string Path;
  std::string Output;  // the output folder below the test's folder, or "-" / "!" and why
  bool operator==(const Seen&) const = default;
};

// GoogleTest prints the values of a failed comparison through this operator, including those
// inside a vector; without it a mismatch would show as raw bytes of the struct.
std::ostream& operator<<(std::ostream& Out, const Seen& S) {
  return Out << "{" << S.Path << " -> " << S.Output << "}";
}

class BatchDiscoveryTest : public ::testing::Test {
 protected:
  // Takes the inputs by value because each is rewritten in place to its path in the test's folder.
  // A final "/" on an input or on Output is kept as written, so tests can try both spellings.
  std::vector<Seen> Discover(std::vector<std::string> Inputs, const std::string& Output,
                             bool Recursive, bool Flat = false) {
    for (std::string& input : Inputs) input = dir_ / input;
    const auto entries = DiscoverBatch({Inputs, dir_ / Output, Recursive, Flat});
    std::vector<Seen> seen;
    for (const BatchEntry& entry : entries) seen.push_back(Shown(entry));
    return seen;
  }

  // rfind with position 0 can match only at the start, which makes it a prefix test. A path
  // outside the test's folder comes back whole and so stands out in a failure. The expected paths
  // start at "in/" or "out/", which relies on dir_.Path() ending in "/".
  std::string Below(const std::string& Path) const {
    return Path.rfind(dir_.Path(), 0) == 0 ? Path.substr(dir_.Path().size()) : Path;
  }

  // The switch has no default, and Refuse leaves it for the last return, so the function has a
  // value to give on every path. Message is not passed through Below: a message that names files
  // must be expected with full paths, as the clash tests do.
  Seen Shown(const BatchEntry& Entry) const {
    switch (Entry.Action) {
      case EntryAction::Convert:
        return {Below(Entry.Path), Below(Entry.OutputFolder)};
      case EntryAction::Skip:
        return {Below(Entry.Path), "- " + Entry.Message};
      case EntryAction::Refuse:
        break;
    }
    return {Below(Entry.Path), "! " + Entry.Message};
  }

  // Makes the folders above Path as needed, so a test can name a nested sheet directly. The
  // default text names an image that is not written here; the tests still expect such sheets as
  // Convert, since discovery does not ask for the image.
  void Sheet(const std::string& Path, const std::string& Text = "FILE \"x.bin\" BINARY\n") {
    std::filesystem::create_directories(std::filesystem::path(dir_ / Path).parent_path());
    WriteFileBytes(dir_ / Path, Text);
  }

  // GoogleTest builds a new fixture object for each test, so links and permissions set by one test
  // cannot reach the next.
  testing::TempDir dir_;
};

// Files and folders are interleaved by byte value: Damaged.cue, then Deep/, then Missing.cue. The
// CP932 name begins with 0x83, so it comes last only if bytes compare as unsigned. The link
// Deep/Loop leads back to the top; following it would list Alpha.cue again below Deep/Loop.
TEST_F(BatchDiscoveryTest, FindsTheCollectionInOrderWithItsFoldersMirrored) {
  tree::MakeBatchTree(dir_.SubFolder("in"));
  const std::string cp932 = tree::kGoodCp932;
  // Cuts the four bytes of ".cue". The stem holds the byte 0x5C, which must pass as an ordinary
  // byte of the name and not as a separator.
  const std::string cp932Name = cp932.substr(0, cp932.size() - 4);
  const std::vector<Seen> expected{
      {"in/Alpha.cue", "out/Alpha/"},
      {"in/Broken.cue", "out/Broken/"},
      {"in/Damaged.cue", "out/Damaged/"},
      {"in/Deep/Er/Beta.cue", "out/Deep/Er/Beta/"},
      {"in/Earlier/Alpha_Tracks.cue", "- a track sheet this program wrote"},
      {"in/Games/Quest (Disc 1) (USA).cue", "out/Games/Quest (Disc 1) (USA)/"},
      {"in/Games/Quest (Disc 2) (USA).cue", "out/Games/Quest (Disc 2) (USA)/"},
      {"in/Games/Saga (Disc 3) (USA).cue", "out/Games/Saga (Disc 3) (USA)/"},
      {"in/Missing.cue", "out/Missing/"},
      {"in/" + cp932, "out/" + cp932Name + "/"},
  };
  EXPECT_EQ(Discover({"in"}, "out", true), expected);
}

// The input is given as "in/" here, and the paths found must still hold a single "/" after the
// folder's name.
TEST_F(BatchDiscoveryTest, WithoutRecursionOnlyTheFolderItself) {
  tree::MakeBatchTree(dir_.SubFolder("in"));
  std::vector<std::string> found;
  for (const Seen& seen : Discover({"in/"}, "out", false)) found.push_back(seen.Path);
  EXPECT_EQ(found, (std::vector<std::string>{"in/Alpha.cue", "in/Broken.cue", "in/Damaged.cue",
                                             "in/Missing.cue", "in/" + tree::kGoodCp932}));
}

TEST_F(BatchDiscoveryTest, FlatPutsEveryDiscInTheOutputFolder) {
  tree::MakeBatchTree(dir_.SubFolder("in"));
  for (const Seen& seen : Discover({"in"}, "out/", true, true)) {
    SCOPED_TRACE(seen.Path);
    // Only the earlier run's track sheet is passed over. A refusal starts with "!" and would fail
    // the check below, so this also shows that discs with different names can share one folder
    // without a clash.
    if (seen.Output[0] != '-') {
      EXPECT_EQ(seen.Output, "out/");
    }
  }
}

// Trace of the call: in/sub/b.cue is named itself, so it gets out/b/ and not the mirrored
// out/sub/b/ that walking "in" would give it. Walking "in" adds a.cue and passes over b.cue,
// already taken; "in/sub" and "in/a.cue" then add nothing.
TEST_F(BatchDiscoveryTest, EachFileOnceHoweverItIsReached) {
  Sheet("in/a.cue");
  Sheet("in/sub/b.cue");
  // A hard link is a second name of the same file with no target to resolve, so comparing resolved
  // paths would not reveal the duplicate; the file's own identity has to be compared.
  ASSERT_EQ(::link((dir_ / "in/a.cue").c_str(), (dir_ / "in/sub/hard.cue").c_str()), 0);
  // A link's target is read from the folder that holds the link, so "../a.cue" in in/sub means
  // in/a.cue.
  ASSERT_EQ(::symlink("../a.cue", (dir_ / "in/sub/soft.cue").c_str()), 0);
  // The file named first keeps its place; the folder then gives the rest, each once.
  EXPECT_EQ(Discover({"in/sub/b.cue", "in", "in/sub", "in/a.cue"}, "out", true),
            (std::vector<Seen>{{"in/sub/b.cue", "out/b/"}, {"in/a.cue", "out/a/"}}));
}

TEST_F(BatchDiscoveryTest, LinksToFoldersAreNotFollowed) {
  Sheet("in/a.cue");
  Sheet("elsewhere/far.cue");
  ASSERT_EQ(::symlink("../elsewhere", (dir_ / "in/far").c_str()), 0);
  // A link to its own folder: a walk that followed it would meet the same folder again at every
  // level.
  ASSERT_EQ(::symlink(".", (dir_ / "in/self").c_str()), 0);
  // The name ends in .cue but the target is a folder, so the entry is neither a disc nor a folder
  // to walk.
  ASSERT_EQ(::symlink("../elsewhere", (dir_ / "in/folder.cue").c_str()), 0);
  EXPECT_EQ(Discover({"in"}, "out", true), (std::vector<Seen>{{"in/a.cue", "out/a/"}}));
  // A link named as an input is followed: the user chose it.
  EXPECT_EQ(Discover({"in/far"}, "out", true), (std::vector<Seen>{{"in/far/far.cue", "out/far/"}}));
}

// The extension is what follows the last dot of a name that has something before it: "c.cue.txt"
// is a .txt, "cue" has no dot, and ".chd" is all name.
TEST_F(BatchDiscoveryTest, ExtensionsInAnyLetterCaseAndNothingElse) {
  for (const char* name : {"a.CUE", "b.Chd", "c.cue.txt", "d.bin", "cue", ".chd"})
    Sheet(std::string("in/") + name);
  // A real folder with a disc's extension is not a disc, but a recursive walk still enters it and
  // finds e.cue.
  std::filesystem::create_directories(dir_ / "in/folder.cue");
  Sheet("in/folder.cue/e.cue");
  ASSERT_EQ(::mkfifo((dir_ / "in/pipe.cue").c_str(), 0600), 0);  // opening it would wait
  EXPECT_EQ(Discover({"in"}, "out", false),
            (std::vector<Seen>{{"in/a.CUE", "out/a/"}, {"in/b.Chd", "out/b/"}}));
  // Called directly because Seen does not carry Kind, which is checked here for each extension.
  const auto entries = DiscoverBatch({{dir_ / "in"}, dir_ / "out", true, false});
  // An ASSERT, so that a shorter list ends the test before the indexing below reads past its end.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Kind, DiscKind::CueSheet);
  EXPECT_EQ(entries[1].Kind, DiscKind::Chd);
  EXPECT_EQ(Shown(entries[2]), (Seen{"in/folder.cue/e.cue", "out/folder.cue/e/"}));
}

// Naming a file replaces the test of its extension. Only the last extension is cut, so "Vol.
// 2.cue" gives "Vol. 2". The file in/gone.cue does not exist and is still expected as Convert:
// discovery leaves that error to a later step.
TEST_F(BatchDiscoveryTest, AnInputFileIsADiscWhateverItIs) {
  Sheet("in/Vol. 2.cue");
  Sheet("in/notes.txt");
  EXPECT_EQ(Discover({"in/Vol. 2.cue", "in/notes.txt", "in/gone.cue"}, "out", false),
            (std::vector<Seen>{{"in/Vol. 2.cue", "out/Vol. 2/"},
                               {"in/notes.txt", "out/notes/"},
                               {"in/gone.cue", "out/gone/"}}));
}

TEST_F(BatchDiscoveryTest, SheetsInsideTheOutputFolderAreSkipped) {
  Sheet("in/a.cue");
  Sheet("in/out/old/a.cue");
  Sheet("in/out/b.cue");
  ASSERT_EQ(::symlink("in/out", (dir_ / "outlink").c_str()), 0);
  const std::string inside = "- inside the output folder";
  // OUT named through a link is the same folder; so is an input below OUT, named on its own.
  for (const std::string out : {"in/out", "outlink/"}) {
    SCOPED_TRACE(out);
    // The disc's folder keeps the spelling OUT was given in, with a "/" added only where it lacks
    // one: "in/out" gives "in/out/a/", "outlink/" gives "outlink/a/".
    const std::string a = (out.back() == '/' ? out : out + "/") + "a/";
    EXPECT_EQ(Discover({"in"}, out, true),
              (std::vector<Seen>{
                  {"in/a.cue", a}, {"in/out/b.cue", inside}, {"in/out/old/a.cue", inside}}));
    EXPECT_EQ(Discover({"in/out/old"}, out, true),
              (std::vector<Seen>{{"in/out/old/a.cue", inside}}));
    // Even a file named on its own, otherwise taken as a disc whatever it is, is skipped when it
    // lies below OUT.
    EXPECT_EQ(Discover({"in/out/b.cue"}, out, true), (std::vector<Seen>{{"in/out/b.cue", inside}}));
  }
}

// Two things must hold together for a skip: a DAT beside the sheet whose author is this program,
// and FILE lines that name the images as this program would for a sheet called G. Each case
// expected as Convert breaks just one of them.
TEST_F(BatchDiscoveryTest, PreservationSetsThisProgramWroteAreSkipped) {
  const std::string ours =
      "<?xml version=\"1.0\"?>\n<datafile>\n\t<header>\n\t\t<name>G</name>\n"
      "\t\t<author>Sorrelin 1.4.0</author>\n\t</header>\n</datafile>\n";
  const std::string theirs =
      "<?xml version=\"1.0\"?>\n<datafile>\n\t<header>\n\t\t<name>G</name>\n"
      "\t\t<author>Another</author>\n\t</header>\n</datafile>\n";
  // The two sheets differ only in tracks 1 to 9, "01" against "1". With twelve tracks the number
  // has two digits throughout, while the two-track case uses one digit, so the width follows the
  // track count.
  std::string twelve, unpadded;
  for (int n = 1; n <= 12; ++n) {
    const std::string number = std::to_string(n);
    twelve += "FILE \"G (Track " + std::string(n < 10 ? "0" : "") + number + ").bin\" BINARY\r\n";
    unpadded += "FILE \"G (Track " + number + ").bin\" BINARY\r\n";
  }
  const struct {
    const char* Name;
    std::string Sheet;
    std::string Dat;  // empty: none
    bool Skipped;
  } cases[] = {
      {"two tracks, our DAT",
       "FILE \"G (Track 1).bin\" BINARY\r\nFILE \"G (Track 2).bin\" BINARY\r\n", ours, true},
      {"one track", "FILE \"G.bin\" BINARY\r\n", ours, true},
      {"twelve tracks, padded", twelve, ours, true},
      {"no DAT: a database's own dump", "FILE \"G.bin\" BINARY\r\n", "", false},
      {"another program's DAT", "FILE \"G.bin\" BINARY\r\n", theirs, false},
      {"another image name", "FILE \"H.bin\" BINARY\r\n", ours, false},
      {"tracks out of order",
       "FILE \"G (Track 2).bin\" BINARY\r\nFILE \"G (Track 1).bin\" BINARY\r\n", ours, false},
      {"unpadded past nine", unpadded, ours, false},
  };
  dir_.SubFolder("in");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case reuses the names G.cue and G.dat; a DAT left from the case before would turn the
    // "no DAT" case into a skip.
    dir_.Empty("in");
    Sheet("in/G.cue", c.Sheet);
    if (!c.Dat.empty()) WriteFileBytes(dir_ / "in/G.dat", c.Dat);
    const Seen expected{"in/G.cue",
                        c.Skipped ? "- a preservation set this program wrote" : "out/G/"};
    EXPECT_EQ(Discover({"in"}, "out", false), std::vector<Seen>{expected});
  }
}

// "Game.chd" sorts before "Game.cue", so the CHD keeps out/Game/ and the sheet is refused. The two
// Solo sheets clash only when flat: mirrored, x/ and y/ keep them apart.
TEST_F(BatchDiscoveryTest, TwoDiscsForOneFolderTheLaterRefused) {
  Sheet("in/Game.cue");
  Sheet("in/Game.chd");
  Sheet("in/x/Solo.cue");
  Sheet("in/y/Solo.cue");
  EXPECT_EQ(Discover({"in"}, "out", true),
            (std::vector<Seen>{
                {"in/Game.chd", "out/Game/"},
                {"in/Game.cue", "! its files would replace those of " + (dir_ / "in/Game.chd") +
                                    " in " + (dir_ / "out/Game/")},
                {"in/x/Solo.cue", "out/x/Solo/"},
                {"in/y/Solo.cue", "out/y/Solo/"}}));
  const auto flat = Discover({"in"}, "out", true, true);
  ASSERT_EQ(flat.size(), 4u);
  // When flat, discs share out/ by design, so the clash is one of equal names and not of equal
  // folders.
  EXPECT_EQ(flat[3],
            (Seen{"in/y/Solo.cue", "! its files would replace those of " +
                                       (dir_ / "in/x/Solo.cue") + " in " + (dir_ / "out/")}));
}

TEST_F(BatchDiscoveryTest, AnUnreadableFolderIsRefusedAndTheRestFound) {
  Sheet("in/a.cue");
  Sheet("in/shut/b.cue");
  // With no permission bits the folder can be seen in its parent but not listed. They are given
  // back at the end, so that the folder's contents can be removed again.
  ASSERT_EQ(::chmod((dir_ / "in/shut").c_str(), 0), 0);
  const std::vector<Seen> expected{{"in/a.cue", "out/a/"}, {"in/shut/", "! File access denied"}};
  if (::geteuid() != 0) {
    EXPECT_EQ(Discover({"in"}, "out", true), expected);
  } else {
    // Root reads any folder: the walk runs as nobody, in a child, which says by its exit code.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // The group goes first: after setuid the process is no longer root and setgid would be
      // denied. The child then leaves by _exit, which runs no destructors, so it does not delete
      // the tree its parent still uses.
      const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
      ::_exit(!dropped ? 2 : Discover({"in"}, "out", true) == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False if a signal killed the child, in which case the exit code below would mean nothing.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: other entries; 2: could not become nobody";
  }
  ::chmod((dir_ / "in/shut").c_str(), 0700);
}

}  // namespace
}  // namespace sorrelin::batch
