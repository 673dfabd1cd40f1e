// DiscPlaylists: the .m3u playlists through which emulators load a game of several discs, made
// from the discs a batch wrote.
//
// Contract:
// - A disc marker is "(Disc N)", "(Disk N)" or "(CD N)" in any letter case, the blank before N
//   optional ("(CD1)"), N of one to nine digits, optionally followed by " of M" ("(Disc 2 of
//   3)"). The first marker of a name counts. The game's name is the disc's name without its
//   marker and the blanks before it (after it, when nothing comes before it):
//   "Game (Disc 1) (USA)" and "Game (USA) (Disc 2)" are both discs of "Game (USA)", as the
//   preservation databases and the emulators' front ends name such sets. A name that is
//   nothing but a marker has none.
// - Discs of one game in one playlist folder form a group; a group of two discs or more gets
//   GAME.m3u in that folder, one line per disc: the path of its written sheet or CHD relative
//   to the playlist's folder, in the order of the disc numbers (2 before 10; equal numbers in
//   the byte order of their paths), each ending with LF, no byte-order mark and no comment.
//   Names are written as they are, so a name that is UTF-8 gives UTF-8 and one in another
//   encoding still leads to its file. A group of one disc gets no playlist.
// - Writing follows the track files' rule: an existing playlist is replaced, or, when the user
//   wants nothing replaced, refused with "File exists"; a path holding a line break cannot be
//   a line of a playlist and is refused before anything is written; a playlist that cannot be
//   written whole is removed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/FileWriter.h"

namespace sorrelin::batch {

struct DiscMarker {
  std::string Game;
  long Number = 0;
};

// The marker of a disc's name and its game; nothing when the name has none.
std::optional<DiscMarker> DiscMarkerOf(const std::string& Name);

struct PlaylistDisc {
  std::string Name;            // the disc's NAME
  std::string PlaylistFolder;  // where its game's playlist goes, with its final "/"
  std::string WrittenFile;     // its written cue sheet or CHD
};

struct Playlist {
  std::string Path;                  // PlaylistFolder + GAME + ".m3u"
  std::vector<std::string> Entries;  // in order
};

// The playlists of Discs, in the order their games first appear there.
std::vector<Playlist> PlaylistsOf(const std::vector<PlaylistDisc>& Discs);

// The path of File as seen from Folder (a folder path, with or without its final "/"); both
// relative or both absolute. Worked out on the text: "." and repeated "/" drop out, and each
// folder of Folder not shared with File is climbed by "..".
std::string RelativePath(const std::string& Folder, const std::string& File);

// The playlist's text: each entry and an LF.
std::string PlaylistText(const Playlist& List);

// Writes the playlist's file. Throws IOError (or ProgramError for a line break) placed at its path.
void WritePlaylist(const Playlist& List, ExistingEntry Existing);

}  // namespace sorrelin::batch
