// ConvertDisc: the run of whatever disc the user opened: a cue sheet, converted as ConvertImage
// does, or a CHD image, extracted by chdman into a private folder inside the output folder and
// converted from there, its data checked against the CHD's own checksum on the way; and, when
// the host asks (MakeChd), a CHD of the tracks made by chdman after them.
#pragma once

#include <string>
#include <vector>

#include "conversion/host/ConversionHost.h"

namespace sorrelin {

// True when Path is a file that begins as a CHD image does ("MComprHD").
bool IsChdImage(const std::string& Path);

// Runs the disc Host.CueSheetPath() names, as ConvertImage does (the same contract: Open enabled
// again at the end, a cancel logged and returned from, any failure thrown). For a CHD, before
// anything is written, throws ChdError for a CHD not of a CD ("NAME is a CHD of a hard disk or
// DVD, not of a CD"), one chdman cannot open (chdman's own message), too little room in the
// output folder ("NAME needs N MB free in FOLDER") and no chdman (kNoChdmanMessage); once
// converted, a CHD whose data differs from its Data SHA1 has its track files removed and ends
// with "NAME is damaged: its data does not match its checksum". The private folder goes on
// every way out. With Host.MakeChd(), BASE.chd of the tracks follows them: from their own cue
// sheet where chdman reads the disc whole from it, else from a copy of the disc with whole
// sectors and the gaps in place, made in a private folder (the log says why); Cancel ends
// chdman and leaves no CHD, and an existing BASE.chd is replaced only where Host may replace
// track files.
void ConvertDisc(ConversionHost& Host);

// The files ConvertDisc(Host) would write that exist already, as ExistingTrackFiles gives them,
// BASE.chd among them when Host.MakeChd(). For a CHD, worked out from its layout without
// extracting it; none when it cannot be read (the run then reports why).
std::vector<std::string> ExistingDiscFiles(ConversionHost& Host);

}  // namespace sorrelin
