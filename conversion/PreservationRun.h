// PreservationRun: what a conversion run does for the disc preservation set, the tracks' hashes
// and the verification against a DAT, around the run's own steps: before anything is written,
// the DAT read and the tracks the set cannot hold refused; around each track's copy, its hashes
// as the set holds it; after the last track, the verdict, the set's cue sheet, its DAT and the
// DAT's names.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/host/ConversionHost.h"
#include "conversion/preservation/CueText.h"
#include "conversion/preservation/DatFile.h"
#include "conversion/preservation/DatVerdict.h"
#include "conversion/preservation/DiscHashes.h"
#include "conversion/preservation/SetHashTap.h"
#include "conversion/sheet/CueSheetReader.h"
#include "conversion/sheet/TrackCueSheet.h"
#include "conversion/tracks/RunFiles.h"
#include "conversion/tracks/SectorObserver.h"

namespace sorrelin {

class PreservationRun {
 public:
  // Settings: as the host gave them at the run's start. Reads the DAT they name: throws its
  // errors (IOError, ProgramError naming the file).
  PreservationRun(ConversionHost& Host, const PreservationSettings& Settings);
  ~PreservationRun();
  PreservationRun(const PreservationRun&) = delete;
  PreservationRun& operator=(const PreservationRun&) = delete;

  bool Set() const { return settings_.Set; }
  // True when the tracks' hashes are taken: asked for, or needed for the DAT.
  bool Hashing() const { return settings_.Hashes || dat_ || settings_.WriteDat; }

  // Before anything is written: the tracks of Sheet (read at CuePath). With the set or a DAT,
  // throws RunError naming the first track whose sectors the set cannot hold (cooked ones,
  // or of a mode it does not know). Works out the set's file names.
  void CheckTracks(const CueSheetReader& Sheet, const std::string& CuePath,
                   const std::string& BaseName);
  // The set's file of track Number (from 1), without folder.
  std::string TrackFileName(std::int32_t Number) const;
  // Every track's, by track number from 1.
  const std::vector<std::string>& TrackFileNames() const { return names_; }
  std::string CueFileName() const;
  std::string DatFileName() const;
  // A track's mode keyword and sector size in the set; nothing where the set does not apply.
  bool ParseSetMode(std::string& Line, std::string& Extension, std::int32_t& SectorSize) const;

  // Before anything is written: throws IOError "File access denied", naming the file, when a
  // file of the set would replace the cue sheet or an image of the run (a set converted into
  // its own folder under its own name).
  void RefuseSetOverInputs(const RunFiles& Files) const;
  // Starts the hashes of the disc that Files' images hold, when Hashing().
  void StartHashes(RunFiles& Files);
  // The disc sector of sector Frame of image Image.
  std::int64_t DiscSector(std::size_t Image, std::int64_t Frame) const;
  std::int64_t DiscEnd() const;
  // Around the copy of track Number (from 1), whose set's file ends before disc sector SetEnd
  // and whose copy starts at disc sector CopyStart. After it, logs the hashes line when asked.
  void BeforeTrack(std::int32_t Number, std::int64_t SetEnd, std::int64_t CopyStart);
  void AfterTrack(std::int32_t Number);
  // What the track writer shows each sector it copies, for the hashes; null when none are taken.
  PieceObserver* Observer();

  // After the last track (not after a cancel): the set's cue sheet (from the sheet's disc lines
  // and the tracks as written), the verdict, the DAT's names and the set's DAT.
  void Finish(const std::vector<PassedLine>& DiscLines, const std::vector<CueTrack>& Tracks,
              const RunFiles& Files);

 private:
  std::size_t TrackIndex(std::int32_t Number) const { return static_cast<std::size_t>(Number - 1); }
  std::size_t ReadSectors(std::size_t Track, std::int64_t First, std::size_t Count,
                          unsigned char* Into);
  std::string WriteSetCueSheet(const SetDisc& Disc, const std::vector<std::string>& Names,
                               const std::string& Folder, const std::string& CueName);
  void Tell(const DatVerdict& Verdict);
  bool TakeDatNames(const DatVerdict& Verdict, std::vector<std::string>& Names, std::string& Game,
                    std::string& CueName);
  void Rename(const std::string& Folder, const std::vector<std::string>& From,
              const std::vector<std::string>& To);
  void WriteSetDat(const std::string& Folder, const std::string& Game,
                   const std::vector<std::string>& Names, const std::string& CueName,
                   const Digest& CueDigest);

  ConversionHost& host_;
  PreservationSettings settings_;
  std::optional<DatFile> dat_;
  std::string base_;
  // Of each track the sheet lists, in order; nothing for one the set cannot hold.
  std::vector<std::optional<SetTrackMode>> modes_;
  std::vector<std::string> names_;  // the set's track files
  RunFiles* files_ = nullptr;
  std::vector<std::int64_t> imageStarts_;  // disc sector of each image's first
  std::unique_ptr<DiscHashes> hashes_;
  // The tap of the hashes as the track writer's observer, each piece placed in the disc.
  class HashObserver;
  std::unique_ptr<HashObserver> observer_;
  std::int64_t setEnd_ = 0;           // of the track being copied
  std::vector<TrackHashes> digests_;  // of each track written, as the set holds it
};

}  // namespace sorrelin
