// FolderIndex: one read of a folder, its names grouped by their case-blind form.
#include "platform/FolderIndex.h"

#include <dirent.h>

#include <algorithm>
#include <memory>

#include "platform/NameEncoding.h"

namespace sorrelin {

// Look-ups are served from a map that the first NamesLike call fills through Read. Stored and
// requested names both pass through CaseKey, so they meet under one key.
std::string FolderIndex::CaseKey(const std::string& Name) { return FoldCase(Name); }

const std::vector<std::string>& FolderIndex::NamesLike(const std::string& Name) {
  static const std::vector<std::string> kNone;
  if (!read_) Read();
  const auto found = names_.find(CaseKey(Name));
  return found == names_.end() ? kNone : found->second;
}

void FolderIndex::Read() {
  // Set before the folder is opened, so one that cannot be opened is not tried again and later
  // look-ups find nothing.
  read_ = true;
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(
      ::opendir(folder_.empty() ? "." : folder_.c_str()), ::closedir);
  if (!folder) return;
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    names_[CaseKey(name)].push_back(name);
  }
  // readdir promises no order.
  for (auto& [key, names] : names_) std::sort(names.begin(), names.end());
}

}  // namespace sorrelin
