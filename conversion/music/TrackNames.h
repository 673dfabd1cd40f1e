// TrackNames: the names of the tracks' files, from a template of fields ("{n} - {title}") filled
// in from the cue sheet, made safe for every file system the files may be copied to (FAT, exFAT,
// NTFS, network shares) and distinct within one run.
//
// A name that would be unsafe somewhere is changed, component by component: "/" inside a value
// and NUL, "\ : * ? \" < > |" and control bytes become "_"; trailing dots and blanks go; a
// reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension, in any case) gets
// a "_" in front; each component is cut to 255 bytes of UTF-8 at a character's boundary, the
// file's extension kept. A name already given in the run (compared without regard to ASCII case,
// as FAT and NTFS compare) gets " (2)", " (3)", ... before its extension.
#pragma once

#include <string>
#include <vector>

#include "platform/ProgramError.h"

namespace sorrelin::music {

// The values of one track's fields. {n} is Number in two digits; {base} is the output's base
// name, which the user chose on this system and which is therefore used as it is, so that the
// default template gives the names of earlier versions byte for byte; only "/" and NUL in it
// are replaced.
struct NameFields {
  int Number = 0;
  std::string Title;  // empty: {title} is "Track NN"
  std::string Performer;
  std::string Album;
  std::string AlbumPerformer;
  std::string Date;
  std::string Genre;
  std::string Base;
};

inline constexpr const char* kDefaultNameTemplate = "{base}_Track{n}";
// The templates the Options window offers beside the default.
inline const std::vector<std::string> kNameTemplatePresets = {"{base}_Track{n}", "{n} - {title}",
                                                              "{n} - {performer} - {title}"};

// A template that cannot give names inside the output folder, or names an unknown field.
class NameTemplateError : public ProgramError {
 public:
  using ProgramError::ProgramError;
};

// A template: text with fields in braces; each "/" of its own starts a folder, created inside
// the output folder. Repeated "/" count as one; a component that is a field whose value is empty
// (or only dots and blanks) gives no folder.
class NameTemplate {
 public:
  // Throws NameTemplateError with the reason: "The file name template names an unknown field:
  // {x}", "The file name template must stay inside the output folder" (it begins with "/" or
  // has a "." or ".." folder), "The file name template ends without a file name" (empty, or
  // ends with "/").
  explicit NameTemplate(const std::string& Text);

  // The components of the path Fields give, each safe but not yet cut to length or made
  // distinct; the last is the file's name without extension, never empty ("Track NN" stands in
  // for a name with nothing left).
  std::vector<std::string> Expand(const NameFields& Fields) const;

 private:
  struct Piece {
    bool Field;
    std::string Text;  // the literal text, or the field's name
  };
  std::vector<std::vector<Piece>> components_;
};

// Gives the tracks of one run their relative paths (folders joined by "/").
class TrackNamer {
 public:
  explicit TrackNamer(NameTemplate Template) : template_(std::move(Template)) {}

  // The path of the next file: Template expanded from Fields, each component cut to 255 bytes
  // with Extension (".flac", with its dot) kept on the file's, and distinct from every path this
  // namer gave before.
  std::string Name(const NameFields& Fields, const std::string& Extension);

 private:
  NameTemplate template_;
  std::vector<std::string> given_;  // the paths given, in ASCII lower case
};

// One component of a name made safe as the header says, without cutting; "" when nothing is left.
std::string SafeComponent(const std::string& Name);

// Text cut to at most Bytes bytes without splitting a UTF-8 character.
std::string CutUtf8(const std::string& Text, std::size_t Bytes);

}  // namespace sorrelin::music
