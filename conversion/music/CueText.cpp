// CueText: the words of a cue sheet's lines passed over, sorted into the disc's and the tracks'.
#include "conversion/music/CueText.h"

#include "conversion/sheet/TrackCueSheet.h"

namespace sorrelin::music {

namespace {

// The value of a line of one keyword: what follows the keyword, unquoted.
std::string ValueOf(const PassedLine& Line) {
  std::size_t at = Line.Text.find_first_of(" \t");
  if (at == std::string::npos) return {};
  at = Line.Text.find_first_not_of(" \t", at);
  if (at == std::string::npos) return {};
  if (Line.Text[at] != '"') return Line.Text.substr(at);
  // To the last quote: sheets write a title's own quotes as they are (TITLE "Say "Hi"").
  const std::size_t close = Line.Text.rfind('"');
  return Line.Text.substr(at + 1, close == at ? std::string::npos : close - at - 1);
}

// Sets Field from Line unless an earlier line did.
void Take(std::string& Field, const PassedLine& Line, const std::string& CodePage) {
  if (Field.empty()) Field = CarriedText(ValueOf(Line), CodePage);
}

// The remark's text after the word REM.
std::string RemarkOf(const PassedLine& Line, const std::string& CodePage) {
  const std::size_t at = Line.Text.find_first_not_of(" \t", 3);
  return at == std::string::npos ? std::string() : CarriedText(Line.Text.substr(at), CodePage);
}

template <class Text>
void Sort(Text& Into, const std::vector<PassedLine>& Lines, const std::string& CodePage) {
  for (const PassedLine& line : Lines) {
    if (line.Keyword == "TITLE") Take(Into.Title, line, CodePage);
    if (line.Keyword == "PERFORMER") Take(Into.Performer, line, CodePage);
    if (line.Keyword == "SONGWRITER") Take(Into.Songwriter, line, CodePage);
    if (line.Keyword == "REM") Into.Remarks.push_back(RemarkOf(line, CodePage));
    if constexpr (requires { Into.Isrc; })
      if (line.Keyword == "ISRC") Take(Into.Isrc, line, CodePage);
  }
}

}  // namespace

CueText ReadCueText(const CueSheetReader& Sheet, const std::string& CodePage) {
  const std::string codePage = CodePage.empty() ? CarriedCodePage(Sheet) : CodePage;
  CueText text;
  Sort(text.Disc, Sheet.DiscLines(), codePage);
  for (std::size_t i = 0; i < Sheet.TrackCount(); ++i)
    Sort(text.Tracks.emplace_back(), Sheet.LinesOfTrack(i).Lines, codePage);
  return text;
}

NameFields FieldsOf(const DiscText& Disc, const TrackText& Track, int Number,
                    const std::string& Base) {
  const auto remark = [&](const char* Key) {
    const std::string own = RemarkValue(Track.Remarks, Key);
    return own.empty() ? RemarkValue(Disc.Remarks, Key) : own;
  };
  return {.Number = Number,
          .Title = Track.Title,
          .Performer = Track.Performer.empty() ? Disc.Performer : Track.Performer,
          .Album = Disc.Title,
          .AlbumPerformer = Disc.Performer,
          .Date = remark("DATE"),
          .Genre = remark("GENRE"),
          .Base = Base};
}

}  // namespace sorrelin::music
