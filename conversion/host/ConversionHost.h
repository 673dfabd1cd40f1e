// ConversionHost: what a conversion run asks of its user interface, named by what the run
// wants, not by the widgets that answer it. The main window implements it; the command-line
// converter and the tests implement it too, so the run never depends on a window system.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sorrelin {

// How MODE2/2352 tracks are written.
enum class Mode2Setting {
  Keep2352,      // "Leave at 2352": whole sectors, with a warning per track
  Truncate2336,  // "Truncate to 2336 for PSX"
  Extract2048,   // "Extract 2048 for mounting": the 2048 bytes of Form 1 data of each sector
};

// How audio tracks are written.
enum class AudioSetting {
  Wav,      // "Convert to WAV"
  Cda,      // "Convert to CDA"
  Flac,     // "Convert to FLAC"
  WavPack,  // "Convert to WavPack"
};

// Where the gap between two tracks (from a track's INDEX 00 to its INDEX 01) goes.
enum class GapSetting {
  LeaveOut,  // "Leave out": in neither track
  Append,    // "Append to previous track"
  Prepend,   // "Prepend to next track"
};

// What a run found wrong with its images' data while it went on writing what they hold. The run
// tells its host once for each kind, after the log line that names it (a track's, or for a lossy
// image the one before the first track); the host tells the user after the run.
enum class DataProblem {
  ImageTooShort,   // an image ends before a track that the cue sheet places in it
  DamagedSectors,  // data sectors fail their check
  NoSyncPattern,   // a track the sheet calls raw carries no sync pattern: maybe 2048-byte sectors
  LossyAudio,      // a hybrid WavPack image is decoded without its correction file
};

// What the user is told after a run that found Problem: the window's warning box, the last
// message of the command line.
inline std::string DataProblemWarning(DataProblem Problem) {
  if (Problem == DataProblem::ImageTooShort)
    return "The image is shorter than its cue sheet says; the tracks were written as far as it "
           "goes. The run log names them.";
  if (Problem == DataProblem::NoSyncPattern)
    return "Some tracks that the cue sheet calls raw carry no sync pattern; the image may hold "
           "2048-byte sectors, and those tracks may be scrambled. The run log names them.";
  if (Problem == DataProblem::LossyAudio)
    return "An audio image was decoded without its WavPack correction file, so its tracks are "
           "not the disc's exact audio. The run log names it.";
  return "Some data sectors of this image are damaged; their tracks were written as they are. "
         "The run log names them.";
}

// The disc preservation set and the tracks' hashes, as a run reads them once, at its start:
// they decide the layout and the names of every file it writes.
struct PreservationSettings {
  // Every track raw, 2352 bytes a sector, each from its INDEX 00 (track 1 from the disc's first
  // sector), audio little-endian, named as the preservation databases name them, and BASE.cue.
  bool Set = false;
  bool Hashes = false;    // each track's size, CRC-32 and SHA-1 in the log
  bool Md5 = false;       // and its MD5
  std::string Dat;        // the DAT to verify the tracks against; empty: none
  bool WriteDat = false;  // with the set: BASE.dat, a DAT of the files written
  bool DatNames = false;  // with the set and a DAT: the files take the names of the game matched
};

// An image that the cue sheet names, as the run looks for it.
struct ImageRequest {
  std::string Name;    // as the cue sheet writes it, any folder dropped
  std::string Folder;  // where the run looks for it: the cue sheet's folder, with its final "/"
  int Index = 0;       // 0 for the sheet's first image, then 1, 2, ... in the sheet's order
  // When the folder holds no file of that exact name but several in other letter cases: their
  // names, sorted; empty when the image is simply not there.
  std::vector<std::string> CaseVariants;
};

class ConversionHost {
 public:
  virtual ~ConversionHost() = default;

  // Empties the run log; called at the start of each run.
  virtual void ClearLog() = 0;
  // Appends one line (possibly empty) to the run log.
  virtual void AppendLog(const std::string& Line) = 0;

  // Shows how far the run has read through its image, 0 to 100.
  virtual void SetProgress(int Position) = 0;
  // Tells that the run starts writing track Number (from 1) of the Count tracks the cue sheet
  // lists, for a display of where it is. Nothing by default.
  virtual void ShowTrack(int /*Number*/, int /*Count*/) {}

  // Lets pending user input run (Cancel, the settings). Called after every sector; may set the
  // cancel request and change the settings.
  virtual void ProcessMessages() = 0;
  // The same between the steps before the first track (the cue sheet read, each track of the
  // pass that works out the track files, each image found and checked), where a cancel request
  // ends the run with nothing written. As ProcessMessages by default.
  virtual void ProcessMessagesBetweenSteps() { ProcessMessages(); }

  // Enables or disables the commands that open a cue sheet, start a run and cancel it.
  virtual void SetOpenEnabled(bool Enabled) = 0;
  virtual void SetSaveAsEnabled(bool Enabled) = 0;
  virtual void SetCancelEnabled(bool Enabled) = 0;

  // The user's request to stop the run; the run clears it when it starts, reads it between its
  // steps before the first track and after every sector, and clears it when its track loop
  // begins and when it acts on it.
  virtual bool ReadCancelRequested() const = 0;
  virtual void ClearCancelRequested() = 0;

  // The cue sheet to convert: a local path whose folder separator is "/".
  virtual std::string CueSheetPath() const = 0;
  // The output name whose folder and base name the track files take: a local path whose
  // folder separator is "/".
  virtual std::string OutputName() const = 0;

  // The path the user gave for Image before the run began, to be opened in place of any file
  // beside the cue sheet; nothing when none was given.
  virtual std::optional<std::string> GivenImageLocation(const ImageRequest& Image) const = 0;
  // Asks where Image is, when it is not beside the cue sheet. Returns the path to open
  // instead, or nothing when the user gave none.
  virtual std::optional<std::string> AskImageLocation(const ImageRequest& Image) = 0;

  // Shows a modal warning and returns when the user has closed it.
  virtual void ShowWarning(const std::string& Text) = 0;

  // The two settings, read each time a value is needed, so a change during a run applies from
  // then on.
  virtual Mode2Setting Mode2() const = 0;
  virtual AudioSetting Audio() const = 0;

  // How a message that tells the user to choose a setting's value names that choice: the
  // window's wording; a command line names its option instead.
  virtual std::string NameOfChoice(Mode2Setting Value) const {
    switch (Value) {
      case Mode2Setting::Keep2352:
        return "Leave at 2352";
      case Mode2Setting::Truncate2336:
        return "Truncate to 2336 for PSX";
      case Mode2Setting::Extract2048:
        break;
    }
    return "Extract 2048 for mounting";
  }
  virtual std::string NameOfChoice(AudioSetting Value) const {
    switch (Value) {
      case AudioSetting::Wav:
        return "Convert to WAV";
      case AudioSetting::Cda:
        return "Convert to CDA";
      case AudioSetting::Flac:
        return "Convert to FLAC";
      case AudioSetting::WavPack:
        break;
    }
    return "Convert to WavPack";
  }

  // The settings of the "Tracks" page, read like the two above. By default: the gaps left out,
  // no cue sheet written, data sectors checked.
  virtual GapSetting Gaps() const { return GapSetting::LeaveOut; }
  virtual bool WriteCueSheet() const { return false; }
  virtual bool CheckSectors() const { return true; }
  // "Also make a CHD image": after the tracks, BASE.chd of them, by chdman. Off by default.
  virtual bool MakeChd() const { return false; }
  // True for a run whose MODE1/2352 tracks keep their whole sectors (the copy a CHD is made
  // from); false, as for every run the user starts, gives their 2048 bytes of user data.
  virtual bool WholeDataSectors() const { return false; }

  // The music settings: the FLAC compression level (0 fastest .. 8 smallest; read at each
  // track's start) and the template of the track files' names (read once, when the run starts,
  // so that every name is known before anything is written). By default level 5 and
  // "{base}_Track{n}", the names of earlier versions.
  virtual int FlacLevel() const { return 5; }
  virtual std::string NameTemplate() const { return "{base}_Track{n}"; }

  // Told once for each kind of problem a run finds in its images' data (see DataProblem).
  virtual void NoteDataProblem(DataProblem /*Problem*/) {}

  // The preservation settings; none of them by default.
  virtual PreservationSettings Preservation() const { return {}; }
  // Told of each track's hashes line, once logged, and of the verdict against the DAT after
  // the last track: its line, and whether it is "Verified". Nothing by default.
  virtual void NoteTrackHashes(const std::string& /*Line*/) {}
  virtual void NoteVerdict(const std::string& /*Line*/, bool /*Verified*/) {}

  // False when the user wants no existing file replaced: the run then ends before writing
  // anything if one of its track files exists. True by default: a track file of the same name
  // is replaced.
  virtual bool MayReplaceTrackFiles() const { return true; }
};

// A host that shows nothing and is never cancelled: what the run shows and the commands it
// enables go nowhere, and a warning is not shown. What the run asks is left to the host that
// derives from it.
class SilentHost : public ConversionHost {
 public:
  void ClearLog() override {}
  void AppendLog(const std::string&) override {}
  void SetProgress(int) override {}
  void ProcessMessages() override {}
  void SetOpenEnabled(bool) override {}
  void SetSaveAsEnabled(bool) override {}
  void SetCancelEnabled(bool) override {}
  bool ReadCancelRequested() const override { return false; }
  void ClearCancelRequested() override {}
  void ShowWarning(const std::string&) override {}
};

}  // namespace sorrelin
