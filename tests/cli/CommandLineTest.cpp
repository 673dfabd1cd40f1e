// Tests of sorrelin-cli's arguments as the run's host answers them: the options of the
// "Tracks" settings, each form and the default.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ConsoleHost.h"

namespace sorrelin {
namespace {

TEST(CommandLine, TracksSettingsReachTheHost) {
  const struct {
    std::vector<std::string> args;
    GapSetting gaps;
    bool cue;
    bool chd = false;
  } cases[] = {
      {{"d.cue"}, GapSetting::LeaveOut, false},
      {{"--gaps=append", "d.cue"}, GapSetting::Append, false},
      {{"--gaps=prepend", "--cue", "d.cue", "out/"}, GapSetting::Prepend, true},
      {{"--gaps", "append", "d.cue"}, GapSetting::Append, false},
      {{"--gaps=append", "d.cue", "--gaps=leave-out"}, GapSetting::LeaveOut, false},
      {{"--cue", "d.cue"}, GapSetting::LeaveOut, true},
      {{"--chd", "--gaps=prepend", "d.chd"}, GapSetting::Prepend, false, true},
      // After "--" an option's word is an operand.
      {{"--", "--cue"}, GapSetting::LeaveOut, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ConsoleHost host(ParseCommandLine(c.args), stdout, stderr, false);
    EXPECT_EQ(host.Gaps(), c.gaps);
    EXPECT_EQ(host.WriteCueSheet(), c.cue);
    EXPECT_EQ(host.MakeChd(), c.chd);
  }
}

// The music options: the audio format (--cda is one of them; the last given counts), FLAC's
// level, the names' template; a wrong value, a template that leaves the output folder or names
// an unknown field, is a usage error that says why.
TEST(CommandLine, MusicSettingsReachTheHost) {
  const struct {
    std::vector<std::string> args;
    AudioSetting audio;
    int level;
    std::string names;
  } cases[] = {
      {{"d.cue"}, AudioSetting::Wav, 5, "{base}_Track{n}"},
      {{"--audio=flac", "d.cue"}, AudioSetting::Flac, 5, "{base}_Track{n}"},
      {{"--audio", "wavpack", "d.cue"}, AudioSetting::WavPack, 5, "{base}_Track{n}"},
      {{"--audio=flac", "--cda", "d.cue"}, AudioSetting::Cda, 5, "{base}_Track{n}"},
      {{"--cda", "--audio=wav", "d.cue"}, AudioSetting::Wav, 5, "{base}_Track{n}"},
      {{"--flac-level=8", "d.cue"}, AudioSetting::Wav, 8, "{base}_Track{n}"},
      {{"--flac-level", "0", "d.cue"}, AudioSetting::Wav, 0, "{base}_Track{n}"},
      {{"--names={n} - {title}", "d.cue"}, AudioSetting::Wav, 5, "{n} - {title}"},
      {{"--names", "{album}/{n}", "d.cue"}, AudioSetting::Wav, 5, "{album}/{n}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ConsoleHost host(ParseCommandLine(c.args), stdout, stderr, false);
    EXPECT_EQ(host.Audio(), c.audio);
    EXPECT_EQ(host.FlacLevel(), c.level);
    EXPECT_EQ(host.NameTemplate(), c.names);
  }
  const struct {
    std::vector<std::string> args;
    const char* message;
  } wrong[] = {
      {{"--audio=mp3", "d.cue"}, "option --audio needs wav, cda, flac or wavpack, not \"mp3\""},
      {{"d.cue", "--audio"}, "option --audio needs wav, cda, flac or wavpack"},
      {{"--flac-level=9", "d.cue"}, "option --flac-level needs a level from 0 to 8, not \"9\""},
      {{"--flac-level=-1", "d.cue"}, "option --flac-level needs a level from 0 to 8, not \"-1\""},
      {{"--names=../{n}", "d.cue"},
       "option --names: The file name template must stay inside the output folder"},
      {{"--names={n} {name}", "d.cue"},
       "option --names: The file name template names an unknown field: {name}"},
      {{"--names=", "d.cue"}, "option --names: The file name template ends without a file name"},
  };
  for (const auto& c : wrong) {
    SCOPED_TRACE(c.args.front());
    try {
      ParseCommandLine(c.args);
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Every form of the options and operands: an option's value in the same word or the next,
// options after the operands or between them, "--" before an operand that looks like an
// option, the short options among the long ones.
TEST(CommandLine, ArgumentFormsAndCombinations) {
  const std::optional<std::string> none;
  const struct {
    std::vector<std::string> args;
    std::string cue;
    std::optional<std::string> output, bin;
    bool cda, noClobber, quiet;
    Mode2Setting mode2;
  } cases[] = {
      {{"d.cue"}, "d.cue", none, none, false, false, false, Mode2Setting::Keep2352},
      {{"--bin=x.bin", "d.cue"},
       "d.cue",
       none,
       "x.bin",
       false,
       false,
       false,
       Mode2Setting::Keep2352},
      {{"--bin", "x.bin", "d.cue", "out/"},
       "d.cue",
       "out/",
       "x.bin",
       false,
       false,
       false,
       Mode2Setting::Keep2352},
      // A value that begins with "-" is the option's value, not an option.
      {{"--bin", "-q.bin", "d.cue"},
       "d.cue",
       none,
       "-q.bin",
       false,
       false,
       false,
       Mode2Setting::Keep2352},
      {{"d.cue", "out/", "-n", "--cda"},
       "d.cue",
       "out/",
       none,
       true,
       true,
       false,
       Mode2Setting::Keep2352},
      {{"-n", "--cda", "d.cue"}, "d.cue", none, none, true, true, false, Mode2Setting::Keep2352},
      {{"d.cue", "-q", "out/", "--psx"},
       "d.cue",
       "out/",
       none,
       false,
       false,
       true,
       Mode2Setting::Truncate2336},
      {{"--mode2", "2048", "d.cue", "--mode2=2352"},
       "d.cue",
       none,
       none,
       false,
       false,
       false,
       Mode2Setting::Keep2352},
      {{"--", "-n.cue"}, "-n.cue", none, none, false, false, false, Mode2Setting::Keep2352},
      {{"-q", "--", "-n.cue", "--cda"},
       "-n.cue",
       "--cda",
       none,
       false,
       false,
       true,
       Mode2Setting::Keep2352},
      {{"d.cue", "--", "--bin"},
       "d.cue",
       "--bin",
       none,
       false,
       false,
       false,
       Mode2Setting::Keep2352},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.CueFile, c.cue);
    EXPECT_EQ(line.Output, c.output);
    EXPECT_EQ(line.BinFile, c.bin);
    EXPECT_EQ(line.Audio, c.cda ? AudioSetting::Cda : AudioSetting::Wav);
    EXPECT_EQ(line.NoClobber, c.noClobber);
    EXPECT_EQ(line.Quiet, c.quiet);
    EXPECT_EQ(line.Mode2, c.mode2);
  }
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"-nq", "d.cue"},
                                                {"--cda=yes", "d.cue"},
                                                {"--bi", "x", "d.cue"},
                                                {"d.cue", "a", "b"},
                                                {"--", "d.cue", "a", "b"}}) {
    SCOPED_TRACE(wrong.front());
    EXPECT_THROW(ParseCommandLine(wrong), UsageError);
  }
}

// A batch's arguments: -o DIR in its three forms makes the operands INPUTs, one or many, the
// batch's options with it; without -o, many operands or a folder are refused, as are the
// batch's options, and --bin is refused inside a batch.
TEST(CommandLine, BatchArguments) {
  const std::string folder = std::filesystem::temp_directory_path().string();
  const struct {
    std::vector<std::string> args;
    std::string outputFolder;  // "!" for a usage error
    std::vector<std::string> inputs;
    std::optional<std::string> report;
  } cases[] = {
      {{"-o", "out", "a.cue"}, "out", {"a.cue"}, std::nullopt},
      {{"--output=out", "a.cue", "b.chd", folder}, "out", {"a.cue", "b.chd", folder}, std::nullopt},
      {{"a.cue", "--output", "out", "--report=r.tsv", "b.cue"}, "out", {"a.cue", "b.cue"}, "r.tsv"},
      {{"-r", "--flat", "--logs", "--stop-on-error", "--m3u", "--report", "r.tsv", "-o", "o", "x"},
       "o",
       {"x"},
       "r.tsv"},
      {{"a.cue", "b.cue", "c.cue"}, "!", {}, std::nullopt},
      {{folder}, "!", {}, std::nullopt},
      {{folder, "out/"}, "!", {}, std::nullopt},
      {{"--m3u", "a.cue", "out/"}, "!", {}, std::nullopt},
      {{"--report", "r.tsv", "a.cue"}, "!", {}, std::nullopt},
      {{"-o", "out"}, "!", {}, std::nullopt},
      {{"-o", "out", "--bin", "x.bin", "a.cue"}, "!", {}, std::nullopt},
      {{"-o", "-", "a.cue"}, "!", {}, std::nullopt},
      {{"a.cue", "-o"}, "!", {}, std::nullopt},
      // A flat batch's discs share DIR: their names must keep them apart.
      {{"--flat", "--names={n} - {title}", "-o", "out", "a.cue"}, "!", {}, std::nullopt},
      {{"--flat", "--names={base} {n}", "-o", "out", "a.cue"}, "out", {"a.cue"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    if (c.outputFolder == "!") {
      EXPECT_THROW(ParseCommandLine(c.args), UsageError);
      continue;
    }
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_TRUE(line.Batch.On);
    EXPECT_EQ(line.Batch.OutputFolder, c.outputFolder);
    EXPECT_EQ(line.Batch.Inputs, c.inputs);
    EXPECT_EQ(line.Batch.Report, c.report);
  }
  const CommandLine all = ParseCommandLine(cases[3].args);
  EXPECT_TRUE(all.Batch.Recursive && all.Batch.Flat && all.Batch.Logs && all.Batch.StopOnError &&
              all.Batch.Playlists);
  EXPECT_FALSE(ParseCommandLine({"a.cue", "out/"}).Batch.On);  // CUEFILE OUTPUT as ever
}

// The disc preservation options reach the host; those that need another refuse to stand alone.
TEST(CommandLine, PreservationOptionsReachTheHost) {
  const struct {
    std::vector<std::string> args;
    PreservationSettings want;
  } cases[] = {
      {{"d.cue"}, {}},
      {{"--preservation-set", "d.cue"}, {.Set = true, .Dat = {}}},
      {{"--hashes", "d.cue"}, {.Hashes = true, .Dat = {}}},
      {{"--md5", "d.cue"}, {.Hashes = true, .Md5 = true, .Dat = {}}},  // MD5 is shown with the rest
      {{"--dat", "r.zip", "d.cue"}, {.Dat = "r.zip"}},
      {{"--preservation-set", "--dat=r.dat", "--write-dat", "--dat-names", "d.cue"},
       {.Set = true, .Dat = "r.dat", .WriteDat = true, .DatNames = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const PreservationSettings got =
        ConsoleHost(ParseCommandLine(c.args), stdout, stderr, false).Preservation();
    EXPECT_EQ(got.Set, c.want.Set);
    EXPECT_EQ(got.Hashes, c.want.Hashes);
    EXPECT_EQ(got.Md5, c.want.Md5);
    EXPECT_EQ(got.Dat, c.want.Dat);
    EXPECT_EQ(got.WriteDat, c.want.WriteDat);
    EXPECT_EQ(got.DatNames, c.want.DatNames);
  }
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--write-dat", "d.cue"},
                                                {"--dat-names", "--dat", "r.dat", "d.cue"},
                                                {"--preservation-set", "--dat-names", "d.cue"},
                                                {"--dat", "d.cue"},
                                                {"--dat", "-", "d.cue"}}) {
    SCOPED_TRACE(wrong.front());
    EXPECT_THROW(ParseCommandLine(wrong), UsageError);
  }
}

}  // namespace
}  // namespace sorrelin
