// CommandLine: argument parsing for sorrelin-cli.
#include "cli/CommandLine.h"

namespace sorrelin {

std::string UsageText() {
  return "Usage: sorrelin-cli [--psx] [--cda] [--bin FILE] [--quiet] CUEFILE OUTPUT\n"
         "Splits the BIN image of a cue sheet into one file per track: OUTPUT_Track01.iso,\n"
         "OUTPUT_Track02.wav, ... beside OUTPUT (its name is cut before its first \".\").\n"
         "\n"
         "  --psx       truncate MODE2/2352 tracks to 2336 bytes a sector (PlayStation)\n"
         "  --cda       write audio tracks as raw .cda files instead of .wav\n"
         "  --bin FILE  the BIN image, when it is not found beside the cue sheet\n"
         "  --quiet     do not print the run log\n"
         "  --help      print this text\n"
         "  --version   print the version\n"
         "\n"
         "Exit status: 0 done, 1 error, 2 usage error, 130 cancelled (Ctrl-C).\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& Args) {
  CommandLine line;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--psx") {
      line.Psx = true;
    } else if (arg == "--cda") {
      line.Cda = true;
    } else if (arg == "--quiet" || arg == "-q") {
      line.Quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      line.Help = true;
    } else if (arg == "--version") {
      line.Version = true;
    } else if (arg == "--bin") {
      if (i + 1 == Args.size()) throw UsageError("option --bin needs a FILE");
      line.BinFile = Args[++i];
    } else if (arg.starts_with("--bin=")) {
      line.BinFile = arg.substr(6);
    } else {
      throw UsageError("unknown option " + arg);
    }
  }
  if (line.Help || line.Version) return line;
  if (operands.size() != 2) throw UsageError("expected CUEFILE and OUTPUT");
  line.CueFile = operands[0];
  line.Output = operands[1];
  return line;
}

std::string OutputNameOf(const std::string& Output) {
  return Output.find('/') == std::string::npos ? "./" + Output : Output;
}

}  // namespace sorrelin
