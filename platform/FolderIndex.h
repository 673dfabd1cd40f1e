// FolderIndex: the names in one folder, read once and kept by a form that letter case does not
// change, so that finding each of many files under a name in another case costs one look-up,
// not a read of the folder per file.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace sorrelin {

class FolderIndex {
 public:
  // The folder Folder (a path with its final "/", or empty for the current folder); read on the
  // first look-up.
  explicit FolderIndex(std::string Folder) : folder_(std::move(Folder)) {}

  // The names of the entries in the folder (of any kind) that equal Name but for letter case,
  // sorted; none when the folder cannot be read.
  const std::vector<std::string>& NamesLike(const std::string& Name);

  // The form of Name that every spelling of it in another letter case shares: Unicode simple
  // case folding for a UTF-8 name, ASCII letters alone for one of other bytes.
  static std::string CaseKey(const std::string& Name);

 private:
  void Read();

  std::string folder_;
  bool read_ = false;
  std::unordered_map<std::string, std::vector<std::string>> names_;  // by CaseKey
};

}  // namespace sorrelin
