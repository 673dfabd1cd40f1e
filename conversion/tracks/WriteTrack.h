// WriteTrack: the track writer. It writes one track's output file from the run's images, taking
// one stretch of sectors after another (a track may run on from one image into the next): raw
// sectors (whole or their user data) or cooked ones (as they are) for "iso" and "cda", a
// RIFF/WAVE header and whole sectors for "wav". It reports each step in the run log, keeps the
// progress position and the window live after every sector (after every piece where the system
// copies a track's bytes inside the kernel), and deletes the file when the user cancelled
// during it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "conversion/host/ConversionHost.h"
#include "conversion/sectors/SectorCheck.h"
#include "conversion/sectors/SectorGeometry.h"
#include "conversion/tracks/CheckThread.h"
#include "conversion/tracks/RunFiles.h"
#include "conversion/tracks/SwapThread.h"
#include "conversion/tracks/TrackPiece.h"
#include "platform/FileWriter.h"
#include "platform/PageBuffer.h"

namespace sorrelin {

// The file name suffix of a track: "_Track07.iso", "_Track12.wav", "_Track100.cda".
std::string TrackSuffix(std::int32_t TrackNumber, const std::string& Extension);

class TrackWriter {
 public:
  // Writes tracks for the run whose state is State (its output folder and base name, its open
  // BIN image, its input paths), reporting through Host. Both must outlive the writer.
  TrackWriter(RunFiles& State, ConversionHost& Host);
  TrackWriter(const TrackWriter&) = delete;
  TrackWriter& operator=(const TrackWriter&) = delete;

  // The track file's path: OutputDirectory + OutputBaseName + TrackSuffix(TrackNumber, Extension).
  std::string TrackPath(std::int32_t TrackNumber, const std::string& Extension) const;

  // Writes the track file TrackPath(TrackNumber, Extension) from the Pieces in their order: of
  // each sector of a piece, read at its image's sector size, SectorSize bytes (the whole sector
  // when the sizes agree; the user data from byte 16 when a raw sector is cut; a sector of
  // fewer bytes as it is, no zeros made up after it; a partial last sector of the image padded
  // with zeros), behind a WAV header for "wav". Mode is the track's mode keyword,
  // logged and compared with "MODE2/2352". Throws IOError (the file keeps what was written, a
  // WAV header then stating what the file holds; the writer closes it when it goes), among them
  // "File exists" for a track file that exists when Host may replace none and "File access
  // denied" for an entry made at its name between the removal of the old one and the create;
  // RunError for a WAV track too long for its header; every error names the track file unless
  // an image failed. Leaves the cancel request as it finds it.
  // When Host asks for checks (read now), the whole raw sectors of a data track (Mode not
  // "AUDIO") that carry the sync pattern are checked as they are copied (where the process has
  // a second processor, on a thread of the writer's own that reads them from the image's file
  // again, just behind the copy, and is waited for at the end of each piece); after a track written
  // with failing sectors, still written as they are, the log says how many and where the first
  // is, and Host is told of DataProblem::DamagedSectors, once a writer. A track that asks for
  // sectors its images do not hold (PieceSectorsAsked; a data sector they hold only part of
  // counts as one they lack) is written as far as they go; its "has been written" line is then
  // followed by a warning with both counts, or, for a track that starts at or past its images'
  // ends, one saying so, and Host is told of DataProblem::ImageTooShort, once a writer. A data
  // track whose first sectors, in an image of raw sectors that is a whole number of 2048-byte
  // ones, all lack the sync pattern is written as the sheet says, followed by a warning, and Host
  // is told of DataProblem::NoSyncPattern, once a writer. A "MODE2/2352" or "MODE2/2336" track of
  // SectorSize 2048 gets the Form 1 data of each sector (bytes 24 to 2071 of a raw one, 8 to
  // 2055 of a cooked one), logged as such, its Form 2 sectors counted in a warning line after
  // the "has been written" one.
  void WriteTrack(std::span<const TrackPiece> Pieces, std::int32_t SectorSize,
                  std::int32_t TrackNumber, const std::string& Extension, const std::string& Mode);
  // The same for the one piece from StartByte to EndByte of image State.TrackImage.
  void WriteTrack(std::int64_t StartByte, std::int64_t EndByte, std::int32_t SectorSize,
                  std::int32_t TrackNumber, const std::string& Extension, const std::string& Mode);

 private:
  void CopyPieces(std::span<const TrackPiece> Pieces, std::int64_t OutputStart,
                  std::int32_t SectorSize);
  std::int64_t CopyLoop(const TrackPiece& Piece, std::int64_t OutputStart, std::int32_t SectorSize);
  // True when Piece's whole sectors are best copied inside the kernel (CopyInKernel).
  bool CopiesInKernel(const TrackPiece& Piece, std::int64_t OutputStart, std::size_t ReadSize,
                      std::size_t Count, bool Form1);
  std::int64_t CopyInKernel(const TrackPiece& Piece, std::int64_t OutputStart,
                            std::size_t ReadSize);
  // True when the whole sectors of the piece are swapped on swapThread_: whole raw sectors of
  // big-endian audio read from a file (not decoded), with a processor for the thread.
  bool SwapsOnThread(std::size_t ReadSize, std::size_t Count);
  // Copies those sectors through swapThread_; returns the bytes of the sectors written.
  std::int64_t CopySwapped(const TrackPiece& Piece, std::int64_t OutputStart, std::size_t ReadSize);
  // The next sector of Image, the image of the piece being copied.
  const unsigned char* NextSector(FileReader& Image, ReadAheadUser& User, std::size_t ReadSize,
                                  std::size_t Whole, std::size_t& Got);
  void StateWhatTheWaveHolds();
  void PlaceReads(std::int64_t StartByte, std::int64_t OutputStart, bool WholeSectors);
  void StartChecks(const std::string& Mode, std::int32_t SectorSize);
  // True when Form 1 data is taken out of the sectors of an image of ReadSize-byte sectors:
  // raw or 2336-byte Mode 2 sectors, not those that hold only user data.
  bool ExtractsFrom(std::size_t ReadSize) const;
  // Checks Sector (unless checkThread_ does) and, when Form1 (ExtractsFrom the piece's image),
  // counts it if it is Form 2.
  void Inspect(std::span<const unsigned char> Sector, std::size_t ReadSize, bool Form1);
  // True when sectors of SectorBytes are checked by Inspect in the copy loop: whole raw sectors
  // of a data track whose checks checkThread_ does not make.
  bool ChecksInLoop(std::size_t SectorBytes) const;
  // True when the whole sectors of the piece are checked on checkThread_: whole raw sectors read
  // from a file (not decoded), with a processor for the thread.
  bool ChecksOnThread(std::size_t ReadSize);
  // After a piece checked on checkThread_, whose copy took the whole sectors from where the
  // thread started to CopiedEnd: waits for the thread and checks what it could not read.
  void FinishChecks(std::int64_t CopiedEnd);
  void ReportChecks();
  void ReportShortImage(std::span<const TrackPiece> Pieces, std::int64_t SectorsAsked);
  // True when the first sectors of Piece (of an image of raw sectors whose size is a whole
  // number of 2048-byte ones) all lack the sync pattern.
  bool CarriesNoSync(const TrackPiece& Piece);
  void ReportNoSync();
  void ReportForm2();
  void ShowProgress();
  // The image the piece being copied is taken from.
  sorrelin::Image& Image();

  RunFiles& state_;
  ConversionHost& host_;
  FileWriter OutputFile;         // the track file being written
  PageBuffer Gather;             // the track files' write buffer (their WAV headers), one per run
  std::int64_t BinPosition = 0;  // offset in the image of the next sector to read
  std::size_t image_ = 0;        // the image of the piece being copied
  std::int64_t sectorsWritten_ = 0;  // of the track being written
  std::int64_t partialSectors_ = 0;  // of those, data sectors the image holds only part of
  // Receives a short last sector with its padding; written before it is read, so it needs no
  // clearing.
  std::array<unsigned char, kSectorBufferSize> SectorBuffer;
  // Where sectors that cannot be written from the read-ahead are made, in many-sector batches:
  // those whose samples are swapped, a padded last sector. One per run, made when first needed.
  PageBuffer Store;
  bool audioTrack_ = false;    // the track is written as audio: "wav" or "cda"
  bool swapsSamples_ = false;  // the piece's audio is big-endian in its image
  bool checking_ = false;      // the track's whole sectors go through checker_
  SectorChecker checker_;
  CheckThread checkThread_{checker_};  // made when first needed, for the writer's life
  SwapThread swapThread_;              // made when first needed, for the writer's life
  bool checksOnThread_ = false;        // the piece being copied is checked on checkThread_
  bool toldDamage_ = false;            // the host knows of damaged sectors in this run
  bool toldShort_ = false;             // the host knows of a short image in this run
  bool toldNoSync_ = false;            // the host knows of raw tracks without the sync pattern
  bool extracting_ = false;            // the track's Mode 2 sectors give their Form 1 data alone
  std::int64_t form2Sectors_ = 0;      // of this track, when extracting
  bool inspecting_ = false;            // checking or extracting: every sector goes to Inspect
  // The system copies images into track files inside the kernel; false once it stopped short,
  // for the rest of the run (the files lie on different file systems, or one does not serve it).
  bool kernelCopies_ = true;
};

}  // namespace sorrelin
