// WriteTrack: the track writer. It writes one track's output file from the run's images, taking one
// piece of an image after another, by a pipeline it composes for each piece: a source that hands
// out the sectors (TrackSource), the transforms on the way (SampleSwap, SectorCut,
// Form1Extraction), the observers that see each sector (SectorChecks, Form2Count), in the copy loop
// or on the thread that reads the image again behind the copy (CheckThread), and the sink that owns
// the track file (TrackSink: raw sectors for "iso" and "cda", a WAV file for "wav"). The fast
// copies (KernelCopy, SwappedCopy) are chosen there too, where a piece allows them. It reports each
// step in the run log, keeps the progress position and the window live after every sector (after
// every piece where the system copies a track's bytes inside the kernel), and deletes the file when
// the user cancelled during it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "conversion/host/ConversionHost.h"
#include "conversion/tracks/CheckThread.h"
#include "conversion/tracks/Form1Extraction.h"
#include "conversion/tracks/RunFiles.h"
#include "conversion/tracks/SectorChecks.h"
#include "conversion/tracks/SectorObserver.h"
#include "conversion/tracks/SwapThread.h"
#include "conversion/tracks/TrackPiece.h"
#include "conversion/tracks/TrackSink.h"
#include "conversion/tracks/TrackSource.h"
#include "conversion/tracks/TrackWarnings.h"
#include "platform/PageBuffer.h"

namespace sorrelin {

// The file name suffix of a track: "_Track07.iso", "_Track12.wav", "_Track100.cda".
std::string TrackSuffix(std::int32_t TrackNumber, const std::string& Extension);

class TrackWriter {
 public:
  // Writes tracks for the run whose state is State (its output folder and base name, its open
  // images, its input paths), reporting through Host. Both must outlive the writer.
  TrackWriter(RunFiles& State, ConversionHost& Host);
  TrackWriter(const TrackWriter&) = delete;
  TrackWriter& operator=(const TrackWriter&) = delete;
  // Out of line: the writer's parts go with it where it is defined.
  ~TrackWriter();

  // The track file's name when the caller gives none: OutputBaseName +
  // TrackSuffix(TrackNumber, Extension).
  std::string TrackName(std::int32_t TrackNumber, const std::string& Extension) const;

  // Shows Observer (when not null; it must outlive the writer's use of it) every sector of
  // every piece the writer copies from now on, whatever the track, behind the copy where the
  // sectors are whole raw ones read from a file, else in the copy loop.
  void ObservePieces(PieceObserver* Observer) { pieceObserver_ = Observer; }

  // Writes the track file TrackName(TrackNumber, Extension), in OutputDirectory, from the Pieces in
  // their order: of each sector of a piece, read at its image's sector size, SectorSize bytes
  // (SectorCut, Form1Extraction; a partial last sector of the image padded with zeros), behind a
  // WAV header for "wav". Mode is the track's mode keyword, logged and compared with "MODE2/2352".
  // Throws IOError (the file keeps what was written, a WAV header then stating what the file holds;
  // the writer closes it when it goes), among them "File exists" for a track file that exists when
  // Host may replace none and "File access denied" for an entry made at its name between the
  // removal of the old one and the create, or for a track file that would replace an image or the
  // cue sheet; RunError for a WAV track too long for its header; every error names the track file
  // unless an image failed. Leaves the cancel request as it finds it. When Host asks for checks
  // (read now), the whole raw sectors of a data track (Mode not "AUDIO") are checked as they are
  // copied (SectorChecks), on the thread behind the copy where the process has a second processor,
  // which is waited for at the end of each piece. After the "has been written" line come the
  // warnings of TrackWarnings, SectorChecks and Form2Count.
  void WriteTrack(std::span<const TrackPiece> Pieces, std::int32_t SectorSize,
                  std::int32_t TrackNumber, const std::string& Extension, const std::string& Mode);
  // The same for the track file Name (its path from the output folder, whose folders exist),
  // written by Sink where one is given (the caller's, alive through the call), else by the sink
  // Extension asks for. TrackNumber names
  // the track in errors. A sink that takes the sectors itself (TrackSink::Taker) writes no file
  // here, and the lines of its file are its owner's to log: the writer logs neither its "has
  // been written" line nor, after a cancel, its removal.
  void WriteTrackNamed(std::span<const TrackPiece> Pieces, std::int32_t SectorSize,
                       std::int32_t TrackNumber, const std::string& Name,
                       const std::string& Extension, const std::string& Mode,
                       TrackSink* Sink = nullptr);
  // The same for the one piece from StartByte to EndByte of image State.TrackImage.
  void WriteTrack(std::int64_t StartByte, std::int64_t EndByte, std::int32_t SectorSize,
                  std::int32_t TrackNumber, const std::string& Extension, const std::string& Mode);

 private:
  // The sink for a track of Pieces written with Extension; Path names it in errors.
  std::unique_ptr<TrackSink> MakeSink(std::span<const TrackPiece> Pieces, std::int32_t TrackNumber,
                                      const std::string& Extension, const std::string& Path);
  void LogExtraction(const std::string& Mode);
  // Copies the pieces one after the other into the sink's file, until they are done or the user
  // cancels.
  void CopyPieces(std::span<const TrackPiece> Pieces, std::int32_t SectorSize);
  // Composes the pipeline of Piece and runs it, its bytes going to the track file from its byte
  // OutputStart on. Returns where in the track file they end.
  std::int64_t CopyPiece(const TrackPiece& Piece, std::int64_t OutputStart,
                         std::int32_t SectorSize);
  // After a piece seen behind the copy, whose copy took the whole sectors from where the thread
  // started to CopiedEnd: waits for the thread and shows the observers what it could not read.
  void FinishBehind(std::int64_t CopiedEnd);
  void Report(std::span<const TrackPiece> Pieces, std::int64_t SectorsAsked, bool Unsynced);

  RunFiles& state_;
  ConversionHost& host_;
  PageBuffer gather_;  // the track files' write buffer (their WAV headers), one per run
  // Where sectors that cannot be written from the read-ahead are made, in many-sector batches. One
  // per run, made when first needed.
  PageBuffer store_;
  TrackSource source_;
  std::unique_ptr<TrackSink> sink_;  // of the track being written, or the last one
  TrackSink* active_ = nullptr;      // the sink of the track being written: sink_'s, or given
  bool audioTrack_ = false;          // the track is written as audio: any but "iso"
  bool extracting_ = false;          // the track's Mode 2 sectors give their Form 1 data alone
  // The observers.
  SectorChecks checks_;
  PieceObserver* pieceObserver_ = nullptr;
  Form2Count form2_;
  ObserverFan inLoop_;                 // of the piece being copied, in the copy loop
  ObserverFan behind_;                 // of the piece being copied, on behindThread_
  CheckThread behindThread_{behind_};  // made when first needed, for the writer's life
  SwapThread swapThread_;              // made when first needed, for the writer's life
  TrackWarnings warnings_;
  // The system copies images into track files inside the kernel; false once it stopped short, for
  // the rest of the run (the files lie on different file systems, or one does not serve it).
  bool kernelCopies_ = true;
};

}  // namespace sorrelin
