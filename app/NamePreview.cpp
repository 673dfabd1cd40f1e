// NamePreview: the run's naming applied to the first two tracks of a sheet, or of an example.
#include "app/NamePreview.h"

#include <optional>

#include "conversion/music/CueText.h"
#include "conversion/sheet/CueLineParsers.h"
#include "platform/ProgramError.h"

namespace sorrelin {

namespace {

// Gives the names of up to two tracks. PreviewNames builds the namer from the template first, so
// an unusable template returns its error text before the sheet is read. SheetTracks then collects
// the records; when it returns nothing, two records from ExampleFields stand in. Either way the
// same namer turns them into names, adding the dot that Extension is held without.
struct PreviewTrack {
  music::NameFields Fields;
  std::string Extension;
};

music::NameFields ExampleFields(int Number) {
  return {.Number = Number,
          .Title = Number == 1 ? "First Title" : "Second Title",
          .Performer = "Performer",
          .Album = "Album",
          .AlbumPerformer = "Album Performer",
          .Date = "1994",
          .Genre = "Rock",
          .Base = "disc"};
}

// The first two tracks of the sheet at CuePath; nothing when it cannot be read or lists none.
std::optional<std::vector<PreviewTrack>> SheetTracks(const std::string& CuePath,
                                                     const std::string& Base,
                                                     const std::string& AudioExtension) {
  if (CuePath.empty()) return std::nullopt;
  try {
    CueSheetReader sheet(CuePath);
    const music::CueText text = music::ReadCueText(sheet, {});
    std::vector<PreviewTrack> tracks;
    sheet.ReadLine();  // the FILE line
    std::optional<std::size_t> last;
    while (!sheet.AtEnd() && tracks.size() < 2) {
      const std::string line = sheet.ReadLine();
      const std::optional<std::size_t> track = sheet.LastLineTrack();
      // LastLineTrack repeats its value on the lines below a TRACK line, such as TITLE or INDEX,
      // so only a change of value starts a new record. As last begins empty, the first track
      // counts as a change.
      if (!track || track == last) continue;  // not a TRACK line
      last = track;
      const bool audio = ModeKeywordOf(line) == "AUDIO";
      // Counted by position, not read from the line: a sheet that begins with TRACK 05 is
      // previewed as 1 and 2.
      const int number = static_cast<int>(tracks.size()) + 1;
      tracks.push_back({music::FieldsOf(text.Disc, text.Tracks.at(*track), number, Base),
                        audio ? AudioExtension : "iso"});
    }
    // An empty list would still count as a value, and value_or in PreviewNames would then show no
    // names instead of the example.
    if (tracks.empty()) return std::nullopt;
    return tracks;
  } catch (const ProgramError&) {
    return std::nullopt;
  }
}

}  // namespace

std::vector<std::string> PreviewNames(const std::string& Template, const std::string& CuePath,
                                      const std::string& Base, const std::string& AudioExtension) {
  std::optional<music::TrackNamer> namer;
  try {
    namer.emplace(music::NameTemplate(Template));
  } catch (const music::NameTemplateError& e) {
    return {e.what()};
  }
  const auto tracks = SheetTracks(CuePath, Base, AudioExtension)
                          .value_or(std::vector<PreviewTrack>{{ExampleFields(1), AudioExtension},
                                                              {ExampleFields(2), AudioExtension}});
  std::vector<std::string> names;
  for (const PreviewTrack& track : tracks)
    names.push_back(namer->Name(track.Fields, "." + track.Extension));
  return names;
}

}  // namespace sorrelin
