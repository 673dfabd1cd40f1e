// TrackNames: templates expanded, then each component made safe, cut and made distinct.
#include "conversion/music/TrackNames.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/TextRules.h"

namespace sorrelin::music {

namespace {

// Turns a name template and a track's fields into a relative path that is unique within one
// TrackNamer. The NameTemplate constructor splits the text at slashes into components and each
// component into literal and field pieces, rejecting bad templates up front. Expand fills in the
// pieces and applies the character and name rules to each component. TrackNamer::Name then cuts
// the components to length, adds the extension and tries numbered suffixes until the lower-cased
// path is not among those it has already given.
constexpr std::size_t kComponentBytes = 255;
constexpr char kReplacement = '_';
constexpr std::array<const char*, 8> kFields = {
    "n", "title", "performer", "album", "albumperformer", "date", "genre", "base"};

// Bytes from 0x80 up do not match, so multi-byte UTF-8 characters pass through whole.
bool Unsafe(unsigned char C) {
  return C < 0x20 || C == 0x7f || C == '/' || C == '\\' || C == ':' || C == '*' || C == '?' ||
         C == '"' || C == '<' || C == '>' || C == '|';
}

std::string Replaced(std::string Text) {
  for (char& c : Text) {
    if (Unsafe(static_cast<unsigned char>(c))) c = kReplacement;
  }
  return Text;
}

std::string WithoutTrailing(std::string Text) {
  while (!Text.empty() && (Text.back() == '.' || Text.back() == ' ')) Text.pop_back();
  return Text;
}

std::string Lower(std::string Text) {
  for (char& c : Text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Text;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9: the part before the first dot, in any case.
bool Reserved(const std::string& Name) {
  // Without a dot, find gives npos and the whole name is the stem. "Con.txt" gives "con".
  const std::string stem = Lower(Name.substr(0, Name.find('.')));
  if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

std::string FieldValue(const std::string& Field, const NameFields& Fields) {
  if (Field == "n") return TwoDigits(Fields.Number);
  if (Field == "title")
    return Fields.Title.empty() ? "Track " + TwoDigits(Fields.Number) : Replaced(Fields.Title);
  if (Field == "performer") return Replaced(Fields.Performer);
  if (Field == "album") return Replaced(Fields.Album);
  if (Field == "albumperformer") return Replaced(Fields.AlbumPerformer);
  if (Field == "date") return Replaced(Fields.Date);
  if (Field == "genre") return Replaced(Fields.Genre);
  // Reached only for "base", because the NameTemplate constructor lets no name outside kFields
  // through. A field added to kFields needs its own branch above, or it would expand to the base
  // name.
  std::string base = Fields.Base;  // as the user chose it, but never a folder of its own
  for (char& c : base) {
    if (c == '/' || c == '\0') c = kReplacement;
  }
  return base;
}

// The rules on a whole component whose characters are safe already.
std::string Finished(const std::string& Name) {
  // Trimming comes first so that "CON " is seen as "CON" and becomes "_CON". An empty result stays
  // empty, which lets Expand drop the folder.
  std::string safe = WithoutTrailing(Name);
  if (!safe.empty() && Reserved(safe)) safe.insert(0, 1, kReplacement);
  return safe;
}

// Stem and Extension joined within 255 bytes, the stem cut as needed.
std::string Fitted(const std::string& Stem, const std::string& Suffix,
                   const std::string& Extension) {
  // The inner min keeps the unsigned subtraction from wrapping when suffix and extension alone
  // exceed the limit. With " (2)" and ".flac" the stem has 255 - 9 = 246 bytes.
  const std::size_t room =
      kComponentBytes - std::min(kComponentBytes, Suffix.size() + Extension.size());
  // Trimmed again, since the cut may leave a dot or blank at the end.
  std::string stem = WithoutTrailing(CutUtf8(Stem, room));
  if (stem.empty() && Suffix.empty()) stem = std::string(1, kReplacement);
  return stem + Suffix + Extension;
}

}  // namespace

std::string CutUtf8(const std::string& Text, std::size_t Bytes) {
  if (Text.size() <= Bytes) return Text;
  // Text[end] is the first byte to be dropped. While it is a continuation byte (10xxxxxx), the cut
  // would fall inside a character, so it moves back to the lead byte. Cutting "aé" (three bytes)
  // to 2 gives "a".
  std::size_t end = Bytes;
  while (end > 0 && (static_cast<unsigned char>(Text[end]) & 0xc0) == 0x80) --end;
  return Text.substr(0, end);
}

std::string SafeComponent(const std::string& Name) { return Finished(Replaced(Name)); }

NameTemplate::NameTemplate(const std::string& Text) {
  if (Text.starts_with("/"))
    throw NameTemplateError("The file name template must stay inside the output folder");
  std::size_t start = 0;
  // The bound includes Text.size() so that an empty template, or the nothing after a final slash,
  // still gets a pass and is rejected below. For "a/" the second pass starts at 2, the size, and
  // finds an empty component.
  while (start <= Text.size()) {
    const std::size_t slash = std::min(Text.find('/', start), Text.size());
    const std::string component = Text.substr(start, slash - start);
    start = slash + 1;
    if (component.empty()) {
      if (slash == Text.size())
        throw NameTemplateError("The file name template ends without a file name");
      continue;
    }
    if (component == "." || component == "..")
      throw NameTemplateError("The file name template must stay inside the output folder");
    std::vector<Piece> pieces;
    for (std::size_t at = 0; at < component.size();) {
      const std::size_t open = component.find('{', at);
      const std::size_t close = open == std::string::npos ? open : component.find('}', open);
      // An opening brace that is never closed is not an error; the rest of the component is taken
      // literally.
      if (close == std::string::npos) {
        pieces.push_back({false, component.substr(at)});
        break;
      }
      if (open > at) pieces.push_back({false, component.substr(at, open - at)});
      const std::string name = component.substr(open + 1, close - open - 1);
      if (std::find(kFields.begin(), kFields.end(), name) == kFields.end())
        throw NameTemplateError("The file name template names an unknown field: {" + name + "}");
      pieces.push_back({true, name});
      at = close + 1;
    }
    components_.push_back(std::move(pieces));
  }
}

std::vector<std::string> NameTemplate::Expand(const NameFields& Fields) const {
  std::vector<std::string> path;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    std::string text;
    for (const Piece& piece : components_[i])
      text += piece.Field ? FieldValue(piece.Text, Fields) : Replaced(piece.Text);
    // The rules apply to the joined text, not to each piece. An album of ".." used as a folder is
    // trimmed to nothing and left out below, so a field value cannot lead to a parent folder.
    std::string safe = Finished(text);
    const bool last = i + 1 == components_.size();
    if (safe.empty() && last) safe = "Track " + TwoDigits(Fields.Number);
    if (!safe.empty()) path.push_back(std::move(safe));
  }
  return path;
}

std::string TrackNamer::Name(const NameFields& Fields, const std::string& Extension) {
  std::vector<std::string> components = template_.Expand(Fields);
  std::string folders;
  for (std::size_t i = 0; i + 1 < components.size(); ++i)
    folders += Fitted(components[i], "", "") + "/";
  // back() relies on Expand returning at least one component: the constructor rejects a template
  // without a file name, and Expand fills in an empty last one.
  const std::string& stem = components.back();
  std::string path = folders + Fitted(stem, "", Extension);
  // The suffix goes through Fitted so that a long stem is cut further to make room for it. If
  // "a.flac" and "a (2).flac" were given, the next "A.flac" becomes "A (3).flac".
  for (int copy = 2; std::find(given_.begin(), given_.end(), Lower(path)) != given_.end(); ++copy)
    path = folders + Fitted(stem, " (" + std::to_string(copy) + ")", Extension);
  given_.push_back(Lower(path));
  return path;
}

}  // namespace sorrelin::music
