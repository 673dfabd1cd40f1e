// TagList: the tags a track's file carries, as name and value pairs in the order they are written.
// Names are the Vorbis comment field names (TITLE, ARTIST, TRACKNUMBER, ...); values are UTF-8
// and never empty. Each encoder writes them in its own format's way.
#pragma once

#include <string>
#include <vector>

namespace sorrelin::music {

struct Tag {
  std::string Name;
  std::string Value;
  bool operator==(const Tag&) const = default;
};

using TagList = std::vector<Tag>;

}  // namespace sorrelin::music
