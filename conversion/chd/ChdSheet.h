// ChdSheet: the cue sheet of what chdman extracts from a CD CHD, made from the CHD's own layout
// rather than read from chdman's sheet, so that a run can plan its track files before anything
// is extracted. chdman writes all tracks into one image, one after the other, with no padding;
// a cue sheet image holds sectors of one size, so the tracks are grouped into one image file
// per stretch of tracks whose sectors have the same size, the first the extracted image itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/chd/ChdLayout.h"

namespace sorrelin {

// One image file of the sheet: where its bytes begin in the extracted image, and how many.
struct ChdSheetFile {
  std::string Name;
  std::uint64_t Offset = 0;
  std::uint64_t Bytes = 0;
};

struct ChdSheet {
  std::string Text;  // the cue sheet, each line ended by "\n"
  std::vector<ChdSheetFile> Files;
};

// The sheet of the image extracted from the CHD Chd (a path, which errors name by its file
// name) of Layout, its image files named ImageBase + ".bin" (the first), ImageBase + "-2.bin",
// ... A stored gap becomes an INDEX 00, one the CHD does not store a PREGAP. Throws ChdError
// "NAME is a CHD of a GD-ROM, whose tracks cannot be converted" (a Dreamcast disc, whose
// layout no cue sheet gives), "NAME is a CHD of a hard disk or DVD, not of a CD" for any other
// CHD not of a CD, "NAME holds a track of type TYPE, which cannot be converted" for a track
// whose frames no cue sheet describes (subcode, Form 2 alone, a type unknown), and "NAME lists
// no tracks" when its tracks are in the oldest form.
ChdSheet SheetOfChd(const std::string& Chd, const ChdLayout& Layout, const std::string& ImageBase);

// Splits the extracted image Folder + Sheet.Files[0].Name into the sheet's files: copies each
// later file's bytes out of it (inside the kernel where the system can), then cuts it to its
// own. Nothing to do for a sheet of one file. Throws IOError naming the file that failed.
void SplitExtractedImage(const std::string& Folder, const ChdSheet& Sheet);

// Makes the sheet's image files in Folder as empty files of their sizes (holes, which take no
// room), for a run that only works out its track files.
void MakePlaceholderImages(const std::string& Folder, const ChdSheet& Sheet);

}  // namespace sorrelin
