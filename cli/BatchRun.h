// BatchRun: sorrelin-cli -o DIR INPUT...: the discs of the inputs found, each converted as
// sorrelin-cli CUEFILE DIR/NAME/ converts it alone, under a heading that names its sheet; an
// error in one disc goes on to the next; at the end the summary, the report, the playlists and
// the exit status.
//
// Contract:
// - DIR is made when it is missing, and each disc's folder before its run; a folder made for a
//   disc that wrote nothing into it is removed again.
// - Standard output: "Disc N of M: SHEET" before each disc's log (not with --quiet), then,
//   after an empty line, the summary lines. Standard error: each disc's warnings and errors,
//   "sorrelin-cli: SHEET: MESSAGE" for an entry refused without a run.
// - --logs: each disc's log, its warnings ("Warning: ...") and its error line, in
//   OUTPUT/NAME.log (OUTPUT the disc's folder), replaced when it is there.
// - --m3u: the playlists of the games whose discs were written, after the last disc; none when
//   a signal stopped the batch. --report FILE: the TSV, also when the batch was stopped.
// - A signal (Ctrl-C, SIGTERM, SIGHUP) stops the disc being converted after its sector, and
//   no disc starts after it. A playlist or the report that cannot be written is an error line
//   and makes a status of 0 a 1.
#pragma once

#include "cli/CommandLine.h"

namespace sorrelin {

// Runs the batch of Line (Line.Batch.On); the bar is drawn on standard error when
// DrawProgress. Returns the exit status.
int RunBatch(const CommandLine& Line, bool DrawProgress);

}  // namespace sorrelin
