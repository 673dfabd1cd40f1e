// BatchTree: the collection a batch is tried on, made in a folder from the names below: good
// discs (one at the top, one two folders down, one with a name in CP932), a damaged disc, a
// sheet with a syntax error, a sheet whose image is missing, an earlier run's track sheet, a
// link that leads back up the tree, and a folder of games: two discs of one game and a third
// disc of another. Every disc is one track of a few sectors, so a conversion of the whole tree
// takes no time.
#pragma once

#include <string>

namespace sorrelin::testing::batch_tree {

// Paths below the tree's folder.
inline const std::string kGoodTop = "Alpha.cue";
inline const std::string kGoodDeep = "Deep/Er/Beta.cue";
// "ソニック.cue" in CP932: the second byte of "ソ" is 0x5C, the code of "\".
// Its FILE line names "ソニック.bin" in CP932 too; the image is named so in UTF-8.
inline const std::string kGoodCp932 = "\x83\x5C\x83\x6A\x83\x62\x83\x4E.cue";
inline const std::string kCp932ImageUtf8 = "\xE3\x82\xBD\xE3\x83\x8B\xE3\x83\x83\xE3\x82\xAF.bin";
inline const std::string kDamaged = "Damaged.cue";  // a Mode 1 sector that fails its EDC
// Its track 2 starts at "00:0X:02": the run ends at that line, before writing anything.
inline const std::string kSyntaxError = "Broken.cue";
inline const std::string kMissingImage = "Missing.cue";             // names Missing.bin, not there
inline const std::string kEarlierRun = "Earlier/Alpha_Tracks.cue";  // with its .wav
inline const std::string kLoop = "Deep/Loop";                       // a link to the tree's folder
inline const std::string kGameDisc1 = "Games/Quest (Disc 1) (USA).cue";
inline const std::string kGameDisc2 = "Games/Quest (Disc 2) (USA).cue";
inline const std::string kOtherGame = "Games/Saga (Disc 3) (USA).cue";

// Sectors of each disc's one track (of the image, for the sheet of two tracks).
inline constexpr int kSectors = 4;

// Makes the tree in Folder (a path with its final "/", which must exist).
void MakeBatchTree(const std::string& Folder);

}  // namespace sorrelin::testing::batch_tree
