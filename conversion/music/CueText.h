// CueText: what a cue sheet says of its disc and of each track in words (TITLE, PERFORMER,
// SONGWRITER, ISRC, REM lines), as the tags and the names of the track files take it: in UTF-8,
// read in the code page the run settled on for the sheet (that of an image's name, else the one
// the written cue sheet reads the sheet's text in).
#pragma once

#include <string>
#include <vector>

#include "conversion/music/SheetTags.h"
#include "conversion/music/TrackNames.h"
#include "conversion/sheet/CueSheetReader.h"

namespace sorrelin::music {

struct CueText {
  DiscText Disc;
  std::vector<TrackText> Tracks;  // one per TRACK line, in sheet order; Number left 0
};

// The text of Sheet's lines passed over: those before the first TRACK line for the disc, those
// under each TRACK line for it. A value in double quotes is what stands between the first and the
// last quote of the line (an unclosed quote runs to the line's end); a bare one is the rest of the
// line. The first line of each kind counts; REM lines are all kept. Text that is not UTF-8 is read
// in CodePage; when CodePage is empty, in the one CarriedCodePage gives.
CueText ReadCueText(const CueSheetReader& Sheet, const std::string& CodePage);

// The name fields of Track on Disc, numbered Number, for output base name Base.
NameFields FieldsOf(const DiscText& Disc, const TrackText& Track, int Number,
                    const std::string& Base);

}  // namespace sorrelin::music
