// DatWriter: the set's DAT, element by element.
#include "conversion/preservation/DatWriter.h"

#include <stdexcept>

#include "platform/ProgramError.h"

namespace sorrelin {

namespace {

// True when Text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(const std::string& Text) {
  for (std::size_t i = 0; i < Text.size();) {
    const auto b = static_cast<unsigned char>(Text[i]);
    // Bytes 80 to BF cannot lead a character, C0 and C1 would only begin overlong forms, and F5
    // upwards would pass U+10FFFF; all of them get length 0 and are refused.
    std::size_t length = b < 0x80                ? 1
                         : b >= 0xC2 && b < 0xE0 ? 2
                         : b >= 0xE0 && b < 0xF0 ? 3
                         : b >= 0xF0 && b < 0xF5 ? 4
                                                 : 0;
    if (length == 0 || i + length > Text.size()) return false;
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    std::uint32_t code = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(Text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = code << 6 | (c & 0x3F);
    }
    // Two-byte forms need no check here, as a lead of C2 or more already gives at least 0x80.
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
      return false;
    i += length;
  }
  return true;
}

// Text escaped for an attribute value or element content; tabs and line ends as references,
// so a reader's normalisation of attribute values keeps them.
std::string Escaped(const std::string& Text) {
  // Checked before the loop, which looks at single bytes and copies those of longer characters
  // unchanged.
  if (!IsUtf8(Text))
    throw ProgramError("The name \"" + Text + "\" cannot be written into a DAT: it is not UTF-8");
  std::string out;
  for (const char c : Text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and every
        // non-ASCII name would be refused.
        if (static_cast<unsigned char>(c) < 0x20)
          throw ProgramError("The name \"" + Text +
                             "\" cannot be written into a DAT: it holds a control character");
        out += c;
    }
  }
  return out;
}

// Only Text is escaped; Name goes in as it is, so it must be a valid tag name.
std::string Element(const char* Name, const std::string& Text) {
  return std::string("<") + Name + ">" + Escaped(Text) + "</" + Name + ">";
}

}  // namespace

// The fifteen characters and their terminator fit the buffer: time 0 gives "19700101-000000".
// Fixed-width fields make versions sort by time as plain text.
std::string DatVersion(std::time_t Time) {
  std::tm utc{};
  gmtime_r(&Time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

std::string DatText(const DatSet& Set) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
      "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
      "<datafile>\n"
      "\t<header>\n";
  // The DTD fixes the order of the header's elements, so a new one must go in at its place there.
  xml += "\t\t" + Element("name", Set.Game) + "\n";
  xml += "\t\t" + Element("description", Set.Game) + "\n";
  xml += "\t\t" + Element("version", Set.Version) + "\n";
  xml += "\t\t" + Element("date", Set.Version) + "\n";
  xml += "\t\t" + Element("author", Set.Program) + "\n";
  xml += "\t</header>\n";
  xml += "\t<game name=\"" + Escaped(Set.Game) + "\">\n";
  xml += "\t\t" + Element("description", Set.Game) + "\n";
  for (const DatEntry& file : Set.Files) {
    // Md5 is filled only by a TrackDigest made with WithMd5, and is dereferenced below. Throwing
    // here leaves no partial DAT, since the text is returned only when complete.
    if (!file.Hashes.Md5) throw std::invalid_argument("DatText: a file without its MD5");
    xml += "\t\t<rom name=\"" + Escaped(file.Name) + "\" size=\"" +
           std::to_string(file.Hashes.Size) + "\" crc=\"" + Crc32Text(file.Hashes.Crc32) +
           "\" md5=\"" + HexText(*file.Hashes.Md5) + "\" sha1=\"" + HexText(file.Hashes.Sha1) +
           "\"/>\n";
  }
  xml += "\t</game>\n</datafile>\n";
  return xml;
}

}  // namespace sorrelin
