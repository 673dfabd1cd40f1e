// DatFile: expat's callbacks fill the DAT as the XML goes by; a zip's one DAT is streamed out of
// it through libzip, each library loaded by the first DAT that needs it. Faults met in a callback
// are kept and the parser stopped, so no exception crosses expat's C frames.
#include "conversion/preservation/DatFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "conversion/preservation/ExpatLibrary.h"
#include "conversion/preservation/ZipLibrary.h"
#include "platform/FileReader.h"
#include "platform/LocalPath.h"
#include "platform/ProgramError.h"

namespace sorrelin {

namespace {

// The most bytes handed to expat at a time, by Load, LoadFromZip and Parse alike; it must stay
// within an int, to which DatStream::Feed narrows the count.
constexpr std::size_t kPiece = 64 * 1024;

std::string LowerCase(std::string_view Text) {
  std::string lower(Text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Text of exactly 2 * N hexadecimal digits (either case) as N bytes; nothing for any other text.
template <std::size_t N>
std::optional<std::array<unsigned char, N>> HexBytes(std::string_view Text) {
  if (Text.size() != 2 * N) return std::nullopt;
  std::array<unsigned char, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) {
    const int high = HexDigit(Text[2 * i]), low = HexDigit(Text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "a7" the digits are 10 and 7, and 10 << 4 | 7 gives 167.
    bytes[i] = static_cast<unsigned char>(high << 4 | low);
  }
  return bytes;
}

std::optional<std::int64_t> DecimalSize(std::string_view Text) {
  // Eighteen digits reach at most 999,999,999,999,999,999, which fits in 64 signed bits, so the
  // loop needs no overflow check. A longer text is refused even if its value would fit. Signs and
  // blanks are refused as well, so a result is never negative.
  if (Text.empty() || Text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : Text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Folds size and CRC-32 into one 64-bit key. Different pairs can share a key, so a hit is only a
// candidate and Matches compares both values again. Index and Matches must build the key in this
// same way.
std::uint64_t CrcAndSizeKey(std::uint32_t Crc, std::int64_t Size) {
  return (static_cast<std::uint64_t>(Size) * 0x9E3779B97F4A7C15ull) ^ Crc;
}

// The library Load gives, loaded on the first call; Fails(reason) is the error of one that
// cannot be loaded.
template <typename Library, typename Error>
const Library& Loaded(const Library& (*Load)(), const Error& Fails) {
  // Only a std::runtime_error is turned into the caller's error; anything else, such as
  // std::bad_alloc, passes through as it is.
  try {
    return Load();
  } catch (const std::runtime_error& e) {
    throw Fails(e.what());
  }
}

ProgramError NotLogiqx(const std::string& Name, const std::string& Why) {
  return ProgramError(Name + " is not a Logiqx DAT file: " + Why);
}

}  // namespace

std::size_t DatFile::Sha1Hash::operator()(const Sha1Value& V) const noexcept {
  // Copying the leading bytes avoids reading the array through a pointer of another type or
  // alignment. Digests that share these bytes only land in the same bucket; the map still compares
  // them whole.
  std::size_t h;
  std::memcpy(&h, V.data(), sizeof h);  // a SHA-1's bytes are as good as random
  return h;
}

// What the callbacks build: the DAT so far, where in the tree the parser is, and the first fault.
class DatBuilder {
 public:
  // Xml and Name are kept as references and must outlive the builder. The parser is only borrowed:
  // DatStream owns and frees it.
  DatBuilder(const ExpatLibrary& Xml, const std::string& Name, XML_Parser Parser)
      : xml_(Xml), name_(Name), parser_(Parser) {}

  // Expat calls plain C functions, so the handlers are static and get their object back through
  // the user data that DatStream sets.
  static void XMLCALL OnStart(void* Self, const XML_Char* Element, const XML_Char** Attributes) {
    static_cast<DatBuilder*>(Self)->Start(Element, Attributes);
  }
  static void XMLCALL OnEnd(void* Self, const XML_Char*) {
    auto* self = static_cast<DatBuilder*>(Self);
    // The path can be empty here: Start leaves a wrong root element unpushed, and expat may still
    // report the end of an empty element such as <foo/> after the parser was stopped.
    if (!self->path_.empty()) self->path_.pop_back();
    // Text after a child element is not collected: of <name>A<b>x</b>B</name> only "A" is kept, as
    // the start of <b> already cleared the target.
    self->text_ = nullptr;
  }
  static void XMLCALL OnText(void* Self, const XML_Char* Text, int Length) {
    auto* self = static_cast<DatBuilder*>(Self);
    // Appended, not assigned, because expat may hand over one run of text in several calls, for
    // instance around an entity or at the edge of a piece.
    if (self->text_ != nullptr) self->text_->append(Text, static_cast<std::size_t>(Length));
  }

  DatFile& Dat() { return dat_; }
  const std::optional<ProgramError>& Fault() const { return fault_; }

 private:
  // The kind of an open element. Children of an Other node become Other themselves, so an unknown
  // element is skipped with everything inside it.
  enum class Node { Root, Header, HeaderField, Game, GameDescription, Other };

  // Classifies an element by its parent's kind and its name, so a <description> goes to the header
  // or to the game depending on where it stands. Each start also drops the current text target;
  // only the branches for text elements set a new one.
  void Start(std::string_view Element, const XML_Char** Attributes) {
    const Node parent = path_.empty() ? Node::Other : path_.back();
    Node node = Node::Other;
    text_ = nullptr;
    if (!rootSeen_) {
      rootSeen_ = true;
      if (Element != "datafile")
        return Stop(
            NotLogiqx(name_, "its root element is <" + std::string(Element) + ">, not <datafile>"));
      node = Node::Root;
    } else if (parent == Node::Root && Element == "header") {
      node = Node::Header;
    } else if (parent == Node::Header) {
      node = Node::HeaderField;
      // The pointers lead into dat_ itself, so a field that occurs twice in the header ends up as
      // both texts joined.
      if (Element == "name") text_ = &dat_.name_;
      if (Element == "version") text_ = &dat_.version_;
      if (Element == "description") text_ = &dat_.description_;
    } else if (parent == Node::Root && (Element == "game" || Element == "machine")) {
      node = Node::Game;
      // This may move the games in memory, and with them the string text_ points at. That is
      // harmless because a game is added only directly under the root, when no description is open
      // and text_ is null.
      dat_.games_.push_back({Attribute(Attributes, "name"), {}, {}});
    } else if (parent == Node::Game && Element == "description") {
      node = Node::GameDescription;
      text_ = &dat_.games_.back().Description;
    } else if (parent == Node::Game && Element == "rom") {
      // The node stays Other, so whatever a <rom> element contains is ignored.
      AddRom(Attributes);
    }
    path_.push_back(node);
  }

  // Expat passes names and values in turn, ended by a null pointer. An absent attribute and an
  // empty one both give "", so AddRom treats size="" like no size at all.
  static std::string Attribute(const XML_Char** Attributes, std::string_view Wanted) {
    for (; *Attributes != nullptr; Attributes += 2)
      if (Wanted == Attributes[0]) return Attributes[1];
    return {};
  }

  std::string Line() const {
    return "line " + std::to_string(xml_.XML_GetCurrentLineNumber(parser_)) + ": ";
  }

  void AddRom(const XML_Char** Attributes) {
    DatRom rom;
    rom.Name = Attribute(Attributes, "name");
    // Start comes here only with a Game as parent, so games_ has at least one entry and its last
    // one is the game that is open.
    rom.Game = dat_.games_.size() - 1;
    if (rom.Name.empty()) return Stop(NotLogiqx(name_, Line() + "a rom has no name"));
    const std::string size = Attribute(Attributes, "size");
    const std::string crc = Attribute(Attributes, "crc");
    const std::string md5 = Attribute(Attributes, "md5");
    const std::string sha1 = Attribute(Attributes, "sha1");
    const auto bad = [&](const char* What, const std::string& Value) {
      Stop(NotLogiqx(name_,
                     Line() + "the " + What + " of rom \"" + rom.Name + "\" is \"" + Value + "\""));
    };
    // Marks a size the DAT does not give. DecimalSize never yields a negative number, so the mark
    // is unambiguous; Index tests for it.
    rom.Size = -1;
    if (!size.empty()) {
      const auto value = DecimalSize(size);
      if (!value) return bad("size", size);
      rom.Size = *value;
    }
    if (!crc.empty()) {
      const auto value = HexBytes<4>(crc);
      if (!value) return bad("crc", crc);
      // The first byte is the highest: "0a1b2c3d" becomes 0x0A1B2C3D. The bytes are widened to 32
      // unsigned bits first, since a plain unsigned char would be shifted as a signed int and 0x80
      // or more would reach its sign bit.
      rom.Crc32 = std::uint32_t{(*value)[0]} << 24 | std::uint32_t{(*value)[1]} << 16 |
                  std::uint32_t{(*value)[2]} << 8 | (*value)[3];
    }
    // Assigns and tests in one step: text of the wrong length or with a non-hexadecimal character
    // leaves the field empty and ends the parse.
    if (!md5.empty() && !(rom.Md5 = HexBytes<16>(md5))) return bad("md5", md5);
    if (!sha1.empty() && !(rom.Sha1 = HexBytes<20>(sha1))) return bad("sha1", sha1);
    // The size before the push is the index the rom is about to get, so this line must come first.
    // A rom with a bad value has returned by now and enters neither list.
    dat_.games_.back().Roms.push_back(dat_.roms_.size());
    dat_.roms_.push_back(std::move(rom));
  }

  // The first fault wins, as callbacks may still arrive after the stop. XML_FALSE makes the stop
  // final: XML_Parse then returns an error, which is how Feed learns of the fault.
  void Stop(ProgramError Fault) {
    if (!fault_) fault_ = std::move(Fault);
    xml_.XML_StopParser(parser_, XML_FALSE);
  }

  const ExpatLibrary& xml_;
  const std::string& name_;
  XML_Parser parser_;
  DatFile dat_;
  // One entry per open element, the innermost last; its back is the parent of the next element to
  // start.
  std::vector<Node> path_;
  std::string* text_ = nullptr;  // where character data goes, inside a text element
  bool rootSeen_ = false;
  std::optional<ProgramError> fault_;
};

namespace {

// Only a parser that was made is freed, so expat is loaded by then.
struct ParserFree {
  void operator()(XML_ParserStruct* Parser) const noexcept { Expat().XML_ParserFree(Parser); }
};

// Feeds an XML document to expat piece by piece and gives the DAT it holds. Name stands for the
// file in errors; "NAME cannot be read: REASON" when expat cannot be loaded.
class DatStream {
 public:
  // The initializers depend on the order in which the members are declared: library, parser,
  // builder. A finished stream must not be moved, since builder_ refers to name_ and expat holds
  // the address of builder_; this is why the loaders build it in place with emplace.
  explicit DatStream(const std::string& Name)
      : name_(Name),
        xml_(Loaded(&Expat,
                    [&](const std::string& Why) {
                      return ProgramError(Name + " cannot be read: " + Why);
                    })),
        parser_(xml_.XML_ParserCreate(nullptr)),
        builder_(xml_, name_, parser_.get()) {
    // The builder has only stored the null pointer so far, so the check can wait until here; it
    // must come before the handlers are set.
    if (!parser_) throw std::bad_alloc();
    xml_.XML_SetUserData(parser_.get(), &builder_);
    xml_.XML_SetElementHandler(parser_.get(), DatBuilder::OnStart, DatBuilder::OnEnd);
    xml_.XML_SetCharacterDataHandler(parser_.get(), DatBuilder::OnText);
  }

  // Last must be passed exactly once, at the end, and may come with no bytes. Only then does expat
  // report an empty or cut-off document.
  void Feed(const void* Bytes, std::size_t Count, bool Last) {
    if (xml_.XML_Parse(parser_.get(), static_cast<const char*>(Bytes), static_cast<int>(Count),
                       Last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK)
      return;
    // A stop from a callback also appears as a parse error, so the builder's fault is looked at
    // first; expat's own text would only say that parsing was aborted.
    if (builder_.Fault()) throw *builder_.Fault();
    throw ProgramError(name_ + " is not well-formed XML (line " +
                       std::to_string(xml_.XML_GetCurrentLineNumber(parser_.get())) + ": " +
                       xml_.XML_ErrorString(xml_.XML_GetErrorCode(parser_.get())) + ")");
  }

  // To be called once, after the Feed with Last: it moves the DAT out of the builder. The lookup
  // maps are still empty then, and the caller fills them with Index.
  DatFile Take() {
    DatFile& dat = builder_.Dat();
    return std::move(dat);
  }

 private:
  std::string name_;
  const ExpatLibrary& xml_;
  std::unique_ptr<XML_ParserStruct, ParserFree> parser_;
  DatBuilder builder_;
};

// Only what was opened is closed, so libzip is loaded by then.
struct ZipClose {
  void operator()(zip_t* Archive) const noexcept { Zip().zip_discard(Archive); }
};
struct ZipFileClose {
  void operator()(zip_file_t* File) const noexcept { Zip().zip_fclose(File); }
};

bool IsDatName(std::string_view Name) {
  const std::string lower = LowerCase(Name);
  return !lower.ends_with("/") && (lower.ends_with(".dat") || lower.ends_with(".xml"));
}

bool StartsLikeZip(FileReader& File) {
  // The two signatures are a zip's first entry header and the end record that opens an archive
  // without entries. An empty zip therefore goes to libzip and is reported as holding no DAT file,
  // not as bad XML. A file shorter than four bytes is no zip.
  unsigned char head[4] = {};
  return File.Peek(0, head, sizeof head) == sizeof head && head[0] == 'P' && head[1] == 'K' &&
         ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

DatFile LoadFromZip(const std::string& Path, const std::string& Name) {
  const auto unreadable = [&](const std::string& Why) {
    return Placed(ProgramError(Name + " cannot be read as a zip file: " + Why), Path);
  };
  const ZipLibrary& zip = Loaded(&Zip, unreadable);
  int code = 0;
  std::unique_ptr<zip_t, ZipClose> archive(zip.zip_open(Path.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    // Without an archive there is no handle to ask for the error, so one is made from the code.
    // Its text is copied into a string before zip_error_fini releases it.
    zip_error_t error;
    zip.zip_error_init_with_code(&error, code);
    const std::string why = zip.zip_error_strerror(&error);
    zip.zip_error_fini(&error);
    throw unreadable(why);
  }
  std::vector<zip_uint64_t> dats;
  std::string names;
  const zip_int64_t entries = zip.zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const char* entry = zip.zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    // The null test must come first, as IsDatName builds a string_view from the pointer.
    if (entry == nullptr || !IsDatName(entry)) continue;
    dats.push_back(static_cast<zip_uint64_t>(i));
    names += (names.empty() ? "" : ", ") + std::string(entry);
  }
  if (dats.empty()) throw Placed(ProgramError(Name + " holds no DAT file (.dat or .xml)"), Path);
  if (dats.size() > 1)
    throw Placed(ProgramError(Name + " holds several DAT files, not one: " + names), Path);
  const std::string inner = zip.zip_get_name(archive.get(), dats[0], 0);
  // Declared after archive and so destroyed before it: the entry is closed while its archive is
  // still open.
  std::unique_ptr<zip_file_t, ZipFileClose> file(zip.zip_fopen_index(archive.get(), dats[0], 0));
  if (!file) throw unreadable(zip.zip_strerror(archive.get()));
  // Made at the first piece, inside the try, so that a failure to load expat gets its place as
  // well. The errors from unreadable already carry theirs and are thrown outside the try.
  std::optional<DatStream> stream;
  std::vector<unsigned char> piece(kPiece);
  for (;;) {
    const zip_int64_t got = zip.zip_fread(file.get(), piece.data(), piece.size());
    if (got < 0) throw unreadable(zip.zip_file_strerror(file.get()));
    try {
      if (!stream) stream.emplace(Name + " (" + inner + ")");
      // A read of no bytes is the end of the entry and is fed as Last; an empty entry thus reaches
      // expat too and fails as XML without a root.
      stream->Feed(piece.data(), static_cast<std::size_t>(got), got == 0);
    } catch (ProgramError& e) {
      e.SetPlace(Path);
      throw;
    }
    if (got == 0) break;
  }
  return stream->Take();
}

}  // namespace

DatFile DatFile::Load(const std::string& Path) {
  const std::string name = FileNamePart(Path);
  FileReader file = FileReader::Open(Path, kPiece);
  if (StartsLikeZip(file)) {
    // LoadFromZip opens the file again by its path, so this handle is given up first.
    file.Close();
    DatFile dat = LoadFromZip(Path, name);
    dat.Index();
    return dat;
  }
  std::optional<DatStream> stream;
  std::vector<unsigned char> scratch(kPiece);
  try {
    stream.emplace(name);
    for (;;) {
      const std::span<const unsigned char> piece = file.Read(kPiece, scratch.data());
      // The empty piece at the end of the file is still fed, as Last, since only that completes
      // the document.
      stream->Feed(piece.data(), piece.size(), piece.empty());
      if (piece.empty()) break;
    }
  } catch (ProgramError& e) {
    e.SetPlace(Path);
    throw;
  }
  file.Close();
  DatFile dat = stream->Take();
  dat.Index();
  return dat;
}

DatFile DatFile::Parse(const std::string& Xml, const std::string& Name) {
  DatStream stream(Name);
  // In pieces, as expat counts a piece's bytes in an int.
  for (std::size_t at = 0;; at += kPiece) {
    // Clamping at keeps the subtraction from wrapping below zero. For 100,000 bytes the counts are
    // 65,536, then 34,464, then 0 with at clamped from 131,072 to 100,000; that last round ends
    // the document.
    const std::size_t count = std::min(kPiece, Xml.size() - std::min(at, Xml.size()));
    stream.Feed(Xml.data() + std::min(at, Xml.size()), count, count == 0);
    if (count == 0) break;
  }
  DatFile dat = stream.Take();
  dat.Index();
  return dat;
}

// Must run once, after roms_ is complete: a second run would enter each rom again. A rom goes into
// at most one map, so Matches cannot find it twice. One that gives only an MD5 goes into neither.
void DatFile::Index() {
  bySha1_.reserve(roms_.size());
  for (std::size_t i = 0; i < roms_.size(); ++i) {
    const DatRom& rom = roms_[i];
    if (rom.Sha1)
      bySha1_.emplace(*rom.Sha1, i);
    else if (rom.Crc32 && rom.Size >= 0)
      byCrcAndSize_.emplace(CrcAndSizeKey(*rom.Crc32, rom.Size), i);
  }
}

std::vector<std::size_t> DatFile::Matches(const Digest& Value) const {
  std::vector<std::size_t> found;
  const auto [first, last] = bySha1_.equal_range(Value.Sha1);
  for (auto it = first; it != last; ++it) found.push_back(it->second);
  const auto [from, to] = byCrcAndSize_.equal_range(CrcAndSizeKey(Value.Crc32, Value.Size));
  for (auto it = from; it != to; ++it) {
    const DatRom& rom = roms_[it->second];
    // Sorts out roms whose different CRC-32 and size happen to give the same key.
    if (rom.Crc32 == Value.Crc32 && rom.Size == Value.Size) found.push_back(it->second);
  }
  // The maps give equal keys in no order to rely on, and the hits of two maps are joined; sorting
  // the indexes restores the order of the DAT, on which VerifyAgainstDat's choice of the first
  // free rom rests.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace sorrelin
