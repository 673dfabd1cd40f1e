// DiscPlaylists: disc markers read from names, discs grouped by game, playlists written.
#include "conversion/batch/DiscPlaylists.h"

#include <algorithm>
#include <map>

#include "platform/FileSystem.h"
#include "platform/ProgramError.h"
#include "platform/TextRules.h"

namespace sorrelin::batch {

namespace {

// Groups the discs of a batch by the number marker in their names and makes a playlist for each
// game with two discs or more. PlaylistsOf drives this: DiscMarkerOf splits a name into game and
// number, RelativePath turns the written file into a playlist line, and the sorted groups become
// Playlist values. That part works on text alone and touches no file; WritePlaylist then puts one
// list on disk.
bool IsDigit(char Ch) { return Ch >= '0' && Ch <= '9'; }

// Reads a marker's number at At, one to nine digits; advances At past them.
std::optional<long> NumberAt(const std::string& Text, std::size_t& At) {
  // The scan takes up to ten digits so that a longer number is noticed and refused, not cut to
  // nine. Nine digits, at most 999999999, fit even a 32-bit long, so stol cannot overflow. At
  // moves even when nothing is returned.
  const std::size_t start = At;
  while (At < Text.size() && IsDigit(Text[At]) && At - start < 10) ++At;
  if (At == start || At - start > 9) return std::nullopt;
  return std::stol(Text.substr(start, At - start));
}

// Word must be given in capitals, since only the text is raised to them before the comparison.
bool WordAt(const std::string& Text, std::size_t At, const std::string& Word) {
  return Text.size() >= At + Word.size() && UpperCase(Text.substr(At, Word.size())) == Word;
}

// The length of the marker that begins with the "(" at Open, and its number; nothing when no
// marker begins there.
std::optional<std::pair<std::size_t, long>> MarkerAt(const std::string& Name, std::size_t Open) {
  std::size_t at = Open + 1;
  bool found = false;
  for (const char* word : {"DISC", "DISK", "CD"}) {
    if (WordAt(Name, at, word)) {
      at += std::string(word).size();
      found = true;
      break;
    }
  }
  if (!found) return std::nullopt;
  if (at < Name.size() && Name[at] == ' ') ++at;
  const auto number = NumberAt(Name, at);
  if (!number) return std::nullopt;
  if (WordAt(Name, at, " OF ")) {
    // The total is read through a copy, because NumberAt moves its position even on failure. When
    // no number follows, at still stands on the blank before "of" and the check for ")" refuses
    // the marker.
    std::size_t of = at + 4;
    if (NumberAt(Name, of)) at = of;
  }
  if (at >= Name.size() || Name[at] != ')') return std::nullopt;
  return std::pair{at + 1 - Open, *number};
}

std::vector<std::string> Components(const std::string& Path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= Path.size()) {
    std::size_t slash = Path.find('/', at);
    if (slash == std::string::npos) slash = Path.size();
    const std::string part = Path.substr(at, slash - at);
    // Dropping empty parts makes "/a//b/" and "a/b" equal here; ".." is kept like any other folder
    // name.
    if (!part.empty() && part != ".") parts.push_back(part);
    at = slash + 1;
  }
  return parts;
}

}  // namespace

std::optional<DiscMarker> DiscMarkerOf(const std::string& Name) {
  for (std::size_t open = Name.find('('); open != std::string::npos;
       open = Name.find('(', open + 1)) {
    const auto marker = MarkerAt(Name, open);
    if (!marker) continue;
    // In "Game (Disc 1) (USA)" the marker starts at 5 and is 8 long: from falls to 4 and to is 13,
    // which joins "Game" and " (USA)" with one blank between them.
    std::size_t from = open;
    std::size_t to = open + marker->first;
    while (from > 0 && Name[from - 1] == ' ') --from;
    if (from == 0)
      while (to < Name.size() && Name[to] == ' ') ++to;
    std::string game = Name.substr(0, from) + Name.substr(to);
    if (game.empty()) return std::nullopt;
    return DiscMarker{std::move(game), marker->second};
  }
  return std::nullopt;
}

std::string RelativePath(const std::string& Folder, const std::string& File) {
  const std::vector<std::string> from = Components(Folder);
  const std::vector<std::string> to = Components(File);
  // The file's own name is not counted as shared, so it stays in the result. From "/out/lists/" to
  // "/out/Game/a.cue" one folder is shared, which gives "../Game/a.cue".
  std::size_t shared = 0;
  while (shared < from.size() && shared + 1 < to.size() && from[shared] == to[shared]) ++shared;
  std::string path;
  for (std::size_t n = shared; n < from.size(); ++n) path += "../";
  for (std::size_t n = shared; n < to.size(); ++n) path += (n > shared ? "/" : "") + to[n];
  return path;
}

std::vector<Playlist> PlaylistsOf(const std::vector<PlaylistDisc>& Discs) {
  std::vector<std::string> order;  // the groups' keys, as they first appear
  std::map<std::string, std::pair<std::string, std::vector<std::pair<long, std::string>>>> groups;
  for (const PlaylistDisc& disc : Discs) {
    const auto marker = DiscMarkerOf(disc.Name);
    if (!marker) continue;
    // Discs share a group only when folder and game are both equal; the NUL, which no path can
    // hold, marks where the folder ends.
    const std::string key = disc.PlaylistFolder + '\0' + marker->Game;
    auto [group, fresh] = groups.try_emplace(key);
    if (fresh) {
      // The map sorts by key, so the order of first appearance has to be kept apart from it.
      order.push_back(key);
      group->second.first = disc.PlaylistFolder + marker->Game + ".m3u";
    }
    group->second.second.emplace_back(marker->Number,
                                      RelativePath(disc.PlaylistFolder, disc.WrittenFile));
  }
  std::vector<Playlist> lists;
  for (const std::string& key : order) {
    auto& [path, entries] = groups[key];
    if (entries.size() < 2) continue;
    std::sort(entries.begin(), entries.end());  // by number, then by the path's bytes
    Playlist list{path, {}};
    for (const auto& entry : entries) list.Entries.push_back(entry.second);
    lists.push_back(std::move(list));
  }
  return lists;
}

std::string PlaylistText(const Playlist& List) {
  std::string text;
  for (const std::string& entry : List.Entries) text += entry + "\n";
  return text;
}

void WritePlaylist(const Playlist& List, ExistingEntry Existing) {
  // Each line is a path; one with a line break of its own would name files that are not there.
  for (const std::string& entry : List.Entries)
    if (entry.find_first_of("\r\n") != std::string::npos)
      throw Placed(
          ProgramError(entry + " cannot be written into a playlist: it holds a line break"),
          List.Path);
  const std::string text = PlaylistText(List);
  // Creating the file stays outside the try: if an existing playlist is refused, the handler below
  // must not run, or it would delete that playlist.
  FileWriter file = FileWriter::Create(List.Path, {}, Existing);
  try {
    file.Write(text.data(), text.size());
    file.Close();
  } catch (...) {
    file = FileWriter();  // closed without reporting: the write's error is the one to report
    DeleteFile(List.Path);
    throw;
  }
}

}  // namespace sorrelin::batch
