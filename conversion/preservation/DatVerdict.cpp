// DatVerdict: the greedy assignment of tracks to games and the lines that tell it.
#include "conversion/preservation/DatVerdict.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/TextRules.h"

namespace sorrelin {

namespace {

bool IsCueName(const std::string& Name) {
  if (Name.size() < 4) return false;
  std::string end = Name.substr(Name.size() - 4);
  for (char& c : end)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return end == ".cue";
}

std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

// "track 1" or "tracks 1-3", with Verb's singular or plural form after it.
std::string TracksPhrase(const std::vector<int>& Numbers, const char* Singular,
                         const char* Plural) {
  return (Numbers.size() == 1 ? "track " : "tracks ") + TrackNumberList(Numbers) + " " +
         (Numbers.size() == 1 ? Singular : Plural);
}

// Starts with a blank so that it can be appended directly: name "A" and version "1" give " (DAT A,
// 1)", a version alone " (DAT 1)".
std::string DatLabel(const DatFile& Dat) {
  std::string label = Dat.Name();
  if (!Dat.Version().empty()) label += (label.empty() ? "" : ", ") + Dat.Version();
  return label.empty() ? "" : " (DAT " + label + ")";
}

// For each track, the games (indexes) that hold a file it matches.
struct Candidates {
  std::vector<std::vector<std::size_t>> romsOfTrack;  // matching roms, the DAT's order
  std::vector<std::set<std::size_t>> gamesOfTrack;
};

Candidates FindCandidates(const DatFile& Dat, std::span<const TrackHashes> Tracks) {
  Candidates found;
  for (const TrackHashes& track : Tracks) {
    found.romsOfTrack.push_back(Dat.Matches(track.Hashes));
    // A set, so a game with two files equal to this track is counted once for it, not twice.
    std::set<std::size_t> games;
    for (const std::size_t rom : found.romsOfTrack.back()) games.insert(Dat.Roms()[rom].Game);
    found.gamesOfTrack.push_back(std::move(games));
  }
  return found;
}

}  // namespace

std::string TrackNumberList(std::vector<int> Numbers) {
  std::sort(Numbers.begin(), Numbers.end());
  // A repeated number would break a run, since the loop below looks for a step of exactly one.
  Numbers.erase(std::unique(Numbers.begin(), Numbers.end()), Numbers.end());
  std::vector<std::string> items;
  for (std::size_t i = 0; i < Numbers.size();) {
    // j moves to the end of the run that starts at i. For 1, 3, 4, 6 the items are "1", "3-4" and
    // "6", joined below as "1, 3-4 and 6".
    std::size_t j = i;
    while (j + 1 < Numbers.size() && Numbers[j + 1] == Numbers[j] + 1) ++j;
    items.push_back(j == i ? std::to_string(Numbers[i])
                           : std::to_string(Numbers[i]) + "-" + std::to_string(Numbers[j]));
    i = j + 1;
  }
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? " and " : ", ";
    list += items[i];
  }
  return list;
}

DatVerdict VerifyAgainstDat(const DatFile& Dat, std::span<const TrackHashes> Tracks,
                            const std::optional<Digest>& CueSheet) {
  const Candidates candidates = FindCandidates(Dat, Tracks);
  DatVerdict verdict;
  verdict.TrackRoms.assign(Tracks.size(), std::nullopt);

  // Games in the order they take tracks, each with the tracks (positions) it took.
  std::vector<std::pair<std::size_t, std::vector<std::size_t>>> taken;
  std::vector<bool> placed(Tracks.size(), false);
  // Each round places every track left that matches the chosen game. At least one does, so the
  // loop ends, and no game is chosen twice. A track without candidates is never counted and stays
  // unplaced.
  for (;;) {
    std::map<std::size_t, std::size_t> counts;  // game -> tracks left that match it
    for (std::size_t t = 0; t < Tracks.size(); ++t)
      if (!placed[t])
        for (const std::size_t game : candidates.gamesOfTrack[t]) ++counts[game];
    if (counts.empty()) break;
    const auto best = std::max_element(counts.begin(), counts.end(), [](auto& A, auto& B) {
      return A.second < B.second;  // max_element keeps the first of equals: the lower index
    });
    std::vector<std::size_t> tracks;
    std::set<std::size_t> used;
    for (std::size_t t = 0; t < Tracks.size(); ++t) {
      if (placed[t] || !candidates.gamesOfTrack[t].contains(best->first)) continue;
      std::optional<std::size_t> pick;
      for (const std::size_t rom : candidates.romsOfTrack[t]) {
        if (Dat.Roms()[rom].Game != best->first) continue;
        // The first match is the fallback when all of them are used. If roms 4 and 5 both equal
        // tracks 2, 3 and 6, track 2 takes rom 4, track 3 takes rom 5 and track 6 takes rom 4
        // again.
        if (!pick) pick = rom;
        if (!used.contains(rom)) {
          pick = rom;
          break;
        }
      }
      // pick holds a value here, because gamesOfTrack was built from the same roms: a track that
      // lists the game has at least one rom in it.
      used.insert(*pick);
      verdict.TrackRoms[t] = pick;
      placed[t] = true;
      tracks.push_back(t);
    }
    taken.emplace_back(best->first, std::move(tracks));
  }

  for (std::size_t t = 0; t < Tracks.size(); ++t)
    verdict.Lines.push_back("Track " + TwoDigits(Tracks[t].Number) +
                            (verdict.TrackRoms[t]
                                 ? " matches " + Quoted(Dat.Roms()[*verdict.TrackRoms[t]].Name)
                                 : std::string(" matches no file of the DAT")));

  if (taken.empty()) {
    verdict.Lines.push_back("Not verified: no track matches the DAT");
    return verdict;
  }
  // The first game taken has the most tracks, as the counts can only shrink from round to round.
  // The missing files and the cue sheet are judged for this game alone.
  verdict.Game = taken.front().first;
  const DatGame& game = Dat.Games()[*verdict.Game];
  const auto numbers = [&](const std::vector<std::size_t>& Positions) {
    std::vector<int> list;
    for (const std::size_t t : Positions) list.push_back(Tracks[t].Number);
    return list;
  };

  std::vector<std::string> missing;
  std::optional<std::size_t> cueRom;
  // A cue sheet is never counted as missing, since no track stands for it; the first one listed is
  // kept for the comparison below.
  for (const std::size_t rom : game.Roms) {
    if (IsCueName(Dat.Roms()[rom].Name)) {
      if (!cueRom) cueRom = rom;
    } else if (std::find(verdict.TrackRoms.begin(), verdict.TrackRoms.end(), rom) ==
               verdict.TrackRoms.end()) {
      missing.push_back(Dat.Roms()[rom].Name);
    }
  }

  // The second test is needed besides the first: a track that matches nothing adds no entry to
  // taken, so one game alone does not prove that all tracks were placed.
  if (taken.size() == 1 && taken.front().second.size() == Tracks.size() && missing.empty()) {
    verdict.Kind = VerdictKind::Verified;
    std::string line = "Verified: every track matches " + Quoted(game.Name) + DatLabel(Dat);
    if (CueSheet && cueRom) {
      const DatRom& cue = Dat.Roms()[*cueRom];
      // The same rule as in DatFile::Matches: a listed SHA-1 decides alone, else CRC-32 and size
      // must both agree. A .cue entry without SHA-1 and CRC-32 compares as different, since an
      // empty optional equals no value.
      const bool same = cue.Sha1 ? *cue.Sha1 == CueSheet->Sha1
                                 : cue.Crc32 == CueSheet->Crc32 && cue.Size == CueSheet->Size;
      line += same ? ", and the cue sheet matches too" : ", but the cue sheet differs";
    }
    verdict.Lines.push_back(line);
    return verdict;
  }

  verdict.Kind = VerdictKind::PartlyVerified;
  std::string line = "Partly verified: ";
  // With tracks 2 and 3 in game A and track 5 in game B this gives: tracks 2-3 match "A", track 5
  // matches "B".
  for (std::size_t i = 0; i < taken.size(); ++i)
    line += (i > 0 ? ", " : "") + TracksPhrase(numbers(taken[i].second), "matches", "match") + " " +
            Quoted(Dat.Games()[taken[i].first].Name);
  std::vector<std::size_t> unmatched;
  for (std::size_t t = 0; t < Tracks.size(); ++t)
    if (!verdict.TrackRoms[t]) unmatched.push_back(t);
  if (!unmatched.empty()) line += ", " + TracksPhrase(numbers(unmatched), "differs", "differ");
  // Files of the game that no track took: named when every track matched something (the disc
  // is short of them); else those beyond the tracks that differ (which may be damaged copies of
  // them) are only counted.
  if (unmatched.empty()) {
    for (const std::string& name : missing) line += ", the DAT's " + Quoted(name) + " is missing";
  } else if (missing.size() > unmatched.size()) {
    // Each differing track is set against one missing file: with 3 files missing and 1 track that
    // differs, the line speaks of 2 more files. The test above keeps this unsigned subtraction
    // from wrapping.
    const std::size_t more = missing.size() - unmatched.size();
    line += ", and " + Quoted(game.Name) + " has " + std::to_string(more) +
            (more == 1 ? " more file" : " more files") + " in the DAT";
  }
  verdict.Lines.push_back(line);
  return verdict;
}

}  // namespace sorrelin
