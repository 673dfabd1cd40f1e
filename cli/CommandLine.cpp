// CommandLine: argument parsing for sorrelin-cli.
#include "cli/CommandLine.h"

#include "conversion/music/TrackNames.h"
#include "platform/FileSystem.h"
#include "platform/LocalPath.h"

namespace sorrelin {

// Turns the argument vector into a CommandLine and holds the help text that describes it.
// ParseCommandLine walks the arguments once and hands what it does not match itself to the music,
// batch and preservation parsers, which advance the shared index only when they take a separate
// value. Rules that join several options are checked after that walk, when the order of the
// arguments no longer matters. Operands get their meaning last, as batch inputs or as cue sheet
// and output, and OutputNameOf can then resolve the optional output to a name. The help text is
// written by hand, so a new option or default needs an edit in both places.
std::string UsageText() {
  return "Usage: sorrelin-cli [OPTION]... CUEFILE [OUTPUT]\n"
         "  or:  sorrelin-cli [OPTION]... -o DIR INPUT...\n"
         "Splits the BIN image of a cue sheet into one file per track: data tracks become\n"
         "NAME_Track01.iso, ..., audio tracks NAME_Track02.wav (or .cda), ...\n"
         "CUEFILE may be a CHD image of a CD instead (game.chd), which chdman extracts.\n"
         "\n"
         "OUTPUT is where the track files go and what NAME is:\n"
         "  a name, such as out/disc.iso   out/disc_Track01.iso, ... (cut before its last \".\")\n"
         "  a folder, such as out or out/  out/CUE_Track01.iso, ... (CUE: the cue sheet's file\n"
         "                                 name cut before its last \".\")\n"
         "  left out                       the current folder, as a folder\n"
         "\n"
         "  -n, --no-clobber  replace no existing track file: end before writing anything\n"
         "                    when one exists, naming it\n"
         "      --mode2=SIZE  how MODE2/2352 tracks are written: 2352 (the default) whole\n"
         "                    sectors; 2336: cut to 2336 bytes a sector (PlayStation); 2048:\n"
         "                    the 2048 bytes of Form 1 data, an ISO that can be mounted\n"
         "      --psx         the same as --mode2=2336\n"
         "      --audio=FORMAT  how audio tracks are written: wav (the default), cda (raw\n"
         "                    audio, no header), flac or wavpack (lossless, tagged from the\n"
         "                    cue sheet, encoded on every processor)\n"
         "      --cda         the same as --audio=cda\n"
         "      --flac-level=N  FLAC compression from 0 (fastest) to 8 (smallest); 5 by default\n"
         "      --names=TEMPLATE  names of the track files, from the cue sheet's words:\n"
         "                    {n} track number, {title} (\"Track NN\" when none), {performer},\n"
         "                    {album}, {albumperformer}, {date}, {genre}, {base} (NAME); a \"/\"\n"
         "                    makes folders inside the output folder. The default is\n"
         "                    {base}_Track{n}; try \"{n} - {title}\". Characters that FAT,\n"
         "                    exFAT or NTFS refuse become \"_\"; equal names get \" (2)\"\n"
         "      --gaps=WHERE  where each track's gap (its INDEX 00 to its INDEX 01) goes:\n"
         "                    leave-out (the default): in no track file; append: at the end\n"
         "                    of the track before it; prepend: at the start of its own track\n"
         "      --cue         also write NAME_Tracks.cue, a cue sheet for the track files\n"
         "      --chd         also make NAME.chd, a CHD image of the tracks, with chdman\n"
         "      --no-check    do not check data sectors (their EDC, address and mode)\n"
         "      --bin FILE    read the cue sheet's (first) image from FILE\n"
         "\n"
         "Disc preservation (the layout of the preservation databases' DATs):\n"
         "      --preservation-set  write every track raw (2352 bytes a sector, from its\n"
         "                    INDEX 00, track 1 from the disc's start, audio little-endian)\n"
         "                    as NAME (Track N).bin (NAME.bin for one track) and NAME.cue;\n"
         "                    --mode2, --psx, --cda, --gaps and --cue do not apply. A cooked\n"
         "                    data track (MODE1/2048, MODE2/2336) ends the run before\n"
         "                    anything is written\n"
         "      --hashes      log each track's size, CRC-32 and SHA-1 as the set holds it,\n"
         "                    whatever the track files are cut to\n"
         "      --md5         the same, with MD5\n"
         "      --dat FILE    verify the tracks against a Logiqx DAT (.dat, .xml, or a .zip\n"
         "                    holding one): a line per track, then the verdict\n"
         "      --write-dat   with --preservation-set: also write NAME.dat, a DAT of the set\n"
         "      --dat-names   with --preservation-set and --dat: when every track matches\n"
         "                    one game, the set's files take the names the DAT gives them\n"
         "  -q, --quiet       do not print the run log\n"
         "\n"
         "A batch (-o DIR INPUT...; needed for more than one INPUT or a folder): each INPUT a\n"
         "cue sheet, a CHD image or a folder (its *.cue and *.chd files, any letter case).\n"
         "Each disc is converted as alone into DIR/NAME/ (NAME: its sheet's name cut before\n"
         "its last \".\"), mirroring the sub-folders below a folder INPUT, its log after a\n"
         "line \"Disc N of M: SHEET\"; a failed disc is named and the batch goes on. Sheets\n"
         "this program wrote (*_Tracks.cue, its preservation sets) and sheets inside DIR are\n"
         "skipped. At the end: \"12 discs: 9 converted, 1 damaged, 1 not verified, 1 failed\",\n"
         "then a line for each disc not converted cleanly, with its reason.\n"
         "  -o, --output=DIR  the folder of the batch's discs (made when missing)\n"
         "  -r, --recursive   also the sub-folders of folder INPUTs (links to folders are\n"
         "                    not followed; each file counts once)\n"
         "      --flat        every disc into DIR itself, not DIR/NAME/ (a --names template\n"
         "                    must then hold {base})\n"
         "      --logs        each disc's log also to DIR/NAME/NAME.log\n"
         "      --stop-on-error  stop at the first disc that fails\n"
         "      --report FILE    a TSV of the discs: sheet, status, tracks, verdict, message\n"
         "      --m3u         GAME.m3u for the discs of a game (\"Game (Disc 1)\", \"(Disc 2\n"
         "                    of 3)\", \"(Disk 1)\", \"(CD1)\"): their written cue sheets, in\n"
         "                    disc order, relative to it; turns --cue on\n"
         "  -h, --help        print this text\n"
         "      --version     print the version\n"
         "\n"
         "The run log goes to standard output; warnings and errors go to standard error, each\n"
         "error naming the file it concerns and the cue sheet line it comes from:\n"
         "  sorrelin-cli: disc.cue:7: '0X' is not a valid integer value.\n"
         "\n"
         "Examples:\n"
         "  sorrelin-cli game.cue                  tracks of game.cue into the current folder\n"
         "  sorrelin-cli -n game.cue tracks/       into tracks/, replacing nothing\n"
         "  sorrelin-cli --psx --bin /media/GAME.BIN game.cue out/game\n"
         "  sorrelin-cli --mode2=2048 game.cue iso/  the disc's files as an ISO to mount\n"
         "  sorrelin-cli --audio=flac --names=\"{albumperformer}/{album}/{n} - {title}\" \\\n"
         "      album.cue music/                 an album as tagged FLAC files in folders\n"
         "  sorrelin-cli -r --m3u --report r.tsv -o out/ games/  a whole collection\n"
         "\n"
         "Images: BINARY (raw sectors), MOTOROLA (audio big-endian), WAVE; FLAC, WavPack and\n"
         "AIFF/AIFF-C files are decoded, known by their content whatever their type word says;\n"
         "all audio must be 16-bit stereo at 44100 Hz. An image is looked for beside the cue\n"
         "sheet under its name, then in any letter case; a name that is no UTF-8 also as\n"
         "Windows-1252 and then CP932 (Shift-JIS) read it.\n"
         "\n"
         "Raw data sectors are checked as they are copied; a track with sectors that fail is\n"
         "still written, with a warning that names the first of them. An image shorter than\n"
         "its cue sheet is written as far as it goes, with a warning after each short track.\n"
         "A hybrid WavPack image without its correction file is decoded lossy, with a warning.\n"
         "FLAC and WavPack tracks carry the MD5 of their audio and tags from the cue sheet\n"
         "(TITLE, ARTIST, ALBUM, ALBUMARTIST, COMPOSER, TRACKNUMBER, TRACKTOTAL, DATE, GENRE,\n"
         "COMMENT, ISRC, DISCNUMBER, DISCTOTAL, REPLAYGAIN_*, from its REM lines as rippers\n"
         "write them); the cue sheet for them names them FILE \"NAME.flac\" WAVE (chdman does\n"
         "not read FLAC).\n"
         "\n"
         "CHD images, in (a CHD as CUEFILE) and out (--chd), need chdman (Debian package\n"
         "mame-tools). A CHD is extracted into a hidden folder in OUTPUT's folder, removed\n"
         "after the run; its data is checked against the CHD's own checksum.\n"
         "\n"
         "Exit status: 0 done, 1 error, 2 usage error, 3 written, but the image's data is\n"
         "incomplete, damaged or lossy, 4 written, but not verified against the DAT (3 comes\n"
         "first), 130 cancelled by Ctrl-C (129 by SIGHUP, 143 by SIGTERM).\n"
         "A batch: 0 every disc converted (and verified, with a DAT), 1 a disc failed, 2 usage\n"
         "error, 3 a disc damaged or short and none failed, 4 a disc not verified and none\n"
         "failed or damaged; a signal stops it after the sector being copied (the unfinished\n"
         "track deleted, the discs not started listed) with 130, 143 or 129.\n";
}

namespace {

// Both spellings, "--mode2 SIZE" and "--mode2=SIZE", end here. The text is compared whole and not
// read as a number, so "02048" is refused, and so is the empty value left by a bare "--mode2=".
Mode2Setting ParseMode2(const std::string& Value) {
  if (Value == "2352") return Mode2Setting::Keep2352;
  if (Value == "2336") return Mode2Setting::Truncate2336;
  if (Value == "2048") return Mode2Setting::Extract2048;
  throw UsageError("option --mode2 needs 2352, 2336 or 2048, not \"" + Value + "\"");
}

// Takes the three words exactly, in lower case and unabbreviated. There is no fallback to the
// default: "--gaps=" with nothing after it is an error, not LeaveOut.
GapSetting ParseGaps(const std::string& Value) {
  if (Value == "leave-out") return GapSetting::LeaveOut;
  if (Value == "append") return GapSetting::Append;
  if (Value == "prepend") return GapSetting::Prepend;
  throw UsageError("option --gaps needs leave-out, append or prepend, not \"" + Value + "\"");
}

// "-" names no file here: the cue sheet, its images and the track files are files. Nor does an
// empty name, which the system would take as no file at all and a folder name as the current
// folder.
void RefuseStandardStream(const std::string& Value, const char* What) {
  // Tested first so that an empty value gets its own message; "--dat=" and "--output=" with
  // nothing after the sign arrive here as empty strings.
  if (Value.empty()) throw UsageError(std::string(What) + " is an empty name; name a file");
  // Only the bare dash is refused: "./-" differs as text and passes, which is the way out the
  // message offers.
  if (Value == "-")
    throw UsageError(std::string(What) +
                     " \"-\": standard input and output cannot be used; name "
                     "a file (./- for a file named -)");
}

// The options of a batch, at Args[I]: true when it is one (I then past its value).
bool ParseBatchOption(const std::vector<std::string>& Args, std::size_t& I, BatchLine& Batch) {
  const std::string& arg = Args[I];
  // Fetches the option's value in either spelling. Prefix is the length of the option word, which
  // is also the index of the "=" when one follows. The caller must already have matched arg as the
  // bare word or the word plus "=", because the length alone decides here.
  const auto value = [&](const char* Option, std::size_t Prefix) {
    // For "--output=out" the size 12 exceeds 8, so substr(9) gives "out". "--output=" has size 9
    // and gives an empty string, which RefuseStandardStream then rejects. "-o" has size 2, not
    // more than 2, and goes on to the next argument.
    if (arg.size() > Prefix) return arg.substr(Prefix + 1);
    if (I + 1 == Args.size()) throw UsageError(std::string("option ") + Option + " needs a name");
    return Args[++I];
  };
  // The short form has no joined spelling: "-oout" matches nothing here and ends as an unknown
  // option.
  if (arg == "-o" || arg == "--output" || arg.starts_with("--output=")) {
    // This flag alone makes the command line a batch; CheckBatch and ParseCommandLine branch on
    // it, whatever the number of operands.
    Batch.On = true;
    Batch.OutputFolder = arg == "-o" ? value("-o", 2) : value("--output", 8);
    RefuseStandardStream(Batch.OutputFolder, "-o DIR");
  } else if (arg == "-r" || arg == "--recursive") {
    Batch.Recursive = true;
  } else if (arg == "--flat") {
    Batch.Flat = true;
  } else if (arg == "--logs") {
    Batch.Logs = true;
  } else if (arg == "--stop-on-error") {
    Batch.StopOnError = true;
  } else if (arg == "--m3u") {
    Batch.Playlists = true;
  } else if (arg == "--report" || arg.starts_with("--report=")) {
    // Report is an optional, so its being set marks that the option was given; CheckBatch relies
    // on that to refuse it outside a batch.
    Batch.Report = value("--report", 8);
    RefuseStandardStream(*Batch.Report, "--report");
  } else {
    return false;
  }
  return true;
}

// The disc preservation options: true when Args[I] is one (I moved past its value).
bool ParsePreservationOption(const std::vector<std::string>& Args, std::size_t& I,
                             PreservationSettings& Set) {
  const std::string& arg = Args[I];
  if (arg == "--preservation-set") {
    Set.Set = true;
  } else if (arg == "--hashes") {
    Set.Hashes = true;
  } else if (arg == "--md5") {
    // Turns the hashes on as well, so --md5 works without --hashes and in either order with it.
    Set.Hashes = Set.Md5 = true;
  } else if (arg == "--write-dat") {
    Set.WriteDat = true;
  } else if (arg == "--dat-names") {
    Set.DatNames = true;
  } else if (arg == "--dat") {
    if (I + 1 == Args.size()) throw UsageError("option --dat needs a FILE");
    Set.Dat = Args[++I];
    RefuseStandardStream(Set.Dat, "--dat");
  } else if (arg.starts_with("--dat=")) {
    // Six is the length of "--dat=", so "--dat=set.dat" leaves "set.dat".
    Set.Dat = arg.substr(6);
    RefuseStandardStream(Set.Dat, "--dat");
  } else {
    return false;
  }
  return true;
}

// Many operands, or a folder, are a batch, which needs the folder its discs go to.
void CheckBatch(CommandLine& Line, std::vector<std::string>& Operands) {
  const BatchLine& batch = Line.Batch;
  if (batch.On) {
    // A batch takes one INPUT or more, with no upper limit. Whether an INPUT exists is not looked
    // at here.
    if (Operands.empty()) throw UsageError("expected -o DIR INPUT...");
    // Refused even when the batch has a single INPUT, since the test is on the batch flag and not
    // on the number of discs.
    if (Line.BinFile) throw UsageError("option --bin names the image of one disc, not a batch's");
    for (const std::string& input : Operands) RefuseStandardStream(input, "INPUT");
    // Every disc of a flat batch writes into DIR: names without the disc's own would let one
    // disc's tracks replace another's.
    if (batch.Flat && Line.Names.find("{base}") == std::string::npos)
      throw UsageError("option --flat needs a --names template that holds {base}");
    // The operands are handed over here, after the last check that reads them; the vector must not
    // be relied on afterwards.
    Line.Batch.Inputs = std::move(Operands);
    return;
  }
  // Two operands are the ordinary CUEFILE and OUTPUT, so only a third one, or a folder in first
  // place, shows that a batch was meant: "a.cue out" passes, "a.cue b.cue c.cue" does not. The
  // emptiness test must come before Operands[0].
  if (Operands.size() > 2 || (!Operands.empty() && IsFolder(Operands[0])))
    throw UsageError("a batch of several INPUTs or a folder needs -o DIR");
  // Reached only without -o. It runs before the operand count is checked in ParseCommandLine, so a
  // lone "-r" gets this message and not the one about CUEFILE.
  if (batch.Recursive || batch.Flat || batch.Logs || batch.StopOnError || batch.Report ||
      batch.Playlists)
    throw UsageError(
        "options -r, --flat, --logs, --stop-on-error, --report and --m3u need a "
        "batch: -o DIR INPUT...");
}

// Runs once all arguments are read, so --write-dat may stand before --preservation-set. It applies
// to single discs and batches alike.
void RefuseLonePreservationOptions(const PreservationSettings& Set) {
  if (Set.WriteDat && !Set.Set) throw UsageError("option --write-dat needs --preservation-set");
  // An empty Dat can stand for "no --dat given" because ParsePreservationOption refuses an empty
  // name when it reads one.
  if (Set.DatNames && (!Set.Set || Set.Dat.empty()))
    throw UsageError("option --dat-names needs --preservation-set and --dat");
}

// The value of the option Name given as "--NAME=VALUE" or "--NAME VALUE" at Args[I] (I then
// moves past it); nothing when Args[I] is not that option.
std::optional<std::string> OptionValue(const std::vector<std::string>& Args, std::size_t& I,
                                       const std::string& Name, const char* Needs) {
  const std::string& arg = Args[I];
  // With the Name "--audio", 7 characters long, "--audio=flac" gives substr(8), which is "flac".
  // "--names=" gives an empty string, which is still a value: the optional is engaged, so the
  // caller takes its branch and does not try other options.
  if (arg.starts_with(Name + "=")) return arg.substr(Name.size() + 1);
  if (arg != Name) return std::nullopt;
  // Tested before ++I, which would otherwise run past the end when the option is the last
  // argument. Needs completes the message, for example "a TEMPLATE".
  if (I + 1 == Args.size()) throw UsageError("option " + Name + " needs " + Needs);
  return Args[++I];
}

// Case matters, so "FLAC" is refused; the error quotes the value as it was typed.
AudioSetting ParseAudio(const std::string& Value) {
  if (Value == "wav") return AudioSetting::Wav;
  if (Value == "cda") return AudioSetting::Cda;
  if (Value == "flac") return AudioSetting::Flac;
  if (Value == "wavpack") return AudioSetting::WavPack;
  throw UsageError("option --audio needs wav, cda, flac or wavpack, not \"" + Value + "\"");
}

// Accepts exactly one character, so "05", "+5" and "9" are all refused, and there is no number
// conversion that could overflow or stop half way.
int ParseFlacLevel(const std::string& Value) {
  if (Value.size() != 1 || Value[0] < '0' || Value[0] > '8')
    throw UsageError("option --flac-level needs a level from 0 to 8, not \"" + Value + "\"");
  // The digits are consecutive in the character set, so '5' - '0' is 5; the check above keeps the
  // result within 0 to 8.
  return Value[0] - '0';
}

// The options of audio formats and names: --audio, --cda, --flac-level, --names. False when
// Args[I] is none of them.
bool ParseMusicOption(const std::vector<std::string>& Args, std::size_t& I, CommandLine& Line) {
  if (Args[I] == "--cda") {
    // Writes the same field as --audio, so the later of the two wins: "--cda --audio=flac" gives
    // FLAC.
    Line.Audio = AudioSetting::Cda;
  } else if (auto audio = OptionValue(Args, I, "--audio", "wav, cda, flac or wavpack")) {
    Line.Audio = ParseAudio(*audio);
  } else if (auto level = OptionValue(Args, I, "--flac-level", "a level from 0 to 8")) {
    // Stored whatever the audio format is; a level given along with --audio=wav is no error here.
    Line.FlacLevel = ParseFlacLevel(*level);
  } else if (auto names = OptionValue(Args, I, "--names", "a TEMPLATE")) {
    try {
      // Built only to validate the template: a bad one throws from the constructor, and the object
      // is then dropped. Doing it here reports the mistake while the arguments are still being
      // read.
      music::NameTemplate check(*names);
    } catch (const music::NameTemplateError& e) {
      // Rethrown as UsageError so that a bad template reaches the caller as the same type as any
      // other wrong argument.
      throw UsageError(std::string("option --names: ") + e.what());
    }
    // Keeps the text and not the parsed template; CheckBatch searches it for "{base}" when --flat
    // is given.
    Line.Names = *names;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// One pass from left to right, in which a later option overrides an earlier one that sets the same
// field: "--psx --mode2=2048" gives Extract2048. The index i is shared with the helper parsers. A
// helper that declines must leave it alone, because the next one in the chain reads Args[i] again.
CommandLine ParseCommandLine(const std::vector<std::string>& Args) {
  CommandLine line;
  std::vector<std::string> operands;
  // Once set, arguments with a leading dash are operands too, so "-- -disc.cue" names a cue sheet.
  // A second "--" is then an operand as well.
  bool optionsEnded = false;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    // An empty argument and a lone "-" are collected as operands, not reported as unknown options,
    // so that RefuseStandardStream can refuse them later with a message that names their role.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--psx") {
      line.Mode2 = Mode2Setting::Truncate2336;
    } else if (arg == "--mode2") {
      if (i + 1 == Args.size()) throw UsageError("option --mode2 needs 2352, 2336 or 2048");
      line.Mode2 = ParseMode2(Args[++i]);
    } else if (arg.starts_with("--mode2=")) {
      // Eight is the length of "--mode2=", so "--mode2=2336" leaves "2336".
      line.Mode2 = ParseMode2(arg.substr(8));
    } else if (ParseMusicOption(Args, i, line)) {
    } else if (arg == "--cue") {
      line.Cue = true;
    } else if (arg == "--gaps") {
      if (i + 1 == Args.size())
        throw UsageError("option --gaps needs leave-out, append or prepend");
      line.Gaps = ParseGaps(Args[++i]);
    } else if (arg.starts_with("--gaps=")) {
      line.Gaps = ParseGaps(arg.substr(7));
    } else if (arg == "--quiet" || arg == "-q") {
      line.Quiet = true;
    } else if (arg == "--no-clobber" || arg == "-n") {
      line.NoClobber = true;
    } else if (arg == "--chd") {
      line.Chd = true;
    } else if (arg == "--no-check") {
      line.NoCheck = true;
    } else if (arg == "--help" || arg == "-h") {
      // Only recorded: the loop goes on, so an unknown option after --help is still an error.
      line.Help = true;
    } else if (arg == "--version") {
      line.Version = true;
    } else if (arg == "--bin") {
      if (i + 1 == Args.size()) throw UsageError("option --bin needs a FILE");
      // Not checked here, unlike the name after --dat: CheckBatch refuses --bin altogether in a
      // batch, and for a single disc the name is tested after the loop.
      line.BinFile = Args[++i];
    } else if (arg.starts_with("--bin=")) {
      line.BinFile = arg.substr(6);
    } else if (!ParseBatchOption(Args, i, line.Batch) &&
               !ParsePreservationOption(Args, i, line.Preservation)) {
      // Both helpers have declined by now. Short options cannot be joined, so "-nq" ends here, as
      // does a value given to a plain flag, such as "--cue=yes".
      throw UsageError("unknown option " + arg);
    }
  }
  // Comes before the checks that join options and operands, so --help needs no CUEFILE and is not
  // stopped by a lone --write-dat.
  if (line.Help || line.Version) return line;
  RefuseLonePreservationOptions(line.Preservation);
  CheckBatch(line, operands);
  // Must precede any further use of operands, which CheckBatch has moved into line.Batch.Inputs.
  // For a batch, CueFile stays empty and Output unset.
  if (line.Batch.On) return line;
  // CheckBatch has already refused more than two operands, so the case that still arrives here is
  // none at all.
  if (operands.empty() || operands.size() > 2) throw UsageError("expected CUEFILE [OUTPUT]");
  line.CueFile = operands[0];
  if (operands.size() == 2) line.Output = operands[1];
  // The operands' roles are settled only now, which lets the messages say CUEFILE or OUTPUT.
  RefuseStandardStream(line.CueFile, "CUEFILE");
  if (line.Output) RefuseStandardStream(*line.Output, "OUTPUT");
  if (line.BinFile) RefuseStandardStream(*line.BinFile, "--bin");
  return line;
}

// With the sheet "cd/game.cue", no OUTPUT gives "game.cue", "out/" gives "out/game.cue", and
// "out/disc.iso" comes back unchanged unless it is a folder.
std::string OutputNameOf(const std::optional<std::string>& Output, const std::string& CueFile) {
  if (!Output) return FileNamePart(CueFile);
  // The slash decides before the file system is asked, so a folder that does not exist yet counts
  // as one, and no second slash is added.
  if (Output->ends_with('/')) return *Output + FileNamePart(CueFile);
  // Depends on the disk at the time of the call: "out" gives "out/game.cue" when a folder of that
  // name exists, and plain "out" otherwise.
  if (IsFolder(*Output)) return *Output + "/" + FileNamePart(CueFile);
  return *Output;
}

}  // namespace sorrelin
