// TextFile: a text file read line by line. A line ends at a carriage return, a line feed, or a
// carriage return followed by a line feed. The text ends at the end of the file or at its first
// byte 26 (Ctrl-Z), whichever comes first. Lines may be of any length. A file that begins with a
// UTF-16 byte-order mark (either order) is read as the same text in UTF-8, without the mark; a
// UTF-8 byte-order mark at the start is dropped too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/FileReader.h"
#include "platform/Utf16Text.h"

namespace sorrelin {

class TextFile {
 public:
  // Opens Path for reading. Throws IOError.
  explicit TextFile(const std::string& Path);
  // Stays where it was made: its last read may lie in its own scratch buffer.
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Reads the next line without its line end; at the end of the text, an empty line. Throws
  // IOError when the file cannot be read.
  std::string ReadLine();
  // True when no byte of the text is left. Throws IOError.
  bool AtEnd();
  // The file's size in bytes when it was opened, before anything is read.
  std::int64_t Size() const noexcept { return file_.Size(); }
  // Closes the file. Throws IOError.
  void Close() { file_.Close(); }

 private:
  static constexpr char kEndOfText = 26;
  // The next byte of the text, or -1 at its end.
  int Peek();
  void Take() { ++next_; }
  // The next piece of the text as UTF-8; empty at the end of the file.
  std::span<const unsigned char> NextChunk();
  std::span<const unsigned char> Decoded(std::span<const unsigned char> Bytes);
  static bool StartsWithUtf8Bom(std::span<const unsigned char> Text);

  static constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  // A cue sheet is a few hundred bytes: one page at a time reads it at once, in place.
  static constexpr std::size_t kChunk = FileReader::kSmallReadAhead;
  FileReader file_;
  std::array<unsigned char, kChunk> scratch_;
  std::span<const unsigned char> chunk_;  // the bytes of the last read, in file_ or scratch_
  std::size_t next_ = 0;
  bool ended_ = false;    // a byte 26 was met
  bool started_ = false;  // the first piece has been read and its byte-order mark looked for
  std::optional<Utf16Decoder> utf16_;
  std::string decoded_;  // the last piece of a UTF-16 text, as UTF-8
};

}  // namespace sorrelin
