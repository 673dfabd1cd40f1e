// PieceCopy: one piece of a track as its pipeline was composed: the source that hands out its
// sectors, the window the cut or the Form 1 extraction leaves of each, the observers that see
// them in the copy loop and the thread that shows them to others behind the copy, and the file
// they go to. The copies below each move a piece's sectors one way: inside the kernel
// (KernelCopy), through the swap thread (SwappedCopy) or one by one (SectorLoop); the track
// writer chooses between them where it composes the piece, and each copy keeps the progress,
// the window and Cancel live as the copy loop does.
#pragma once

#include <cstdint>

#include "conversion/host/ConversionHost.h"
#include "conversion/tracks/CheckThread.h"
#include "conversion/tracks/SectorCut.h"
#include "conversion/tracks/SectorObserver.h"
#include "conversion/tracks/TrackPiece.h"
#include "conversion/tracks/TrackSource.h"
#include "platform/FileWriter.h"

namespace sorrelin {

struct PieceCopy {
  TrackSource& Source;  // started on Piece
  FileWriter& Out;
  ConversionHost& Host;
  const TrackPiece& Piece;
  std::int64_t OutputStart = 0;   // where in Out the piece's first byte goes
  SectorWindow Window;            // of each sector
  ObserverFan& InLoop;            // see each sector the copy loop hands on
  CheckThread* Behind = nullptr;  // started on the piece, or none: follows the copy's position
  bool Taken = false;             // the sink takes the sectors (an observer in InLoop), not Out

  // After a sector: the progress, the window and Cancel. True when the user cancelled.
  bool Tend() {
    Host.SetProgress(Source.Progress());
    Host.ProcessMessages();
    return Host.ReadCancelRequested();
  }
};

}  // namespace sorrelin
