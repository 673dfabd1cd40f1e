// TextFile: line reading over FileReader, chunk by chunk.
#include "platform/TextFile.h"

namespace sorrelin {

TextFile::TextFile(const std::string& Path) : file_(FileReader::Open(Path)) {}

int TextFile::Peek() {
  if (ended_) return -1;
  if (next_ == chunk_.size()) {
    chunk_ = file_.Read(kChunk, scratch_.data());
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

}  // namespace sorrelin
