// TextFile: line reading over FileReader, chunk by chunk.
#include "platform/TextFile.h"

#include <algorithm>
#include <utility>

namespace sorrelin {

TextFile::TextFile(const std::string& Path)
    : file_(FileReader::Open(Path, FileReader::kSmallReadAhead)) {}

int TextFile::Peek() {
  if (ended_) return -1;
  if (next_ == chunk_.size()) {
    chunk_ = NextChunk();
    next_ = 0;
    if (chunk_.empty()) return -1;
  }
  const auto ch = static_cast<char>(chunk_[next_]);
  if (ch == kEndOfText) {
    ended_ = true;
    return -1;
  }
  return static_cast<unsigned char>(ch);
}

std::string TextFile::ReadLine() {
  std::string line;
  for (int ch = Peek(); ch >= 0; ch = Peek()) {
    Take();
    if (ch == '\n') break;
    if (ch == '\r') {
      if (Peek() == '\n') Take();
      break;
    }
    line.push_back(static_cast<char>(ch));
  }
  return line;
}

bool TextFile::AtEnd() { return Peek() < 0; }

std::span<const unsigned char> TextFile::NextChunk() {
  const bool first = !std::exchange(started_, true);
  std::span<const unsigned char> bytes = file_.Read(kChunk, scratch_.data());
  if (first) {
    if (const auto bigEndian = Utf16BomIsBigEndian(bytes)) {
      utf16_.emplace(*bigEndian);
      bytes = bytes.subspan(kUtf16BomSize);
    }
  }
  std::span<const unsigned char> text = utf16_ ? Decoded(bytes) : bytes;
  if (first && StartsWithUtf8Bom(text)) {
    text = text.subspan(kUtf8Bom.size());
    if (text.empty()) return NextChunk();
  }
  return text;
}

bool TextFile::StartsWithUtf8Bom(std::span<const unsigned char> Text) {
  return Text.size() >= kUtf8Bom.size() &&
         std::equal(kUtf8Bom.begin(), kUtf8Bom.end(), Text.begin(),
                    [](char Mark, unsigned char Byte) {
                      return static_cast<unsigned char>(Mark) == Byte;
                    });
}

// The UTF-8 form of Bytes and, where they end inside a character, of the bytes after them.
std::span<const unsigned char> TextFile::Decoded(std::span<const unsigned char> Bytes) {
  decoded_.clear();
  // A piece may decode to nothing (a lone byte of a unit): read on until text or the end.
  while (decoded_.empty()) {
    if (Bytes.empty()) {
      utf16_->Finish(decoded_);
      break;
    }
    utf16_->Decode(Bytes, decoded_);
    if (decoded_.empty()) Bytes = file_.Read(kChunk, scratch_.data());
  }
  return {reinterpret_cast<const unsigned char*>(decoded_.data()), decoded_.size()};
}

}  // namespace sorrelin
