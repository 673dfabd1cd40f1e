// SheetSetDisc: the disc of a preservation set as the source cue sheet and the run describe it:
// the sheet's CATALOG and CD-TEXT lines, each track's mode, CD-TEXT lines, FLAGS and ISRC, and
// its INDEX points where they lie in the set's file (the run's own description of each track
// written in the set's layout).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "conversion/preservation/CueText.h"
#include "conversion/sheet/CueSheetReader.h"
#include "conversion/sheet/TrackCueSheet.h"

namespace sorrelin {

// The set's mode of a track of mode keyword Keyword, kept whole (MODE1/2352, MODE2/2352,
// AUDIO); nothing for a keyword the set cannot hold (cooked sectors, or one it does not know).
std::optional<SetTrackMode> SetModeOf(const std::string& Keyword);

// The set's disc of the sheet's disc lines DiscLines and the tracks Tracks as the run wrote
// them in the set's layout (their Index01 the sectors of their file before INDEX 01). Lines keep
// the source's bytes, a control character made a blank; lines of the same kind keep the
// source's order. Tracks must be of modes SetModeOf knows.
SetDisc SetDiscOf(const std::vector<PassedLine>& DiscLines, const std::vector<CueTrack>& Tracks);

}  // namespace sorrelin
